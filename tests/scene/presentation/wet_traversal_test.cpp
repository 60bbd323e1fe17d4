/*
 * Tests the component that tells water, lava, dry chasm and raised platform apart on a map and
 * offers ways to climb out of them. Configure turns one level of a map package into sorted cell
 * lists, and the queries read those lists, taking world positions or cell coordinates. Floors and
 * walls changed by magic are projected on top and stay until they are removed or reset, so the
 * order of calls within a test matters. Lists can also arrive through Restore or a copied node,
 * without Configure. Heights in the package are whole units, 128 to one unit of the scene.
 */
#include "scene/presentation/wet_traversal.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using engine::Vec3;
using Traversal = VuldoWetChasmTraversalRuntime;

// Level "L1", one row of cells a line, with the map root at (10, 1, 20):
//   y = 0:  ground    water      dry chasm   ground (two floors: 0, then 8 units)
//   y = 1:  passage   platform   lava        -
//   y = 2:  -         -          wall        -
// The water and lava lie at -25 units, the dry chasm at -80; the platform's blocks top out at 32 and 64.
// A second level holds a wet cell at another height, which the level filter leaves out.
class WetTraversalTest : public SceneTest {
 protected:
  // Raised builds on this too, so a wall descriptor shares the default level "L1".
  static VuldoNormalizedSurfaceDescriptor Floor(int x, int y, std::string kind, int elevation,
                                                std::optional<std::string> liquid = std::nullopt,
                                                std::string level = "L1") {
    VuldoNormalizedSurfaceDescriptor floor;
    floor.LevelId = std::move(level);
    floor.X = x;
    floor.Y = y;
    floor.Kind = std::move(kind);
    floor.FloorElevationVuldoUnits = elevation;
    floor.LiquidFamilyId = std::move(liquid);
    return floor;
  }
  // Offset plus size gives the top of the block. Both are optional so that a test can describe a
  // wall whose top is unknown, which then does not count as a platform.
  static VuldoNormalizedSurfaceDescriptor Raised(int x, int y, std::optional<int> offset,
                                                 std::optional<int> size) {
    VuldoNormalizedSurfaceDescriptor wall = Floor(x, y, "Raised", 0);
    wall.OriginalVerticalOffsetVuldoUnits = offset;
    wall.OriginalVerticalSizeVuldoUnits = size;
    return wall;
  }
  // Leaves WalkableWhenWet alone; cells that can only be swum through clear the two flags set here
  // and set that one.
  static VuldoNormalizedCell Walkable(int x, int y) {
    VuldoNormalizedCell cell;
    cell.LevelId = "L1";
    cell.X = x;
    cell.Y = y;
    cell.WalkableWithoutDoors = true;
    cell.WalkableWhenDoorOpen = true;
    return cell;
  }

  // The floors are listed out of row order on purpose, so that a missing sort shows up. Positions
  // in the list matter as well: the platform test replaces entry 6, the floor of (1, 1), so a
  // floor inserted before it would break that test.
  static VuldoNormalizedMapPackage Package() {
    VuldoNormalizedMapPackage package;
    package.FloorDescriptors = {
        Floor(3, 0, "Floor", 0), Floor(1, 0, "WetChasm", -25, "WATER"),
        Floor(0, 0, "Floor", 0), Floor(2, 0, "DryChasm", -80),
        Floor(3, 0, "Floor", 8), Floor(0, 1, "WetChasm", -25, "WATER"),
        Floor(1, 1, "Floor", 0), Floor(2, 1, "LavaChasm", -25, "LAVA"),
        Floor(2, 2, "Floor", 0), Floor(7, 7, "WetChasm", -50, "WATER", "L2"),
    };
    package.WallDescriptors = {Raised(1, 1, 0, 32), Raised(1, 1, 16, 48)};
    // Like the water cell it can be crossed only when wet, but its traversal class marks it as a
    // passage under a wall, which keeps it from offering an exit.
    VuldoNormalizedCell passage = Walkable(0, 1);
    passage.WalkableWithoutDoors = false;
    passage.WalkableWhenDoorOpen = false;
    passage.WalkableWhenWet = true;
    passage.VerticalTraversalClass = "SUBMERGED_PASSAGE_BELOW_DRY_WALL";
    VuldoNormalizedCell water = Walkable(1, 0);
    water.WalkableWithoutDoors = false;
    water.WalkableWhenDoorOpen = false;
    water.WalkableWhenWet = true;
    package.TileGrid = {Walkable(0, 0), water, Walkable(3, 0), passage};
    return package;
  }

