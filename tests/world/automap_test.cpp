/*
 * Checks the automap from a map package to what is drawn. Compile turns the package into level
 * cells with looks and counts, TryRevealCurrentCell raises cell grades in a map's persistent state
 * as the player walks, and Project joins package, compiled cells and state into a view. The tests
 * share the level built by Map and change a copy of it, or the state, to reach a given rule.
 * Positions go in as world units and come out as cells, and the state must belong to the same map
 * as the package.
 */
#include <gtest/gtest.h>

#include <memory>

#include <fmt/format.h>

#include "base/memory/lasting_records.h"
#include "maps/model/ids.h"
#include "support/error_matchers.h"
#include "world/automap/automap_ahead.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_reveal.h"

namespace vuldo {
namespace {

namespace Automap = VuldoGenericAutomapTopologyV02;
using V = VuldoAutomapCellVisualV02;

constexpr std::string_view kLevel = "M:L000";

std::string CellId(int x, int y) { return fmt::format("M:L000:{}:{}", x, y); }

// A level of 24 x 24 cells walled round, with a closed door at (3, 3), stairs down at (5, 5) and a wet chasm
// at (7, 7). Mode 0 is a settlement, 1 a dungeon, 4 an interior.
VuldoNormalizedMapPackage Map(int mode) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "M";
  package.Identity.SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
  package.Identity.DisplayName = "Test Hold";
  package.Identity.EncounterEnvironmentProfile.EnvironmentMode05E6 = mode;
  package.Levels.push_back({std::string(kLevel), 0, 24, 24});
  VuldoNormalizedAutomap topology{std::string(kLevel)};
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      VuldoNormalizedCell cell{CellId(x, y), std::string(kLevel), x, y, "Floor", "Empty", "0x0001", "0x0000"};
      // Leaves 22 x 22 = 484 open cells inside and 576 - 484 = 92 wall cells round them.
      const bool wall = x == 0 || y == 0 || x == 23 || y == 23;
      if (wall) {
        cell.MapKind = "Wall";
        cell.Solid = true;
        topology.WallCellIds.push_back(cell.CellId);
      } else {
        // The door's cell is the one open cell that cannot be walked while the door is shut. It
        // still goes into the walkable ids, as it can be walked once the door is open.
        cell.WalkableWithoutDoors = !(x == 3 && y == 3);
        cell.WalkableWhenDoorOpen = true;
        topology.WalkableCellIds.push_back(cell.CellId);
      }
      if (x == 7 && y == 7) cell.FloorKind = "WetChasm";
      package.TileGrid.push_back(cell);
    }
  }
  VuldoNormalizedDoor door;
  door.DoorId = "D1";
  door.LevelId = kLevel;
  door.X = 3;
  door.Y = 3;
  door.Orientation = "NORTH_SOUTH";
  door.InitialState = "CLOSED";
  package.DoorDescriptors.push_back(door);
  VuldoNormalizedTransition stairs;
  stairs.TransitionId = "T1";
  stairs.LevelId = kLevel;
  stairs.X = 5;
  stairs.Y = 5;
  stairs.Kind = "LEVEL_DOWN";
  package.EntrancesAndExits.push_back(stairs);
  // Repeats the ids of the door and stairs records added above. A door id left out here makes
  // Compile refuse the package.
  topology.DoorIds = {"D1"};
  topology.TransitionIds = {"T1"};
  package.AutomapTopology.push_back(topology);
  return package;
}

VuldoPersistentMapStateV01 StateOf(std::string map_id = "M") {
  VuldoPersistentMapStateV01 state;
  state.MapId = std::move(map_id);
  return state;
}

// Gives the middle of a cell 128 units wide: cell 10 is 10 * 128 + 64 = 1344. The middle leaves no
// doubt about which cell a position falls in.
std::int32_t Units(int cell) { return cell * 128 + 64; }

std::uint8_t GradeAt(const VuldoPersistentMapStateV01& state, int x, int y) {
  return state.AutomapRevealGradeByCellId.find(CellId(x, y)).value_or(0);
}

