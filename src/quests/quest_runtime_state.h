// The saved quest state of one game: the quest generator, the main campaign, every generated and artifact
// quest, quest items, the prepared stock, the names quests gave to dungeons, reveals, the ledger of committed
// transactions and rewards, and the presentations still waiting.
//
// It lives in the universal engine state and travels in the save with camel-case names and enumeration names.
// Every string map and set compares exactly. A document that names a collection as null reads as empty (the
// load repair of the collections); `ReconcileAfterLoad` repairs the rest and `ValidatePersistenceShape`
// guards every load and save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"
#include "base/json/value.h"
#include "quests/generated_quest_stock.h"
#include "quests/quest_requests.h"

namespace vuldo {

class VuldoQuestRegistryV01;

enum class VuldoMainQuestStagePhaseV01 : std::int32_t {
  Unavailable = 0,
  LeadAvailable = 1,
  LeadOffered = 2,
  LeadActive = 3,
  LeadItemAcquired = 4,
  MainLocationRevealed = 5,
  StaffPieceAcquired = 6,
};
VULDO_ENUM(VuldoMainQuestStagePhaseV01, Unavailable, LeadAvailable, LeadOffered, LeadActive, LeadItemAcquired,
           MainLocationRevealed, StaffPieceAcquired)

enum class VuldoQuestLifecycleV01 : std::int32_t {
  Unavailable = 0,
  Offered = 1,
  Declined = 2,
  Active = 3,
  Completed = 4,
  Failed = 5,
  Expired = 6,
  Cancelled = 7,
  Rumored = 8,
};
VULDO_ENUM(VuldoQuestLifecycleV01, Unavailable, Offered, Declined, Active, Completed, Failed, Expired,
           Cancelled, Rumored)

enum class VuldoGeneratedQuestObjectivePhaseV01 : std::int32_t {
  None = 0,
  TargetPending = 1,
  ReturnToOrigin = 2,
  Completed = 3,
};
VULDO_ENUM(VuldoGeneratedQuestObjectivePhaseV01, None, TargetPending, ReturnToOrigin, Completed)

struct VuldoMainQuestStageRuntimeStateV01 {
  // The stage's id in the quest registry.
  std::string StageId;
  VuldoMainQuestStagePhaseV01 Phase = VuldoMainQuestStagePhaseV01::Unavailable;
  bool SupportArrivalDisplayed = false;
  bool MainArrivalDisplayed = false;
  // The tokens of the stage's lead dialogue.
  std::optional<VuldoQuestDialogueContextSnapshotV01> DialogueContext;

  bool operator==(const VuldoMainQuestStageRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoMainQuestStageRuntimeStateV01, StageId, Phase, SupportArrivalDisplayed,
             MainArrivalDisplayed, DialogueContext)

struct VuldoMainCampaignRuntimeStateV01 {
  bool StartingDungeonExited = false;
  bool FirstCampaignStarted = false;
  // 0..8: the stage number of the stage whose piece was taken.
  std::int32_t StaffPieceCount = 0;
  std::int32_t KessokEncounterEligiblePiece = 0;
  std::int32_t KessokEncounterCompletedThroughPiece = 0;
  bool CastrelPalaceRevealed = false;
  // Set together with `CampaignComplete`.
  bool CinderStoneActivated = false;
  bool CampaignComplete = false;
  // In registry order: none, or all eight.
  std::vector<VuldoMainQuestStageRuntimeStateV01> Stages;

  bool operator==(const VuldoMainCampaignRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoMainCampaignRuntimeStateV01, StartingDungeonExited, FirstCampaignStarted, StaffPieceCount,
             KessokEncounterEligiblePiece, KessokEncounterCompletedThroughPiece, CastrelPalaceRevealed,
             CinderStoneActivated, CampaignComplete, VULDO_FIELD(Stages, json::NullKeepsDefault))

struct VuldoQuestItemRuntimeStateV01 {
  // Equal to its key.
  std::string ItemId;
  // The quest or quest instance that owns it.
  std::string QuestId;
  std::string StageId;
  bool OwnedByPlayer = false;
  // Used up or handed over.
  bool Consumed = false;

