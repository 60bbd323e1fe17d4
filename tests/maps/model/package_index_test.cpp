/*
 * Exercises the lookup index that a map package builds over its own lists when Index is called.
 * Grid supplies a two-level package and the tests add walls, doors, anchors and edges before
 * asking for the index. Lookups by place or id return pointers into the package and null when
 * nothing matches. Duplicate ids are reported through flags, but two cells at the same place make
 * the build itself fail.
 */
#include "maps/model/package_index.h"

#include <gtest/gtest.h>

#include <thread>

#include "maps/model/ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Ids = VuldoNormalizedMapImporterV02;

// Cells are appended level by level, then row by row, so a cell sits at level * width * height + y
// * width + x. The tests rely on this: with width 2, TileGrid[1] is column 1 of row 0 on level 0,
// and the last element is the far corner of level 1.
VuldoNormalizedMapPackage Grid(std::int32_t width, std::int32_t height) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "M";
  for (std::int32_t level = 0; level < 2; ++level) {
    const std::string level_id = Ids::LevelId("M", level);
    package.Levels.push_back({level_id, level, width, height, level == 0, ""});
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        VuldoNormalizedCell cell;
        cell.CellId = Ids::CellIdInLevel(level_id, x, y);
        cell.LevelId = level_id;
        cell.X = x;
        cell.Y = y;
        package.TileGrid.push_back(cell);
      }
    }
  }
  return package;
}

TEST(PackageIndex, FindsCellsByPlaceAndRecordsById) {
  // A width of 101 makes column 100 exist, whose id has three digits where the others have two.
  auto package = Grid(101, 3);
  VuldoNormalizedSurfaceDescriptor wall;
  wall.SurfaceId = "M:L001:surface:wall:100:02";
  wall.LevelId = "M:L001";
  wall.X = 100;
  wall.Y = 2;
  wall.Role = "WALL";
  // Shares the cell with the plain wall and is listed ahead of it, so WallAt has to choose by role
  // and cannot simply take the first descriptor at that place.
  auto upper = wall;
  upper.SurfaceId = "M:L001:surface:upper-wall:100:02";
  upper.Role = "UPPER_WALL";
  package.WallDescriptors = {upper, wall};
  VuldoNormalizedDoor door;
  door.DoorId = "M:L000:door:05:01";
  package.DoorDescriptors = {door};
  VuldoNormalizedAnchor trigger;
  trigger.AnchorId = "M:L001:anchor:trigger:01:01:00";
  package.TriggerAnchors = {trigger};

  const auto& index = package.Index();
  const auto* cell = index.CellAt("M:L001", 100, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->CellId, "M:L001:cell:100:02");
  EXPECT_EQ(index.FindCell("M:L000:cell:99:00")->X, 99);
  // Column 101 is one past the last. Columns outside the level and an unknown level both give
  // null, not an error.
  EXPECT_EQ(index.CellAt("M:L001", 101, 0), nullptr);
  EXPECT_EQ(index.CellAt("M:L001", -1, 0), nullptr);
  EXPECT_EQ(index.CellAt("M:L009", 0, 0), nullptr);
  EXPECT_EQ(index.WallAt("M:L001", 100, 2)->SurfaceId, wall.SurfaceId);
  EXPECT_EQ(index.WallAt("M:L000", 100, 2), nullptr);
  EXPECT_EQ(index.ScanLimit("M:L000"), 101);
  // The results point at the package's own elements, so they stay valid only as long as those
  // vectors are neither resized nor destroyed.
  EXPECT_EQ(index.FindDoor(door.DoorId), &package.DoorDescriptors[0]);
  EXPECT_EQ(index.FindAnchor(trigger.AnchorId), &package.TriggerAnchors[0]);
  EXPECT_EQ(index.FindLevel("M:L001")->LevelIndex, 1);
  EXPECT_EQ(index.FindTransition("none"), nullptr);
}