TEST(AutomapCompile, LooksFollowFloorsWallsDoorsAndTransitions) {
  const auto compiled = Automap::Compile(Map(1));
  ASSERT_EQ(compiled.Levels.size(), 1u);
  const auto& level = compiled.Levels[0];
  ASSERT_EQ(level.Cells.size(), 576u);
  // Cells lie row by row, so (3, 3) is at 3 * 24 + 3 = 75; the 576 checked above keeps this in
  // range.
  const auto at = [&](int x, int y) { return level.Cells[static_cast<std::size_t>(y * 24 + x)]; };
  EXPECT_EQ(at(0, 0).Visual, V::Wall);
  EXPECT_EQ(at(1, 1).Visual, V::Walkable);
  EXPECT_EQ(at(3, 3).Visual, V::DoorClosed);
  EXPECT_EQ(at(3, 3).DoorOrientation, "NORTH_SOUTH");
  EXPECT_EQ(at(5, 5).Visual, V::TransitionDown);
  EXPECT_EQ(at(5, 5).TransitionKind, "LEVEL_DOWN");
  EXPECT_EQ(at(7, 7).Visual, V::Water);
  // A closed door counts as traversable, because its cell is walkable once the door is open.
  EXPECT_TRUE(at(3, 3).Traversable);
  EXPECT_FALSE(at(0, 5).Traversable);
  EXPECT_EQ(level.SourceWalkableCount, 22 * 22);
  EXPECT_EQ(level.SourceWallCount, 576 - 22 * 22);
  EXPECT_EQ(compiled.MapId, "M");
  EXPECT_EQ(compiled.DisplayName, "Test Hold");

  auto missing_door = Map(1);
  missing_door.AutomapTopology[0].DoorIds.clear();
  EXPECT_VULDO_ERROR(Automap::Compile(missing_door), ErrorKind::InvalidData,
                     "Normalized automap references disagree with map records for M:L000.");
  auto miscounted = Map(1);
  miscounted.AutomapTopology[0].WalkableCellIds.pop_back();
  EXPECT_VULDO_ERROR(Automap::Compile(miscounted), ErrorKind::InvalidData,
                     "Normalized automap cell classification disagrees with map topology for M:L000.");
  auto unknown = Map(1);
  unknown.AutomapTopology[0].WallCellIds.push_back("ELSEWHERE");
  EXPECT_VULDO_ERROR(Automap::Compile(unknown), ErrorKind::InvalidData,
                     "Automap wall IDs are invalid for M:L000.");
  auto no_topology = Map(1);
  no_topology.AutomapTopology.clear();
  EXPECT_VULDO_ERROR(Automap::Compile(no_topology), ErrorKind::InvalidData,
                     "Normalized map does not expose exactly one automap topology per level.");
}

// What is compiled ahead is taken once, for the very package object it was compiled from; a failed compile
// gives nothing, so that the caller compiles it and meets the failure itself, and a newer start lets the
// last go.
TEST(AutomapAhead, TakesWhatWasCompiledFromThatVeryPackageOnce) {
  const auto package = std::make_shared<const VuldoNormalizedMapPackage>(Map(1));
  // Equal in content but another object, and the object is what Take goes by.
  const VuldoNormalizedMapPackage same_text = Map(1);
  VuldoAutomapAheadV01::Start(package);
  EXPECT_EQ(VuldoAutomapAheadV01::Take(same_text), nullptr);
  // The refused Take above must not have used up the result.
  const auto taken = VuldoAutomapAheadV01::Take(*package);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, Automap::Compile(*package));
  EXPECT_EQ(VuldoAutomapAheadV01::Take(*package), nullptr);

  auto broken = Map(1);
  broken.AutomapTopology.clear();
  const auto refused = std::make_shared<const VuldoNormalizedMapPackage>(std::move(broken));
  VuldoAutomapAheadV01::Start(refused);
  EXPECT_EQ(VuldoAutomapAheadV01::Take(*refused), nullptr);

  const auto first = std::make_shared<const VuldoNormalizedMapPackage>(Map(1));
  const auto second = std::make_shared<const VuldoNormalizedMapPackage>(Map(4));
  VuldoAutomapAheadV01::Start(first);
  VuldoAutomapAheadV01::Start(second);
  EXPECT_EQ(VuldoAutomapAheadV01::Take(*first), nullptr);
  ASSERT_NE(VuldoAutomapAheadV01::Take(*second), nullptr);
}

