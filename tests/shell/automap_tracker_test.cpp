/*
 * Drives the automap tracker over a small walled map and checks what it writes into the game: the
 * automap's place, view and revealed cells, and the explored cells of the world's current map. The
 * fixture holds a game in an active world, a package and a tracker; a test moves the player with
 * Stand, then calls Sync to run one step. The tracker remembers its compiled map between steps, so
 * the tests tell a first step from later ones, and ResetForSession makes the next one a first step
 * again.
 */
#include "shell/frame/automap_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "maps/model/package.h"
#include "newgame/game_state.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "world/automap/automap_compiler.h"

namespace vuldo {
namespace {

// Map keeps this level id whatever map id it is given, so maps "M" and "N" share their cell ids.
constexpr std::string_view kLevel = "M:L000";

// A cell is 128 units wide and 64 more reaches its middle: Units(3) is 448, within cell 3, which
// runs from 384 to 511.
std::int32_t Units(int cell) { return cell * 128 + 64; }

// A dungeon level of 12 x 10 floor cells, walled round.
std::shared_ptr<const VuldoNormalizedMapPackage> Map(std::string map_id = "M") {
  auto package = std::make_shared<VuldoNormalizedMapPackage>();
  package->Identity.MapId = map_id;
  package->Identity.SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
  package->Identity.EncounterEnvironmentProfile.EnvironmentMode05E6 = 1;
  package->Levels.push_back({std::string(kLevel), 0, 12, 10, true});
  // The topology lists the same cells again by id, split into walls and walkable ones, so both
  // descriptions are filled in the same loop and agree.
  VuldoNormalizedAutomap topology{std::string(kLevel)};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      VuldoNormalizedCell cell{
          fmt::format("M:L000:{}:{}", x, y), std::string(kLevel), x, y, "Floor", "Empty", "0x0001", "0x0000"};
      // The border takes 40 of the 120 cells and leaves 10 x 8 = 80 to walk on, x from 1 to 10 and
      // y from 1 to 8.
      if (x == 0 || y == 0 || x == 11 || y == 9) {
        cell.MapKind = "Wall";
        cell.Solid = true;
        topology.WallCellIds.emplace_back(cell.CellId);
      } else {
        cell.WalkableWithoutDoors = true;
        cell.WalkableWhenDoorOpen = true;
        topology.WalkableCellIds.emplace_back(cell.CellId);
      }
      package->TileGrid.push_back(cell);
    }
  }
  package->AutomapTopology.push_back(topology);
  return package;
}

class AutomapTrackerTest : public ::testing::Test {
 protected:
  AutomapTrackerTest() {
    VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
    world.CurrentMapId = "M";
    // The tracker does nothing unless the world is Active, so without this line the first Sync
    // would leave the automap empty.
    world.Lifecycle = VuldoProductionMapLifecycleV01::Active;
    world.Maps["M"].MapId = "M";
    Stand(3, 4);
  }
  void Stand(int x, int y) { game.Dungeon.Player.Position = {Units(x), Units(y)}; }
  // Uses whatever package the test has put in the fixture, so assigning another one is how a test
  // changes maps.
  void Sync() { tracker.SynchronizeAutomapState(game, {.Package = package, .LevelId = ""}); }

  VuldoNewGameStateV01 game;
  std::shared_ptr<const VuldoNormalizedMapPackage> package = Map();
  AutomapTracker tracker;
};

TEST_F(AutomapTrackerTest, ANewMapIsCompiledCentredOnThePlayerAndRevealedAroundThem) {
  game.Dungeon.Player.FacingHeading = 128;
  Sync();
  ASSERT_NE(tracker.CurrentPackage(), nullptr);
  EXPECT_EQ(tracker.CurrentPackageMapId(), "M");
  const VuldoAutomapStateV01& automap = game.Automap;
  EXPECT_EQ(automap.MapId, "M");
  EXPECT_EQ(automap.LevelId, kLevel);
  EXPECT_EQ(automap.PlayerLocation, (VuldoPoint2{Units(3), Units(4)}));
  EXPECT_EQ(automap.PlayerFacing, 128);
  EXPECT_FLOAT_EQ(automap.Zoom, 3.0f);
  // The view is measured from the map's middle: (12 - 1) / 2 = 5.5 across and (10 - 1) / 2 = 4.5
  // down, which gives -2.5 and -0.5 for a player in cell 3, 4.
  EXPECT_FLOAT_EQ(automap.PanX, 3.0f - 5.5f);
  EXPECT_FLOAT_EQ(automap.PanY, 4.0f - 4.5f);
  EXPECT_TRUE(automap.RevealedCellIds.contains("M:L000:3:4"));
  // A reveal goes to both the automap and the world's map state, and the two sets must stay in
  // step.
  EXPECT_EQ(automap.RevealedCellIds.size(),
            game.Universal.WorldRuntime.RequireCurrent().ExploredCellIds.size());
  ASSERT_EQ(automap.RecentVisitedLevels.size(), 1u);
  EXPECT_EQ(automap.VisitSequence, 1);
  EXPECT_TRUE(tracker.ProjectionDirty());
}