TEST(PackageIndex, IsBuiltOnceForAllThreadsAndACopyGetsItsOwn) {
  const auto package = Grid(4, 4);
  const VuldoNormalizedMapPackageIndex* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes its own array element, so no lock is needed, and all are joined before the
  // results are read. The first Index calls may overlap, yet all four must see one object.
  for (auto& slot : seen) threads.emplace_back([&] { slot = &package.Index(); });
  for (auto& thread : threads) thread.join();
  for (const auto* index : seen) EXPECT_EQ(index, seen[0]);

  auto copy = package;
  EXPECT_EQ(copy, package);
  // Equality ignores the serial: the copy is equal to its source and still has a serial of its
  // own.
  EXPECT_NE(copy.Serial(), package.Serial());
  // Removes column 3, row 3 of level 1, the last cell Grid added. This happens before the copy's
  // first Index call, so the copy's index is built without that cell while the original still
  // finds it.
  copy.TileGrid.pop_back();
  EXPECT_NE(&copy.Index(), &package.Index());
  EXPECT_EQ(copy.Index().CellAt("M:L001", 3, 3), nullptr);
  EXPECT_NE(package.Index().CellAt("M:L001", 3, 3), nullptr);
}

TEST(PackageIndex, ChecksIdsAndCountsTheEdgesBetweenCells) {
  const auto edge = [](std::string from, std::string to) {
    VuldoNormalizedTopologyEdge made;
    made.FromCellId = std::move(from);
    made.ToCellId = std::move(to);
    return made;
  };
  auto package = Grid(3, 1);
  package.TopologyGraph.Edges = {
      edge("M:L000:cell:00:00", "M:L000:cell:01:00"), edge("M:L000:cell:01:00", "M:L000:cell:02:00"),
      edge("M:L001:cell:00:00", "M:L001:cell:01:00"), edge("M:L000:cell:02:00", "M:L001:cell:02:00"),
      edge("M:L000:cell:02:00", "M:L000:cell:09:00"), edge("gone", "M:L001:cell:01:00")};
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "M:L000:surface:floor:00:00";
  package.FloorDescriptors = {floor};
  VuldoNormalizedDoor door;
  door.DoorId = "M:L000:door:00:00";
  package.DoorDescriptors = {door};

  const struct {
    std::string Change;
    VuldoNormalizedMapPackage Package;
    // Tracked apart from StableIdsUnique: a repeated cell id clears this flag alone, and an id
    // shared between floors, walls, doors or transitions clears just the other.
    bool CellIdsUnique;
    bool StableIdsUnique;
  } cases[] = {
      {"none", package, true, true},
      {"a cell's id taken by another cell",
       [&] {
         auto p = package;
         // Only the id is duplicated. The cell keeps its own coordinates, so the index can still
         // be built and the flag can be read.
         p.TileGrid[2].CellId = p.TileGrid[0].CellId;
         return p;
       }(),
       false, true},
      {"a door's id taken by a floor",
       [&] {
         auto p = package;
         p.DoorDescriptors[0].DoorId = floor.SurfaceId;
         return p;
       }(),
       true, false},
      {"a wall's id taken by a level transition",
       [&] {
         auto p = package;
         p.WallDescriptors = {floor};
         // The wall starts as a copy of the floor and needs a new id first; otherwise it would
         // already clash with the floor and the transition would prove nothing.
         p.WallDescriptors[0].SurfaceId = "M:L000:surface:wall:01:00";
         p.EntrancesAndExits.push_back({});
         p.EntrancesAndExits.back().TransitionId = p.WallDescriptors[0].SurfaceId;
         return p;
       }(),
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Change);
    EXPECT_EQ(c.Package.Index().CellIdsUnique(), c.CellIdsUnique);
    EXPECT_EQ(c.Package.Index().StableIdsUnique(), c.StableIdsUnique);
  }
  // Edges to a cell the package lacks count nowhere; one between two levels counts for the package only.
  EXPECT_EQ(package.Index().TopologyEdgesBetweenCells(), 4);
  // Of the six edges two lead to or from missing cells, which leaves 4. Level 0 has 2 and level 1
  // has 1; the edge from one level to the other makes up the difference.
  EXPECT_EQ(package.Index().TopologyEdgesBetweenCells("M:L000"), 2);
  EXPECT_EQ(package.Index().TopologyEdgesBetweenCells("M:L001"), 1);
  EXPECT_EQ(package.Index().TopologyEdgesBetweenCells("M:L009"), 0);
}

TEST(PackageIndex, RefusesTwoCellsAtOnePlace) {
  auto package = Grid(2, 2);
  package.TileGrid.push_back(package.TileGrid[1]);
  // The error comes from Index itself, not from adding the cell, and it names the id of the
  // repeated cell.
  EXPECT_VULDO_ERROR(package.Index(), ErrorKind::InvalidData, "MAP_PACKAGE_DUPLICATE_CELL:M:L000:cell:01:00");
}

}  // namespace
}  // namespace vuldo