  bool operator==(const VuldoQuestItemRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoQuestItemRuntimeStateV01, ItemId, QuestId, StageId, OwnedByPlayer, Consumed)

// What a quest offer and the quest instance made of it both hold, each field meaning the same in both. The
// "Original" codes are those of the factory record the quest was made from.
struct VuldoGeneratedQuestBase {
  // Equal to its key.
  std::string QuestInstanceId;
  // The generated family id or the artifact quest id.
  std::string DefinitionId;
  VuldoQuestFamilyV01 Family = VuldoQuestFamilyV01::MainQuest;
  std::string DestinationLocationId;
  // An artifact quest's second dungeon.
  std::string SecondaryDestinationLocationId;
  std::string TargetActorId;
  std::string TargetItemId;
  std::string OriginLocationId;
  std::string OriginMapId;
  std::string TargetMapId;
  std::string SecondaryTargetMapId;
  std::string TargetBuildingInstanceId;
  std::string TargetSpeakerName;
  // Came from a settlement's prepared stock.
  bool OriginalStockManaged = false;
  std::optional<std::uint32_t> OriginalGiverBuildingIdentity;
  std::string GiverRoleId;
  std::string SpeakerName;
  std::string RumorSpeakerName;
  // Classic quest type 0..6.
  std::int32_t SourceTypeIndex = 0;
  // Classic target pool 0..7; 7 is a local dungeon.
  std::int32_t SourceCandidatePoolIndex = 0;
  std::int32_t SourceProvinceIndex = -1;
  // 0..31 settlements, 32..47 dungeons.
  std::int32_t SourceDestinationSlot = -1;
  std::int32_t SourceTargetRowIndex = -1;
  std::int32_t SourceTargetTypeId = -1;
  std::int32_t LocalDungeonVariant = -1;
  std::int32_t TargetActorEntityId = -1;
  VuldoGeneratedQuestObjectiveKindV01 ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::None;
  std::int32_t RouteDays = 0;
  std::optional<std::int64_t> DeadlineWorldMinutes;
  std::int32_t RewardGold = 0;
  // What an artifact informant asks.
  std::int32_t OfferPriceGold = 0;
  std::string UniqueRewardId;
  std::string ArtifactMapItemId;
  // 0: both dungeons fixed at the offer; 1 or 2: allocated as the quest proceeds.
  std::int32_t ArtifactDungeonAllocationVersion = 0;
  std::int32_t ArtifactSecondProvinceIndex = -1;
  std::uint32_t QuestRngState = 0;
  std::uint64_t QuestRngConsumptionCount = 0;
  std::uint64_t SelectorRngConsumptionCount = 0;
  std::uint64_t ConstructorRngConsumptionCount = 0;
  std::int32_t OfferEntryOrdinal = 0;
  std::int32_t RumorEntryOrdinal = 0;
  std::uint32_t OriginalGeneratedIdentityCode = 0;
  std::int32_t OriginalGenderFlag = -1;
  std::int32_t OriginalRelationCode = -1;
  std::int32_t OriginalContextCoefficient = 0;
  std::int32_t OriginalConstructorBandIndex = -1;
  std::int32_t OriginalRewardBandIndex = -1;
  std::int32_t OriginalClassCode = -1;
  std::int32_t OriginalOpponentCode = -1;
  std::int32_t OriginalTargetEntityId = -1;
  std::int32_t OriginalLocalSubtype = -1;
  bool OriginalDestinationEligibilityFlag = false;
  std::optional<VuldoQuestDialogueContextSnapshotV01> DialogueContext =
      VuldoQuestDialogueContextSnapshotV01{};