  // The component goes on `root`, so queries have to use positions made by At. The final false
  // means that a level with neither chasm nor platform is an error.
  Traversal& Configured(const VuldoNormalizedMapPackage& package = Package()) {
    Traversal& traversal = root.AddComponent<Traversal>();
    traversal.Configure(package, profile, "L1", false);
    return traversal;
  }

  // The world position of map-local (x, height, z).
  Vec3 At(float x, float height, float z) const { return root.TransformPoint({x, height, z}); }

  // Kept away from the origin so that mixing up world and map-local positions gives wrong answers:
  // At(2, -0.3, 1) is (12, 0.7, 21) in the world. Cells are centred on whole numbers, so cell 2
  // spans 1.5 to 2.5.
  engine::Node& root = [this]() -> engine::Node& {
    engine::Node& node = scene.CreateNode("generated");
    node.SetPosition({10.0f, 1.0f, 20.0f});
    return node;
  }();
  VuldoMapPresentationProfileV01 profile;
};

TEST_F(WetTraversalTest, ConfigureTakesTheLevelsCellsSortedAndTheWaterHeight) {
  Traversal& t = Configured();
  using Cell = VuldoTraversalCellV01;
  // Sorted by y first and then by x. The wet cell of level L2 is missing, as it should be.
  EXPECT_EQ(t.State().ChasmCells, (std::vector<Cell>{{1, 0}, {2, 0}, {0, 1}, {2, 1}}));
  // Lava counts as wet, while the dry chasm at (2, 0) does not.
  EXPECT_EQ(t.State().WetCells, (std::vector<Cell>{{1, 0}, {0, 1}, {2, 1}}));
  EXPECT_EQ(t.State().LavaCells, (std::vector<Cell>{{2, 1}}));
  // Cells that can be crossed only when wet are included: (1, 0) and (0, 1).
  EXPECT_EQ(t.State().TraversableCells, (std::vector<Cell>{{0, 0}, {1, 0}, {3, 0}, {0, 1}}));
  EXPECT_EQ(t.SubmergedPassageCellCount(), 1u);
  EXPECT_EQ(t.State().RaisedSurfaceCells, (std::vector<Cell>{{1, 1}}));
  // Two blocks share the cell, with tops at 0 + 32 and 16 + 48 units. The higher one counts: 64 /
  // 128 = 0.5.
  EXPECT_EQ(t.State().RaisedSurfaceValues, (std::vector<float>{0.5f}));
  // Both floors of (3, 0) are kept, in package order.
  EXPECT_EQ(t.State().FloorElevationCells.size(), 9u);
  EXPECT_EQ(t.State().FloorElevationCells[3], (Cell{3, 0}));
  // Indices 3 and 4 are the two floors of (3, 0), at 0 and 8 / 128 = 0.0625. The sort must not
  // swap them, because the later one decides the height of a climb.
  EXPECT_EQ(t.State().FloorElevationValues[3], 0.0f);
  EXPECT_EQ(t.State().FloorElevationValues[4], 0.0625f);
  // Map-local: the root's height of 1 is not added.
  EXPECT_EQ(t.SurfaceY(), -25.0f / 128.0f);
  EXPECT_FALSE(t.GetUsesSourceWildernessWater());
  EXPECT_EQ(t.ClimbSpeed(), 0.390625f);
}

