// The city quests of an imported classic game, the work that tavern keepers give, made the game's own tavern
// work once per game.
//
// The classic game keeps four 41-byte records; an active one names its giver's and its target's buildings
// by block and name codes. They are found again among the city's interiors, the people are named from the
// record's seeds as the game's own generator names them, and the quests are restored with their journal
// entries. Later loads only bind the giver building of quests migrated before that binding existed. It
// follows the version rule of the other classic migrations, with `CityQuestMigrationVersion`; every record
// is read and checked before a quest is restored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "maps/settlements/interior_records.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/registry/quest_registry.h"
#include "rules/rpg/registry.h"
#include "source/world/world_locations.h"

namespace vuldo {

class VuldoSettlementExactSourceIndexV01;

namespace VuldoDosCityQuestMigrationV01 {

inline constexpr std::int32_t CurrentVersion = 1;
inline constexpr std::size_t RecordLength = 41;
inline constexpr std::size_t TableLength = 4 * RecordLength;

// A building of the city that a record names.
struct ResolvedBuilding {
  std::string InteriorMapId;
  std::string InteriorLocationId;

  bool operator==(const ResolvedBuilding&) const = default;
};

// The number of quests restored. Invalid data "DOS_CITY_QUEST_MIGRATION_VERSION_UNSUPPORTED",
// "DOS_CITY_QUEST_RECORD_SHAPE_INVALID", "DOS_CITY_QUEST_NATIVE_IDENTITY_CONFLICT", or
// "DOS_CITY_QUEST_RECORD_UNSUPPORTED:", "DOS_CITY_QUEST_TIME_OR_REWARD_INVALID:" or
// "DOS_CITY_QUEST_CITY_UNAVAILABLE:" with the record's index; errors of the names, the buildings and the
// quest rules pass through.
std::int32_t Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                   const VuldoSettlementExactSourceIndexV01& index,
                   const VuldoWorldLocationRegistryV02& locations, const VuldoGlobalRpgRegistryV01& rpg,
                   const VuldoCitizenDialogueCatalogV01& names);

// Gives the migrated tavern quests that lack it their classic giver building. Invalid data
// "DOS_RETAINED_CITY_GIVER_RECORD_SHAPE_INVALID", "DOS_RETAINED_CITY_GIVER_ORIGIN_MISMATCH",
// "DOS_RETAINED_CITY_GIVER_MAP_MISMATCH" or "DOS_RETAINED_CITY_GIVER_ORIGINAL_RECORD_UNAVAILABLE".
void BindRetainedOriginalGiverIdentities(VuldoNewGameStateV01& game,
                                         const VuldoSettlementExactSourceIndexV01& index,
                                         const VuldoWorldLocationRegistryV02& locations,
                                         const VuldoDosLegacyStateV01& legacy);

// The one interior of `pool` entered at the block of a saved building word. Invalid data
// "DOS_CITY_QUEST_BUILDING_COORDINATES_INVALID" or "DOS_CITY_QUEST_SOURCE_BUILDING_UNAVAILABLE".
ResolvedBuilding ResolveBuilding(const VuldoSettlementLocationInteriorSliceV01& slice, std::uint32_t saved,
                                 std::int32_t pool);

// The display name of a saved building of `pool` owned by `owner`. Invalid data
// "DOS_CITY_QUEST_BUILDING_POOL_INVALID" for a pool without names.
std::string BuildingName(const VuldoWorldLocationDefinitionV02& city, std::uint32_t saved, std::int32_t pool,
                         std::string_view owner);

// 0 "TAVERN4.MIF", 1 "EQUIP7.MIF", 2 "MAGE1.MIF", 3 "TEMPLE2.MIF" in any case; -1 for any other interior.
std::int32_t SourcePool(std::string_view mif);

}  // namespace VuldoDosCityQuestMigrationV01
}  // namespace vuldo
