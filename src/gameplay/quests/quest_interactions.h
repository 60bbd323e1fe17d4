// What the player did that a quest may care about, told to the quest flow: a quest item picked up, a quest
// actor defeated, captured or rescued, a holder of a quest role addressed, and a citizen asked about a
// quest. The game makes a new record
// for every event and keeps none; each handler answers whether the quest flow took the event.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "population/citizens/citizen_records.h"
#include "population/dialogue/dialogue_records.h"
#include "quests/quest_requests.h"
#include "quests/quest_topics.h"

namespace vuldo {

// A quest item taken from the world.
struct VuldoQuestAnchorProductInteractionV01 {
  std::string MapId;
  std::string LevelId;
  std::int32_t LevelIndex = 0;
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;
  // The classic item id.
  std::int32_t SourceItemId = 0;
  std::string SemanticItemId;
  std::string SourceRecordId;
  std::string StableInstanceId;
};

// A quest actor defeated, captured or rescued, or a captive set free.
struct VuldoQuestActorProductInteractionV01 {
  std::string QuestId;
  std::string SemanticActorId;
  std::string RuntimeStableActorId;
  std::string MapId;
  VuldoGeneratedQuestObjectiveKindV01 ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::None;
  bool Defeated = false;
  bool DamageCommitted = false;
  std::int32_t OriginalClassId = -1;
  std::int32_t Health = 0;
  std::int32_t MaximumHealth = 0;
};

// The player addressing a service keeper, a citizen or a rumour's source.
struct VuldoQuestRoleProductInteractionV01 {
  std::string SemanticRole;
  std::string CityName;
  std::string StableInstanceId;
  std::string SourceRecordId;
  std::string ServiceProfileId;
  // A citizen's generated name; empty for a service keeper.
  std::string SpeakerName;
  std::int32_t OriginalEntityIndex = -1;
  // The record announces a tavern's work rumour.
  bool WorkRumorEntry = false;
};

// The quest flow's handlers, set by the shell; an empty one takes nothing.
struct QuestInteractionHandlers {
  std::function<bool(const VuldoQuestAnchorProductInteractionV01&)> QuestItemInteractionHandler;
  std::function<bool(const VuldoQuestActorProductInteractionV01&)> QuestActorInteractionHandler;
  std::function<bool(const VuldoQuestRoleProductInteractionV01&)> QuestRoleInteractionHandler;
  std::function<bool(const VuldoQuestRoleProductInteractionV01&)> QuestRumorInteractionHandler;
  std::function<bool(const VuldoQuestRoleProductInteractionV01&)> QuestWorkRumorInteractionHandler;
  // An innkeeper asked for general rumours: the offer of the artifact lead that waits at his inn, if any.
  std::function<bool()> QuestInformantRumorHandler;
  // The quest topics a citizen can be asked about now; none gives none.
  std::function<std::optional<std::vector<VuldoQuestCitizenTopicV01>>()> QuestTopicProvider;
  // The answer to a topic, drawing from the citizen's generator; a blank one returns to the menu.
  std::function<std::string(std::string_view topic_id, const VuldoCitizenDialogueRequestV01& request,
                            VuldoCitizenRngV01& rng)>
      QuestTopicResponseHandler;
};

}  // namespace vuldo