TEST_F(WetTraversalTest, TheWaterHeightComesFromTheLiquidSurfaceOrTheFloorOrTheProfile) {
  // A new node for each call, so that no height carries over from the call before.
  const auto surface_of = [&](std::vector<VuldoNormalizedSurfaceDescriptor> floors) {
    VuldoNormalizedMapPackage package;
    package.FloorDescriptors = std::move(floors);
    Traversal& t = scene.CreateNode("level").AddComponent<Traversal>();
    t.Configure(package, profile, "", true);
    return t.SurfaceY();
  };
  VuldoNormalizedSurfaceDescriptor surfaced = Floor(0, 0, "WetChasm", -80, "WATER");
  // The liquid surface takes precedence over the floor at -80, so this cell agrees with its
  // neighbour at -10 units: -10 / 128 = -0.078125.
  surfaced.LiquidSurfaceElevationVuldoUnits = -10;
  EXPECT_EQ(surface_of({Floor(0, 0, "WetChasm", -10, "WATER"), Floor(1, 0, "WetChasm", -10, "WATER")}),
            -0.078125f);
  EXPECT_EQ(surface_of({surfaced, Floor(1, 0, "WetChasm", -10, "WATER")}), -0.078125f);
  // A dry chasm gives no water height, so the profile's value stands in.
  EXPECT_EQ(surface_of({Floor(0, 0, "DryChasm", -80)}), profile.WetSurfaceY);

  VuldoNormalizedMapPackage two_heights;
  // A level has a single water height. Two liquid cells at -10 and -25 units are refused instead
  // of one being picked.
  two_heights.FloorDescriptors = {Floor(0, 0, "WetChasm", -10, "WATER"),
                                  Floor(1, 0, "WetChasm", -25, "WATER")};
  EXPECT_VULDO_ERROR(root.AddComponent<Traversal>().Configure(two_heights, profile, "", false),
                     ErrorKind::InvalidOperation, "WET_CHASM_MAP_HAS_MULTIPLE_SOURCE_VERTICAL_TARGETS");
}

TEST_F(WetTraversalTest, ALevelNeedsAChasmOrAPlatformUnlessMagicMayMakeThem) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapFamily = "WILDERNESS_COMPOSITION_BASE";
  package.WallDescriptors = {Raised(4, 4, 0, 32)};
  Traversal& t = root.AddComponent<Traversal>();
  t.Configure(package, profile, "", false);
  // A platform alone is enough to support a level without any chasm.
  EXPECT_EQ(t.RaisedSurfaceCellCount(), 1u);
  EXPECT_TRUE(t.GetUsesSourceWildernessWater());

  package.WallDescriptors = {Raised(4, 4, 0, std::nullopt)};
  // Without a size the block has no known top, so nothing is left to stand on and the level is
  // refused.
  EXPECT_VULDO_ERROR(t.Configure(package, profile, "", false), ErrorKind::InvalidOperation,
                     "Traversal support was attached without normalized chasm or raised descriptors.");
  EXPECT_NO_THROW(t.Configure(package, profile, "", true));
  // The platform of the first Configure is gone: configuring again replaces the earlier lists and
  // does not add to them.
  EXPECT_EQ(t.RaisedSurfaceCellCount(), 0u);

  // The climb speed comes from the profile, which only Configure hands over here.
  Traversal& unconfigured = scene.CreateNode("other").AddComponent<Traversal>();
  EXPECT_VULDO_ERROR(unconfigured.ClimbSpeed(), ErrorKind::InvalidOperation,
                     "Wet-chasm traversal requires the Vuldo presentation profile.");
}

