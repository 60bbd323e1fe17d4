// The city quests of an imported classic game on the sample world: records naming the sample's real taverns
// and shops become tavern work once, with their journal entries, and broken records are refused by index.
#include "newgame/classic/dos_city_quest_migration.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "base/text/base64.h"
#include "base/text/case.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "content/context.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "source/archive/source_file.h"
#include "source/world/city_data_decoder.h"
#include "support/error_matchers.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace City = VuldoDosCityQuestMigrationV01;
namespace Names = VuldoSettlementBuildingNameAuthorityV01;

// Stores the low byte first, so the records come out little-endian: 0x1140 is written as 40 11.
// Nothing checks the offset, so at + 1 must lie inside the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Picks one city state of the sample world, collects the words of its named buildings, and holds a
// game that migrations run on. GoogleTest builds a new fixture for each test, so quests and
// versions don't leak from one test to the next, but repeated calls of Apply within a test share
// one game.
class ClassicCityQuests : public ::testing::Test {
 protected:
  ClassicCityQuests() {
    const VuldoSourceRuntime& source = sample.Context().SourceRuntime();
    const VuldoFileProvider& files = source.ValidatedSourceProvider();
    locations = VuldoCityData65DecoderV01::Decode(*files.ReadAllBytes("CITYDATA.65").Bytes,
                                                  ToLower(files.Sha256Hex("CITYDATA.65")));
    index = source.SettlementSourceIndex();
    const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
        sample.Context(), VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
    names = std::make_unique<VuldoCitizenDialogueCatalogV01>(VuldoCitizenDialogueCatalogV01::LoadCanonical(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    // The first match wins. The limits on slot and province make province * 32 + slot fit in one
    // byte, as Record needs: the largest pair gives 7 * 32 + 31 = 255.
    for (const VuldoWorldLocationDefinitionV02& location : locations.Locations)
      if (city == nullptr && location.Active() && !location.IsBootstrapLocation &&
          location.LocationClass == VuldoWorldLocationClassV02::CityState && location.SourceSlot < 32 &&
          location.ProvinceIndex < 8)
        city = &location;
    // The building words of the city's named buildings, by pool.
    const auto slice = index->RequireInteriorSlice(city->DestinationMapId);
    // Words are grouped by pool in the order of the bindings. The first word of pool 0 is the
    // tavern that Record uses as the giver, so the order within a pool matters to the tests.
    for (const auto& [key, binding] : Names::BuildBindings(index->RequireExterior(city->DestinationMapId),
                                                           slice->InteriorSlice.MenuSurfaces))
      words[Names::SourcePoolForFamily(binding.BuildingFamily)].push_back(
          Names::SourceBuildingRecordDword(binding));
    game.CharacterName = "Aldra Venn";
    // Minute 7200 lies inside the time span that Record writes, from 4 * 1440 + 300 = 6060 to 8 *
    // 1440 = 11520.
    game.Universal.WorldMap.WorldMinutes = 5 * 1440;
    // The optional must hold a value before SetTable writes the quest table through it.
    game.Universal.DosLegacy.emplace();
  }

  // A quest of `type` in lifecycle 1 (accepted) or 2 (offered) from the city's first tavern to a building of
  // `pool`.
  std::vector<std::uint8_t> Record(int type, int lifecycle, int pool, std::size_t target = 0) const {
    std::vector<std::uint8_t> r(City::RecordLength, 0);
    // Packs four values into one word. Type 1, lifecycle 2 and pool 3 give 0x200 | 0x80 | 0x3000,
    // and with the fixed bit 0x100 the word is 0x3380. Clearing that fixed bit makes the record
    // unacceptable, which a later test relies on.
    Put16(r, 4, static_cast<std::uint16_t>((lifecycle << 6) | 0x100 | (type << 9) | (pool << 12)));
    Put16(r, 6, 3);
    Put32(r, 8, 4 * 1440 + 300);
    Put32(r, 12, 8 * 1440);
    Put32(r, 16, words.at(0).front());
    // Both calls of at throw when the city has no building of that pool or too few of them, so a
    // sample that lacks one fails here and not in the migration.
    Put32(r, 20, words.at(pool).at(target));
    Put32(r, 24, 120);
    Put32(r, 30, 0x12345678u + static_cast<std::uint32_t>(type));
    // The two bytes name the same city, so origin and destination agree. Province 2 and slot 5,
    // for example, give 69 in both.
    r[36] = r[37] = static_cast<std::uint8_t>(city->ProvinceIndex * 32 + city->SourceSlot);
    return r;
  }

  // Lays the records out 41 bytes apart, so the third starts at byte 82. An empty vector copies
  // nothing and leaves its place all zero, which counts as no quest. The copy has no bounds check,
  // so the records must fit into the table.
  void SetTable(const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint8_t> table(City::TableLength, 0);
    for (std::size_t i = 0; i < records.size(); ++i)
      std::copy(records[i].begin(), records[i].end(), table.begin() + static_cast<std::ptrdiff_t>(i * 41));
    game.Universal.DosLegacy->CityQuestsBase64 = ToBase64(table);
  }

  // Runs the migration on the fixture's own game and returns its count of newly restored quests. A
  // second call therefore behaves like a later load of the same game.
  std::int32_t Apply() {
    return City::Apply(game, registry, *index, locations, testing::TestRuleRegistry(), *names);
  }

  // Declared first, so that it exists before the members filled from its context and is destroyed
  // after them.
  testing::ActivatedSample sample;
  VuldoWorldLocationRegistryV02 locations;
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index;
  std::unique_ptr<VuldoCitizenDialogueCatalogV01> names;
  // Points into locations.Locations and would dangle if that list were replaced or resized after
  // the constructor.
  const VuldoWorldLocationDefinitionV02* city = nullptr;
  std::map<int, std::vector<std::uint32_t>> words;
  VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  VuldoNewGameStateV01 game;
};

TEST_F(ClassicCityQuests, RestoresTheActiveRecordsOnceWithTheirJournalEntries) {
  // An accepted record, an empty one and an offered one: the gap in the middle must neither count
  // nor stop the record behind it.
  SetTable({Record(0, 1, 1), {}, Record(1, 2, 3)});
  EXPECT_EQ(Apply(), 2);
  EXPECT_EQ(game.Universal.DosLegacy->CityQuestMigrationVersion, 1);
  // A reference to the live map, so the size check after the second Apply sees what that call left
  // there.
  const auto& quests = game.QuestRuntime().QuestInstances;
  ASSERT_EQ(quests.size(), 2u);
  const auto& delivery = quests.begin()->second;
  EXPECT_TRUE(delivery.QuestInstanceId.starts_with("VULDO-DOS-TAVERN-00-"));
  // The prefix checked above is 20 characters long; what follows it is the first 16 hex digits of
  // the record's hash, in upper case.
  EXPECT_EQ(delivery.QuestInstanceId.substr(20), ToUpper(delivery.OriginalDosRecordSha256.substr(0, 16)));
  EXPECT_EQ(delivery.Lifecycle, VuldoQuestLifecycleV01::Active);
  EXPECT_EQ(delivery.OriginLocationId, city->LocationId);
  EXPECT_EQ(delivery.OriginalGiverBuildingIdentity, words.at(0).front());
  EXPECT_EQ(delivery.RewardGold, 120);
  EXPECT_FALSE(delivery.SpeakerName.empty());
  EXPECT_NE(delivery.TargetMapId, delivery.OriginMapId);
  EXPECT_EQ(std::next(quests.begin())->second.Lifecycle, VuldoQuestLifecycleV01::Offered);
  // Two quests but one entry: the accepted quest is written into the journal, the offered one is
  // not.
  ASSERT_EQ(game.Journal.Entries.size(), 1u);
  EXPECT_NE(game.Journal.Entries[0].Text.find(delivery.TargetSpeakerName), std::string::npos);

  // The next load binds and adds nothing.
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(quests.size(), 2u);
  EXPECT_EQ(game.Journal.Entries.size(), 1u);
}

TEST_F(ClassicCityQuests, RefusesBrokenRecordsByIndexAndKeepsTheVersion) {
  std::vector<std::uint8_t> elsewhere = Record(0, 1, 1);
  // The cast lets 255 wrap to 0, so the byte differs from the origin for whichever city was
  // picked.
  elsewhere[36] = static_cast<std::uint8_t>(elsewhere[37] + 1);
  std::vector<std::uint8_t> palace = Record(0, 1, 1);
  // Reads the word back from its two bytes and clears bit 8, turning 0x1140 into 0x1040 with the
  // rest unchanged.
  Put16(palace, 4, static_cast<std::uint16_t>(palace[4] | (palace[5] << 8)) & ~0x100);
  std::vector<std::uint8_t> far = Record(0, 1, 1);
  // Byte 16 is the low byte of the giver's building word, which holds the building's X.
  far[16] = 130;
  std::vector<std::uint8_t> late = Record(0, 1, 1);
  // Minute 100 comes before the record's start at minute 6060.
  Put32(late, 12, 100);
  const struct {
    const char* What;
    std::vector<std::uint8_t> Broken;
    const char* Code;
  } cases[] = {
      {"another destination", elsewhere, "DOS_CITY_QUEST_RECORD_UNSUPPORTED:1"},
      {"not a city quest", palace, "DOS_CITY_QUEST_RECORD_UNSUPPORTED:1"},
      {"a block off the map", far, "DOS_CITY_QUEST_BUILDING_COORDINATES_INVALID"},
      {"a deadline before the start", late, "DOS_CITY_QUEST_TIME_OR_REWARD_INVALID:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Record 0 is sound and the broken one follows it, hence the index 1 in the codes that carry
    // one. That no quest exists afterwards shows that a bad record also keeps the good one before
    // it from being stored.
    SetTable({Record(0, 2, 1), c.Broken});
    EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, c.Code);
    EXPECT_EQ(game.Universal.DosLegacy->CityQuestMigrationVersion, 0);
    EXPECT_TRUE(game.QuestRuntime().QuestInstances.empty());
  }
  // One byte short of four records of 41 bytes, which would be 164.
  game.Universal.DosLegacy->CityQuestsBase64 = ToBase64(std::vector<std::uint8_t>(163, 0));
  EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, "DOS_CITY_QUEST_RECORD_SHAPE_INVALID");
  // The table still has the wrong length here, yet the version is what gets reported: it is
  // checked before the table's shape.
  game.Universal.DosLegacy->CityQuestMigrationVersion = 2;
  EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, "DOS_CITY_QUEST_MIGRATION_VERSION_UNSUPPORTED");