// The cells revealed stay in the map's state for good, apart from the passing blocks of the walk.
TEST(AutomapReveal, KeepsTheRevealedCellsInTheLastingPool) {
  if (!LastingRecords::Enabled()) GTEST_SKIP() << "the sanitizers keep their own allocation functions";
  const auto map = Map(1);
  auto state = StateOf();
  const std::size_t before = LastingRecords::Held();
  EXPECT_EQ(Automap::TryRevealCurrentCell(map, kLevel, state, Units(10), Units(10)).Status,
            VuldoAutomapRevealStatusV02::Revealed);
  EXPECT_GT(LastingRecords::Held(), before);
  // Assigning an empty state frees the revealed cells, and the count must fall back to exactly
  // where it was, so nothing of the old state stays held.
  state = StateOf();
  EXPECT_EQ(LastingRecords::Held(), before);
}

// The grades come from a kernel laid round the player's cell: 21 nearby, then 14, then 7, and
// nothing further out. A cell keeps the highest grade it has had, so walking can raise it but not
// lower it.
TEST(AutomapReveal, ADungeonsAutomapGrowsAroundTheWalkedPath) {
  const auto map = Map(1);
  auto state = StateOf();
  const auto first = Automap::TryRevealCurrentCell(map, kLevel, state, Units(10), Units(10));
  EXPECT_EQ(first.Status, VuldoAutomapRevealStatusV02::Revealed);
  EXPECT_EQ(first.CellId, CellId(10, 10));
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(GradeAt(state, x, y), 21) << x << "," << y;
  // The same distance gives 14 to the north and 7 to the south, so the kernel is not symmetric,
  // and turning it upside down would show here.
  EXPECT_EQ(GradeAt(state, 10, 7), 14);  // three north
  EXPECT_EQ(GradeAt(state, 10, 13), 7);  // three south
  EXPECT_EQ(GradeAt(state, 6, 6), 0);
  EXPECT_EQ(GradeAt(state, 14, 10), 7);
  EXPECT_EQ(state.ExploredCellIds.size(), 61u);

  // Standing in the same cell raises nothing, so the status changes and the 61 explored cells stay
  // 61.
  const auto again = Automap::TryRevealCurrentCell(map, kLevel, state, Units(10), Units(10));
  EXPECT_EQ(again.Status, VuldoAutomapRevealStatusV02::AlreadyRevealed);
  EXPECT_EQ(state.ExploredCellIds.size(), 61u);

  // One cell east: (13, 10) rises from 7 to 14, (11, 10) stays at 21, and a new column appears.
  Automap::TryRevealCurrentCell(map, kLevel, state, Units(11), Units(10));
  EXPECT_EQ(GradeAt(state, 13, 10), 14);
  EXPECT_EQ(GradeAt(state, 11, 10), 21);
  EXPECT_EQ(GradeAt(state, 9, 10), 21);  // two west now, but grades never fall
  EXPECT_EQ(GradeAt(state, 15, 10), 7);

  // At the corner, kernel cells off the level are skipped.
  EXPECT_EQ(Automap::TryRevealCurrentCell(map, kLevel, state, Units(1), Units(1)).Status,
            VuldoAutomapRevealStatusV02::Revealed);
  // (0, 0) is a wall, yet it is revealed at full grade as a neighbour of (1, 1): walls are
  // revealed, though they cannot be stood on.
  EXPECT_EQ(GradeAt(state, 0, 0), 21);
}

TEST(AutomapReveal, RefusesPositionsThatCannotBeStoodOn) {
  const auto map = Map(1);
  auto state = StateOf();
  // -1 unit must fall in cell -1, as the diagnostic shows. A division rounding toward zero would
  // give cell 0, which is a wall and has the other status.
  const auto outside = Automap::TryRevealCurrentCell(map, kLevel, state, -1, Units(4));
  EXPECT_EQ(outside.Status, VuldoAutomapRevealStatusV02::OutsideTopology);
  EXPECT_EQ(outside.DiagnosticCode(), "CANONICAL_PLAYER_OUTSIDE_AUTOMAP_TOPOLOGY:M:L000:-1:4");
  const auto wall = Automap::TryRevealCurrentCell(map, kLevel, state, Units(0), Units(4));
  EXPECT_EQ(wall.Status, VuldoAutomapRevealStatusV02::Nontraversable);
  EXPECT_TRUE(state.ExploredCellIds.empty());
  // The same refusal as above, but this method throws it with the diagnostic text where the Try
  // form returns a status.
  EXPECT_VULDO_ERROR(Automap::RevealCurrentCell(map, kLevel, state, Units(0), Units(4)),
                     ErrorKind::InvalidOperation,
                     "CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:" + CellId(0, 4));

  auto other = StateOf("OTHER");
  // A wrong owner or an unknown level is thrown even by the Try form; its refusal statuses are for
  // positions.
  EXPECT_VULDO_ERROR(Automap::TryRevealCurrentCell(map, kLevel, other, Units(4), Units(4)),
                     ErrorKind::InvalidOperation, "AUTOMAP_PERSISTENT_MAP_OWNER_MISMATCH");
  EXPECT_VULDO_ERROR(Automap::TryRevealCurrentCell(map, "M:L009", state, Units(4), Units(4)),
                     ErrorKind::KeyNotFound, "Automap level M:L009 is not registered for M.");
}