TEST_F(WetTraversalTest, MagicFloorsOutrankProjectedChasmsWhichOutrankThePackage) {
  Traversal& t = Configured();
  // All three points lie at -0.3, below the water level of -25 / 128, about -0.195.
  const Vec3 lava = At(2.0f, -0.3f, 1.0f);
  const Vec3 ground = At(0.0f, -0.3f, 0.0f);
  const Vec3 water = At(1.0f, -0.3f, 0.0f);
  // Lava answers to the wet and chasm queries as well; only the dry chasm query turns it down.
  EXPECT_TRUE(t.IsLavaAt(lava));
  EXPECT_TRUE(t.IsWetAt(lava));
  EXPECT_TRUE(t.IsChasmAt(lava));
  EXPECT_FALSE(t.IsDryChasmAt(lava));
  EXPECT_TRUE(t.IsDryChasmAt(At(2.0f, -0.3f, 0.0f)));

  // A plain floor laid over the lava hides every trace of it from the queries.
  t.ProjectTypedFloor(2, 1, "Floor", 0.25f);
  EXPECT_FALSE(t.IsLavaAt(lava));
  EXPECT_FALSE(t.IsWetAt(lava));
  EXPECT_FALSE(t.IsChasmAt(lava));

  t.ProjectTypedFloor(0, 0, "WetChasm", -0.2f);
  EXPECT_TRUE(t.IsWetAt(ground));
  EXPECT_TRUE(t.IsChasmAt(ground));
  // The projected kind replaces the package's kind as a whole: the cell is still a chasm but no
  // longer wet.
  t.ProjectTypedFloor(1, 0, "DryChasm", -0.6f);
  EXPECT_TRUE(t.IsChasmAt(water));
  EXPECT_FALSE(t.IsWetAt(water));
  // A created floor outranks the projection until it is taken away.
  t.ProjectCreatedFloorSupport(1, 0, 0.0f);
  EXPECT_FALSE(t.IsChasmCell(1, 0));
  // An empty elevation withdraws the created floor, and the dry chasm projected beneath it shows
  // again. Removing that too brings back the package's water.
  t.ProjectCreatedFloorSupport(1, 0, std::nullopt);
  EXPECT_TRUE(t.IsChasmCell(1, 0));
  t.RemoveTypedFloorProjection(1, 0);
  EXPECT_TRUE(t.IsWetCell(1, 0));

  // Clears the typed floors as well, not just the created ones: the lava at (2, 1) was covered by
  // ProjectTypedFloor alone, and it is back.
  t.ResetCreatedFloorSupport();
  EXPECT_TRUE(t.IsLavaAt(lava));
  // Elevations that are not finite are refused, with a separate code for each kind of floor.
  EXPECT_VULDO_ERROR(t.ProjectTypedFloor(0, 0, "Floor", std::nanf("")), ErrorKind::InvalidOperation,
                     "TERRAIN_FLOOR_ELEVATION_INVALID");
  EXPECT_VULDO_ERROR(t.ProjectCreatedFloorSupport(0, 0, INFINITY), ErrorKind::InvalidOperation,
                     "CREATED_FLOOR_ELEVATION_INVALID");
}

TEST_F(WetTraversalTest, APlatformInWaterKeepsItsTopDryWithinItsTolerances) {
  // The floor under the platform becomes water while its blocks stay, so whether a point is wet
  // now depends on its height against the top at 0.5.
  VuldoNormalizedMapPackage package = Package();
  package.FloorDescriptors[6] = Floor(1, 1, "WetChasm", -25, "WATER");
  Traversal& t = Configured(package);
  const struct {
    float Height;
    bool Wet;
    bool OnPlatform;
  } cases[] = {
      {0.45f, true, true}, {0.46f, false, true}, {0.37f, true, false},
      {0.39f, true, true}, {0.61f, false, true}, {0.63f, false, false},
  };
  // The top turns dry somewhere between 0.04 and 0.05 below 0.5. Standing on the platform reaches
  // further, to between 0.11 and 0.13 either side of it, so a point at 0.45 is on the platform and
  // wet at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    EXPECT_EQ(t.IsWetAt(At(1.0f, c.Height, 1.0f)), c.Wet);
    EXPECT_EQ(t.IsOnRaisedPlatformAt(At(1.0f, c.Height, 1.0f)), c.OnPlatform);
  }
  // Only x and z choose the cell: 1.2 and 0.8 both round to 1. The answer is a world height, the
  // root's 1 plus 0.5.
  EXPECT_EQ(t.TryGetRaisedSurfaceWorldYAt(At(1.2f, 0.0f, 0.8f)), 1.5f);
  EXPECT_EQ(t.TryGetRaisedSurfaceWorldYAt(At(0.0f, 0.0f, 0.0f)), std::nullopt);
}

