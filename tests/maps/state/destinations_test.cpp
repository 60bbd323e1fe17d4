/*
 * Checks how the text ids of map transitions are split into parts, how a nominal cell becomes the
 * cell where the player arrives, and when an incoming heading must be kept. For cells the data
 * runs through two steps: ParseCell turns the id into coordinates and a centre point, and
 * ResolveArrival looks that result up in a package. Level builds small grids for this, so a test
 * controls which cells are open. The tests share no state.
 */
#include "maps/state/destinations.h"

#include <gtest/gtest.h>

#include "maps/model/ids.h"
#include "maps/model/package.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Destinations = VuldoMapTransitionDestinationRuntimeV01;
namespace Facing = VuldoRandomDungeonArrivalFacingRuntimeV01;
namespace Ids = VuldoNormalizedMapImporterV02;

TEST(MapDestinations, ParsesMapArrivalsAndRuntimeReturns) {
  // An arrival keeps the whole id as its anchor id, while a runtime return keeps just the text
  // after the marker.
  EXPECT_EQ(Destinations::ParseMapArrival("M:arrival:X"),
            (VuldoMapArrivalDestinationV01{"M", "M:arrival:X"}));
  EXPECT_EQ(Destinations::ParseRuntimeReturn("P:runtime-return:I"),
            (VuldoMapRuntimeReturnDestinationV01{"P", "I"}));

  struct Case {
    std::string id;
    bool arrival;
    std::string code;
  };
  // An empty or blank id is reported as missing, not as badly formed. A lost part or a repeated
  // marker is a format error, but a part made of blanks gets the separate canonical id code.
  const Case cases[] = {
      {"", true, "TRANSITION_DESTINATION_ID_REQUIRED"},
      {"  ", false, "TRANSITION_DESTINATION_ID_REQUIRED"},
      {"M:arrival:", true, "TRANSITION_MAP_ARRIVAL_DESTINATION_FORMAT_INVALID"},
      {":arrival:X", true, "TRANSITION_MAP_ARRIVAL_DESTINATION_FORMAT_INVALID"},
      {"M:arrival:X:arrival:Y", true, "TRANSITION_MAP_ARRIVAL_DESTINATION_FORMAT_INVALID"},
      {"P:runtime-return:", false, "TRANSITION_RUNTIME_RETURN_DESTINATION_FORMAT_INVALID"},
      {"P:runtime-return:I:runtime-return:J", false, "TRANSITION_RUNTIME_RETURN_DESTINATION_FORMAT_INVALID"},
      {"P:runtime-return: ", false, "TRANSITION_RUNTIME_RETURN_DESTINATION_CANONICAL_ID_REQUIRED"},
      {" :runtime-return:I", false, "TRANSITION_RUNTIME_RETURN_DESTINATION_CANONICAL_ID_REQUIRED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.arrival) {
      EXPECT_VULDO_ERROR(Destinations::ParseMapArrival(c.id), ErrorKind::InvalidOperation, c.code);
    } else {
      EXPECT_VULDO_ERROR(Destinations::ParseRuntimeReturn(c.id), ErrorKind::InvalidOperation, c.code);
    }
  }
}

