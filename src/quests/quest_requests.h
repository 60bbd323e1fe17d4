// What applying one quest event asks of the rest of the game, and the quest dialogue tokens frozen with a
// quest.
//
// The quest rules never touch the scene, the inventory or the journal screen: they hand back a
// `VuldoQuestTransactionResultV01` full of plain requests, and the shell carries them out, rolling the whole
// transaction back when one step fails. Text, audio and cinematic requests that still wait for presentation
// are kept in the saved quest state, so they are written with it. All records are plain values that check
// nothing themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"
#include "population/dialogue/dialogue_records.h"
#include "source/world/world_locations.h"
#include "world/journal/journal_records.h"

namespace vuldo {

enum class VuldoQuestFamilyV01 : std::int32_t {
  MainQuest = 0,
  MainQuestLead = 1,
  Palace = 2,
  TavernWork = 3,
  Rumor = 4,
  Artifact = 5,
};
VULDO_ENUM(VuldoQuestFamilyV01, MainQuest, MainQuestLead, Palace, TavernWork, Rumor, Artifact)

// When the quest state change that a cinematic belongs to is committed, relative to its playback.
enum class VuldoCinematicCommitBoundaryV01 : std::int32_t {
  BeforePlayback = 0,
  AfterPlayback = 1,
  AfterDismissal = 2,
  AfterDestinationLoad = 3,
};
VULDO_ENUM(VuldoCinematicCommitBoundaryV01, BeforePlayback, AfterPlayback, AfterDismissal,
           AfterDestinationLoad)

enum class VuldoQuestDialogueChoiceV01 : std::int32_t {
  None = 0,
  Accept = 1,
  Decline = 2,
  Continue = 3,
  Exit = 4,
};
VULDO_ENUM(VuldoQuestDialogueChoiceV01, None, Accept, Decline, Continue, Exit)

enum class VuldoGeneratedQuestObjectiveKindV01 : std::int32_t {
  None = 0,
  DeliverToTargetBuilding = 1,
  RetrieveFromTargetBuilding = 2,
  EscortToTargetBuilding = 3,
  CaptureTargetActor = 4,
  RescueTargetActor = 5,
  DefeatTargetActor = 6,
};
VULDO_ENUM(VuldoGeneratedQuestObjectiveKindV01, None, DeliverToTargetBuilding, RetrieveFromTargetBuilding,
           EscortToTargetBuilding, CaptureTargetActor, RescueTargetActor, DefeatTargetActor)

// The dialogue tokens of one quest ("%tan" and the like), frozen when the quest is made so that later texts
// name the same people and places.
struct VuldoQuestDialogueContextSnapshotV01 {
  std::string PlayerFullName;
  VuldoCitizenDialogueGenderV01 PlayerGender = VuldoCitizenDialogueGenderV01::Male;
  VuldoCitizenDialogueGenderV01 InitialDialogueGender = VuldoCitizenDialogueGenderV01::Neuter;
  OrderedMap<std::string, std::string> Values;
  OrderedMap<std::string, VuldoCitizenDialogueGenderV01> Genders;

  // "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID" for a blank player name, a key without "%" or a gender
  // without a value. Empty values are allowed.
  void Validate() const;

  // The template with every token replaced through the citizen dialogue resolver, its random picks drawn
  // from `quest_rng_state` (the caller's state is not moved). "%fq" drops the "%tq" title in front of it.
  // "UNRESOLVED_RAW_QUEST_DIALOGUE_TOKEN" when a "%" survives; the resolver's own errors pass through.
  std::string Resolve(std::string_view source, std::uint32_t quest_rng_state) const;

  bool operator==(const VuldoQuestDialogueContextSnapshotV01&) const = default;
};
// An older state may hold null maps; the load repairs them to empty ones.
VULDO_FIELDS(VuldoQuestDialogueContextSnapshotV01, PlayerFullName, PlayerGender, InitialDialogueGender,
             VULDO_FIELD(Values, json::NullKeepsDefault), VULDO_FIELD(Genders, json::NullKeepsDefault))

// What the quest texts' "%ct" calls a place of the class: "city-state", "town", "village", or "settlement"
// for a dungeon or special place.
std::string_view QuestCityType(VuldoWorldLocationClassV02 location_class);

// A text shown over the 3D view, presented once under its event id.
struct VuldoQuestTextRequestV01 {
  std::string EventId;
  // The classic text section.
  std::string SectionId;
  // Already resolved.
  std::string Text;
  std::string PresentationOwner = "VIEWPORT";
  bool OneTime = true;