TEST(AutomapReveal, ATownsAutomapIsCompleteAtOnceAndOldExplorationGetsFullGrades) {
  for (int mode : {0, 4}) {
    SCOPED_TRACE(mode);
    const auto map = Map(mode);
    auto state = StateOf();
    // One cell explored beforehand, without a grade, must not make the level look finished.
    state.ExploredCellIds.insert(CellId(20, 20));
    VuldoAutomapRevealMarksV02 marks;
    EXPECT_EQ(Automap::TryRevealCurrentCell(map, kLevel, state, Units(2), Units(2), &marks).Status,
              VuldoAutomapRevealStatusV02::Revealed);
    EXPECT_EQ(state.AutomapRevealGradeByCellId.size(), 576u);
    EXPECT_EQ(GradeAt(state, 23, 23), 21);
    EXPECT_TRUE(marks.FullyRevealedLevelIds.contains(std::string(kLevel)));
    // The player is in another cell now, but the marks from the first call already list the level
    // as fully revealed, and there is nothing left to raise.
    EXPECT_EQ(Automap::TryRevealCurrentCell(map, kLevel, state, Units(3), Units(2), &marks).Status,
              VuldoAutomapRevealStatusV02::AlreadyRevealed);
  }
  // A dungeon state whose explored cells have no grades yet gets them at 21.
  auto legacy = StateOf();
  for (int x = 15; x < 20; ++x) legacy.ExploredCellIds.insert(CellId(x, 15));
  // Two of the five explored cells already have grades. Cells without one are filled in and the
  // others left alone: (15, 15) keeps its 7, while (19, 15) gets 21.
  legacy.AutomapRevealGradeByCellId.insert_or_assign(CellId(15, 15), std::uint8_t{7});
  legacy.AutomapRevealGradeByCellId.insert_or_assign(CellId(16, 15), std::uint8_t{14});
  // Far enough from row 15 that the walk itself does not touch those cells.
  Automap::TryRevealCurrentCell(Map(1), kLevel, legacy, Units(2), Units(2));
  EXPECT_EQ(GradeAt(legacy, 15, 15), 7);
  EXPECT_EQ(GradeAt(legacy, 19, 15), 21);
}