TEST(MapDestinations, ParsesOnlyCanonicalCellIds) {
  const auto cell = Destinations::ParseCell("M:L000:cell:05:07");
  // Cells are 128 units wide, so the centre is 5 * 128 + 64 = 704 and 7 * 128 + 64 = 960. The same
  // sum sets the upper bound tested below: 16777216 * 128 is 2^31, one more than a signed 32-bit
  // value holds.
  EXPECT_EQ(cell, (VuldoMapCellDestinationV01{"M", "M:L000", "M:L000:cell:05:07", 5, 7, {704, 960}}));
  EXPECT_EQ(Destinations::ParseCell("M:L000:cell:100:07").CellX, 100);
  // A map id may itself hold ":L"; the level marker is the last one before the cell marker.
  EXPECT_EQ(Destinations::ParseCell("A:LB:L002:cell:00:01").MapId, "A:LB");

  // Texts such as 5, +05 and 005 still denote a number but are not its spelling with at least two
  // digits, so they fail as non-canonical; otherwise one cell could have several ids. Text that
  // yields no valid pair of coordinates, and an id that lacks a marker or the map id, have codes
  // of their own.
  const std::pair<std::string, std::string> refused[] = {
      {"M:L000:cell:5:07", "TRANSITION_CELL_DESTINATION_CANONICAL_ID_REQUIRED"},
      {"M:L000:cell:+05:07", "TRANSITION_CELL_DESTINATION_CANONICAL_ID_REQUIRED"},
      {"M:L000:cell:05: 07", "TRANSITION_CELL_DESTINATION_CANONICAL_ID_REQUIRED"},
      {"M:L000:cell:005:07", "TRANSITION_CELL_DESTINATION_CANONICAL_ID_REQUIRED"},
      {"M:L000:cell:05:07:01", "TRANSITION_CELL_DESTINATION_COORDINATES_INVALID"},
      {"M:L000:cell:-1:07", "TRANSITION_CELL_DESTINATION_COORDINATES_INVALID"},
      {"M:L000:cell:x:07", "TRANSITION_CELL_DESTINATION_COORDINATES_INVALID"},
      {"M:cell:05:07", "TRANSITION_CELL_DESTINATION_FORMAT_INVALID"},
      {":cell:05:07", "TRANSITION_CELL_DESTINATION_FORMAT_INVALID"},
      {":L000:cell:05:07", "TRANSITION_CELL_DESTINATION_FORMAT_INVALID"},
      {"M:L000:05:07", "TRANSITION_CELL_DESTINATION_FORMAT_INVALID"},
  };
  for (const auto& [id, code] : refused) {
    SCOPED_TRACE(id);
    EXPECT_VULDO_ERROR(Destinations::ParseCell(id), ErrorKind::InvalidOperation, code);
  }
  // Past the last cell centre that fits the units.
  EXPECT_VULDO_ERROR(Destinations::ParseCell("M:L000:cell:16777216:00"), ErrorKind::Overflow, ::testing::_);
}

// A level of 3 x 3 cells, all solid except those listed as open.
VuldoNormalizedMapPackage Level(std::initializer_list<std::pair<int, int>> open) {
  const std::string map_id = "M";
  const std::string level_id = Ids::LevelId(map_id, 0);
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = map_id;
  package.Levels.push_back({level_id, 0, 3, 3, true, ""});
  // x runs fastest, so cell (x, y) sits at index y * 3 + x. The arrival test relies on this when
  // it edits TileGrid[4], the centre: 1 * 3 + 1.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = Ids::CellIdInLevel(level_id, x, y);
      cell.LevelId = level_id;
      cell.X = x;
      cell.Y = y;
      cell.Solid = true;
      for (const auto& [ox, oy] : open) {
        if (ox == x && oy == y) {
          cell.Solid = false;
          cell.WalkableWithoutDoors = true;
        }
      }
      package.TileGrid.push_back(cell);
    }
  }
  return package;
}

