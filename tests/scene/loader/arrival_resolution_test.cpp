/*
 * Checks how the loader decides where the player arrives, given a map package, a request and the
 * saved world state. Package builds a small two-level map and VisitedWorld a world with one saved
 * visit; the tests hand these to ResolveRegistered or ResolveBootstrap and compare the resulting
 * arrival or the error code. Positions use 128 units to a cell, so whole division of a coordinate
 * by 128 gives its column or row. The tests share constant ids and no mutable state, so their
 * order does not matter.
 */
#include "scene/loader/arrival_resolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/ids.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Arrival = VuldoLoaderArrivalRuntimeV01;

constexpr std::string_view MapId = "VULDO-MAP-LOCATION-P00-S32";
// Level ids extend the map id, and cell ids are built from level ids, so a cell id carries its
// level with it. The mismatch tests below rely on that.
const std::string L0 = std::string(MapId) + ":L000";
const std::string L1 = std::string(MapId) + ":L001";

// Goes through the importer's own id function, so the expected ids keep its format if that format
// changes.
std::string CellId(const std::string& level, int x, int y) {
  return VuldoNormalizedMapImporterV02::CellIdInLevel(level, x, y);
}

// Two levels of 4 x 3 cells; L000 is the starting level. On L000 only (2, 0), (3, 0) and (3, 2) are walkable;
// the solid cell (2, 1) holds a transition, and (2, 0) is its one walkable neighbour. Every cell of L001 is
// walkable. Each level has one player start.
VuldoNormalizedMapPackage Package() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = std::string(MapId);
  package.Levels = {{.LevelId = L0, .IsStartingLevel = true}, {.LevelId = L1}};
  for (const std::string& level : {L0, L1}) {
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        VuldoNormalizedCell cell;
        cell.CellId = CellId(level, x, y);
        cell.LevelId = level;
        cell.X = x;
        cell.Y = y;
        // On L000, x == 3 with y != 1 opens (3, 0) and (3, 2), and the second clause opens (2, 0).
        // The level test comes first, so on L001 the whole expression is false and no cell is
        // solid.
        cell.Solid = level == L0 && !((x == 3 && y != 1) || (x == 2 && y == 0));
        cell.WalkableWithoutDoors = !cell.Solid;
        package.TileGrid.push_back(cell);
      }
    }
  }
  package.EntrancesAndExits = {{.TransitionId = "t", .LevelId = L0, .X = 2, .Y = 1}};
  package.PlayerStartAnchors = {{.AnchorId = "start0", .LevelId = L0}, {.AnchorId = "start1", .LevelId = L1}};
  return package;
}

// Builds a world whose one saved map is filed under its own MapId. The position and the arrival id
// are independent inputs, so a test can make them disagree and see which one the resolver follows.
VuldoWorldRuntimeStateV01 VisitedWorld(std::string level, VuldoMapPositionV01 position, std::string arrival) {
  VuldoWorldRuntimeStateV01 world;
  VuldoPersistentMapStateV01 state;
  state.MapId = std::string(MapId);
  state.LastLevelId = std::move(level);
  state.PlayerPosition = position;
  state.LastArrivalAnchorId = std::move(arrival);
  world.Maps[state.MapId] = state;
  return world;
}

// The world is empty and no restore is asked for, so the result comes from the package alone.
TEST(LoaderArrival, ARegisteredMapArrivesAtTheStartOfTheStartingLevel) {
  const VuldoWorldRuntimeStateV01 world;
  const VuldoLoaderArrivalV01 arrival = Arrival::ResolveRegistered(Package(), {.MapId = MapId}, world);
  // The parentheses around the braced value are needed: without them the preprocessor would split
  // the macro arguments at the commas inside the braces.
  EXPECT_EQ(arrival, (VuldoLoaderArrivalV01{.LevelId = L0, .ArrivalId = "start0"}));

  const VuldoLoaderArrivalV01 other =
      Arrival::ResolveRegistered(Package(), {.MapId = MapId, .RequestedLevelId = L1}, world);
  // A requested level takes the place of the starting level, and the start anchor is then looked
  // up on that level, hence start1 rather than start0.
  EXPECT_EQ(other, (VuldoLoaderArrivalV01{.LevelId = L1, .ArrivalId = "start1"}));
}