// A town's level is raised a row at a time where its ids name their cells, as the importer makes them; the
// explored cells, their order and the grades come out as raising each cell in turn leaves them: a text id
// inside a row, a missing cell, cells explored before in another order, and a grade above full that stays.
TEST(AutomapReveal, AWholeLevelRaisedByRowsEndsAsRaisedCellByCell) {
  using VuldoNormalizedMapImporterV02::CellIdInLevel;
  auto map = Map(0);
  for (VuldoNormalizedCell& cell : map.TileGrid) cell.CellId = CellIdInLevel(kLevel, cell.X, cell.Y);
  // This is cell (9, 5). Its id no longer names its place, so the row cannot be treated as one
  // unbroken run.
  map.TileGrid[5 * 24 + 9].CellId = "M:L000:odd";
  // Index 6 * 24 + 12 = 156 is cell (12, 6); taking it out leaves 575 cells and a gap inside its
  // row.
  map.TileGrid.erase(map.TileGrid.begin() + 6 * 24 + 12);
  auto state = StateOf();
  struct Held {
    int X, Y, Grade;
  };
  // Grades below, at and above 21, put in out of row order: 14 and 7 must rise to 21, while 21 and
  // 30 must stay.
  for (const Held held : {Held{20, 20, 14}, Held{3, 4, 21}, Held{4, 4, 30}, Held{10, 10, 7}}) {
    const std::string id = CellIdInLevel(kLevel, held.X, held.Y);
    // (4, 4) gets a grade without being explored, so the reveal has to add it to the explored
    // cells while leaving its 30 alone.
    if (held.X != 4) state.ExploredCellIds.insert(id);
    state.AutomapRevealGradeByCellId.insert_or_assign(id, static_cast<std::uint8_t>(held.Grade));
  }
  // Copied before the reveal; the loop raises one cell at a time and gives the result that the
  // reveal by rows must match.
  auto expected = state;
  for (const VuldoNormalizedCell& cell : map.TileGrid) {
    expected.ExploredCellIds.insert(cell.CellId);
    const std::optional<std::uint8_t> held = expected.AutomapRevealGradeByCellId.find(cell.CellId);
    if (!held || *held < 21) expected.AutomapRevealGradeByCellId.insert_or_assign(cell.CellId, 21);
  }

  EXPECT_EQ(Automap::TryRevealCurrentCell(map, kLevel, state, Units(2), Units(2)).Status,
            VuldoAutomapRevealStatusV02::Revealed);
  using Ids = std::vector<std::string>;
  using Grades = std::vector<std::pair<std::string, std::uint8_t>>;
  EXPECT_EQ(Ids(state.ExploredCellIds.begin(), state.ExploredCellIds.end()),
            Ids(expected.ExploredCellIds.begin(), expected.ExploredCellIds.end()));
  EXPECT_EQ(Grades(state.AutomapRevealGradeByCellId.begin(), state.AutomapRevealGradeByCellId.end()),
            Grades(expected.AutomapRevealGradeByCellId.begin(), expected.AutomapRevealGradeByCellId.end()));
  EXPECT_TRUE(state.ExploredCellIds == expected.ExploredCellIds);
  EXPECT_EQ(state.AutomapRevealGradeByCellId.find(CellIdInLevel(kLevel, 4, 4)), 30);
  EXPECT_EQ(state.ExploredCellIds.size(), 575u);
}

TEST(AutomapVisitedLevels, KeepsTheLastSixteenWithoutRepeats) {
  std::vector<VuldoAutomapVisitedLevelV02> history;
  for (int i = 0; i < 16; ++i) Automap::RecordVisitedLevel(history, "M", fmt::format("L{}", i), i + 1);
  // L3 is already held: it moves to the end with its new number instead of taking a seventeenth
  // place, and L0 stays the oldest.
  Automap::RecordVisitedLevel(history, "M", "L3", 17);
  ASSERT_EQ(history.size(), 16u);
  EXPECT_EQ(history.back(), (VuldoAutomapVisitedLevelV02{"M", "L3", 17}));
  EXPECT_EQ(history.front().LevelId, "L0");
  // The same level id on another map is a different visit. As the seventeenth it pushes out the
  // oldest, M's L0.
  Automap::RecordVisitedLevel(history, "N", "L0", 18);
  ASSERT_EQ(history.size(), 16u);
  EXPECT_EQ(history.front().LevelId, "L1");
}

TEST(AutomapWarningLatch, ReportsEachUnsupportedSignatureOnce) {
  VuldoAutomapUnsupportedWarningLatchV02 latch;
  const VuldoAutomapRevealResultV02 outside{
      VuldoAutomapRevealStatusV02::OutsideTopology, "M", "L", "", -1, 0};
  const VuldoAutomapRevealResultV02 fine{VuldoAutomapRevealStatusV02::Revealed, "M", "L", "C", 1, 1};
  // With the flag false nothing is reported, and the signature is not used up: the next call still
  // reports it.
  EXPECT_FALSE(latch.ShouldReport(outside, false));
  EXPECT_TRUE(latch.ShouldReport(outside, true));
  EXPECT_FALSE(latch.ShouldReport(outside, true));
  // A good result is not reported but clears the latch, so the same signature is reported again
  // when it comes back.
  EXPECT_FALSE(latch.ShouldReport(fine, true));
  EXPECT_TRUE(latch.ShouldReport(outside, true));
}

