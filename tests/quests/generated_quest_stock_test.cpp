/*
 * Tests the validation of generated quest records and of the stock entries that hold them. Two
 * builders give valid palace quests, one generated in play and one taken from a classic save, and
 * each failing case spoils one of them in a single respect. The two origins follow opposite rules:
 * a generated record must show draws and may not carry a remote code, while the classic one shows
 * no draws and names its destination through that code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quests/generated_quest_stock.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// The province and slot numbers agree with the location id, P01-S03. The slot differs from the
// giver's slot 2, so the quest leads to another city.
VuldoGeneratedQuestCandidateV01 Candidate() {
  VuldoGeneratedQuestCandidateV01 candidate;
  candidate.DestinationLocationId = "VULDO-LOCATION-P01-S03";
  candidate.DestinationMapId = "CITY";
  candidate.TargetMapId = "HOUSE";
  candidate.TargetBuildingInstanceId = "HOUSE-1";
  candidate.TargetSpeakerName = "Ilsa";
  candidate.SourceProvinceIndex = 1;
  candidate.SourceDestinationSlot = 3;
  candidate.SourceTargetRowIndex = 0;
  return candidate;
}

// A palace delivery prepared in play.
VuldoGeneratedQuestFactoryV01 Generated() {
  // Both draw counts are above zero, as a generated quest needs; setting the selector count to 0
  // is enough to make the record invalid.
  VuldoGeneratedQuestFactoryV01 factory;
  factory.QuestInstanceId = "VULDO-GENERATED-STOCK-0000000000000001-Palace";
  factory.DefinitionId = "PALACE";
  factory.Family = VuldoQuestFamilyV01::Palace;
  factory.OriginLocationId = "VULDO-LOCATION-P01-S02";
  factory.OriginMapId = "PALACE";
  factory.OriginProvinceIndex = 1;
  factory.OriginSourceSlot = 2;
  factory.DisplayLevel = 1;
  factory.SelectorRngConsumptionCount = 1;
  factory.ConstructorRngConsumptionCount = 5;
  factory.SelectedCandidate = Candidate();
  return factory;
}

// A remote palace quest taken over from a classic save: no draws, no candidate, the destination city packed.
VuldoGeneratedQuestFactoryV01 Classic() {
  auto factory = Generated();
  factory.QuestInstanceId = "VULDO-DOS-PALACE-STOCK-01";
  // The digest must have 64 hexadecimal digits, and capital letters are accepted.
  factory.OriginalDosRecordSha256 = std::string(64, 'A');
  factory.SelectorRngConsumptionCount = 0;
  factory.ConstructorRngConsumptionCount = 0;
  factory.SelectedCandidate.reset();
  // The code packs province * 32 + slot: 1 * 32 + 5 = 37 is province 1, slot 5, a different slot
  // from the giver's 2.
  factory.OriginalRemoteDestinationCode = 1 * 32 + 5;
  factory.OriginalRemoteTargetDword = 7;
  return factory;
}

TEST(GeneratedQuestStockTest, FactoryValidation) {
  // Each case builds a fresh record when it runs, so no change carries over into the next one.
  struct Case {
    const char* name;
    std::function<VuldoGeneratedQuestFactoryV01()> make;
    const char* code;  // null: valid
  };
  const Case cases[] = {
      {"generated", Generated, nullptr},
      {"classic remote", Classic, nullptr},
      {"new record", [] { return VuldoGeneratedQuestFactoryV01{}; }, "GENERATED_QUEST_FACTORY_INVALID"},
      {"generated without selector draws",
       [] {
         auto f = Generated();
         f.SelectorRngConsumptionCount = 0;
         return f;
       },
       "GENERATED_QUEST_FACTORY_INVALID"},
      {"classic with draws",
       [] {
         // A single constructor draw contradicts a record taken from a save, even with the
         // selector count still at 0.
         auto f = Classic();
         f.ConstructorRngConsumptionCount = 1;
         return f;
       },
       "DOS_PALACE_FACTORY_PROVENANCE_INVALID"},
      {"classic digest of 63 digits",
       [] {
         auto f = Classic();
         f.OriginalDosRecordSha256 = std::string(63, 'a');
         return f;
       },
       "DOS_PALACE_FACTORY_PROVENANCE_INVALID"},
      {"classic digest with g",
       [] {
         // The length is right at 63 + 1 = 64, so only the letter g, which is no hexadecimal
         // digit, can cause the refusal.
         auto f = Classic();
         f.OriginalDosRecordSha256 = std::string(63, 'a') + "g";
         return f;
       },
       "DOS_PALACE_FACTORY_PROVENANCE_INVALID"},
      {"classic naming the giver's own city",
       [] {
         auto f = Classic();
         // 1 * 32 + 2 = 34 is province 1, slot 2, where the giver lives, so the remote quest would
         // lead nowhere else.
         f.OriginalRemoteDestinationCode = 1 * 32 + 2;
         return f;
       },
       "DOS_PALACE_FACTORY_REMOTE_CITY_INVALID"},
      {"classic code 256",
       [] {
         auto f = Classic();
         // 256 is one more than a byte can hold and is refused as a bad binding, before the
         // question of which city it names.
         f.OriginalRemoteDestinationCode = 256;
         return f;
       },
       "DOS_PALACE_FACTORY_REMOTE_BINDING_INVALID"},
      {"generated with a remote code",
       [] {
         auto f = Generated();
         // The same 37 is valid in the classic record; here it fails because the quest was
         // generated.
         f.OriginalRemoteDestinationCode = 37;
         return f;
       },
       "DOS_PALACE_FACTORY_REMOTE_BINDING_INVALID"},
      {"tavern work of type 4",
       [] {
         auto f = Generated();
         f.Family = VuldoQuestFamilyV01::TavernWork;
         f.SourceTypeIndex = 4;
         return f;
       },
       "GENERATED_QUEST_FACTORY_INVALID"},
      {"local palace quest with a candidate",
       [] {
         auto f = Generated();
         // The candidate from the builder stays in place, and it is the combination with pool
         // index 7 that is refused.
         f.SourceCandidatePoolIndex = 7;
         return f;
       },
       "GENERATED_QUEST_FACTORY_INVALID"},
      {"candidate without a target building",
       [] {
         auto f = Generated();
         // An empty id counts as a missing target building and has its own error code, unlike the
         // other faults of generated records.
         f.SelectedCandidate->TargetBuildingInstanceId = "";
         return f;
       },
       "GENERATED_QUEST_CANDIDATE_DESTINATION_REQUIRED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto factory = c.make();
    if (c.code == nullptr)
      EXPECT_NO_THROW(factory.Validate());
    else
      EXPECT_VULDO_ERROR(factory.Validate(), ErrorKind::InvalidData, c.code);
  }
}

TEST(GeneratedQuestStockTest, GiverIdentityBelongsToTavernWorkOnly) {
  // The identity of the giver's building is required for tavern work and forbidden for palace
  // quests. The same palace entry becomes valid once it is removed, and tavern work without one
  // fails with the same code.
  VuldoGeneratedQuestStockEntryV01 palace{Generated(), 4u};
  EXPECT_VULDO_ERROR(palace.Validate(), ErrorKind::InvalidData,
                     "GENERATED_QUEST_STOCK_GIVER_IDENTITY_INVALID");
  palace.GiverBuildingIdentity.reset();
  EXPECT_NO_THROW(palace.Validate());
  auto tavern = Generated();
  tavern.Family = VuldoQuestFamilyV01::TavernWork;
  VuldoGeneratedQuestStockEntryV01 entry{tavern, std::nullopt};
  EXPECT_VULDO_ERROR(entry.Validate(), ErrorKind::InvalidData,
                     "GENERATED_QUEST_STOCK_GIVER_IDENTITY_INVALID");
}

}  // namespace
}  // namespace vuldo
