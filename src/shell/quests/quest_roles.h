// The people the player speaks to about quests: the holders of quest roles (rulers, temples, mages guilds),
// the contact at a generated quest's destination, an artifact quest's informant at their inn, and the quest
// topics a citizen can be asked about.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/quests/quest_interactions.h"
#include "quests/quest_requests.h"

namespace vuldo {

class GeneratedOffers;
class GeneratedQuestLookups;
class QuestNarrative;
struct QuestScene;
class QuestSpeakers;

class QuestRoles {
 public:
  QuestRoles(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative,
             GeneratedQuestLookups& lookups, GeneratedOffers& offers)
      : scene_(scene), speakers_(speakers), narrative_(narrative), lookups_(lookups), offers_(offers) {}

  // A holder of a quest role addressed: a main quest role first, then the contact of a generated quest
  // whose destination is this map, an artifact quest's informant at an inn, and last a ruler's palace quest.
  // A dialogue whose tokens cannot all be filled ends as "QUEST ROLE CONTEXT FAILED CLOSED — " on the status
  // line.
  bool HandleQuestRoleInteraction(const VuldoQuestRoleProductInteractionV01& interaction);
  // The player and the province's oath, for the main quest's service dialogues.
  VuldoQuestDialogueContextSnapshotV01 BuildMainQuestServiceDialogueContext();
  // The contact waiting on the map of an active generated quest's destination; true when the quest took it.
  bool TryHandleGeneratedQuestContact();
  // The informant of an artifact quest, at the inn of the rumour. Addressed, the keeper makes the rumoured
  // lead's first offer; once made, the offer is his again only when the player asks him for general
  // rumours, so that a declined or unpaid offer never stands between the player and a room or his work.
  bool TryHandleArtifactInformantInteraction(bool asked_for_rumors);
  // The quest topics a citizen can be asked about now, and a citizen's answer to one; none when the
  // answer's tokens cannot all be filled ("QUEST TOPIC FAILED CLOSED — " on the status line).
  std::vector<VuldoQuestCitizenTopicV01> ActiveCitizenQuestTopics();
  std::optional<std::string> ResolveCitizenQuestTopic(std::string_view topic_id,
                                                      const VuldoCitizenDialogueRequestV01& request,
                                                      VuldoCitizenRngV01& rng);

 private:
  const QuestScene& scene_;
  const QuestSpeakers& speakers_;
  QuestNarrative& narrative_;
  GeneratedQuestLookups& lookups_;
  GeneratedOffers& offers_;
};

}  // namespace vuldo
