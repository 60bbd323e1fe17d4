// A citizen's rumour of an artifact: the informants waiting in the town's taverns, one for each, and the
// artifact quest that the rules choose with them. At most one artifact quest is open at a time.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gameplay/quests/quest_interactions.h"
#include "quests/artifacts/artifact_quest_records.h"
#include "quests/generated_quest_stock.h"

namespace vuldo {

class GeneratedQuestLookups;
class QuestNarrative;
struct QuestScene;
class QuestSpeakers;

class ArtifactRumors {
 public:
  ArtifactRumors(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative,
                 GeneratedQuestLookups& lookups)
      : scene_(scene), speakers_(speakers), narrative_(narrative), lookups_(lookups) {}

  // A citizen asked for rumours: true only when the rumour named its contact. Nothing is said when the
  // rules found no artifact to offer; any other failure is reported on the status line as
  // "ARTIFACT RUMOR CONTEXT FAILED CLOSED — " and its message.
  bool HandleArtifactRumorInteraction(const VuldoQuestRoleProductInteractionV01& interaction);

 private:
  // The town's inns as tavern work would target them, by their entrance row.
  std::vector<VuldoGeneratedQuestCandidateV01> TownInns(std::string_view quest_id);
  // The informant waiting at each inn, named as the province names its people.
  std::vector<VuldoArtifactQuestInformantV01> Informants(
      const std::vector<VuldoGeneratedQuestCandidateV01>& inns, std::int32_t province,
      const VuldoQuestRoleProductInteractionV01& interaction);

  const QuestScene& scene_;
  const QuestSpeakers& speakers_;
  QuestNarrative& narrative_;
  GeneratedQuestLookups& lookups_;
};

}  // namespace vuldo
