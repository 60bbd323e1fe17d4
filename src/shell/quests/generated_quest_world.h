// The world as the generated quests see it: the places a palace or tavern work quest may send the player to,
// in the classic order and with the classic names, and the dialogue tokens of a giver.
//
// Everything here reads the running game, the location registry, the travel terrain and the settlements'
// source index, and needs no scene, so that a test builds candidates on the sample world alone. The citizen
// catalog and each settlement's building rows are read once and kept; route days follow the
// weather and are computed on every call. A token without a value, a settlement lacking one of the five
// building pools and every other failure is an invalid-operation error for the caller to report. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/quests/quest_interactions.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/generated/generated_quest_offer.h"
#include "source/world/world_locations.h"

namespace vuldo {

class VuldoOriginalTravelTerrainV01;
class VuldoQuestRegistryV01;
class VuldoSettlementExactSourceIndexV01;
struct VuldoGlobalRpgRegistryV01;
struct VuldoNewGameStateV01;

// What one call reads of the running game; the quest flow gathers it afresh each time.
struct GeneratedQuestWorld {
  VuldoNewGameStateV01* Game = nullptr;
  const VuldoGlobalRpgRegistryV01* Rules = nullptr;
  // The travel locations; the quest dungeon names are bound onto them.
  VuldoWorldLocationRegistryV02* Locations = nullptr;
  const VuldoOriginalTravelTerrainV01* Terrain = nullptr;
  // The settlements of the player's classic files; null without them.
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> Settlements;
  // The narrative's quest registry; null before the narrative exists.
  const VuldoQuestRegistryV01* QuestRegistry = nullptr;
  std::string CurrentLocationId;
  // The loaded map and its display name; empty without one.
  std::string CurrentMapId;
  std::string CurrentMapDisplayName;
  // The creature name of a classic entity id in the loaded map's population; failing without one.
  std::function<std::string(std::int32_t entity_id)> MapCreatureName;
  // The creature name of an actor template from the classic files, for a source origin.
  std::function<std::string(std::string_view actor_template_id)> SourceCreatureName;
};

// One building of a settlement that a generated quest may target.
struct GeneratedQuestBuildingRow {
  std::string InteriorMapId;
  std::string InteriorLocationId;
  std::int32_t Pool = -1;
  // The entrance cell on the settlement map, Y * 128 + X.
  std::int32_t SourceRow = 0;

  bool operator==(const GeneratedQuestBuildingRow&) const = default;
};

class GeneratedQuestWorldBuilder {
 public:
  // The five building pools in generation order: tavern, equipment store, mages guild, temple, palace.
  static constexpr std::int32_t RequiredPools[] = {0, 1, 2, 3, 6};

  using CatalogSource = std::function<std::shared_ptr<const VuldoCitizenDialogueCatalogV01>()>;

  // `catalog` gives the citizen dialogue catalog; it is asked once, on first need.
  explicit GeneratedQuestWorldBuilder(CatalogSource catalog);

  // "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED" without one.
  const VuldoCitizenDialogueCatalogV01& Catalog();

  // Every place the quest may send the player to: the origin's buildings (all 32 settlements of the
  // province for a palace quest), pool by pool, then for a palace quest the 14 local dungeons. A source
  // origin reads the route days from a copy of the world map standing there and names no local dungeon.
  std::vector<VuldoGeneratedQuestCandidateV01> BuildCandidates(
      const GeneratedQuestWorld& world, VuldoQuestFamilyV01 family, std::string_view quest_instance_id,
      const std::optional<std::string>& source_origin, bool include_imported_local);
  // The giver's dialogue tokens, validated.
  VuldoQuestDialogueContextSnapshotV01 BuildDialogueContext(
      const GeneratedQuestWorld& world, VuldoQuestFamilyV01 family,
      const VuldoQuestRoleProductInteractionV01& interaction, std::string_view speaker,
      const std::optional<std::string>& source_origin);
  // The route days of a palace quest's first local rescue from `origin`.
  std::int32_t QuoteLocalRescueInitialRouteDays(const GeneratedQuestWorld& world,
                                                const VuldoWorldLocationDefinitionV02& origin) const;
  // Whether the settlement interior is a tavern; false for any map the settlements do not hold.
  static bool IsTavernMap(const GeneratedQuestWorld& world, std::string_view map_id);
  // The loaded map's display name before its first em dash, or `fallback` when it has none.
  static std::string CurrentInteriorDisplayName(const GeneratedQuestWorld& world, std::string_view fallback);
  // The name of the giver's building ("%nt"): the loaded interior's when it is one of the origin's buildings
  // of the five pools, as the candidates name it (an inn by its own name, the palace "the Palace"); else the
  // loaded map's display name before its dash, or `fallback`. A settlement interior's display name is only
  // its kind.
  std::string GiverBuildingName(const GeneratedQuestWorld& world,
                                const VuldoWorldLocationDefinitionV02& origin, std::string_view fallback);

  // The settlement's buildings of the five pools, ordered by pool, source row and map id; kept.
  const std::vector<GeneratedQuestBuildingRow>& BuildingRows(
      const VuldoSettlementExactSourceIndexV01& index, const VuldoWorldLocationDefinitionV02& settlement);

  // The classic pool of an interior template: 0 TAVERN4, 1 EQUIP7, 2 MAGE1, 3 TEMPLE2, 6 the palaces.
  static bool TryGeneratedQuestPool(std::string_view source_mif_name, std::int32_t& pool);
  static std::string GeneratedQuestBuildingName(std::int32_t pool, std::int32_t first, std::int32_t second,
                                                const VuldoWorldLocationDefinitionV02& destination,
                                                std::string_view target_speaker);
  static OrderedMap<std::string, std::string> GeneratedQuestCandidateDialogueValues(
      const VuldoWorldLocationDefinitionV02& origin, const VuldoWorldLocationDefinitionV02& destination,
      std::string_view target_location_name, std::string_view target_speaker, std::string_view actor_name);
  static OrderedMap<std::string, VuldoCitizenDialogueGenderV01> GeneratedQuestCandidateDialogueGenders(
      VuldoCitizenDialogueGenderV01 gender);
  // "nearby", or the compass word from the origin to the destination on the world map.
  static std::string GeneratedQuestDirection(const VuldoWorldLocationDefinitionV02& origin,
                                             const VuldoWorldLocationDefinitionV02& destination);

 private:
  CatalogSource catalog_source_;
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog_;
  // By settlement location id.
  std::map<std::string, std::vector<GeneratedQuestBuildingRow>, std::less<>> rows_;
  std::string rows_source_;
};

}  // namespace vuldo