TEST_F(WetTraversalTest, AClimbOutOfWaterIsOfferedAtTheBankWithinGatheringDistance) {
  Traversal& t = Configured();
  const Vec3 west{-1.0f, 0.0f, 0.0f};
  // Gap = feet x - 0.5 toward the west edge of cell 1.
  const struct {
    float FeetX;
    bool Offered;
  } cases[] = {{0.75f, false}, {0.7f, true}, {0.52f, true}};
  // The gaps are 0.25, 0.2 and 0.02, so the reach ends between 0.2 and 0.25.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FeetX);
    const auto exit = t.TryGetDryExit(At(c.FeetX, -0.2f, 0.1f), west);
    ASSERT_EQ(exit.has_value(), c.Offered);
    if (!exit) continue;
    // Exactly west, even though the feet stand 0.1 off the middle of the cell.
    EXPECT_EQ(exit->Direction, west);
    // A world height: the bank's floor at 0 plus the root's 1.
    EXPECT_EQ(exit->TargetFeetHeight, 1.0f);
  }
  // East is the dry chasm; a planar direction shorter than 0.01 is none.
  EXPECT_EQ(t.TryGetDryExit(At(1.3f, -0.2f, 0.0f), {1.0f, 0.0f, 0.0f}), std::nullopt);
  EXPECT_EQ(t.TryGetDryExit(At(0.7f, -0.2f, 0.0f), {-0.009f, 1.0f, 0.0f}), std::nullopt);
  // South is the platform, topped at 0.5 above its floor.
  const auto onto_platform = t.TryGetDryExit(At(1.0f, -0.2f, 0.35f), {0.0f, 0.0f, 1.0f});
  // The feet are 0.15 from the south edge at z = 0.5, within reach.
  ASSERT_TRUE(onto_platform.has_value());
  EXPECT_EQ(onto_platform->TargetFeetHeight, 1.5f);
  // A bank no higher than the water's floor is no climb.
  t.ProjectCreatedFloorSupport(0, 0, -25.0f / 128.0f);
  EXPECT_EQ(t.TryGetDryExit(At(0.7f, -0.2f, 0.1f), west), std::nullopt);
  // The submerged passage never offers a way out.
  EXPECT_EQ(t.TryGetDryExit(At(0.0f, -0.2f, 0.6f), {0.0f, 0.0f, -1.0f}), std::nullopt);
}

