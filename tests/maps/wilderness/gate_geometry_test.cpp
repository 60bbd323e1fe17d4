/*
 * Checks how a player leaves a settlement for the wilderness and how the window around them then
 * moves. Positions are in units, 128 to a cell; a window is 128 cells or 16384 units a side and
 * spans two 64-cell blocks each way. A plan comes either from raw coordinates or from a settlement
 * package that is checked first, and ResolveSettlementExitArrival then needs the package of the
 * very window that plan names. The packages built here hold just the cells their cases touch.
 */
#include "maps/wilderness/gate_geometry.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoWildernessProductRuntimeV01;

constexpr std::string_view kLocation = "VULDO-LOCATION-P08-S00";

TEST(WildernessSettlementExit, ProjectsTheGateIntoItsWindowAndPushesThrough) {
  // Each row gives the gate cell, the player's cell and position, then the expected window block
  // and arrival. The push is 300 units away from the player's side of the gate, followed by a wrap
  // of 8192 units (half a window) when the block changes: 200 - 300 + 8192 = 8092, in block 30
  // instead of 31.
  const struct {
    std::string_view Side;
    std::int32_t GateX, GateY, PlayerX, PlayerY;
    VuldoMapPositionV01 Position;
    std::int32_t BlockX, BlockY;
    VuldoMapPositionV01 Arrival;
  } cases[] = {
      // A player east of a west gate (delta +2) goes 300 units west.
      {"W", 0, 40, 1, 40, {200, 5184}, 30, 31, {8092, 5184}},
      // Straight south of a north gate (+256): north only; straight north of a south gate (-256): south only.
      {"N", 40, 0, 40, 1, {5184, 200}, 31, 30, {5184, 8092}},
      {"S", 40, 127, 40, 126, {5184, 16200}, 31, 32, {5184, 8308}},
      // A row down and a column west (+254): east and north; a row down and a column east (+258): west and
      // north.
      {"N", 10, 0, 9, 1, {1200, 200}, 30, 30, {9692, 8092}},
      {"N", 10, 0, 11, 1, {1450, 200}, 30, 30, {9342, 8092}},
      // The bands: 4095 and 4096, 12288 and 12289.
      {"W", 0, 40, 1, 40, {4095, 5184}, 30, 31, {11987, 5184}},
      {"W", 0, 40, 1, 40, {4096, 5184}, 31, 31, {3796, 5184}},
      {"W", 0, 40, 1, 40, {12288, 5184}, 31, 31, {11988, 5184}},
      {"W", 0, 40, 1, 40, {12289, 5184}, 32, 31, {3797, 5184}},
  };
  // The block follows from the position before the push. At 4096 the push gives 3796, which is
  // below the band, yet the window stays at 31 and nothing wraps; at 4095 the block is 30 and 3795
  // becomes 11987.
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {},{}", c.Side, c.Position.X, c.Position.Y));
    const auto plan =
        Runtime::ProjectSettlementExitSourceState(c.Side, c.GateX, c.GateY, c.PlayerX, c.PlayerY, c.Position);
    EXPECT_EQ(plan.WindowBlockX, c.BlockX);
    EXPECT_EQ(plan.WindowBlockY, c.BlockY);
    EXPECT_EQ(plan.ArrivalPoint, c.Arrival);
  }
  // Offsets count 2 per column and 256 per row, so gate (0, 40) is 40 * 256 = 10240 and the player
  // one column east is at 10242. The sign and size of the difference choose the push direction.
  const auto example = Runtime::ProjectSettlementExitSourceState("W", 0, 40, 1, 40, {200, 5184});
  EXPECT_EQ(example.ContactPointerOffset, 10240);
  EXPECT_EQ(example.PlayerPointerOffset, 10242);
  EXPECT_EQ(example.PointerDelta, 2);

  // The three refusals are an unknown side letter, a gate column past 127, and a position of
  // 16384, the first unit beyond the window.
  EXPECT_VULDO_ERROR(Runtime::ProjectSettlementExitSourceState("Q", 0, 40, 1, 40, {200, 5184}),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Runtime::ProjectSettlementExitSourceState("W", 128, 40, 1, 40, {200, 5184}),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Runtime::ProjectSettlementExitSourceState("W", 0, 40, 1, 40, {16384, 5184}),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(WildernessWindowShift, MovesHalfAWindowNearAnEdgeAndStopsAtTheGridsEnd) {
  const std::string centre = Runtime::BuildMapId(kLocation, 31, 31);
  // Past 12288 the window moves one block east and the position drops by 8192, so 12300 becomes
  // 4108. The player keeps the same place in the wilderness, now well inside the new window.
  const auto east = Runtime::TryPlanWindowShift(centre, {12300, 8000});
  ASSERT_TRUE(east);
  EXPECT_EQ(east->DestinationMapId, Runtime::BuildMapId(kLocation, 32, 31));
  EXPECT_EQ(east->WrappedPosition, (VuldoMapPositionV01{4108, 8000}));
  EXPECT_EQ(east->LocationId, kLocation);

  // Both axes shift independently in one plan: 100 + 8192 = 8292 going west, 16000 - 8192 = 7808
  // going south.
  const auto diagonal = Runtime::TryPlanWindowShift(centre, {100, 16000});
  ASSERT_TRUE(diagonal);
  EXPECT_EQ(diagonal->DestinationBlockX, 30);
  EXPECT_EQ(diagonal->DestinationBlockY, 32);
  EXPECT_EQ(diagonal->WrappedPosition, (VuldoMapPositionV01{8292, 7808}));

  // A position already outside the window is accepted as long as one shift brings it back in:
  // 20000 - 8192 = 11808.
  const auto far_east = Runtime::TryPlanWindowShift(centre, {20000, 8000});
  ASSERT_TRUE(far_east);
  EXPECT_EQ(far_east->WrappedPosition.X, 11808);

  // Both limits belong to the middle, so 4096 and 12288 plan nothing. A map id that is not a
  // window's also gives an empty result, even though (100, 100) would call for a shift.
  EXPECT_FALSE(Runtime::TryPlanWindowShift(centre, {12288, 8000}));
  EXPECT_FALSE(Runtime::TryPlanWindowShift(centre, {4096, 4096}));
  EXPECT_FALSE(Runtime::TryPlanWindowShift("VULDO-MAP-LOCATION-P08-S00", {100, 100}));

  // Blocks run from 0 to 62 on each axis, since a window also covers the next block and the grid
  // has 64. A shift beyond either end raises an error, so callers can tell it from the empty
  // result that means no shift is needed.
  EXPECT_VULDO_ERROR(Runtime::TryPlanWindowShift(Runtime::BuildMapId(kLocation, 0, 5), {100, 8000}),
                     ErrorKind::InvalidOperation, std::string(Runtime::SourceGridBoundaryReachedCode));
  EXPECT_VULDO_ERROR(Runtime::TryPlanWindowShift(Runtime::BuildMapId(kLocation, 62, 5), {12289, 8000}),
                     ErrorKind::InvalidOperation, std::string(Runtime::SourceGridBoundaryReachedCode));
  // One shift is not enough here: -9000 + 8192 = -808 is still outside the window.
  EXPECT_VULDO_ERROR(Runtime::TryPlanWindowShift(centre, {-9000, 8000}), ErrorKind::InvalidOperation,
                     "WILDERNESS_WINDOW_SHIFT_WRAP_INVALID");
}

// Solid is kept the opposite of walkable, so a cell never contradicts itself.
VuldoNormalizedCell Cell(std::string_view level, std::int32_t x, std::int32_t y, bool walkable) {
  VuldoNormalizedCell cell;
  cell.CellId = fmt::format("{}:cell:{:02}:{:02}", level, x, y);
  cell.LevelId = level;
  cell.X = x;
  cell.Y = y;
  cell.WalkableWithoutDoors = walkable;
  cell.Solid = !walkable;
  return cell;
}

// A window whose row 40 is blocked from column 63 westward, but for `open_column`.
VuldoNormalizedMapPackage WindowPackage(std::int32_t block_x, std::int32_t block_y,
                                        std::int32_t open_column) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = Runtime::BuildMapId(kLocation, block_x, block_y);
  const std::string level = package.Identity.MapId + ":L000";
  package.Levels.push_back({.LevelId = level, .Width = 128, .Height = 128, .IsStartingLevel = true});
  // Row 40 gets cells 50 to 63 and no others. Passing a column outside that range would leave the
  // whole row blocked.
  for (std::int32_t x = 50; x <= 63; ++x) package.TileGrid.push_back(Cell(level, x, 40, x == open_column));
  return package;
}