  bool operator==(const VuldoQuestTextRequestV01&) const = default;
};
VULDO_FIELDS(VuldoQuestTextRequestV01, EventId, SectionId, Text, PresentationOwner, OneTime)

struct VuldoQuestAudioRequestV01 {
  std::string EventId;
  // An audio event of the sound registry.
  std::string AudioEventId;

  bool operator==(const VuldoQuestAudioRequestV01&) const = default;
};
VULDO_FIELDS(VuldoQuestAudioRequestV01, EventId, AudioEventId)

// A cinematic or a sequence of them. `CinematicId` is the first of `CinematicIds`, and `SpeechSectionIds`
// holds one speech section per cinematic (empty for a cinematic without speech). A deferred commit is a quest
// state change that the runtime makes only when the cinematic reaches its commit boundary.
struct VuldoQuestCinematicRequestV01 {
  std::string EventId;
  std::string CinematicId;
  std::vector<std::string> CinematicIds;
  std::vector<std::string> SpeechSectionIds;
  // The subtitle section.
  std::string TextSectionId;
  std::string AudioEventId;
  VuldoCinematicCommitBoundaryV01 CommitBoundary = VuldoCinematicCommitBoundaryV01::AfterPlayback;
  bool MaySkip = false;
  // Empty when none.
  std::string DeferredCommitKind;
  std::int32_t DeferredCommitValue = 0;

  bool operator==(const VuldoQuestCinematicRequestV01&) const = default;
};
// Older states may hold null lists; the load repairs them.
VULDO_FIELDS(VuldoQuestCinematicRequestV01, EventId, CinematicId,
             VULDO_FIELD(CinematicIds, json::NullKeepsDefault),
             VULDO_FIELD(SpeechSectionIds, json::NullKeepsDefault), TextSectionId, AudioEventId,
             CommitBoundary, MaySkip, DeferredCommitKind, DeferredCommitValue)

// One journal entry written or changed by a quest; it mirrors an entry already in the journal.
struct VuldoQuestJournalMutationV01 {
  std::string StableId;
  VuldoJournalStatusV01 Status = VuldoJournalStatusV01::Active;
  std::string Text;
  std::int64_t WorldMinutes = 0;
  // The quest, item and location ids the entry refers to.
  std::vector<std::string> SemanticReferences;

  bool operator==(const VuldoQuestJournalMutationV01&) const = default;
};
VULDO_FIELDS(VuldoQuestJournalMutationV01, StableId, Status, Text, WorldMinutes, SemanticReferences)

struct VuldoQuestDialogueRequestV01 {
  std::string EventId;
  std::string SpeakerName;
  std::string QuestId;
  std::string StageId;
  std::string SourceSectionId;
  // The entry of the source section that was used.
  std::int32_t SourceEntryOrdinal = 0;
  // Resolved.
  std::string Text;
  // The labels shown, and the value of each, in the same order.
  std::vector<std::string> Choices;
  std::vector<VuldoQuestDialogueChoiceV01> ChoiceValues;

  bool operator==(const VuldoQuestDialogueRequestV01&) const = default;
};
VULDO_FIELDS(VuldoQuestDialogueRequestV01, EventId, SpeakerName, QuestId, StageId, SourceSectionId,
             SourceEntryOrdinal, Text, Choices, ChoiceValues)

struct VuldoQuestItemSpawnRequestV01 {
  std::string QuestId;
  // The item instance's stable id, and the quest item id.
  std::string StableItemId;
  std::string SemanticItemId;
  std::string LocationId;
  std::string MapId;
  // The classic record or image that shows the item, such as "CHESTC.IMG".
  std::string SourceRecordId;
  // Place it on the deepest level that the player can reach.
  bool PreferDeepestReachableLevel = false;

  bool operator==(const VuldoQuestItemSpawnRequestV01&) const = default;
};
VULDO_FIELDS(VuldoQuestItemSpawnRequestV01, QuestId, StableItemId, SemanticItemId, LocationId, MapId,
             SourceRecordId, PreferDeepestReachableLevel)

struct VuldoQuestActorSpawnRequestV01 {
  std::string QuestId;
  std::string StableActorId;
  std::string LocationId;
  std::string MapId;
  std::optional<std::uint32_t> OriginalGeneratedIdentityCode;
  // −1 for none.
  std::int32_t OriginalEntityId = -1;
  std::optional<std::int32_t> OriginalHumanoidClassId;
  std::optional<std::int32_t> OriginalStaticEntityIndex;
  // False for an actor placed beside the objective's own.
  bool IsObjectiveTarget = true;
  VuldoGeneratedQuestObjectiveKindV01 ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::None;