TEST(AutomapProjection, ShowsRevealedCellsWithOpenedDoorsAndNotes) {
  const auto map = Map(1);
  const auto compiled = Automap::Compile(map);
  auto state = StateOf();
  Automap::TryRevealCurrentCell(map, kLevel, state, Units(4), Units(4));
  state.DoorOpenById.insert_or_assign("D1", true);
  const std::vector<VuldoAutomapAnnotationProjectionV02> notes = {{"NOTE-B", 10, 10, "second"},
                                                                  {"NOTE-A", 5, 5, "first"}};

  VuldoAutomapLevelCountsV02 counts;
  // The empty argument near the end leaves out the window radius, so the view is not cut to a
  // window round the player.
  const auto view = Automap::Project(map, compiled, kLevel, state, Units(4), Units(4), 600, &notes, 1000.0f,
                                     -1000.0f, 7.0f, {}, &counts);
  const auto find = [&](int x, int y) -> const VuldoAutomapProjectionCellV02* {
    for (const auto& cell : view.VisibleCells)
      if (cell.X == x && cell.Y == y) return &cell;
    return nullptr;
  };
  ASSERT_NE(find(3, 3), nullptr);
  EXPECT_EQ(find(3, 3)->Visual, V::DoorOpen);
  // The compiled cell says TransitionDown; the view shows the stairs as a plain Transition and
  // leaves the direction to TransitionKind.
  EXPECT_EQ(find(5, 5)->Visual, V::Transition);
  EXPECT_EQ(find(5, 5)->TransitionKind, "LEVEL_DOWN");
  EXPECT_TRUE(find(4, 4)->IsPlayerCell);
  // Not revealed from (4, 4), so the cell is left out, yet the note at (10, 10) is still among the
  // two below.
  EXPECT_EQ(find(10, 10), nullptr);
  EXPECT_EQ(view.RevealedCellCount, static_cast<std::int32_t>(state.ExploredCellIds.size()));
  ASSERT_EQ(view.Annotations.size(), 2u);
  // Given second but listed first: the notes are put in order of their ids.
  EXPECT_EQ(view.Annotations[0].StableId, "NOTE-A");
  EXPECT_FALSE(view.WildernessMode);
  // Pan and zoom are held to limits: 1000 and -1000 come back as 24 and -24, and 7 as 3.
  EXPECT_EQ(view.PanX, 24.0f);
  EXPECT_EQ(view.PanY, -24.0f);
  EXPECT_EQ(view.Zoom, 3.0f);
  // 600 is held at 511, not wrapped round, which would give 88.
  EXPECT_EQ(view.PlayerFacing, 511);

  // The mini-map: a radius of 0 still shows the 3 x 3 window; a player beyond the east edge stands on the
  // last column.
  const auto mini =
      Automap::Project(map, compiled, kLevel, state, Units(4), Units(4), 0, nullptr, 0, 0, 1, 0, &counts);
  EXPECT_EQ(mini.VisibleCells.size(), 9u);
  // The count is of the level, not of the nine cells in the window.
  EXPECT_EQ(mini.RevealedCellCount, view.RevealedCellCount);
  EXPECT_EQ(
      Automap::Project(map, compiled, kLevel, state, Units(26), Units(4), 0, nullptr, 0, 0, 1, 2).PlayerCellX,
      23);

  // An unopened door keeps its initial state: "open" in any case shows open.
  auto closed_state = state;
  closed_state.DoorOpenById.clear();
  auto open_map = map;
  open_map.DoorDescriptors[0].InitialState = "open";
  const auto open_compiled = Automap::Compile(open_map);
  // A radius of 1 reaches (3, 3), the corner of the 3 x 3 window round (4, 4).
  const auto initial = Automap::Project(open_map, open_compiled, kLevel, closed_state, Units(4), Units(4), 0,
                                        nullptr, 0, 0, 1, 1);
  bool door_open = false;
  for (const auto& cell : initial.VisibleCells)
    door_open = door_open || (cell.X == 3 && cell.Y == 3 && cell.Visual == V::DoorOpen);
  EXPECT_TRUE(door_open);

  // In an interior the notes are dropped; in a settlement they stay.
  EXPECT_TRUE(Automap::Project(Map(4), Automap::Compile(Map(4)), kLevel, state, 0, 0, 0, &notes, 0, 0, 1)
                  .Annotations.empty());
  const auto town =
      Automap::Project(Map(0), Automap::Compile(Map(0)), kLevel, state, 0, 0, 0, &notes, 0, 0, 1);
  EXPECT_TRUE(town.SettlementMode);
  EXPECT_EQ(town.Annotations.size(), 2u);
  EXPECT_VULDO_ERROR(Automap::Project(map, compiled, kLevel, StateOf("X"), 0, 0, 0, nullptr, 0, 0, 1),
                     ErrorKind::InvalidOperation, "AUTOMAP_PROJECTION_OWNER_MISMATCH");
  // A package read or changed after its compilation is checked before anything is drawn from it.
  auto branched = compiled;
  // The state for X also has the wrong owner, so this error shows that the package is checked
  // first.
  branched.MapSpecificBranches = 1;
  EXPECT_VULDO_ERROR(Automap::Project(map, branched, kLevel, StateOf("X"), 0, 0, 0, nullptr, 0, 0, 1),
                     ErrorKind::InvalidData, "Automap package identity is invalid.");
}