  bool operator==(const VuldoGeneratedQuestBase&) const = default;
};

// One palace, tavern work or artifact quest that has been offered: its offer's fields and where it stands.
struct VuldoQuestInstanceRuntimeStateV01 : VuldoGeneratedQuestBase {
  VuldoQuestLifecycleV01 Lifecycle = VuldoQuestLifecycleV01::Unavailable;
  std::string StageId;
  VuldoGeneratedQuestObjectivePhaseV01 ObjectivePhase = VuldoGeneratedQuestObjectivePhaseV01::None;
  // From when a palace giver offers again after a failure.
  std::optional<std::int64_t> GiverRetryWorldMinutes;
  bool ArtifactMapAcquired = false;
  bool ObjectiveComplete = false;
  bool RewardCommitted = false;
  bool ArtifactOfferRepeated = false;
  // Of the classic save record it was imported from; empty for quests made in play.
  std::string OriginalDosRecordSha256;

  bool operator==(const VuldoQuestInstanceRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoQuestInstanceRuntimeStateV01, QuestInstanceId, DefinitionId, Family, Lifecycle, StageId,
             DestinationLocationId, SecondaryDestinationLocationId, TargetActorId, TargetItemId,
             OriginLocationId, OriginMapId, TargetMapId, SecondaryTargetMapId, TargetBuildingInstanceId,
             TargetSpeakerName, OriginalStockManaged, OriginalGiverBuildingIdentity, GiverRoleId, SpeakerName,
             RumorSpeakerName, SourceTypeIndex, SourceCandidatePoolIndex, SourceProvinceIndex,
             SourceDestinationSlot, SourceTargetRowIndex, SourceTargetTypeId, LocalDungeonVariant,
             TargetActorEntityId, ObjectiveKind, ObjectivePhase, RouteDays, DeadlineWorldMinutes,
             GiverRetryWorldMinutes, RewardGold, OfferPriceGold, UniqueRewardId, ArtifactMapItemId,
             ArtifactDungeonAllocationVersion, ArtifactSecondProvinceIndex, ArtifactMapAcquired,
             ObjectiveComplete, RewardCommitted, QuestRngState, QuestRngConsumptionCount,
             SelectorRngConsumptionCount, ConstructorRngConsumptionCount, OfferEntryOrdinal,
             RumorEntryOrdinal, ArtifactOfferRepeated, OriginalGeneratedIdentityCode, OriginalDosRecordSha256,
             OriginalGenderFlag, OriginalRelationCode, OriginalContextCoefficient,
             OriginalConstructorBandIndex, OriginalRewardBandIndex, OriginalClassCode, OriginalOpponentCode,
             OriginalTargetEntityId, OriginalLocalSubtype, OriginalDestinationEligibilityFlag,
             DialogueContext)

struct VuldoQuestRuntimeStateV01 {
  static constexpr const char* Schema = "VULDO_QUEST_RUNTIME_STATE_V01";
  static constexpr std::uint32_t InitialQuestRngState = 0x6C8E9CF5;
  static constexpr std::size_t MaximumStockEntries = 4;

  std::string SchemaId = Schema;
  // 0 marks a state written before the informant deadline policy; the quest rules bring it to 1.
  std::int32_t ArtifactInformantDeadlinePolicyVersion = 1;
  // One bit per artifact quest already offered.
  std::optional<std::uint16_t> ArtifactQuestSelectionHistoryMask;
  // The day number modulo 32 of the last stock refresh; a refresh on the same day value is skipped.
  std::optional<std::uint16_t> OriginalGeneratedQuestRefreshPhase = 0;
  // At most four.
  std::vector<VuldoGeneratedQuestStockEntryV01> GeneratedQuestStock;
  // Stock entries ever created.
  std::uint64_t GeneratedQuestStockSequence = 0;
  std::uint32_t QuestRngState = InitialQuestRngState;
  std::uint64_t QuestRngConsumptionCount = 0;
  VuldoMainCampaignRuntimeStateV01 MainCampaign;
  OrderedMap<std::string, VuldoQuestInstanceRuntimeStateV01> QuestInstances;
  OrderedMap<std::string, VuldoQuestItemRuntimeStateV01> QuestItems;
  // Location id to the name a quest gave that dungeon; the first name stays.
  OrderedMap<std::string, std::string> OriginalLocalDungeonNames;
  // Carried from load to save; no rule writes them.
  OrderedMap<std::string, std::string> QuestDoorStates;
  OrderedMap<std::string, std::string> QuestContainerStates;
  // "ACTIVE", "CAPTURED", "RESCUED" or "DEFEATED" by actor id.
  OrderedMap<std::string, std::string> QuestActorStates;
  OrderedSet<std::string> RevealedLocationIds;
  OrderedSet<std::string> CompletedTransactionIds;
  OrderedSet<std::string> CommittedRewardIds;
  OrderedSet<std::string> AcquiredUniqueArtifactIds;
  OrderedSet<std::string> PresentedTextEventIds;
  std::vector<VuldoQuestTextRequestV01> PendingTextRequests;
  OrderedSet<std::string> RequestedAudioEventIds;
  OrderedSet<std::string> CompletedAudioEventIds;
  std::vector<VuldoQuestAudioRequestV01> PendingAudioRequests;
  VuldoCinematicRuntimeStateV01 Cinematics;