TEST_F(AutomapTrackerTest, AnAutomapCompiledAheadIsTakenForItsOwnMapOnly) {
  const auto ahead =
      std::make_shared<const VuldoAutomapPackageV02>(VuldoGenericAutomapTopologyV02::Compile(*package));
  tracker.SynchronizeAutomapState(game, {.Package = package, .LevelId = "", .Compiled = ahead});
  // The same address shows that the package was taken over and not compiled a second time.
  EXPECT_EQ(tracker.CurrentPackage(), ahead.get());

  AutomapTracker other;
  const auto wrong =
      std::make_shared<const VuldoAutomapPackageV02>(VuldoGenericAutomapTopologyV02::Compile(*Map("N")));
  other.SynchronizeAutomapState(game, {.Package = package, .LevelId = "", .Compiled = wrong});
  ASSERT_NE(other.CurrentPackage(), nullptr);
  // The one compiled for "N" is passed over and the tracker compiles its own, equal in value to
  // the one made ahead for "M".
  EXPECT_NE(other.CurrentPackage(), wrong.get());
  EXPECT_EQ(other.CurrentPackage()->MapId, "M");
  EXPECT_EQ(*other.CurrentPackage(), *ahead);
}

TEST_F(AutomapTrackerTest, StandingInTheSameCellRevealsNothingMoreAndKeepsTheViewThePlayerChose) {
  Sync();
  // The first Sync leaves the flag set, so it is cleared to show whether the next one sets it.
  tracker.ClearProjectionDirty();
  game.Automap.PanX = 2.0f;
  game.Automap.Zoom = 4.0f;
  // 448 + 10 = 458 is still inside cell 3: the location follows the player, but there is nothing
  // new to reveal.
  game.Dungeon.Player.Position.X += 10;
  Sync();
  EXPECT_FALSE(tracker.ProjectionDirty());
  EXPECT_FLOAT_EQ(game.Automap.PanX, 2.0f);
  EXPECT_FLOAT_EQ(game.Automap.Zoom, 4.0f);
  EXPECT_EQ(game.Automap.PlayerLocation.X, Units(3) + 10);
  EXPECT_EQ(game.Automap.VisitSequence, 1);

  const std::size_t before = game.Automap.RevealedCellIds.size();
  // A new cell reveals more and marks the projection dirty, but it is the same level, so no new
  // visit is counted.
  Stand(9, 7);
  Sync();
  EXPECT_TRUE(tracker.ProjectionDirty());
  EXPECT_GT(game.Automap.RevealedCellIds.size(), before);
  EXPECT_TRUE(game.Automap.RevealedCellIds.contains("M:L000:9:7"));
  EXPECT_EQ(game.Automap.VisitSequence, 1);
}

TEST_F(AutomapTrackerTest, ASettlementIsRevealedWholeOnceAndAgainForAFreshMapState) {
  auto whole = std::make_shared<VuldoNormalizedMapPackage>(*Map());
  // Mode 0 is what makes the tracker reveal the whole map; the fixture's own map has mode 1 and
  // opens up around the player.
  whole->Identity.EncounterEnvironmentProfile.EnvironmentMode05E6 = 0;
  package = whole;
  // Walls count too: 120 cells, not just the 80 walkable ones.
  constexpr std::size_t kCells = 12 * 10;
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  Sync();
  EXPECT_EQ(world.RequireCurrent().ExploredCellIds.size(), kCells);
  EXPECT_EQ(game.Automap.RevealedCellIds.size(), kCells);
  Stand(5, 5);
  Sync();
  EXPECT_EQ(game.Automap.RevealedCellIds.size(), kCells);
  // The map's state made afresh, as a map entered anew may have it, and the automap emptied: both are
  // revealed whole again at the next step.
  world.Maps["M"] = {};
  world.Maps["M"].MapId = "M";
  game.Automap.RevealedCellIds.clear();
  Stand(6, 5);
  Sync();
  EXPECT_EQ(world.RequireCurrent().ExploredCellIds.size(), kCells);
  EXPECT_EQ(game.Automap.RevealedCellIds.size(), kCells);
}

