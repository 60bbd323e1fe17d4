// A ruler's or innkeeper's offer of a generated quest, dispatched first alone and again with the
// destinations the rules asked for; the world is read through the generated quests' lookups.
//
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

class GeneratedQuestLookups;
class QuestNarrative;
struct QuestScene;

class GeneratedOffers {
 public:
  GeneratedOffers(const QuestScene& scene, QuestNarrative& narrative, GeneratedQuestLookups& lookups);

  // A ruler's or innkeeper's offer of `family` (Palace or TavernWork); false when nothing was offered. A
  // failure is reported on the status line as "GENERATED QUEST CONTEXT FAILED CLOSED — " and its message.
  bool HandleGeneratedQuestInteraction(const VuldoQuestRoleProductInteractionV01& interaction,
                                       VuldoQuestFamilyV01 family);
  // The work topic of a tavern conversation asks for tavern work.
  bool HandleTavernWorkRumorInteraction(const VuldoQuestRoleProductInteractionV01& interaction);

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
  GeneratedQuestLookups& lookups_;
};

}  // namespace vuldo
