// The request that a giver's palace or tavern work quest is generated from, and the offer that generation
// (and the artifact rumour) produces.
//
// The shell's quest flow fills a request for one giver: where the giver stands, the player's level and class,
// the quest generator's state, the dialogue tokens and every candidate destination the world offers. The
// generator turns it into an offer, and the quest runtime validates the offer and makes a quest instance of
// it. Province indices run 0 to 8; a slot runs 0 to 31 for settlements and 32 to 47 for dungeons.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/ordered_set.h"
#include "quests/generated_quest_stock.h"
#include "quests/quest_requests.h"
#include "quests/quest_runtime_state.h"

namespace vuldo {

class VuldoQuestRegistryV01;

enum class VuldoGeneratedQuestAdmissionV01 : std::int32_t {
  RandomSelector = 0,
};
VULDO_ENUM(VuldoGeneratedQuestAdmissionV01, RandomSelector)

struct VuldoGeneratedQuestGenerationRequestV01 {
  std::string QuestInstanceId;
  // Palace or TavernWork.
  VuldoQuestFamilyV01 Family = VuldoQuestFamilyV01::MainQuest;
  std::int64_t WorldMinutes = 0;
  std::int32_t DisplayLevel = 0;
  std::string OriginLocationId;
  std::string OriginMapId;
  std::int32_t OriginProvinceIndex = -1;
  std::int32_t OriginSourceSlot = -1;
  std::string GiverRoleId;
  std::string SpeakerName;
  // The giver has work today.
  bool QuestAvailable = true;
  // The offer comes from the settlement's prepared stock.
  bool UsePreparedOriginalStock = false;
  VuldoGeneratedQuestAdmissionV01 Admission = VuldoGeneratedQuestAdmissionV01::RandomSelector;
  // The player's classic full class code, 0 to 255.
  std::int32_t PlayerClassCode = 0;
  // 0 to 2, into the family's reward context coefficients.
  std::int32_t RewardContextIndex = 0;
  std::uint32_t QuestRngState = 0;
  VuldoQuestDialogueContextSnapshotV01 DialogueContext;
  std::vector<VuldoGeneratedQuestCandidateV01> EligibleCandidates;
  // Local dungeon indices 2 to 15 not to be chosen.
  OrderedSet<std::int32_t> ReservedLocalDungeonIndices;
  // Route days of a palace quest in a local dungeon, 1 to 2000 when needed.
  std::int32_t LocalRescueInitialRouteDays = 0;
  // A palace quest's identity code, in place of the quest generator's state.
  std::optional<std::uint32_t> OriginalFactoryIdentitySeed;
  // The ruler seed of the origin's palace; palace names need it.
  std::optional<std::uint32_t> OriginalOriginNameSeed;
  // The classic citizen name chunks.
  std::vector<std::vector<std::string>> OriginalNameChunks;
  // The eighteen character class names of the rules registry, by class code - 24: the criminal a capture
  // quest names.
  std::vector<std::string> OriginalClassNames;
  // Names a creature species by its classic entity id.
  std::function<std::string(std::int32_t)> OriginalCreatureSpeciesName;
};

// A palace, tavern work or artifact quest on offer: the fields its quest instance takes, and two of its own.
struct VuldoGeneratedQuestOfferV01 : VuldoGeneratedQuestBase {
  // The generator state the generation started from.
  std::uint32_t QuestRngPrestate = 0;
  std::int32_t AuxiliaryRoll = 0;
  // Absent where a new quest instance's is empty.
  std::optional<std::string> OriginalDosRecordSha256;

  // At the current world minute: "GENERATED_QUEST_OFFER_INVALID", the dialogue context's code,
  // "GENERATED_QUEST_DEFINITION_UNKNOWN", "GENERATED_QUEST_STABLE_WORLD_BINDING_REQUIRED",
  // "ARTIFACT_QUEST_TWO_DUNGEON_OFFER_REQUIRED" or "ARTIFACT_QUEST_FIRST_PROVINCE_AUTHORITY_MISMATCH".
  void Validate(const VuldoQuestRegistryV01& registry, std::int64_t world_minutes) const;

  bool operator==(const VuldoGeneratedQuestOfferV01&) const = default;
};

// Whether a deadline has passed: tavern work's when it is earlier than now, any other's when now has reached
// it. No deadline never passes.
bool QuestDeadlinePassed(VuldoQuestFamilyV01 family, const std::optional<std::int64_t>& deadline,
                         std::int64_t world_minutes);

// What the shell puts into a stock refresh event: the settlement, its inns, and one generation request per
// stock quest to prepare, by quest instance id.
struct VuldoGeneratedQuestStockRefreshRequestV01 {
  std::string OriginLocationId;
  // The palace map: the origin map of palace quests.
  std::string RoyalMapId;
  std::int32_t OriginProvinceIndex = -1;
  std::int32_t OriginSourceSlot = -1;
  // Seeds the refresh's own generator; the identity seed of the palace quests it prepares.
  std::uint32_t FactorySeed = 0;
  std::vector<VuldoGeneratedQuestStockInnV01> Inns;
  OrderedMap<std::string, VuldoGeneratedQuestGenerationRequestV01> Templates;
};

namespace VuldoGeneratedQuestOfferGeneratorV01 {

// Validates the registry, then "GENERATED_QUEST_GENERATION_REQUEST_INVALID", the dialogue context's and the
// candidates' codes, and "GENERATED_QUEST_GENERATOR_FAMILY_UNSUPPORTED" for a family other than Palace or
// TavernWork.
void ValidateGenerationRequest(const VuldoQuestRegistryV01& registry,
                               const VuldoGeneratedQuestGenerationRequestV01& request);

}  // namespace VuldoGeneratedQuestOfferGeneratorV01
}  // namespace vuldo
