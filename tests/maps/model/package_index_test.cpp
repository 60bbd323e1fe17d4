#include "maps/model/package_index.h"

#include <gtest/gtest.h>

#include <thread>

#include "maps/model/ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Ids = VuldoNormalizedMapImporterV02;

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
  auto package = Grid(101, 3);
  VuldoNormalizedSurfaceDescriptor wall;
  wall.SurfaceId = "M:L001:surface:wall:100:02";
  wall.LevelId = "M:L001";
  wall.X = 100;
  wall.Y = 2;
  wall.Role = "WALL";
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
  EXPECT_EQ(index.CellAt("M:L001", 101, 0), nullptr);
  EXPECT_EQ(index.CellAt("M:L001", -1, 0), nullptr);
  EXPECT_EQ(index.CellAt("M:L009", 0, 0), nullptr);
  EXPECT_EQ(index.WallAt("M:L001", 100, 2)->SurfaceId, wall.SurfaceId);
  EXPECT_EQ(index.WallAt("M:L000", 100, 2), nullptr);
  EXPECT_EQ(index.ScanLimit("M:L000"), 101);
  EXPECT_EQ(index.FindDoor(door.DoorId), &package.DoorDescriptors[0]);
  EXPECT_EQ(index.FindAnchor(trigger.AnchorId), &package.TriggerAnchors[0]);
  EXPECT_EQ(index.FindLevel("M:L001")->LevelIndex, 1);
  EXPECT_EQ(index.FindTransition("none"), nullptr);
}

TEST(PackageIndex, IsBuiltOnceForAllThreadsAndACopyGetsItsOwn) {
  const auto package = Grid(4, 4);
  const VuldoNormalizedMapPackageIndex* seen[4] = {};
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&] { slot = &package.Index(); });
  for (auto& thread : threads) thread.join();
  for (const auto* index : seen) EXPECT_EQ(index, seen[0]);

  auto copy = package;
  EXPECT_EQ(copy, package);
  EXPECT_NE(copy.Serial(), package.Serial());
  copy.TileGrid.pop_back();
  EXPECT_NE(&copy.Index(), &package.Index());
  EXPECT_EQ(copy.Index().CellAt("M:L001", 3, 3), nullptr);
  EXPECT_NE(package.Index().CellAt("M:L001", 3, 3), nullptr);
}

TEST(PackageIndex, RefusesTwoCellsAtOnePlace) {
  auto package = Grid(2, 2);
  package.TileGrid.push_back(package.TileGrid[1]);
  EXPECT_VULDO_ERROR(package.Index(), ErrorKind::InvalidData, "MAP_PACKAGE_DUPLICATE_CELL:M:L000:cell:01:00");
}

}  // namespace
}  // namespace vuldo
