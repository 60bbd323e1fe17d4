/*
 * Feeds hand-built DOS save data to the steps that turn it into a game and checks the result
 * without touching the disk. The first tests pass a decoded slot through ApplyWorldResume and read
 * the resume state that it leaves in the game. The next ones pack a world snapshot into Base64 and
 * compare it with a small map package, which yields terrain changes or a reason why there are
 * none. The last ones run the quest migrations, which record a version in the legacy state so that
 * a second run changes nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text/base64.h"
#include "maps/state/terrain_mutations.h"
#include "newgame/classic/dos_migrations.h"
#include "newgame/classic/dos_save_converter.h"
#include "support/error_matchers.h"
#include "support/quests/quest_registry_fixture.h"

namespace vuldo {
namespace {

namespace Converter = VuldoDosSaveConverterV01;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// The map and anchor ids are derived from the location id, so a resumed MapId of MAP-C already
// tells which location was chosen.
VuldoWorldLocationDefinitionV02 Location(
    std::string id, std::string name, std::int32_t x, std::int32_t y,
    VuldoWorldLocationClassV02 kind = VuldoWorldLocationClassV02::CityState) {
  VuldoWorldLocationDefinitionV02 location;
  location.LocationId = std::move(id);
  location.SourceName = std::move(name);
  location.ProvinceId = "P00";
  location.WorldX = x;
  location.WorldY = y;
  location.LocationClass = kind;
  location.DestinationMapId = "MAP-" + location.LocationId;
  location.ArrivalAnchorId = "ANCHOR-" + location.LocationId;
  return location;
}

VuldoWorldLocationRegistryV02 Registry() {
  VuldoWorldLocationRegistryV02 registry;
  // Eldrun appears twice at different positions, so its name alone cannot decide, while Miros is
  // unique. Deep Hollow is the one entry that is not a city, and its saves keep their level
  // number.
  registry.Locations = {Location("A", "Eldrun", 10, 20), Location("B", "Eldrun", 30, 40),
                        Location("C", "Miros", 50, 60),
                        Location("D", "Deep Hollow", 70, 80, VuldoWorldLocationClassV02::DungeonOrSpecial)};
  registry.Reindex();
  return registry;
}

VuldoDosSaveSlotV01 Slot(std::string city, std::uint16_t x, std::uint16_t y, std::uint8_t mode = 0) {
  VuldoDosSaveSlotV01 slot;
  // CurrentCity is one 56-byte field with the city name at offset 0 and the map file name at
  // offset 20. A city name has to stay under 20 bytes, or its end is overwritten by the map name
  // and no zero is left to close it.
  slot.PlayerData.CurrentCity.assign(56, 0);
  std::copy(city.begin(), city.end(), slot.PlayerData.CurrentCity.begin());
  const std::string map = "CITYW1.MIF";
  std::copy(map.begin(), map.end(), slot.PlayerData.CurrentCity.begin() + 20);
  slot.PlayerData.WorldX = x;
  slot.PlayerData.WorldY = y;
  slot.PlayerData.WorldMode = mode;
  slot.PlayerX = 640;
  slot.PlayerY = 896;
  slot.PlayerFacingHeading = 0x2F3;
  slot.DungeonLevelIndex = 2;
  return slot;
}

// Runs the conversion on a fresh game with the fixture registry. The fourth argument stays null,
// so a save inside a building cannot be placed here. Warnings go to a local list unless the caller
// wants to see them.
VuldoDosImportResumeStateV01 Resume(const VuldoDosSaveSlotV01& slot,
                                    std::vector<std::string>* warnings = nullptr) {
  VuldoNewGameStateV01 state;
  std::vector<std::string> kept;
  const VuldoWorldLocationRegistryV02 registry = Registry();
  Converter::ApplyWorldResume(slot, state, &registry, nullptr, warnings != nullptr ? *warnings : kept);
  return state.Universal.DosImportResume;
}

TEST(DosWorldResume, FindsTheLocationByNameThenByPosition) {
  // A unique name wins; a shared one is settled by the position.
  VuldoDosImportResumeStateV01 resume = Resume(Slot("Miros", 0, 0));
  // The slot's position 0,0 is not that of Miros at 50,60, so this match can come from the name
  // alone.
  EXPECT_EQ(resume.LocationId, "C");
  EXPECT_EQ(resume.MapId, "MAP-C");
  // The slot carries DungeonLevelIndex 2, yet a city resumes on level 0.
  EXPECT_EQ(resume.LevelId, "MAP-C:L000");
  EXPECT_EQ(resume.ArrivalAnchorId, "ANCHOR-C");
  // The saved heading 0x2F3 is 755. Reduced to a circle of 512 steps it is 243, or 0x0F3.
  EXPECT_EQ(resume.FacingHeading512, 0x0F3);
  EXPECT_EQ(resume.SourceMapName, "CITYW1.MIF");
  EXPECT_EQ(Resume(Slot("Eldrun", 30, 40)).LocationId, "B");
  EXPECT_EQ(Resume(Slot("", 10, 20)).LocationId, "A");
  // A dungeon keeps the classic level.
  EXPECT_EQ(Resume(Slot("Deep Hollow", 0, 0)).LevelId, "MAP-D:L002");
  EXPECT_VULDO_ERROR(Resume(Slot("Eldrun", 1, 1)), ErrorKind::NotSupported,
                     "DOS_SAVE_WORLD_LOCATION_UNRESOLVED:Eldrun:1:1");
  // Inside a building the position is not asked, and the settlement index is needed.
  EXPECT_VULDO_ERROR(Resume(Slot("Eldrun", 30, 40, 4)), ErrorKind::NotSupported,
                     "DOS_SAVE_WORLD_LOCATION_UNRESOLVED:Eldrun:30:40");
  // A unique name gets past the location step, and the conversion then stops at the index it was
  // not given.
  EXPECT_VULDO_ERROR(Resume(Slot("Miros", 0, 0, 4)), ErrorKind::NotSupported,
                     "DOS_SAVE_INTERIOR_SOURCE_INDEX_REQUIRED");
}

TEST(DosWorldResume, PlacesWildernessAndStartingDungeonSaves) {
  VuldoDosSaveSlotV01 wild = Slot("Miros", 0, 0, 1);
  wild.PlayerData.WildernessBlockX = 31;
  wild.PlayerData.WildernessBlockY = 30;
  wild.PlayerData.WildernessSeed = 77;
  const VuldoDosImportResumeStateV01 resume = Resume(wild);
  // The map id is put together from the location and the two block numbers of the save. Such a
  // window has no arrival anchor, which is why ArrivalAnchorId is expected to be empty.
  EXPECT_EQ(resume.MapId, "VULDO-MAP-WILDERNESS-WINDOW-V01:C:BX31:BY30");
  EXPECT_EQ(resume.LevelId, resume.MapId + ":L000");
  EXPECT_EQ(resume.ArrivalAnchorId, "");
  EXPECT_EQ(resume.WildernessGeneratorSeed, 77u);

  VuldoDosSaveSlotV01 start = Slot("Miros", 0, 0);
  // Flags7 set to 1 together with level 0 selects the starting dungeon. The city text still says
  // Miros and CITYW1.MIF, but both are set aside and START.MIF is reported as the source map.
  start.PlayerData.Flags7 = 1;
  start.DungeonLevelIndex = 0;
  EXPECT_EQ(Resume(start).MapId, Converter::StartingDungeonMapId);
  EXPECT_EQ(Resume(start).SourceMapName, "START.MIF");
  // The way back to the wilderness leads out of the starting dungeon.
  start.PlayerData.Flags2 = 1u << 14;
  EXPECT_EQ(Resume(start).LocationId, "C");
  // Clearing the flag brings the save back to the starting dungeon branch, where level 1 is
  // refused with an error and not moved to level 0.
  start.PlayerData.Flags2 = 0;
  start.DungeonLevelIndex = 1;
  EXPECT_VULDO_ERROR(Resume(start), ErrorKind::InvalidData, "DOS_SAVE_STARTING_DUNGEON_LEVEL_INVALID");

  std::vector<std::string> warnings;
  VuldoDosSaveSlotV01 empty = Slot("Miros", 0, 0);
  // A position of 0,0 counts as empty. The save is still resumed, and the caller learns of it
  // through a single warning.
  empty.PlayerX = empty.PlayerY = 0;
  Resume(empty, &warnings);
  EXPECT_THAT(warnings, ElementsAre(std::string(Converter::EmptyPositionWarning)));
}

// A level of three cells across, built from "ROOM.MIF": a wall, a chasm and a transition cell.
VuldoNormalizedMapPackage Package(std::string map_id) {
  // The source file name is fixed while the map id varies, so two packages can claim the same
  // ROOM.MIF. The projection has to tell them apart by the level id.
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = map_id;
  package.SourceRecords.push_back({.SourceId = "VULDO_ORIGINAL/GLOBAL.QDA#ROOM.MIF", .Role = "PRIMARY_MAP"});
  VuldoNormalizedLevel level;
  level.LevelId = map_id + ":L000";
  level.Width = 3;
  level.Height = 1;
  package.Levels.push_back(level);
  const auto cell = [&](std::int32_t x, std::string map_kind, bool solid, std::string floor) {
    VuldoNormalizedCell c;
    c.LevelId = level.LevelId;
    c.X = x;
    c.MapKind = std::move(map_kind);
    c.Solid = solid;
    c.FloorKind = std::move(floor);
    return c;
  };
  package.TileGrid = {cell(0, "Wall", true, "DryChasm"), cell(1, "Empty", false, "WetChasm"),
                      cell(2, "Wall", true, "Floor")};
  VuldoNormalizedTransition transition;
  transition.LevelId = level.LevelId;
  // Cell 2 differs from the snapshot too, but a transition stands on it, and that keeps it out of
  // the projected changes.
  transition.X = 2;
  package.EntrancesAndExits.push_back(transition);
  return package;
}

// Builds a raw snapshot with a height of 1. The buffer starts zeroed, so the map name is closed by
// the zero after it and a cell that is not written reads as 0.
VuldoDosLegacyStateV01 Legacy(std::string mif, std::int32_t width) {
  std::vector<std::uint8_t> bytes(VuldoDosCurrentWorldV01::Length, 0);
  bytes[VuldoDosCurrentWorldV01::WidthOffset] = static_cast<std::uint8_t>(width);
  bytes[VuldoDosCurrentWorldV01::HeightOffset] = 1;
  std::copy(mif.begin(), mif.end(), bytes.begin() + VuldoDosCurrentWorldV01::MifNameOffset);
  // Words are stored low byte first, so 0x0312 becomes the bytes 0x12 and 0x03. The offset has no
  // row term because the tests use row 0 alone.
  const auto word = [&](std::size_t layer, std::size_t x, std::uint16_t value) {
    const std::size_t at =
        VuldoDosCurrentWorldV01::MetadataBytes + VuldoDosCurrentWorldV01::LayerBytes * layer + 2 * x;
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  // Cell 0: the wall is gone and a plain floor lies where the chasm was. Cell 1: the same wet chasm. Cell 2:
  // differs, but stands on a transition.
  word(1, 0, 0x0312);
  word(0, 1, 0x0E0E);
  word(1, 1, 0x0D00);
  word(0, 2, 0);
  VuldoDosLegacyStateV01 legacy;
  legacy.CurrentWorldBase64 = ToBase64(bytes);
  return legacy;
}

TEST(DosTerrainProjection, ProjectsRemovedWallsAndFloorsOnItsOwnLevelOnly) {
  namespace Terrain = VuldoTerrainMagicRuntimeV01;
  const VuldoNormalizedMapPackage room = Package("ROOM-A");
  const VuldoDosLegacyStateV01 legacy = Legacy("ROOM.MIF", 3);
  std::string disposition;
  const auto entries = Converter::ProjectCurrentWorldTerrain(&legacy, room, "ROOM-A:L000", disposition);
  EXPECT_EQ(disposition, Converter::CurrentWorldProjected);
  // Cell 0 alone yields changes: its floor word as four hex digits, and its wall as ABSENT. The
  // matcher also checks the order, with the floor entry before the wall entry.
  EXPECT_THAT(entries, ElementsAre(Pair(Terrain::MutationKey("ROOM-A:L000", 0, 0, "FLOR_WORD_V02"), "0312"),
                                   Pair(Terrain::MutationKey("ROOM-A:L000", 0, 0, "WALL"), "ABSENT")));

  struct Case {
    std::string Name;
    std::string Level;
    VuldoDosLegacyStateV01 Legacy;
    std::string_view Disposition;
  };
  // Each case departs from the matching input in one respect. A snapshot that does not fit is
  // reported differently from one that was never kept, so both dispositions are needed.
  const std::vector<Case> cases = {
      {"another map of the same file", "ROOM-B:L000", Legacy("ROOM.MIF", 3),
       Converter::UnresolvedCurrentWorld},
      {"another file", "ROOM-A:L000", Legacy("HALL.MIF", 3), Converter::UnresolvedCurrentWorld},
      {"another size", "ROOM-A:L000", Legacy("ROOM.MIF", 4), Converter::UnresolvedCurrentWorld},
      {"no snapshot", "ROOM-A:L000", VuldoDosLegacyStateV01{}, Converter::NoRetainedCurrentWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THAT(Converter::ProjectCurrentWorldTerrain(&c.Legacy, room, c.Level, disposition), IsEmpty());
    EXPECT_EQ(disposition, c.Disposition);
  }
  // The reverse of the first case: the level id is the right one, but the package belongs to
  // another map built from the same file.
  EXPECT_THAT(Converter::ProjectCurrentWorldTerrain(&legacy, Package("ROOM-B"), "ROOM-A:L000", disposition),
              IsEmpty());
}

TEST(DosTerrainProjection, APendingInteriorMustAgreeWithTheSnapshot) {
  VuldoDosImportResumeStateV01 resume;
  resume.Pending = true;
  resume.MapId = "ROOM-A";
  resume.LevelId = "ROOM-A:L000";
  resume.SourceMapName = "room.mif";
  resume.ExteriorReturn = VuldoMapReturnContextV01{};
  const VuldoDosLegacyStateV01 legacy = Legacy("ROOM.MIF", 3);
  // Agreement is shown by the lack of an exception. The resume says room.mif and the snapshot
  // ROOM.MIF, so the names are compared without regard to case.
  Converter::ValidatePendingInteriorWorld(resume, &legacy);
  resume.LevelId = "ROOM-A:L001";
  EXPECT_VULDO_ERROR(Converter::ValidatePendingInteriorWorld(resume, &legacy), ErrorKind::InvalidData,
                     "DOS_IMPORT_INTERIOR_WORLD_LEVEL_MISMATCH");
  // The level is still wrong from the step before, yet the error now names the file, so the file
  // name is checked ahead of the level.
  resume.SourceMapName = "HALL.MIF";
  EXPECT_VULDO_ERROR(Converter::ValidatePendingInteriorWorld(resume, &legacy), ErrorKind::InvalidData,
                     "DOS_IMPORT_INTERIOR_WORLD_MIF_MISMATCH");
  // Without an exterior return the resume is not an interior one. The same wrong file and level
  // then pass unchecked.
  resume.ExteriorReturn.reset();
  Converter::ValidatePendingInteriorWorld(resume, &legacy);
}

VuldoNewGameStateV01 Imported(std::vector<std::uint8_t> main_quest, std::vector<std::uint8_t> artifact) {
  VuldoNewGameStateV01 game;
  game.Universal.DosLegacy.emplace();
  game.Universal.DosLegacy->MainQuestBase64 = ToBase64(main_quest);
  game.Universal.DosLegacy->ArtifactQuestBase64 = ToBase64(artifact);
  return game;
}

TEST(DosMigrations, MainCampaignFollowsTheRecordOnce) {
  const VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  // The second byte is the number of staff pieces. With 3, the first three stages are acquired,
  // the fourth is revealed and the fifth is not yet available.
  VuldoNewGameStateV01 game = Imported({1, 3, 0, 0, 0, 1, 0, 1, 0, 0}, {});
  EXPECT_TRUE(VuldoDosMainCampaignMigrationV01::Apply(game, registry));
  const auto& stages = game.QuestRuntime().MainCampaign.Stages;
  ASSERT_EQ(stages.size(), 8u);
  using Phase = VuldoMainQuestStagePhaseV01;
  EXPECT_EQ(stages[0].Phase, Phase::StaffPieceAcquired);
  EXPECT_EQ(stages[2].Phase, Phase::StaffPieceAcquired);
  EXPECT_EQ(stages[3].Phase, Phase::MainLocationRevealed);
  EXPECT_EQ(stages[4].Phase, Phase::Unavailable);
  EXPECT_EQ(game.QuestRuntime().MainCampaign.StaffPieceCount, 3);
  // Three completed leads and the active fourth one. The fourth piece has not been won, so the
  // lead item is held and the staff piece is not.
  ASSERT_EQ(game.Journal.Entries.size(), 4u);
  EXPECT_EQ(game.Journal.Entries[0].StableId, "VULDO-JOURNAL-MAIN-LEAD-01-V01");
  EXPECT_EQ(game.Journal.Entries[0].Status, VuldoJournalStatusV01::Completed);
  EXPECT_EQ(game.Journal.Entries[3].Status, VuldoJournalStatusV01::Active);
  EXPECT_TRUE(game.QuestRuntime().QuestItems.contains(registry.Stage(4).LeadItemId));
  EXPECT_FALSE(game.QuestRuntime().QuestItems.contains(registry.Stage(4).StaffPieceItemId));
  // Done once: the next bind changes nothing.
  EXPECT_FALSE(VuldoDosMainCampaignMigrationV01::Apply(game, registry));
  EXPECT_EQ(game.Journal.Entries.size(), 4u);

  VuldoNewGameStateV01 lead = Imported({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {});
  VuldoDosMainCampaignMigrationV01::Apply(lead, registry);
  EXPECT_EQ(lead.QuestRuntime().MainCampaign.Stages[0].Phase, Phase::LeadAvailable);
  EXPECT_TRUE(lead.Journal.Entries.empty());

  VuldoNewGameStateV01 bad = Imported({1, 10, 0, 0, 0, 0, 0, 0, 0, 0}, {});
  EXPECT_VULDO_ERROR(VuldoDosMainCampaignMigrationV01::Apply(bad, registry), ErrorKind::InvalidData,
                     "DOS_SAVE_MAIN_QUEST_RECORD_INVALID");
  // A refused record leaves the version at 0, so the failure is not mistaken for a finished
  // migration. With version 2 set, the version error comes ahead of the one for the record, which
  // is still bad.
  EXPECT_EQ(bad.Universal.DosLegacy->MainCampaignMigrationVersion, 0);
  bad.Universal.DosLegacy->MainCampaignMigrationVersion = 2;
  EXPECT_VULDO_ERROR(VuldoDosMainCampaignMigrationV01::Apply(bad, registry), ErrorKind::InvalidData,
                     "DOS_SAVE_MAIN_QUEST_MIGRATION_VERSION_UNSUPPORTED");
  // A game that was not imported has no legacy state. That is a plain false and not an error.
  VuldoNewGameStateV01 native;
  EXPECT_FALSE(VuldoDosMainCampaignMigrationV01::Apply(native, registry));
}

TEST(DosMigrations, ArtifactHistoryIsTakenOnceAndNeverOverwritten) {
  const VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  std::vector<std::uint8_t> record(19, 0);
  record[0] = record[7] = record[8] = 255;
  // Bits 0 and 2 mark two artifacts as already selected. The check below masks with 0x05, so it
  // says nothing about other bits that may be set.
  record[10] = 0x05;
  VuldoNewGameStateV01 game = Imported({}, record);
  // The history is taken from the record when the game has none, so a mask that a new game might
  // already hold has to be removed first.
  game.QuestRuntime().ArtifactQuestSelectionHistoryMask.reset();
  EXPECT_TRUE(VuldoDosArtifactSelectionHistoryMigrationV01::Apply(game, registry));
  EXPECT_EQ(*game.QuestRuntime().ArtifactQuestSelectionHistoryMask & 0x05, 0x05);
  EXPECT_EQ(game.Universal.DosLegacy->ArtifactSelectionHistoryMigrationVersion, 1);

  VuldoNewGameStateV01 kept = Imported({}, record);
  kept.QuestRuntime().ArtifactQuestSelectionHistoryMask = 0x40;
  // False means that the mask was left alone. The version still moves to 1, so the old record is
  // not considered again on a later run.
  EXPECT_FALSE(VuldoDosArtifactSelectionHistoryMigrationV01::Apply(kept, registry));
  EXPECT_EQ(kept.QuestRuntime().ArtifactQuestSelectionHistoryMask, 0x40);
  EXPECT_EQ(kept.Universal.DosLegacy->ArtifactSelectionHistoryMigrationVersion, 1);

  VuldoNewGameStateV01 bad = Imported({}, std::vector<std::uint8_t>(18, 0));
  EXPECT_VULDO_ERROR(VuldoDosArtifactSelectionHistoryMigrationV01::Apply(bad, registry),
                     ErrorKind::InvalidData, "DOS_SAVE_ARTIFACT_HISTORY_RECORD_INVALID");
}

}  // namespace
}  // namespace vuldo