  // Four empty records restore nothing and finish the migration.
  game.Universal.DosLegacy->CityQuestMigrationVersion = 0;
  SetTable({});
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(game.Universal.DosLegacy->CityQuestMigrationVersion, 1);
}

TEST_F(ClassicCityQuests, BindsTheGiverOfAQuestMigratedWithoutIt) {
  // The target is a tavern too. The second one is taken if the city has it, so that target and
  // giver differ; with a single tavern they are the same building.
  SetTable({Record(3, 1, 0, words.at(0).size() > 1 ? 1 : 0)});
  ASSERT_EQ(Apply(), 1);
  auto& quest = game.QuestRuntime().QuestInstances.begin()->second;
  quest.OriginalGiverBuildingIdentity.reset();
  // The count stays 0 because filling in a missing giver restores no new quest; the effect shows
  // only in the stored quest.
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(quest.OriginalGiverBuildingIdentity, words.at(0).front());

  quest.OriginalGiverBuildingIdentity.reset();
  // The faults pile up: the map stays wrong when the city is changed, and both stay wrong when the
  // hash is replaced. The three codes thus show the order of the checks: original record, then
  // city, then map.
  quest.OriginMapId = "ANOTHER-INN";
  EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, "DOS_RETAINED_CITY_GIVER_MAP_MISMATCH");
  quest.OriginLocationId = "ANOTHER-CITY";
  EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, "DOS_RETAINED_CITY_GIVER_ORIGIN_MISMATCH");
  quest.OriginalDosRecordSha256 = std::string(64, 'a');
  EXPECT_VULDO_ERROR(Apply(), ErrorKind::InvalidData, "DOS_RETAINED_CITY_GIVER_ORIGINAL_RECORD_UNAVAILABLE");
}