// Neither the level nor the start is picked by position in the list: none and several are both
// refused, with the same code for each pair.
TEST(LoaderArrival, ARegisteredMapNeedsOneStartingLevelAndOneStart) {
  const VuldoWorldRuntimeStateV01 world;
  VuldoNormalizedMapPackage none = Package();
  none.Levels[0].IsStartingLevel = false;
  EXPECT_VULDO_ERROR(Arrival::ResolveRegistered(none, {.MapId = MapId}, world), ErrorKind::InvalidOperation,
                     "MAP_LOAD_STARTING_LEVEL_INVALID");
  VuldoNormalizedMapPackage two = Package();
  two.Levels[1].IsStartingLevel = true;
  EXPECT_VULDO_ERROR(Arrival::ResolveRegistered(two, {.MapId = MapId}, world), ErrorKind::InvalidOperation,
                     "MAP_LOAD_STARTING_LEVEL_INVALID");

  VuldoNormalizedMapPackage starts = Package();
  // L000 now has two starts, start0 and start0b, while L001 still has one; the ambiguity counts on
  // the level being entered.
  starts.PlayerStartAnchors.push_back({.AnchorId = "start0b", .LevelId = L0});
  EXPECT_VULDO_ERROR(Arrival::ResolveRegistered(starts, {.MapId = MapId}, world), ErrorKind::InvalidOperation,
                     "REGISTERED_MAP_ARRIVAL_REQUIRED");
  starts.PlayerStartAnchors.clear();
  EXPECT_VULDO_ERROR(Arrival::ResolveRegistered(starts, {.MapId = MapId}, world), ErrorKind::InvalidOperation,
                     "REGISTERED_MAP_ARRIVAL_REQUIRED");
}

TEST(LoaderArrival, ARestoredVisitArrivesOnItsSavedPositionAndIgnoresTheRequestedArrival) {
  // (3 x 128 + 10, 2 x 128 + 100) lies in cell (3, 2).
  const VuldoWorldRuntimeStateV01 world = VisitedWorld(L0, {394, 356}, "start0");
  const VuldoLoaderArrivalV01 arrival = Arrival::ResolveRegistered(
      Package(),
      {.MapId = MapId, .RequestedLevelId = L1, .RequestedArrivalId = "start1", .RestoreExistingState = true},
      world);
  // The request names L001 and start1, yet the saved level wins. The arrival id is the cell under
  // the saved position, not the saved id start0, and the exact point is kept instead of the cell
  // centre.
  EXPECT_EQ(arrival, (VuldoLoaderArrivalV01{.LevelId = L0,
                                            .ArrivalId = CellId(L0, 3, 2),
                                            .ExplicitPoint = VuldoMapPositionV01{394, 356},
                                            .Saved = true}));

  // Placing at the arrival leaves the saved position aside.
  const VuldoLoaderArrivalV01 placed = Arrival::ResolveRegistered(Package(),
                                                                  {.MapId = MapId,
                                                                   .RequestedArrivalId = "start0",
                                                                   .RestoreExistingState = true,
                                                                   .PlacePlayerAtArrival = true},
                                                                  world);
  // Saved is unset and there is no explicit point, although a restore was requested too. L000 is
  // both the starting level and the saved one here, so the expected level holds by either route.
  EXPECT_EQ(placed, (VuldoLoaderArrivalV01{.LevelId = L0, .ArrivalId = "start0"}));
}

// A player put down beside a transition must not trigger it at once, so the result names the
// transition's own cell as suppressed, not the neighbour where the player stands.
TEST(LoaderArrival, ACellArrivalOnATransitionHoldsThatTransitionBack) {
  const VuldoWorldRuntimeStateV01 world;
  const std::string transition_cell = CellId(L0, 2, 1);
  const VuldoLoaderArrivalV01 arrival = Arrival::ResolveRegistered(
      Package(), {.MapId = MapId, .RequestedArrivalId = transition_cell, .PlacePlayerAtArrival = true},
      world);
  // The solid cell's one walkable neighbour is (2, 0), whose centre is (2 x 128 + 64, 64).
  EXPECT_EQ(arrival, (VuldoLoaderArrivalV01{.LevelId = L0,
                                            .ArrivalId = CellId(L0, 2, 0),
                                            .ExplicitPoint = VuldoMapPositionV01{320, 64},
                                            .SuppressTransitionCellId = transition_cell}));

  // A suppression id supplied by the caller is kept over the derived one. Cell (3, 0) holds no
  // transition itself, which makes the two ids easy to tell apart.
  const std::string given = CellId(L0, 3, 0);
  const VuldoLoaderArrivalV01 kept = Arrival::ResolveRegistered(Package(),
                                                                {.MapId = MapId,
                                                                 .RequestedArrivalId = transition_cell,
                                                                 .SuppressTransitionCellId = given,
                                                                 .PlacePlayerAtArrival = true},
                                                                world);
  EXPECT_EQ(kept.SuppressTransitionCellId, given);

  // A cell without a transition holds nothing back.
  const VuldoLoaderArrivalV01 plain = Arrival::ResolveRegistered(
      Package(), {.MapId = MapId, .RequestedArrivalId = CellId(L0, 3, 2), .PlacePlayerAtArrival = true},
      world);
  EXPECT_EQ(plain.SuppressTransitionCellId, "");
}