  bool operator==(const VuldoQuestActorSpawnRequestV01&) const = default;
};
VULDO_FIELDS(VuldoQuestActorSpawnRequestV01, QuestId, StableActorId, LocationId, MapId,
             OriginalGeneratedIdentityCode, OriginalEntityId, OriginalHumanoidClassId,
             OriginalStaticEntityIndex, IsObjectiveTarget, ObjectiveKind)

// The generated quest stock of a source that must be prepared before the event is handled again.
struct VuldoGeneratedQuestStockSourceRequestV01 {
  // "VULDO-GENERATED-STOCK-{sequence:X16}-{family}".
  std::string QuestInstanceId;
  VuldoQuestFamilyV01 Family = VuldoQuestFamilyV01::MainQuest;
  // The palace map or the inn's map.
  std::string OriginMapId;
  // The inn's building identity for tavern work; absent for a palace quest.
  std::optional<std::uint32_t> GiverBuildingIdentity;

  bool operator==(const VuldoGeneratedQuestStockSourceRequestV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedQuestStockSourceRequestV01, QuestInstanceId, Family, OriginMapId,
             GiverBuildingIdentity)

// The outcome of one quest event. Only a committed result has its presentations queued, its transaction id
// spent and its quest state and journal changes kept.
struct VuldoQuestTransactionResultV01 {
  bool Committed = false;
  // The transaction id had been committed before; nothing was applied.
  bool IdempotentReplay = false;
  // The quest runtime's code; the shell replaces it by "QUEST_PRODUCT_TRANSACTION_ROLLED_BACK:" and the
  // failing step's code when it cannot carry the result out.
  std::string Code;
  std::string TransactionId;
  std::string QuestId;
  std::string StageId;
  std::vector<std::string> RevealedLocationIds;
  std::vector<std::string> GrantedQuestItemIds;
  std::vector<std::string> RemovedQuestItemIds;
  std::vector<std::string> RewardIds;
  std::vector<std::string> GrantedArtifactIds;
  std::vector<std::string> AudioEventIds;
  std::vector<VuldoQuestTextRequestV01> TextRequests;
  std::vector<VuldoQuestCinematicRequestV01> CinematicRequests;
  std::vector<VuldoQuestJournalMutationV01> JournalMutations;
  // The shell opens the first one, committed or not.
  std::vector<VuldoQuestDialogueRequestV01> DialogueRequests;
  std::vector<VuldoQuestActorSpawnRequestV01> QuestActorSpawnRequests;
  std::vector<VuldoQuestItemSpawnRequestV01> QuestItemSpawnRequests;
  // Set with the code "GENERATED_QUEST_STOCK_SOURCE_REQUIRED" on a result that did not commit.
  std::optional<VuldoGeneratedQuestStockSourceRequestV01> RequiredGeneratedStockSource;
  // The villain's encounter carries the number of staff pieces held.
  std::int32_t EncounterLevelAdjustment = 0;
  std::int32_t GoldDelta = 0;
  std::uint32_t ExperienceDelta = 0;

  bool operator==(const VuldoQuestTransactionResultV01&) const = default;
};
VULDO_FIELDS(VuldoQuestTransactionResultV01, Committed, IdempotentReplay, Code, TransactionId, QuestId,
             StageId, RevealedLocationIds, GrantedQuestItemIds, RemovedQuestItemIds, RewardIds,
             GrantedArtifactIds, AudioEventIds, TextRequests, CinematicRequests, JournalMutations,
             DialogueRequests, QuestActorSpawnRequests, QuestItemSpawnRequests, RequiredGeneratedStockSource,
             EncounterLevelAdjustment, GoldDelta, ExperienceDelta)

// The cinematic bookkeeping of the saved quest state. Ids that differ only in case are distinct.
struct VuldoCinematicRuntimeStateV01 {
  OrderedSet<std::string> RequestedEventIds;
  OrderedSet<std::string> CompletedEventIds;
  OrderedSet<std::string> SeenCinematicIds;
  // Waiting to be played, in arrival order.
  std::vector<VuldoQuestCinematicRequestV01> Pending;

  bool operator==(const VuldoCinematicRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoCinematicRuntimeStateV01, VULDO_FIELD(RequestedEventIds, json::NullKeepsDefault),
             VULDO_FIELD(CompletedEventIds, json::NullKeepsDefault),
             VULDO_FIELD(SeenCinematicIds, json::NullKeepsDefault),
             VULDO_FIELD(Pending, json::NullKeepsDefault))

}  // namespace vuldo
