// The artifact quest of an imported classic game on the sample world: a record naming a real tavern of a city
// becomes the game's own artifact quest once, in the lifecycle its flags give, and a broken record is refused
// and leaves the migration to run again.
#include "newgame/classic/dos_artifact_quest_migration.h"

#include <gtest/gtest.h>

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

namespace Migration = VuldoDosArtifactQuestMigrationV01;
namespace Names = VuldoSettlementBuildingNameAuthorityV01;
using Lifecycle = VuldoQuestLifecycleV01;

// Runs the migration on records built from the sample world and checks the quest, journal, dungeon
// names and version number it leaves in the game state. The constructor picks a hidden dungeon, a
// city of the same province and a tavern in that city; Record packs them into bytes, and Apply
// stores the bytes in the game before it calls the migration. A version of 1 makes a later Apply
// do nothing, so a test that imports again on the same game must first set it back to 0.
constexpr std::int32_t DungeonSlot = 35;
// World time counts minutes, so this is day 10, minute 14400. The record starts at 11520 and, with
// five days to run, ends at 18720, three days after now.
constexpr std::int64_t Now = 10 * 1440;

class ClassicArtifactQuest : public ::testing::Test {
 protected:
  ClassicArtifactQuest() {
    const VuldoSourceRuntime& source = sample.Context().SourceRuntime();
    const VuldoFileProvider& files = source.ValidatedSourceProvider();
    city_data = *files.ReadAllBytes("CITYDATA.65").Bytes;
    // Decoded before the dungeon's new name is written into the bytes, so the data still matches
    // the hash passed with it. "Grimwater Hold" therefore reaches the game through CityDataBase64
    // and not through these locations.
    locations = VuldoCityData65DecoderV01::Decode(city_data, ToLower(files.Sha256Hex("CITYDATA.65")));
    index = source.SettlementSourceIndex();
    const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
        sample.Context(), VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
    names = std::make_unique<VuldoCitizenDialogueCatalogV01>(VuldoCitizenDialogueCatalogV01::LoadCanonical(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    // A city of a province with a hidden dungeon in the slot the record names, and its first tavern.
    for (const VuldoWorldLocationDefinitionV02& location : locations.Locations) {
      // Provinces from 8 up are left out because Record counts provinces modulo 8. The null check
      // keeps the first match.
      if (location.Active() && location.HiddenCoordinateCandidate && location.SourceSlot == DungeonSlot &&
          location.ProvinceIndex < 8 && dungeon == nullptr)
        dungeon = &location;
    }
    EXPECT_NE(dungeon, nullptr);
    for (const VuldoWorldLocationDefinitionV02& location : locations.Locations)
      if (city == nullptr && location.Active() && !location.IsBootstrapLocation &&
          location.LocationClass == VuldoWorldLocationClassV02::CityState && location.SourceSlot < 32 &&
          location.ProvinceIndex == dungeon->ProvinceIndex)
        city = &location;
    EXPECT_NE(city, nullptr);
    const auto slice = index->RequireInteriorSlice(city->DestinationMapId);
    // Zero stands for "not found yet", so the first tavern with a non-zero code is kept and later
    // ones are passed over.
    for (const auto& [key, binding] : Names::BuildBindings(index->RequireExterior(city->DestinationMapId),
                                                           slice->InteriorSlice.MenuSurfaces))
      if (binding.BuildingFamily == "TAVERN" && inn == 0) inn = Names::SourceBuildingRecordDword(binding);
    EXPECT_NE(inn, 0u);
    // The classic game's city table, with the name it gave the dungeon.
    constexpr std::string_view kName = "Grimwater Hold";
    // The name's place is found from the province and the slot: for province 2 and slot 35 it is
    // 2456 + 28 + 875 = 3359. Only the 14 bytes of the name are overwritten.
    std::copy(kName.begin(), kName.end(),
              city_data.begin() + 1228 * dungeon->ProvinceIndex + 28 + 25 * DungeonSlot);
    game.CharacterName = "Aldra Venn";
    game.Universal.WorldMap.WorldMinutes = Now;
    game.Universal.WorldMap.CurrentLocationId = city->LocationId;
    // The legacy block has to exist before the next line and Apply write through it.
    game.Universal.DosLegacy.emplace();
    game.Universal.DosLegacy->CityDataBase64 = ToBase64(city_data);
  }

  // The sample's artifact quest n begins in province n mod 8: the quest of the dungeon's province, told by
  // the city's tavern, started two days ago with five days to run, with `flags` (2 offered, 4 paid, 8 offered
  // again).
  std::vector<std::uint8_t> Record(std::uint8_t flags) const {
    std::vector<std::uint8_t> r(19, 0);
    const auto province = static_cast<std::uint8_t>(dungeon->ProvinceIndex);
    r[0] = province;
    // The tavern's code is stored low byte first, so byte 4 of the record holds its top eight
    // bits. The broken-record test changes that byte to name a tavern that does not exist.
    for (std::size_t b = 0; b < 4; ++b) r[1 + b] = static_cast<std::uint8_t>(inn >> (8 * b));
    // Dungeon slots are stored counted from 32, so slot 35 becomes 3.
    r[5] = DungeonSlot - 32;
    r[6] = province;
    r[7] = 255;
    // The second province must differ from the first. Two further on, modulo 8, never meets it:
    // province 7 gives 1.
    r[8] = static_cast<std::uint8_t>((province + 2) % 8);
    r[9] = flags;
    // Two days before now is minute 11520, or 0x2D00, which goes in low byte first as 0x00, 0x2D,
    // 0, 0.
    const auto start = static_cast<std::uint32_t>(Now - 2 * 1440);
    for (std::size_t b = 0; b < 4; ++b) r[12 + b] = static_cast<std::uint8_t>(start >> (8 * b));
    r[16] = 5;
    r[17] = 0x2C;  // 300 gold asked, when not yet paid
    // The high byte of the price: 1 * 256 + 0x2C (44) = 300.
    r[18] = 0x01;
    return r;
  }

  // Returns true when a quest was added and false when there was nothing to add; a broken record
  // raises an error instead. The stored record is replaced on each call, but the migration version
  // is left for the test to set.
  bool Apply(const std::vector<std::uint8_t>& record) {
    game.Universal.DosLegacy->ArtifactQuestBase64 = ToBase64(record);
    return Migration::Apply(game, registry, *index, locations, testing::TestRuleRegistry(), *names);
  }

  // The reference points into the game's own quest map, so it must be fetched again after the
  // quest runtime is reset.
  const VuldoQuestInstanceRuntimeStateV01& OnlyQuest() {
    const auto& quests = game.QuestRuntime().QuestInstances;
    EXPECT_EQ(quests.size(), 1u);
    return quests.begin()->second;
  }

  // Declared first, so it is destroyed last and outlives the members that the constructor fills
  // from its context.
  testing::ActivatedSample sample;
  std::vector<std::uint8_t> city_data;
  VuldoWorldLocationRegistryV02 locations;
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index;
  std::unique_ptr<VuldoCitizenDialogueCatalogV01> names;
  // Both pointers lead into locations.Locations, so that list must not grow or be replaced while
  // they are in use. The twin test appends to a copy for this reason.
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  const VuldoWorldLocationDefinitionV02* city = nullptr;
  std::uint32_t inn = 0;
  VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  VuldoNewGameStateV01 game;
};

TEST_F(ClassicArtifactQuest, APaidQuestBecomesActiveOnceWithItsInformantAndMapDungeon) {
  ASSERT_TRUE(Apply(Record(4)));
  EXPECT_EQ(game.Universal.DosLegacy->ArtifactQuestMigrationVersion, 1);
  const auto& quest = OnlyQuest();
  EXPECT_TRUE(quest.QuestInstanceId.starts_with("VULDO-DOS-ARTIFACT-"));
  // The prefix is 19 characters long, and the rest of the id is the first 20 characters of the
  // record's hash, so the same record gives the same id.
  EXPECT_EQ(quest.QuestInstanceId.substr(19), quest.OriginalDosRecordSha256.substr(0, 20));
  EXPECT_EQ(quest.Lifecycle, Lifecycle::Active);
  EXPECT_EQ(quest.DefinitionId, test::FixtureArtifactQuestId(dungeon->ProvinceIndex));
  EXPECT_EQ(quest.OriginLocationId, city->LocationId);
  EXPECT_EQ(quest.OriginMapId, Migration::ResolveInn(*index, locations, city->LocationId, inn).MapId);
  EXPECT_EQ(quest.OriginalGeneratedIdentityCode, inn);
  EXPECT_FALSE(quest.SpeakerName.empty());
  EXPECT_EQ(quest.DestinationLocationId, dungeon->LocationId);
  EXPECT_EQ(quest.TargetMapId, dungeon->DestinationMapId);
  // The quest is paid for but the map is not yet found, which is why the destination and the
  // journal entry name the map's dungeon.
  EXPECT_FALSE(quest.ArtifactMapAcquired);
  EXPECT_TRUE(game.QuestRuntime().RevealedLocationIds.contains(dungeon->LocationId));
  EXPECT_EQ(game.QuestRuntime().OriginalLocalDungeonNames.at(dungeon->LocationId), "Grimwater Hold");
  ASSERT_EQ(game.Journal.Entries.size(), 1u);
  EXPECT_EQ(game.Journal.Entries[0].Text, "Seek the map in Grimwater Hold.");

  // The next load finds the migration done and adds nothing.
  EXPECT_FALSE(Apply(Record(4)));
  EXPECT_EQ(game.QuestRuntime().QuestInstances.size(), 1u);
  EXPECT_EQ(game.Journal.Entries.size(), 1u);
}

TEST_F(ClassicArtifactQuest, AnUnpaidOfferKeepsItsPriceAndDeadlineInTheLifecycleItsFlagsGive) {
  const struct {
    const char* What;
    std::uint8_t Flags;
    std::int64_t Minutes;
    Lifecycle Expected;
  } cases[] = {
      {"heard of", 2, Now, Lifecycle::Rumored},
      {"turned down before", 2 | 8, Now, Lifecycle::Declined},
      {"past its deadline", 2, Now + 4 * 1440, Lifecycle::Expired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Quests, journal and version are all cleared, or the second case would find the migration
    // done and Apply would return false.
    game.QuestRuntime() = {};
    game.Journal = {};
    game.Universal.DosLegacy->ArtifactQuestMigrationVersion = 0;
    game.Universal.WorldMap.WorldMinutes = c.Minutes;
    ASSERT_TRUE(Apply(Record(c.Flags)));
    const auto& quest = OnlyQuest();
    EXPECT_EQ(quest.Lifecycle, c.Expected);
    EXPECT_EQ(quest.OfferPriceGold, 300);
    EXPECT_EQ(quest.DeadlineWorldMinutes, Now + 3 * 1440);
    // Until the informant is paid, the destination stays empty and the journal says nothing.
    EXPECT_TRUE(quest.DestinationLocationId.empty());
    EXPECT_TRUE(game.Journal.Entries.empty());
  }
}

TEST_F(ClassicArtifactQuest, WithoutAQuestUnderWayOnlyTheDungeonNamesCarryOver) {
  std::vector<std::uint8_t> none = Record(4);
  // A second province of 255 marks a record with no quest under way, even though its flags say
  // paid.
  none[8] = 255;
  for (const std::vector<std::uint8_t>& record : {std::vector<std::uint8_t>{}, Record(0), none}) {
    game.QuestRuntime() = {};
    game.Universal.DosLegacy->ArtifactQuestMigrationVersion = 0;
    // False is not a failure here: the version still moves to 1, so the migration counts as done
    // and will not run again.
    EXPECT_FALSE(Apply(record));
    EXPECT_EQ(game.Universal.DosLegacy->ArtifactQuestMigrationVersion, 1);
    EXPECT_TRUE(game.QuestRuntime().QuestInstances.empty());
    EXPECT_EQ(game.QuestRuntime().OriginalLocalDungeonNames.at(dungeon->LocationId), "Grimwater Hold");
  }
}

TEST_F(ClassicArtifactQuest, RefusesABrokenRecordAndKeepsTheVersion) {
  // Changes one byte of a valid record, so that a case is refused for that byte alone.
  const auto with = [&](std::uint8_t flags, std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> r = Record(flags);
    r[at] = value;
    return r;
  };
  std::vector<std::uint8_t> short_record = Record(4);
  short_record.pop_back();
  std::vector<std::uint8_t> early = Record(2);
  // Sets the top byte of the start time, which puts the offer far later than the current minute.
  early[15] = 0x7F;
  const struct {
    const char* What;
    std::vector<std::uint8_t> Broken;
    const char* Code;
  } cases[] = {
      {"a record of 18 bytes", short_record, "DOS_ARTIFACT_QUEST_RECORD_INVALID"},
      {"an unknown artifact", with(4, 0, 16), "DOS_ARTIFACT_QUEST_TYPE_OR_FLAGS_UNSUPPORTED"},
      {"the second province the first", with(4, 8, static_cast<std::uint8_t>(dungeon->ProvinceIndex)),
       "DOS_ARTIFACT_QUEST_STAGE_BINDING_INVALID"},
      {"one day to run", with(4, 16, 1), "DOS_ARTIFACT_QUEST_STAGE_BINDING_INVALID"},
      {"a map dungeon out of range", with(4, 5, 16), "DOS_ARTIFACT_QUEST_STAGE_BINDING_INVALID"},
      {"an offer made after now", early, "DOS_ARTIFACT_QUEST_CLOCK_INVALID"},
      {"an informant of no tavern", with(4, 4, static_cast<std::uint8_t>((inn >> 24) ^ 0x5A)),
       "DOS_ARTIFACT_INFORMANT_SOURCE_UNAVAILABLE"},
  };
  // Nothing is reset between cases, because a refused record must leave the version, quests and
  // journal as they were. A partial import would show up in the checks below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_VULDO_ERROR(Apply(c.Broken), ErrorKind::InvalidData, c.Code);
    EXPECT_EQ(game.Universal.DosLegacy->ArtifactQuestMigrationVersion, 0);
    EXPECT_TRUE(game.QuestRuntime().QuestInstances.empty());
    EXPECT_TRUE(game.Journal.Entries.empty());
  }
  // A version above 1 is refused even with a valid record, and is not taken to mean that the work
  // is done.
  game.Universal.DosLegacy->ArtifactQuestMigrationVersion = 2;
  EXPECT_VULDO_ERROR(Apply(Record(4)), ErrorKind::InvalidData,
                     "DOS_ARTIFACT_QUEST_MIGRATION_VERSION_UNSUPPORTED");
}

TEST_F(ClassicArtifactQuest, FindsTheInformantsTavernInTheCurrentCity) {
  const Migration::SavedInn here = Migration::ResolveInn(*index, locations, city->LocationId, inn);
  EXPECT_EQ(here.City.LocationId, city->LocationId);
  EXPECT_FALSE(here.NameTemplate.empty());
  // Flipping bits in the top byte always gives a code other than the tavern's own, and the lookup
  // must report it rather than settle for another tavern of the city.
  EXPECT_VULDO_ERROR(Migration::ResolveInn(*index, locations, city->LocationId, inn ^ 0x5A000000u),
                     ErrorKind::InvalidData, "DOS_ARTIFACT_INFORMANT_SOURCE_UNAVAILABLE");
}

TEST_F(ClassicArtifactQuest, TakesTheCurrentCitysTavernOverAnotherWithTheSameRecord) {
  // Seen from the dungeon, the one tavern of the world with this record is found.
  EXPECT_EQ(Migration::ResolveInn(*index, locations, dungeon->LocationId, inn).City.LocationId,
            city->LocationId);
  // A second settlement built from the same plan holds a tavern with the same classic record.
  VuldoWorldLocationRegistryV02 twins = locations;
  // The twin keeps the city's map and province and changes only its id and slot, so the same
  // tavern code is found in both places.
  VuldoWorldLocationDefinitionV02 twin = *city;
  twin.LocationId += "-TWIN";
  twin.SourceSlot = 31;
  twins.Locations.push_back(twin);
  EXPECT_EQ(Migration::ResolveInn(*index, twins, city->LocationId, inn).City.LocationId, city->LocationId);
  EXPECT_EQ(Migration::ResolveInn(*index, twins, twin.LocationId, inn).City.LocationId, twin.LocationId);
  // From the dungeon neither settlement is the current one, so nothing decides between the two
  // matches and the lookup refuses to pick one.
  EXPECT_VULDO_ERROR(Migration::ResolveInn(*index, twins, dungeon->LocationId, inn), ErrorKind::InvalidData,
                     "DOS_ARTIFACT_INFORMANT_SOURCE_AMBIGUOUS");
}

}  // namespace
}  // namespace vuldo