TEST(ClassicCityQuestBuildings, NameTheBuildingsOfEachPool) {
  VuldoWorldLocationDefinitionV02 town;
  town.LocationClass = VuldoWorldLocationClassV02::Town;
  EXPECT_EQ(City::BuildingName(town, 0x01020304, 2, "Any One"), "The Mages Guild");
  EXPECT_VULDO_ERROR(City::BuildingName(town, 0, 4, "Any One"), ErrorKind::InvalidData,
                     "DOS_CITY_QUEST_BUILDING_POOL_INVALID");
  EXPECT_EQ(City::BuildingName(town, 0, 0, "Brann Hollis"),
            Names::ResolveDisplayName(Names::FormatTemplate("TAVERN", 0, 0, 0, "TOWN"), "Brann", "Town"));
  // Letter case is ignored but the digit counts: TAVERN4 belongs to pool 0 while TAVERN1 belongs
  // to none and gives -1.
  EXPECT_EQ(City::SourcePool("tavern4.mif"), 0);
  EXPECT_EQ(City::SourcePool("TEMPLE2.MIF"), 3);
  EXPECT_EQ(City::SourcePool("TAVERN1.MIF"), -1);

  VuldoSettlementLocationInteriorSliceV01 slice;
  // The same building listed twice at one spot must still resolve as one building.
  slice.MenuSurfaces = {{.X = 5, .Y = 9, .InteriorMapId = "INN"}, {.X = 5, .Y = 9, .InteriorMapId = "INN"}};
  slice.InteriorInstances = {
      {.InteriorMapId = "INN", .InteriorLocationId = "INN-PLACE", .SourceMifName = "TAVERN4.MIF"}};
  // The word holds X in its low byte and Y in the next, so 5 and 9 make 0x0905. The pool must fit
  // the building's source name as well, which is why the same spot fails for pool 1.
  EXPECT_EQ(City::ResolveBuilding(slice, 5 | (9 << 8), 0), (City::ResolvedBuilding{"INN", "INN-PLACE"}));
  EXPECT_VULDO_ERROR(City::ResolveBuilding(slice, 5 | (9 << 8), 1), ErrorKind::InvalidData,
                     "DOS_CITY_QUEST_SOURCE_BUILDING_UNAVAILABLE");
  // No surface lies at X 130 either, so this code rather than the one above shows that the range
  // is checked before the lookup.
  EXPECT_VULDO_ERROR(City::ResolveBuilding(slice, 130 | (9 << 8), 0), ErrorKind::InvalidData,
                     "DOS_CITY_QUEST_BUILDING_COORDINATES_INVALID");
}

}  // namespace
}  // namespace vuldo