TEST_F(WetTraversalTest, AClimbOutOfAChasmNeedsAFlatNeighbourAndIgnoresPlatforms) {
  Traversal& t = Configured();
  // (1, 0, 1) ties between east and south: east wins, onto the later floor of (3, 0) at 8 units.
  const auto east = t.TryGetChasmExit(At(2.3f, -0.6f, 0.3f), {1.0f, 0.0f, 1.0f});
  ASSERT_TRUE(east.has_value());
  EXPECT_EQ(east->Direction, Vec3(1.0f, 0.0f, 0.0f));
  // The root's 1 plus 8 / 128. The earlier floor of (3, 0) would have given 1.0.
  EXPECT_EQ(east->TargetFeetHeight, 1.0625f);
  // Out of the lava: west is the platform, which a chasm climb does not take, but a swim out does.
  const Vec3 lava_west = At(1.7f, -0.2f, 1.0f);
  EXPECT_EQ(t.TryGetChasmExit(lava_west, {-1.0f, 0.0f, 0.0f}), std::nullopt);
  EXPECT_TRUE(t.TryGetDryExit(lava_west, {-1.0f, 0.0f, 0.0f}).has_value());
  // South is a wall until magic removes it.
  const Vec3 lava_south = At(2.0f, -0.2f, 1.3f);
  EXPECT_EQ(t.TryGetChasmExit(lava_south, {0.0f, 0.0f, 1.0f}), std::nullopt);
  // Cell (2, 2) has a floor at 0 but no entry in the tile grid, so it cannot be entered until its
  // wall is projected away. The exit then lands on that floor.
  t.ProjectRemovedWall(2, 2, true);
  const auto through_wall = t.TryGetChasmExit(lava_south, {0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(through_wall.has_value());
  EXPECT_EQ(through_wall->TargetFeetHeight, 1.0f);
  // North of the lava is the dry chasm: no exit into a chasm.
  EXPECT_EQ(t.TryGetChasmExit(At(2.0f, -0.2f, 0.7f), {0.0f, 0.0f, -1.0f}), std::nullopt);
}

TEST_F(WetTraversalTest, AKeptStateWithElevationsMissingFailsAtItsFirstQueryAndACopyAnswersAlike) {
  Traversal& t = Configured();
  engine::Node& copy = scene.Copy(root);
  Traversal* copied = copy.GetComponent<Traversal>();
  ASSERT_NE(copied, nullptr);
  // The copy was never configured itself, so its answer has to come from the lists copied along
  // with the node. The same world point is used for both.
  EXPECT_TRUE(copied->IsLavaAt(At(2.0f, -0.3f, 1.0f)));

  VuldoWetChasmTraversalStateV01 broken = t.State();
  broken.FloorElevationValues.clear();
  // Restore accepts nine floor cells with no values; the mismatch surfaces only when a query needs
  // them.
  t.Restore(broken);
  EXPECT_VULDO_ERROR(t.IsWetCell(1, 0), ErrorKind::InvalidOperation,
                     "WET_TRAVERSAL_ELEVATION_SERIALIZATION_MISMATCH");
}

TEST_F(WetTraversalTest, AKeptStateOutOfOrderAnswersAsTheConfiguredOne) {
  // The lists are searched in row order: a kept state given out of order is put in order first, and of a
  // cell's two floors the later still counts.
  VuldoWetChasmTraversalStateV01 shuffled = Configured().State();
  for (auto* cells :
       {&shuffled.ChasmCells, &shuffled.WetCells, &shuffled.LavaCells, &shuffled.TraversableCells})
    std::reverse(cells->begin(), cells->end());
  // Guards the offset of 5 used below, which splits the floors between row 0 and row 1.
  ASSERT_EQ(shuffled.FloorElevationCells.size(), 9u);
  // Rotated, not reversed: rows 1 and 2 move to the front while the two floors of (3, 0) keep
  // their order, so the one at 8 units is still the later.
  std::rotate(shuffled.FloorElevationCells.begin(), shuffled.FloorElevationCells.begin() + 5,
              shuffled.FloorElevationCells.end());
  // Cells and values are parallel lists, so both are moved by the same amount.
  std::rotate(shuffled.FloorElevationValues.begin(), shuffled.FloorElevationValues.begin() + 5,
              shuffled.FloorElevationValues.end());
  // This node stays at the origin, so the heights below lack the 1 that `root` adds: 0.0625 here
  // against 1.0625 in the chasm test.
  Traversal& t = scene.CreateNode("kept").AddComponent<Traversal>();
  t.Restore(shuffled);
  EXPECT_TRUE(t.IsWetCell(0, 1));
  EXPECT_TRUE(t.IsChasmCell(2, 0));
  // Only the chasm list holds (2, 0), so a search that goes astray in the wet list would show
  // here.
  EXPECT_FALSE(t.IsWetCell(2, 0));
  EXPECT_TRUE(t.IsLavaAt(t.GetNode().TransformPoint({2.0f, -0.3f, 1.0f})));
  const auto east = t.TryGetChasmExit(t.GetNode().TransformPoint({2.3f, -0.6f, 0.3f}), {1.0f, 0.0f, 1.0f});
  ASSERT_TRUE(east.has_value());
  EXPECT_EQ(east->TargetFeetHeight, 0.0625f);
  const auto west = t.TryGetDryExit(t.GetNode().TransformPoint({0.7f, -0.2f, 0.1f}), {-1.0f, 0.0f, 0.0f});
  ASSERT_TRUE(west.has_value());
  EXPECT_EQ(west->TargetFeetHeight, 0.0f);
}

}  // namespace
}  // namespace vuldo::testing