TEST(MapDestinations, ResolvesTheArrivalCell) {
  const auto centre = Destinations::ParseCell("M:L000:cell:01:01");

  const auto open = Level({{1, 1}});
  EXPECT_EQ(
      Destinations::ResolveArrival(open, centre),
      (VuldoMapTransitionArrivalV01{
          "M:L000:cell:01:01", "M:L000:cell:01:01", 1, 1, {192, 192}, "NOMINAL_TRANSITION_CELL_WALKABLE"}));

  // A cell that can be walked when its door is open counts as walkable, although the call is told
  // nothing about the door.
  auto door_cell = Level({});
  door_cell.TileGrid[4].Solid = false;
  door_cell.TileGrid[4].WalkableWhenDoorOpen = true;
  EXPECT_EQ(Destinations::ResolveArrival(door_cell, centre).ArrivalCellId, "M:L000:cell:01:01");

  // The centre is solid, so the arrival moves to the one open cardinal neighbour, west at (0, 1).
  // The open cell (2, 2) touches the centre by a corner and does not compete.
  const auto west = Level({{0, 1}, {2, 2}});
  EXPECT_EQ(Destinations::ResolveArrival(west, centre),
            (VuldoMapTransitionArrivalV01{"M:L000:cell:01:01",
                                          "M:L000:cell:00:01",
                                          0,
                                          1,
                                          {64, 192},
                                          "SOURCE_TRIGGER_CELL_UNWALKABLE_UNIQUE_CARDINAL_APPROACH"}));

  // The number ending the code counts the open cardinal neighbours: 0 for a diagonal cell, 2 for
  // north and east together. A tie is refused, not settled by some preferred direction.
  EXPECT_VULDO_ERROR(Destinations::ResolveArrival(Level({{0, 0}}), centre), ErrorKind::InvalidOperation,
                     "TRANSITION_UNIQUE_WALKABLE_APPROACH_REQUIRED:M:L000:cell:01:01:0");
  EXPECT_VULDO_ERROR(Destinations::ResolveArrival(Level({{1, 0}, {2, 1}}), centre),
                     ErrorKind::InvalidOperation,
                     "TRANSITION_UNIQUE_WALKABLE_APPROACH_REQUIRED:M:L000:cell:01:01:2");
  EXPECT_VULDO_ERROR(Destinations::ResolveArrival(open, Destinations::ParseCell("N:L000:cell:01:01")),
                     ErrorKind::InvalidOperation, "TRANSITION_ARRIVAL_PACKAGE_IDENTITY_MISMATCH");
  EXPECT_VULDO_ERROR(Destinations::ResolveArrival(open, Destinations::ParseCell("M:L001:cell:01:01")),
                     ErrorKind::InvalidOperation, "TRANSITION_ARRIVAL_PACKAGE_IDENTITY_MISMATCH");
  // The grid's x ends at 2, so this id parses and matches the map and level, and fails when the
  // cell is looked up.
  EXPECT_VULDO_ERROR(Destinations::ResolveArrival(open, Destinations::ParseCell("M:L000:cell:03:01")),
                     ErrorKind::InvalidOperation, "TRANSITION_NOMINAL_CELL_NOT_FOUND");
}

TEST(MapDestinations, KeepsTheIncomingHeadingOnlyForWorldTravelIntoRandomDungeons) {
  const std::string anchor = "D:arrival:WORLD_TRAVEL";
  EXPECT_EQ(Facing::ResolveRequiredIncomingHeading("RANDOM_DUNGEON_INSTANCE", anchor, true, 0), 0);
  EXPECT_EQ(Facing::ResolveRequiredIncomingHeading("RANDOM_DUNGEON_INSTANCE", anchor, true, 511), 511);
  // The range is 0 to 511 inclusive. Values just outside it are refused, not wrapped around.
  for (const int heading : {512, -1}) {
    EXPECT_VULDO_ERROR(
        Facing::ResolveRequiredIncomingHeading("RANDOM_DUNGEON_INSTANCE", anchor, true, heading),
        ErrorKind::InvalidOperation, "RANDOM_DUNGEON_INCOMING_HEADING_OUTSIDE_SOURCE_DOMAIN");
  }
  // Each call changes one condition of the accepted case, which shows that all three are needed.
  EXPECT_FALSE(Facing::RequiresIncomingHeadingPreservation("RANDOM_DUNGEON_INSTANCE", anchor, false));
  EXPECT_FALSE(Facing::RequiresIncomingHeadingPreservation("FIXED_DUNGEON", anchor, true));
  EXPECT_FALSE(
      Facing::RequiresIncomingHeadingPreservation("RANDOM_DUNGEON_INSTANCE", "D:arrival:QUEST_ENTRY", true));
  // The heading 10 is in range, so the refusal comes from the anchor: asking for a heading where
  // the rule does not apply is an error.
  EXPECT_VULDO_ERROR(
      Facing::ResolveRequiredIncomingHeading("RANDOM_DUNGEON_INSTANCE", "D:arrival:QUEST_ENTRY", true, 10),
      ErrorKind::InvalidOperation, "RANDOM_DUNGEON_INCOMING_HEADING_POLICY_NOT_APPLICABLE");
}

}  // namespace
}  // namespace vuldo
