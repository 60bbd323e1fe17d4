// The prepared quests of a settlement's stock: the chosen destination of a generated quest, the factory
// record of the prepared quest, and the saved stock entry.
//
// When the player arrives in a settlement the quest runtime prepares palace and tavern work quests in advance
// and keeps their factory records in the saved quest state, so that a giver later offers exactly the prepared
// quest. Each record's `Validate` fails with an invalid-data error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/containers/ordered_map.h"
#include "base/json/fields.h"
#include "population/dialogue/dialogue_records.h"
#include "quests/quest_requests.h"

namespace vuldo {

// One possible destination and target of a generated quest.
struct VuldoGeneratedQuestCandidateV01 {
  std::optional<std::uint32_t> SourceBuildingRecordIdentity;
  // A local dungeon's name already fixed for this candidate.
  std::string AssignedLocalDungeonName;
  std::string DestinationLocationId;
  std::string DestinationMapId;
  // The map the player must reach: a building interior or a dungeon.
  std::string TargetMapId;
  std::string TargetBuildingInstanceId;
  std::string TargetSpeakerName;
  std::string TargetActorId;
  std::string TargetItemId;
  // Classic target pool 0..7; 7 is a local dungeon.
  std::int32_t SourcePoolIndex = 0;
  std::int32_t SourceProvinceIndex = -1;
  std::int32_t SourceTargetTypeId = 3;
  std::int32_t SourceDestinationSlot = -1;
  std::int32_t SourceTargetRowIndex = -1;
  std::int32_t LocalDungeonVariant = -1;
  std::int32_t TargetActorEntityId = -1;
  std::int32_t RouteDays = 1;
  std::int32_t RewardBandIndex = 0;
  // The %-token values this candidate contributes, and the grammatical gender of some of them.
  OrderedMap<std::string, std::string> DialogueValues;
  OrderedMap<std::string, VuldoCitizenDialogueGenderV01> DialogueGenders;

  // "GENERATED_QUEST_CANDIDATE_DESTINATION_REQUIRED" unless the destination is complete and in range.
  void Validate() const;

  bool operator==(const VuldoGeneratedQuestCandidateV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedQuestCandidateV01, SourceBuildingRecordIdentity, AssignedLocalDungeonName,
             DestinationLocationId, DestinationMapId, TargetMapId, TargetBuildingInstanceId,
             TargetSpeakerName, TargetActorId, TargetItemId, SourcePoolIndex, SourceProvinceIndex,
             SourceTargetTypeId, SourceDestinationSlot, SourceTargetRowIndex, LocalDungeonVariant,
             TargetActorEntityId, RouteDays, RewardBandIndex, DialogueValues, DialogueGenders)

// A prepared palace or tavern work quest. A record imported from a classic save ("classic") carries the
// digest of its classic quest record and no draws of its own.
struct VuldoGeneratedQuestFactoryV01 {
  static constexpr const char* Schema = "VULDO_GENERATED_QUEST_FACTORY_V01";
  static constexpr const char* ClassicInstancePrefix = "VULDO-DOS-PALACE-STOCK-";

  std::string SchemaId = Schema;
  std::string QuestInstanceId;
  // The generated family's id.
  std::string DefinitionId;
  VuldoQuestFamilyV01 Family = VuldoQuestFamilyV01::MainQuest;
  // Classic quest type: never 2; at most 3 for tavern work.
  std::int32_t SourceTypeIndex = 0;
  std::string OriginLocationId;
  std::string OriginMapId;
  std::int32_t OriginProvinceIndex = 0;
  std::int32_t OriginSourceSlot = 0;
  std::int64_t WorldMinutes = 0;
  std::int32_t DisplayLevel = 0;
  // Absent for a palace quest in a local dungeon and for a classic remote palace quest.
  std::optional<VuldoGeneratedQuestCandidateV01> SelectedCandidate;
  std::uint32_t QuestRngPrestate = 0;
  std::uint32_t QuestRngState = 0;
  std::uint64_t SelectorRngConsumptionCount = 0;
  // The whole preparation's draws, the selector's included.
  std::uint64_t ConstructorRngConsumptionCount = 0;
  std::int32_t SourceCandidatePoolIndex = 0;
  std::int64_t DeadlineWorldMinutes = 0;
  std::int32_t RewardGold = 0;
  // Tavern delivery or retrieval: the mission object 0..9.
  std::int32_t AuxiliaryRoll = 0;
  // 64 hexadecimal digits of either case for a classic record.
  std::optional<std::string> OriginalDosRecordSha256;
  // Classic remote palace quest: the destination city as province × 32 + slot.
  std::optional<std::int32_t> OriginalRemoteDestinationCode;
  std::optional<std::uint32_t> OriginalRemoteTargetDword;
  std::uint32_t OriginalGeneratedIdentityCode = 0;
  std::int32_t OriginalGenderFlag = -1;
  std::int32_t OriginalRelationCode = -1;
  std::int32_t OriginalContextCoefficient = -1;
  std::int32_t OriginalConstructorBandIndex = -1;
  std::int32_t OriginalRewardBandIndex = -1;
  std::int32_t OriginalClassCode = -1;
  std::int32_t OriginalOpponentCode = -1;
  std::int32_t OriginalTargetEntityId = -1;
  std::int32_t OriginalLocalSubtype = -1;
  std::int32_t LocalDungeonVariant = -1;
  bool OriginalDestinationEligibilityFlag = false;

  // Provenance, remote binding and range checks, then the selected candidate's.
  void Validate() const;

  bool operator==(const VuldoGeneratedQuestFactoryV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedQuestFactoryV01, SchemaId, QuestInstanceId, DefinitionId, Family, SourceTypeIndex,
             OriginLocationId, OriginMapId, OriginProvinceIndex, OriginSourceSlot, WorldMinutes, DisplayLevel,
             SelectedCandidate, QuestRngPrestate, QuestRngState, SelectorRngConsumptionCount,
             ConstructorRngConsumptionCount, SourceCandidatePoolIndex, DeadlineWorldMinutes, RewardGold,
             AuxiliaryRoll, OriginalDosRecordSha256, OriginalRemoteDestinationCode, OriginalRemoteTargetDword,
             OriginalGeneratedIdentityCode, OriginalGenderFlag, OriginalRelationCode,
             OriginalContextCoefficient, OriginalConstructorBandIndex, OriginalRewardBandIndex,
             OriginalClassCode, OriginalOpponentCode, OriginalTargetEntityId, OriginalLocalSubtype,
             LocalDungeonVariant, OriginalDestinationEligibilityFlag)

// One inn of a settlement, a giver of tavern work.
struct VuldoGeneratedQuestStockInnV01 {
  // The inn's interior map; not blank.
  std::string MapId;
  std::uint32_t SourceBuildingIdentity = 0;

  bool operator==(const VuldoGeneratedQuestStockInnV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedQuestStockInnV01, MapId, SourceBuildingIdentity)

// A prepared quest in the saved stock.
struct VuldoGeneratedQuestStockEntryV01 {
  VuldoGeneratedQuestFactoryV01 Factory;
  // The inn of a tavern work quest; absent for a palace quest.
  std::optional<std::uint32_t> GiverBuildingIdentity;

  // The factory's checks, then "GENERATED_QUEST_STOCK_GIVER_IDENTITY_INVALID" unless the giver is present
  // exactly for tavern work.
  void Validate() const;

  bool operator==(const VuldoGeneratedQuestStockEntryV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedQuestStockEntryV01, Factory, GiverBuildingIdentity)

}  // namespace vuldo