// Both requests leave the level out, so L000 is resolved and ids from L001 do not belong to it.
// The same coordinates exist on L000, so it is the level part of the id that causes the refusal.
TEST(LoaderArrival, RefusesCellsOfAnotherMapOrLevel) {
  const VuldoWorldRuntimeStateV01 world;
  EXPECT_VULDO_ERROR(
      Arrival::ResolveRegistered(
          Package(), {.MapId = MapId, .RequestedArrivalId = CellId(L1, 3, 2), .PlacePlayerAtArrival = true},
          world),
      ErrorKind::InvalidOperation, "REGISTERED_MAP_TRANSITION_DESTINATION_MISMATCH");
  // The suppression id is checked even though this request names no arrival cell and does not
  // place the player.
  EXPECT_VULDO_ERROR(Arrival::ResolveRegistered(
                         Package(), {.MapId = MapId, .SuppressTransitionCellId = CellId(L1, 0, 0)}, world),
                     ErrorKind::InvalidOperation, "REGISTERED_MAP_TRANSITION_SUPPRESSION_IDENTITY_MISMATCH");
}

// The two flags passed to ResolveBootstrap are restoring saved state and placing the player at the
// arrival, in that order. With nothing saved, asking for a restore is no error and falls back to
// the starting level's start.
TEST(LoaderArrival, TheStartingDungeonRestoresItsSavedArrivalOrStartsFresh) {
  const VuldoWorldRuntimeStateV01 fresh;
  EXPECT_EQ(Arrival::ResolveBootstrap(Package(), fresh, true, true, std::nullopt),
            (VuldoLoaderArrivalV01{.LevelId = L0, .ArrivalId = "start0"}));

  const VuldoWorldRuntimeStateV01 visited = VisitedWorld(L1, {100, 100}, "start1");
  // For a saved anchor arrival the anchor id is returned without an explicit point, so the saved
  // position (100, 100) does not appear in the result.
  EXPECT_EQ(Arrival::ResolveBootstrap(Package(), visited, true, false, std::nullopt),
            (VuldoLoaderArrivalV01{.LevelId = L1, .ArrivalId = "start1", .Saved = true}));

  // A saved cell arrival restored without placing stands on the saved position.
  const VuldoWorldRuntimeStateV01 cell = VisitedWorld(L1, {394, 100}, CellId(L1, 1, 1));
  // The saved id names cell (1, 1), but the position decides: 394 / 128 gives column 3 and 100 /
  // 128 gives row 0, so the id becomes (3, 0).
  EXPECT_EQ(Arrival::ResolveBootstrap(Package(), cell, true, false, std::nullopt),
            (VuldoLoaderArrivalV01{.LevelId = L1,
                                   .ArrivalId = CellId(L1, 3, 0),
                                   .ExplicitPoint = VuldoMapPositionV01{394, 100},
                                   .Saved = true}));
}

TEST(LoaderArrival, AnExplicitStartingDungeonPointNeedsAFreshPlacement) {
  const VuldoWorldRuntimeStateV01 world;
  EXPECT_EQ(
      Arrival::ResolveBootstrap(Package(), world, false, true, VuldoMapPositionV01{394, 356}),
      (VuldoLoaderArrivalV01{
          .LevelId = L0, .ArrivalId = CellId(L0, 3, 2), .ExplicitPoint = VuldoMapPositionV01{394, 356}}));
  // The world holds no saved visit, so this refusal and the next come from the flags alone: first
  // restoring is on, then placing is off.
  EXPECT_VULDO_ERROR(Arrival::ResolveBootstrap(Package(), world, true, true, VuldoMapPositionV01{394, 356}),
                     ErrorKind::InvalidOperation, "BOOTSTRAP_EXPLICIT_ARRIVAL_REQUIRES_FRESH_PLACEMENT");
  EXPECT_VULDO_ERROR(Arrival::ResolveBootstrap(Package(), world, false, false, VuldoMapPositionV01{394, 356}),
                     ErrorKind::InvalidOperation, "BOOTSTRAP_EXPLICIT_ARRIVAL_REQUIRES_FRESH_PLACEMENT");
  // The flags are valid here, so the cell lookup is reached. 9000 / 128 gives column 70, far
  // beyond the four columns, and the point is refused rather than moved to the nearest cell.
  EXPECT_VULDO_ERROR(Arrival::ResolveBootstrap(Package(), world, false, true, VuldoMapPositionV01{9000, 10}),
                     ErrorKind::InvalidOperation, "MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND");
}

}  // namespace
}  // namespace vuldo::testing