// A town's gate, two halves in its wall, is drawn as a way out into the wilderness; the wall beside it, and
// a gate's picture in any other map's wall, stay wall.
TEST(AutomapProjection, DrawsATownsGateAsAWayOutAndItsWallAsWall) {
  const auto gated = [](int mode) {
    VuldoNormalizedMapPackage map = Map(mode);
    VuldoNormalizedSurfaceBinding binding;
    binding.SurfaceBindingId = "GATE";
    binding.LevelId = kLevel;
    binding.SourceAssetId = "DRGT.IMG";
    map.SurfaceBindings.push_back(binding);
    for (const int y : {10, 11, 12}) {
      VuldoNormalizedSurfaceDescriptor wall;
      wall.LevelId = kLevel;
      wall.X = 0;
      wall.Y = y;
      wall.Kind = "Wall";
      // Rows 10 and 11 carry the gate's picture. Row 12 names STONE, for which no binding is
      // added.
      wall.SurfaceBindingId = y == 12 ? "STONE" : "GATE";
      map.WallDescriptors.push_back(wall);
    }
    return map;
  };
  auto state = StateOf();
  // A grade alone makes a cell visible; these are not put among the explored cells.
  for (int y = 9; y <= 13; ++y) state.AutomapRevealGradeByCellId.insert_or_assign(CellId(0, y), 21);
  const auto look = [&](int mode, int y) {
    const VuldoNormalizedMapPackage map = gated(mode);
    const auto view =
        Automap::Project(map, Automap::Compile(map), kLevel, state, Units(4), Units(4), 0, nullptr, 0, 0, 1);
    for (const auto& cell : view.VisibleCells)
      if (cell.X == 0 && cell.Y == y) return std::pair{cell.Visual, cell.TransitionKind};
    // Matches neither expected pair, so a cell missing from the view fails the test.
    return std::pair{V::Walkable, std::string("unseen")};
  };
  const std::pair way_out{V::Transition, std::string("WORLD_EXIT")};
  const std::pair wall{V::Wall, std::string()};
  EXPECT_EQ(look(0, 10), way_out);
  EXPECT_EQ(look(0, 11), way_out);
  EXPECT_EQ(look(0, 12), wall);
  EXPECT_EQ(look(0, 9), wall);
  EXPECT_EQ(look(1, 10), wall);
}

TEST(AutomapProjection, CountsHiddenWalkableCellsAndIgnoresBadGrades) {
  const auto map = Map(1);
  const auto compiled = Automap::Compile(map);
  auto state = StateOf();
  // 5 is not one of the grades a reveal gives, 7, 14 and 21, and the cell is not explored. It
  // stays out of view, and all 484 walkable cells count as hidden.
  state.AutomapRevealGradeByCellId.insert_or_assign(CellId(2, 2), std::uint8_t{5});
  auto view = Automap::Project(map, compiled, kLevel, state, 0, 0, 0, nullptr, 0, 0, 1);
  EXPECT_TRUE(view.VisibleCells.empty());
  EXPECT_EQ(view.HiddenWalkableCellCount, 22 * 22);
  state.ExploredCellIds.insert(CellId(2, 2));
  view = Automap::Project(map, compiled, kLevel, state, 0, 0, 0, nullptr, 0, 0, 1);
  ASSERT_EQ(view.VisibleCells.size(), 1u);
  // Once explored, the cell is shown at full grade; the 5 is not used.
  EXPECT_EQ(view.VisibleCells[0].RevealGrade, 21);
  EXPECT_EQ(view.HiddenWalkableCellCount, 22 * 22 - 1);
  // Infinity gives 0, not the limit.
  EXPECT_EQ(Automap::ClampPan(std::numeric_limits<float>::infinity(), 64), 0.0f);
}

}  // namespace
}  // namespace vuldo