TEST(WildernessSettlementExit, ArrivesOnTheFirstWalkableCellOutwardOfTheGate) {
  const auto plan = Runtime::ProjectSettlementExitSourceState("W", 0, 40, 1, 40, {200, 5184});
  // (8092, 5184) is cell (63, 40).
  const auto direct = Runtime::ResolveSettlementExitArrival(WindowPackage(30, 31, 63), plan);
  // The planned cell is walkable itself, so the planned point comes back unchanged.
  EXPECT_EQ(direct.ArrivalX, 63);
  EXPECT_EQ(direct.ArrivalPoint, plan.ArrivalPoint);

  // The search goes outward from the gate, here west, from column 63 to 59. The point moves by
  // whole cells, 4 * 128 = 512 units, and so keeps its place within the cell.
  const auto fourth = Runtime::ResolveSettlementExitArrival(WindowPackage(30, 31, 59), plan);
  EXPECT_EQ(fourth.ArrivalX, 59);
  EXPECT_EQ(fourth.ArrivalY, 40);
  EXPECT_THAT(fourth.ArrivalCellId, ::testing::EndsWith(":cell:59:40"));
  EXPECT_EQ(fourth.ArrivalPoint, (VuldoMapPositionV01{8092 - 512, 5184}));
  EXPECT_EQ(fourth.BoundarySide, "W");

  // Column 54 is walkable but nine cells out, which is further than the search goes.
  EXPECT_VULDO_ERROR(Runtime::ResolveSettlementExitArrival(WindowPackage(30, 31, 54), plan),
                     ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_EXIT_ARRIVAL_NOT_WALKABLE");
  // The plan names window (30, 31), so a package of (31, 31) is refused even though its cell (63,
  // 40) is open.
  EXPECT_VULDO_ERROR(Runtime::ResolveSettlementExitArrival(WindowPackage(31, 31, 63), plan),
                     ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_EXIT_WINDOW_IDENTITY_MISMATCH");
}

// A 10 x 8 town with a gate on its west wall at (0, 4) and one walkable cell beside it.
VuldoNormalizedMapPackage Town() {
  // The gate and the plain wall stand one above the other and each has an open side at column 1,
  // so the cases below can change one condition at a time.
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-LOCATION-P08-S05";
  package.Identity.MapFamily = "SETTLEMENT_TOWN";
  package.Levels.push_back({.LevelId = "T:L000", .Width = 10, .Height = 8, .IsStartingLevel = true});
  package.SurfaceBindings.push_back(
      {.SurfaceBindingId = "gate", .LevelId = "T:L000", .SourceAssetId = "T_DRGT.IMG"});
  package.SurfaceBindings.push_back(
      {.SurfaceBindingId = "wall", .LevelId = "T:L000", .SourceAssetId = "WALL.IMG"});
  package.WallDescriptors.push_back({.LevelId = "T:L000", .X = 0, .Y = 4, .SurfaceBindingId = "gate"});
  package.WallDescriptors.push_back({.LevelId = "T:L000", .X = 0, .Y = 5, .SurfaceBindingId = "wall"});
  package.TileGrid.push_back(Cell("T:L000", 1, 4, true));
  package.TileGrid.push_back(Cell("T:L000", 1, 5, false));
  return package;
}

TEST(WildernessSettlementExit, PlansOnlyFromABoundGateOfASettlement) {
  const auto town = Town();
  // (200, 576) is cell (1, 4), right beside the gate. X becomes 200 - 300 + 8192 = 8092; Y is not
  // pushed, but 576 lies below 4096, so it wraps to 8768 and the block row is 30.
  const auto plan = Runtime::PlanSettlementExit(town, "T:L000", 0, 4, {200, 576});
  EXPECT_EQ(plan.BoundarySide, "W");
  EXPECT_EQ(plan.WindowBlockX, 30);
  EXPECT_EQ(plan.WindowBlockY, 30);
  EXPECT_EQ(plan.ArrivalPoint, (VuldoMapPositionV01{8092, 8768}));

  // Corners lie on two edges, and the order north, east, south, west settles them: (0, 0) is north
  // rather than west, (9, 7) east rather than south, (0, 7) south rather than west.
  const std::tuple<std::int32_t, std::int32_t, std::string_view> sides[] = {
      {0, 0, "N"}, {9, 0, "N"}, {9, 7, "E"}, {0, 7, "S"}, {0, 3, "W"}};
  for (const auto& [x, y, side] : sides) EXPECT_EQ(Runtime::ResolveBoundarySide(town, "T:L000", x, y), side);
  EXPECT_VULDO_ERROR(Runtime::ResolveBoundarySide(town, "T:L000", 4, 4), ErrorKind::InvalidData,
                     "WILDERNESS_GATE_SOURCE_NOT_ON_MAP_BOUNDARY");

  // The wall at (0, 5) does have a surface binding, but its asset is WALL.IMG, which is no gate.
  EXPECT_VULDO_ERROR(Runtime::PlanSettlementExit(town, "T:L000", 0, 5, {200, 576}), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_SOURCE_GATE_NOT_BOUND");
  // The player's cell comes from the position: 700 / 128 is row 5, whose cell is present but
  // blocked, while 300 / 128 is column 2, which has no cell at all. The two failures carry
  // different codes.
  EXPECT_VULDO_ERROR(Runtime::PlanSettlementExit(town, "T:L000", 0, 4, {200, 700}), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_SOURCE_PLAYER_CELL_NOT_WALKABLE");
  EXPECT_VULDO_ERROR(Runtime::PlanSettlementExit(town, "T:L000", 0, 4, {300, 576}), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_SOURCE_PLAYER_CELL_NOT_FOUND");
  // Just the family changes, so the gate and the player's cell would still pass.
  auto dungeon = town;
  dungeon.Identity.MapFamily = "DUNGEON";
  EXPECT_VULDO_ERROR(Runtime::PlanSettlementExit(dungeon, "T:L000", 0, 4, {200, 576}), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_EXIT_SOURCE_FAMILY_INVALID");
}

}  // namespace
}  // namespace vuldo
