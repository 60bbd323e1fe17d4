// One thing that can move a quest forward: leaving the starting dungeon, arriving somewhere, talking to a
// giver, choosing in a quest dialogue, picking up a quest item, defeating an actor, resting, time passing,
// a cinematic ending, the steps of generated and artifact quests.
//
// The shell fills an event when something happens in play; the quest runtime validates it and applies it as
// one transaction. An event is never saved: the quest state keeps only the ids of committed transactions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "quests/artifacts/artifact_quest_records.h"
#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_requests.h"

namespace vuldo {

enum class VuldoQuestEventKindV01 : std::int32_t {
  PlayerExitedStartingDungeon = 0,
  PlayerLevelAdvanced = 1,
  PlayerEnteredLocation = 2,
  PlayerEnteredMap = 3,
  PlayerEnteredLevel = 4,
  PlayerInteractedWithRole = 5,
  QuestDialogueChoice = 6,
  PlayerOpenedContainer = 7,
  PlayerAcquiredItem = 8,
  PlayerLostItem = 9,
  PlayerDefeatedActor = 10,
  PlayerUsedDoor = 11,
  PlayerRested = 12,
  PlayerTraveled = 13,
  WorldTimeAdvanced = 14,
  RandomEncounterCheck = 15,
  PlayerRequestedTravel = 16,
  CinematicCompleted = 17,
  PlayerActivatedCinderStone = 18,
  PlayerInteractedWithGeneratedQuestGiver = 19,
  GeneratedQuestOffered = 20,
  GeneratedQuestObjectiveCompleted = 21,
  GeneratedQuestTurnedIn = 22,
  ArtifactRumorDiscovered = 23,
  PlayerInteractedWithArtifactInformant = 24,
  PlayerDamagedActor = 25,
  PlayerRequestedArtifactRumor = 26,
  GeneratedQuestStockRefresh = 27,
};
VULDO_ENUM(VuldoQuestEventKindV01, PlayerExitedStartingDungeon, PlayerLevelAdvanced, PlayerEnteredLocation,
           PlayerEnteredMap, PlayerEnteredLevel, PlayerInteractedWithRole, QuestDialogueChoice,
           PlayerOpenedContainer, PlayerAcquiredItem, PlayerLostItem, PlayerDefeatedActor, PlayerUsedDoor,
           PlayerRested, PlayerTraveled, WorldTimeAdvanced, RandomEncounterCheck, PlayerRequestedTravel,
           CinematicCompleted, PlayerActivatedCinderStone, PlayerInteractedWithGeneratedQuestGiver,
           GeneratedQuestOffered, GeneratedQuestObjectiveCompleted, GeneratedQuestTurnedIn,
           ArtifactRumorDiscovered, PlayerInteractedWithArtifactInformant, PlayerDamagedActor,
           PlayerRequestedArtifactRumor, GeneratedQuestStockRefresh)

// The role id of a generated quest's destination contact.
inline constexpr std::string_view GeneratedQuestDestinationContactRole =
    "VULDO-GENERATED-QUEST-DESTINATION-CONTACT";

struct VuldoQuestEventV01 {
  // Required; an event derived from another keeps its id.
  std::string EventId;
  // Committed at most once.
  std::string TransactionId;
  VuldoQuestEventKindV01 Kind = VuldoQuestEventKindV01::PlayerExitedStartingDungeon;
  std::int64_t WorldMinutes = 0;
  std::int32_t DisplayLevel = 0;
  // The random encounter roll 1 to 100, or the player's gold in a quest dialogue choice.
  std::int32_t IntegerValue = 0;
  std::string LocationId;
  std::string MapId;
  std::string LevelId;
  std::string BuildingInstanceId;
  std::string QuestId;
  // A completed cinematic's event id travels here.
  std::string StageId;
  std::string RoleId;
  std::string ActorId;
  std::optional<std::int32_t> ActorOriginalClassId;
  std::optional<std::int32_t> ActorHealth;
  std::optional<std::int32_t> ActorMaximumHealth;
  // The quest item's semantic id.
  std::string ItemId;
  std::string DoorId;
  std::string ContainerId;
  VuldoQuestDialogueChoiceV01 DialogueChoice = VuldoQuestDialogueChoiceV01::None;
  std::optional<VuldoGeneratedQuestOfferV01> GeneratedOffer;
  std::optional<VuldoGeneratedQuestGenerationRequestV01> GeneratedQuestRequest;
  std::optional<VuldoGeneratedQuestStockRefreshRequestV01> GeneratedStockRequest;
  std::optional<VuldoArtifactQuestGenerationRequestV01> ArtifactQuestRequest;
  std::optional<VuldoArtifactDungeonContextV01> ArtifactDungeonContext;
  std::optional<VuldoQuestDialogueContextSnapshotV01> DialogueContext;

  // "QUEST_EVENT_AND_TRANSACTION_IDENTITY_REQUIRED", "QUEST_EVENT_NUMERIC_STATE_INVALID", then the kind's own
  // requirement. The nested records are not checked here.
  void Validate() const;
};

// "EVENT_" and the kind's name in upper snake case.
std::string DefaultQuestEventId(VuldoQuestEventKindV01 kind);
// "VULDO-QUEST-TX-{committed + 1:00000000}-{kind}".
std::string DefaultQuestTransactionId(std::size_t committed_transactions, VuldoQuestEventKindV01 kind);

}  // namespace vuldo
