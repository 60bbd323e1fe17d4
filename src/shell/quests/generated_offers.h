// A ruler's or innkeeper's offer of a generated quest, dispatched first alone and again with the
// destinations the rules asked for; and the world lookups that the offer, the arrival's stock refresh, the
// artifact rumours and the restored classic quests share.
//
// The world is read afresh on every call; the citizen catalog and the settlements' building rows are kept.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/quests/quest_interactions.h"
#include "shell/quests/generated_quest_world.h"

namespace vuldo {

class QuestNarrative;
struct QuestScene;
class QuestSpeakers;
class VuldoPalaceRegistryV01;

class GeneratedOffers {
 public:
  GeneratedOffers(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative);

  // A ruler's or innkeeper's offer of `family` (Palace or TavernWork); false when nothing was offered. A
  // failure is reported on the status line as "GENERATED QUEST CONTEXT FAILED CLOSED — " and its message.
  bool HandleGeneratedQuestInteraction(const VuldoQuestRoleProductInteractionV01& interaction,
                                       VuldoQuestFamilyV01 family);
  // The work topic of a tavern conversation asks for tavern work.
  bool HandleTavernWorkRumorInteraction(const VuldoQuestRoleProductInteractionV01& interaction);

  std::vector<VuldoGeneratedQuestCandidateV01> BuildGeneratedQuestCandidates(
      VuldoQuestFamilyV01 family, std::string_view quest_instance_id,
      const std::optional<std::string>& source_origin, bool include_imported_local);
  VuldoQuestDialogueContextSnapshotV01 BuildGeneratedQuestDialogueContext(
      VuldoQuestFamilyV01 family, const VuldoQuestRoleProductInteractionV01& interaction,
      std::string_view speaker, const std::optional<std::string>& source_origin);
  // The palaces of the travel locations; "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED" without them.
  const VuldoPalaceRegistryV01& Palaces() const;
  std::int32_t QuoteLocalRescueInitialRouteDays(const VuldoWorldLocationDefinitionV02& origin);
  bool IsGeneratedQuestTavernMap(std::string_view map_id);
  std::string CurrentInteriorDisplayName(std::string_view fallback);
  // The display name of the creature of a classic entity id in the loaded map's population.
  std::string ResolveGeneratedQuestCreatureSpeciesName(std::int32_t entity_id) const;
  // What the generated quests read of the running game now.
  GeneratedQuestWorld GeneratedWorld();
  // The candidates and dialogue of a world other than the one read now, as a stock quest's giver sees it.
  GeneratedQuestWorldBuilder& Builder() { return generated_; }

 private:
  // The offer as the rules first see it: its giver, speaker and origin, without destinations.
  VuldoGeneratedQuestGenerationRequestV01 BuildOfferRequest(
      const GeneratedQuestWorld& world, const VuldoQuestRoleProductInteractionV01& interaction,
      VuldoQuestFamilyV01 family);
  // The destinations the rules asked for, read again after the first dispatch.
  void AddOfferDestinations(VuldoGeneratedQuestGenerationRequestV01& request);
  std::optional<VuldoQuestTransactionResultV01> DispatchOffer(
      const VuldoGeneratedQuestGenerationRequestV01& request);

  const QuestScene& scene_;
  QuestNarrative& narrative_;
  GeneratedQuestWorldBuilder generated_;
};

}  // namespace vuldo