  // A state read from a document takes the two values that the document's constructor takes: a document
  // without them gives policy version 0 and no refresh phase. `document` is the state's JSON object.
  void ApplyDocumentDefaults(const json::Value& document);

  // Repairs a state read from a document: cinematic sequences and speech lists, dialogue token maps, and the
  // dungeon names kept in palace and artifact quests. Safe to call any number of times.
  void ReconcileAfterLoad();

  // Reconciles; gives a campaign without stages the registry's eight (invalid data
  // "MAIN_QUEST_RUNTIME_STAGE_STATE_INVALID" for any other list than eight distinct stages); reveals the
  // dungeons of palace quests under way; and repairs the pending texts of artifact quests. The quest rules
  // call it before every event.
  void EnsureInitialized(const VuldoQuestRegistryV01& registry);

  // Reconciles, then fails with an invalid-data error naming the first broken invariant's code.
  void ValidatePersistenceShape();
  // Fails as `ValidatePersistenceShape` would, and leaves the state as it is: a state about to be saved is
  // checked without a copy to reconcile.
  void CheckPersistenceShape() const;

  bool operator==(const VuldoQuestRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoQuestRuntimeStateV01, SchemaId, ArtifactInformantDeadlinePolicyVersion,
             ArtifactQuestSelectionHistoryMask, OriginalGeneratedQuestRefreshPhase,
             VULDO_FIELD(GeneratedQuestStock, json::NullKeepsDefault), GeneratedQuestStockSequence,
             QuestRngState, QuestRngConsumptionCount, VULDO_FIELD(MainCampaign, json::NullKeepsDefault),
             VULDO_FIELD(QuestInstances, json::NullKeepsDefault),
             VULDO_FIELD(QuestItems, json::NullKeepsDefault),
             VULDO_FIELD(OriginalLocalDungeonNames, json::NullKeepsDefault),
             VULDO_FIELD(QuestDoorStates, json::NullKeepsDefault),
             VULDO_FIELD(QuestContainerStates, json::NullKeepsDefault),
             VULDO_FIELD(QuestActorStates, json::NullKeepsDefault),
             VULDO_FIELD(RevealedLocationIds, json::NullKeepsDefault),
             VULDO_FIELD(CompletedTransactionIds, json::NullKeepsDefault),
             VULDO_FIELD(CommittedRewardIds, json::NullKeepsDefault),
             VULDO_FIELD(AcquiredUniqueArtifactIds, json::NullKeepsDefault),
             VULDO_FIELD(PresentedTextEventIds, json::NullKeepsDefault),
             VULDO_FIELD(PendingTextRequests, json::NullKeepsDefault),
             VULDO_FIELD(RequestedAudioEventIds, json::NullKeepsDefault),
             VULDO_FIELD(CompletedAudioEventIds, json::NullKeepsDefault),
             VULDO_FIELD(PendingAudioRequests, json::NullKeepsDefault),
             VULDO_FIELD(Cinematics, json::NullKeepsDefault))

}  // namespace vuldo