TEST_F(AutomapTrackerTest, TheRevealedCellsAreThoseOfTheMapThePlayerIsOn) {
  Sync();
  ASSERT_TRUE(game.Automap.RevealedCellIds.contains("M:L000:3:4"));
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  world.Maps["N"].MapId = "N";
  world.CurrentMapId = "N";
  package = Map("N");
  // Cell 3:4 exists in "N" under the same id, so it is absent below only if the cells of "M" were
  // dropped and the new place is too far away to reveal it.
  Stand(8, 6);
  Sync();
  EXPECT_EQ(game.Automap.MapId, "N");
  EXPECT_EQ(game.Automap.RevealedCellIds, world.RequireCurrent().ExploredCellIds);
  EXPECT_FALSE(game.Automap.RevealedCellIds.contains("M:L000:3:4"));
}

TEST_F(AutomapTrackerTest, ADevelopmentRunLogsEachRefusedRevealAndAPlayedGameLogsNone) {
  using ::testing::ElementsAre;
  const auto refusals = [](const vuldo::testing::LogCapture& log) {
    std::vector<std::string> found;
    for (const std::string& message : log.Messages())
      if (message.starts_with("CANONICAL_PLAYER_")) found.push_back(message);
    return found;
  };
  // Column 0 is wall, so the tracker refuses to reveal from here.
  Stand(0, 4);
  {
    vuldo::testing::LogCapture log;
    Sync();
    EXPECT_TRUE(refusals(log).empty());
  }
  vuldo::testing::LogCapture log;
  // The constructor's flag turns the refusal messages on; the fixture's tracker was made without
  // it and stayed silent above.
  AutomapTracker development(true);
  const auto step = [&](int x, int y) {
    Stand(x, y);
    development.SynchronizeAutomapState(game, {.Package = package, .LevelId = ""});
  };
  // Four steps give three messages: wall, floor, wall again, then outside the map. The floor step
  // logs nothing, and coming back to the same wall is logged anew.
  step(0, 4);
  step(3, 4);
  step(0, 4);
  // Position -1 belongs to cell -1, as the message shows; a division that rounds toward zero would
  // put it in cell 0, on the wall.
  game.Dungeon.Player.Position = {-1, Units(4)};
  development.SynchronizeAutomapState(game, {.Package = package, .LevelId = ""});
  EXPECT_THAT(refusals(log), ElementsAre("CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:M:L000:0:4",
                                         "CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:M:L000:0:4",
                                         "CANONICAL_PLAYER_OUTSIDE_AUTOMAP_TOPOLOGY:M:L000:-1:4"));
}

TEST_F(AutomapTrackerTest, NothingHappensOffAnActiveWorldOrWithoutAPackage) {
  game.Universal.WorldRuntime.Lifecycle = VuldoProductionMapLifecycleV01::LoadingPresentation;
  Sync();
  EXPECT_EQ(tracker.CurrentPackage(), nullptr);
  // The world is active again, so the null package alone must now stop the step.
  game.Universal.WorldRuntime.Lifecycle = VuldoProductionMapLifecycleV01::Active;
  tracker.SynchronizeAutomapState(game, {.Package = nullptr, .LevelId = ""});
  EXPECT_EQ(tracker.CurrentPackage(), nullptr);
  EXPECT_TRUE(game.Automap.RevealedCellIds.empty());
}

TEST_F(AutomapTrackerTest, ANewSessionCompilesAgainAndAPackageWithoutOneStartingLevelIsRefused) {
  Sync();
  tracker.ResetForSession();
  EXPECT_EQ(tracker.CurrentPackage(), nullptr);
  // Within a session the player's zoom is kept; going back to 3 shows that the reset made this a
  // first step.
  game.Automap.Zoom = 5.0f;
  Sync();
  EXPECT_FLOAT_EQ(game.Automap.Zoom, 3.0f);

  auto two = std::make_shared<VuldoNormalizedMapPackage>(*Map("N"));
  // The last value marks this level as a starting one too, which gives the package two.
  two->Levels.push_back({"N:L001", 1, 4, 4, true});
  tracker.ResetForSession();
  EXPECT_THROW(tracker.SynchronizeAutomapState(game, {.Package = two, .LevelId = ""}), Error);
}

}  // namespace
}  // namespace vuldo
