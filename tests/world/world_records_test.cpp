/*
 * Checks that saved world records survive a round trip through JSON, and that automap packages and
 * reveal results report faults precisely. Saved text is written with the save options and read
 * back with matching camel-case names. The package cases start from one small valid package and
 * break a single thing in it, so the error can be traced to that change.
 */
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "support/error_matchers.h"
#include "world/automap/automap_package.h"
#include "world/automap/automap_records.h"
#include "world/journal/journal_records.h"
#include "world/world_map_state.h"

namespace vuldo {
namespace {

// Reading has to expect the camel-case names that json::Save writes, such as worldMinutes.
constexpr json::ReadOptions kSave{.Names = json::KeyCase::Camel};

TEST(WorldMapState, NewStateStandsAtTheStartingDungeonWithoutWeather) {
  const VuldoWorldMapRuntimeStateV01 state;
  EXPECT_EQ(state.CurrentLocationId, "VULDO-MAP-STARTING-DUNGEON-0001");
  // Day 0 is a real day, so -1 marks weather that was never generated.
  EXPECT_EQ(state.WeatherGenerationDay, -1);
  EXPECT_TRUE(state.WeatherByBand.empty());
  EXPECT_EQ(state.State, VuldoWorldMapStateV01::Closed);
}

TEST(WorldMapState, SaveWritesCamelCaseNamesAndReadsBackEqualValues) {
  VuldoWorldMapRuntimeStateV01 state;
  state.State = VuldoWorldMapStateV01::Arrival;
  state.WorldMinutes = 346320;
  state.RevealedLocationIds.insert("VULDO-LOCATION-P01-S02");
  // Differs from the id above in case alone; both must be kept as separate entries.
  state.RevealedLocationIds.insert("vuldo-location-p01-s02");
  state.WeatherInitialized = true;
  state.WeatherByBand = VuldoWeatherBandCodes(36, 7);
  state.SourcePitTicksSinceMinute = 12.5;

  const std::string text = json::Write(state, json::Save);
  EXPECT_NE(text.find("\"state\": \"Arrival\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"worldMinutes\": 346320"), std::string::npos) << text;
  EXPECT_NE(text.find("\"weatherByBand\": [\n    7,"), std::string::npos) << text;

  const auto back = json::Read<VuldoWorldMapRuntimeStateV01>(text, kSave);
  // Writing the state again and comparing texts covers every saved member at once, including the
  // half tick in 12.5.
  EXPECT_EQ(json::Write(back, json::Save), text);
  // Had the writer merged the two ids, both texts would still agree, so the number of ids is
  // checked separately.
  EXPECT_EQ(back.RevealedLocationIds.size(), 2u);

  // A state whose weather was never generated keeps its empty band list, and missing members their defaults.
  const auto fresh = json::Read<VuldoWorldMapRuntimeStateV01>(
      json::Write(VuldoWorldMapRuntimeStateV01{}, json::Save), kSave);
  EXPECT_TRUE(fresh.WeatherByBand.empty());
  // An empty object leaves the day at its default of -1 instead of setting it to 0.
  EXPECT_EQ(json::Read<VuldoWorldMapRuntimeStateV01>("{}", kSave).WeatherGenerationDay, -1);
}

TEST(Journal, EmptinessIsDerivedAndNotSaved) {
  VuldoJournalStateV01 journal;
  EXPECT_TRUE(journal.IsEmpty());
  journal.Entries.push_back({.StableId = "Q1", .Text = "Find the key.", .TimeToken = 346320});
  EXPECT_FALSE(journal.IsEmpty());
  const std::string text = json::Write(journal, json::Save);
  EXPECT_EQ(text.find("isEmpty"), std::string::npos) << text;
  EXPECT_EQ(json::Read<VuldoJournalStateV01>(text, kSave), journal);
}

VuldoAutomapPackageV02 OneLevelPackage() {
  VuldoAutomapPackageV02 package;
  package.MapId = "MAP";
  // The smallest useful level: 2 wide and 1 high, with a cell for each square, so X may be 0 or 1.
  VuldoAutomapLevelPackageV02 level{.LevelId = "MAP:L000", .Width = 2, .Height = 1};
  level.Cells = {{.CellId = "A", .LevelId = "MAP:L000", .X = 0},
                 {.CellId = "B", .LevelId = "MAP:L000", .X = 1}};
  package.Levels.push_back(level);
  return package;
}

TEST(AutomapPackage, ValidationNamesTheFirstFault) {
  // The unbroken package has to pass, or the failures below would prove nothing about their
  // changes.
  EXPECT_NO_THROW(OneLevelPackage().Validate());
  const struct {
    const char* Name;
    void (*Break)(VuldoAutomapPackageV02&);
    const char* Message;
  } cases[] = {
      {"branches", [](auto& p) { p.MapSpecificBranches = 1; }, "Automap package identity is invalid."},
      {"blank map", [](auto& p) { p.MapId = " "; }, "Automap package identity is invalid."},
      {"no level", [](auto& p) { p.Levels.clear(); }, "Automap package identity is invalid."},
      {"zero width", [](auto& p) { p.Levels[0].Width = 0; }, "Automap level MAP:L000 is invalid."},
      {"cell at width", [](auto& p) { p.Levels[0].Cells[1].X = 2; }, "Automap level MAP:L000 is invalid."},
      {"duplicate cell", [](auto& p) { p.Levels[0].Cells[1].CellId = "A"; },
       "Automap level MAP:L000 is invalid."},
      {"door of another level", [](auto& p) { p.Levels[0].Doors.push_back({.DoorId = "D", .LevelId = "X"}); },
       "Automap level MAP:L000 is invalid."},
      {"duplicate level", [](auto& p) { p.Levels.push_back(p.Levels[0]); },
       "Automap package contains duplicate levels."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case gets a new package, so one break cannot leak into the next.
    auto package = OneLevelPackage();
    c.Break(package);
    EXPECT_VULDO_ERROR(package.Validate(), ErrorKind::InvalidData, c.Message);
  }
  // A door outside the level's rectangle is no fault.
  auto package = OneLevelPackage();
  package.Levels[0].Doors.push_back({.DoorId = "D", .LevelId = "MAP:L000", .X = 9, .Y = 9});
  EXPECT_NO_THROW(package.Validate());
}

TEST(AutomapPackage, LevelsAreFoundByExactId) {
  auto package = OneLevelPackage();
  package.Levels.push_back(package.Levels[0]);
  package.Levels[1].LevelId = "map:l000";
  // The cells follow their level's new id, so each still names the level that holds it. Both
  // levels now contain cells A and B and the package is valid: cell ids need to be unique within a
  // level, not across the package.
  for (auto& cell : package.Levels[1].Cells) cell.LevelId = "map:l000";
  EXPECT_NO_THROW(package.Validate());
  // Comparing addresses shows that the package's own level is returned, not a copy. Ids that
  // differ in case are different levels, and "Map:L000" below matches neither.
  EXPECT_EQ(&package.RequireLevel("map:l000"), &package.Levels[1]);
  EXPECT_VULDO_ERROR(package.RequireLevel("Map:L000"), ErrorKind::KeyNotFound,
                     "Automap level Map:L000 is not registered for MAP.");
}

TEST(AutomapRevealResult, UnsupportedResultsCarryTheirDiagnostics) {
  // Outside the topology there is no cell to name, so the cell id is empty and the diagnostic
  // gives the level and the position -1, 4 instead. For a wall the cell is known and its id is
  // enough.
  const VuldoAutomapRevealResultV02 outside{
      VuldoAutomapRevealStatusV02::OutsideTopology, "M", "M:L0", "", -1, 4};
  EXPECT_FALSE(outside.Accepted());
  EXPECT_EQ(outside.DiagnosticCode(), "CANONICAL_PLAYER_OUTSIDE_AUTOMAP_TOPOLOGY:M:L0:-1:4");
  EXPECT_EQ(outside.UnsupportedSignature(), "M|M:L0|OutsideTopology|-1|4");
  const VuldoAutomapRevealResultV02 wall{
      VuldoAutomapRevealStatusV02::Nontraversable, "M", "M:L0", "C7", 1, 2};
  EXPECT_EQ(wall.DiagnosticCode(), "CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:C7");
  const VuldoAutomapRevealResultV02 seen{
      VuldoAutomapRevealStatusV02::AlreadyRevealed, "M", "M:L0", "C7", 1, 2};
  // A cell that was revealed before still counts as accepted, and accepted results leave both the
  // diagnostic and the signature empty.
  EXPECT_TRUE(seen.Accepted());
  EXPECT_EQ(seen.DiagnosticCode(), "");
  EXPECT_EQ(seen.UnsupportedSignature(), "");
}

}  // namespace
}  // namespace vuldo
