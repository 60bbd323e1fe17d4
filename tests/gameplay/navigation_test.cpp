#include "gameplay/actors/navigation.h"

#include <gtest/gtest.h>

#include "maps/model/ids.h"
#include "maps/state/terrain_mutations.h"

namespace vuldo {
namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;

std::string CellId(std::int32_t x, std::int32_t y) {
  return "M:L000:cell:" + std::to_string(x) + ":" + std::to_string(y);
}

VuldoNormalizedCell Cell(std::int32_t x, std::int32_t y, bool walkable, std::string level = "L0") {
  VuldoNormalizedCell cell;
  cell.CellId = CellId(x, y);
  cell.LevelId = std::move(level);
  cell.X = x;
  cell.Y = y;
  cell.WalkableWithoutDoors = walkable;
  cell.Solid = !walkable;
  return cell;
}

VuldoNormalizedSurfaceDescriptor Floor(std::int32_t x, std::int32_t y, std::string kind,
                                       std::int32_t elevation) {
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "floor:" + std::to_string(x) + ":" + std::to_string(y);
  floor.LevelId = "L0";
  floor.X = x;
  floor.Y = y;
  floor.Role = "FLOOR";
  floor.Kind = std::move(kind);
  floor.FloorElevationVuldoUnits = elevation;
  return floor;
}

VuldoNormalizedTopologyEdge Edge(std::string from, std::string to, std::string state,
                                 std::optional<std::string> door = std::nullopt) {
  VuldoNormalizedTopologyEdge edge;
  edge.LevelId = "L0";
  edge.FromCellId = std::move(from);
  edge.ToCellId = std::move(to);
  edge.TraversalState = std::move(state);
  edge.DoorId = std::move(door);
  return edge;
}

// A row of cells on level L0: 0 open, 1 a door, 2 open, 3 water (elevation -32), 4 a raised platform, 5 open
// but with no edge to 4, 6 solid, 7 open; a second level L1 with one cell at (0, 0), solid.
struct Fixture {
  VuldoNormalizedMapPackage package;
  VuldoPersistentMapStateV01 persistent;
  std::vector<bool> open{false, false};
  Navigation navigation;

  Fixture() {
    for (std::int32_t x = 0; x < 8; ++x) package.TileGrid.push_back(Cell(x, 0, x != 1 && x != 6));
    package.TileGrid[1].WalkableWhenDoorOpen = true;
    package.TileGrid[1].Solid = false;
    // A later duplicate of cell 0 that would refuse actors: the first wins.
    package.TileGrid.push_back(Cell(0, 0, false));
    package.TileGrid.push_back(Cell(0, 0, false, "L1"));

    package.FloorDescriptors.push_back(Floor(0, 0, "Dry", 0));
    package.FloorDescriptors.push_back(Floor(3, 0, "WetChasm", -32));
    package.FloorDescriptors.push_back(Floor(4, 0, "Dry", 0));
    VuldoNormalizedSurfaceDescriptor platform = Floor(4, 0, "Raised", 0);
    platform.Role = "WALL";
    platform.OriginalVerticalOffsetVuldoUnits = 64;
    platform.OriginalVerticalSizeVuldoUnits = 64;
    package.WallDescriptors.push_back(platform);
    platform.OriginalVerticalSizeVuldoUnits = 512;
    package.WallDescriptors.push_back(platform);

    VuldoNormalizedDoor door;
    door.DoorId = "door:1";
    door.LevelId = "L0";
    door.X = 1;
    package.DoorDescriptors.push_back(door);

    auto& edges = package.TopologyGraph.Edges;
    edges.push_back(Edge(CellId(0, 0), CellId(1, 0), "CLOSED_OR_OPEN", "door:1"));
    edges.push_back(Edge(CellId(2, 0), CellId(1, 0), "CLOSED_OR_OPEN", "door:1"));
    edges.push_back(Edge(CellId(2, 0), CellId(3, 0), "OPEN"));
    edges.push_back(Edge(CellId(3, 0), CellId(4, 0), "SUBMERGED"));
    edges.push_back(Edge(CellId(6, 0), CellId(7, 0), "OPEN"));

    // The scene lists a door the package lacks first, so that indices differ from package order.
    Bind("L0");
  }

  void Bind(std::string level) {
    navigation.Bind(
        &package, std::move(level), &persistent,
        NavigationDoors{{"door:other", "door:1"}, [this](std::int32_t i) { return bool(open.at(i)); }});
  }

  void Mutate(std::int32_t x, std::string_view layer, std::string value) {
    persistent.TerrainMutationByKey.insert_or_assign(Terrain::MutationKey("L0", x, 0, layer),
                                                     std::move(value));
  }
};

TEST(Navigation, DoorCellsFollowTheSceneWithoutARebuild) {
  Fixture f;
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 0, 0));
  EXPECT_FALSE(f.navigation.EncounterCellAcceptsActor(f.package, 1, 0));
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 0, 0, 1, 0));
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 1, 0, 2, 0));
  f.open[1] = true;
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 1, 0));
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 0, 0, 1, 0));
  // The edge was stored from 2 to 1; the canonical key finds it either way round.
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 1, 0, 2, 0));
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 2, 0, 1, 0));
  f.open[1] = false;
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 2, 0, 1, 0));
}

TEST(Navigation, CitizensKeepOutOfWaterUntilAFloorIsLaid) {
  Fixture f;
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 3, 0));
  EXPECT_FALSE(f.navigation.CitizenCellAcceptsActor(f.package, 3, 0));
  EXPECT_FLOAT_EQ(f.navigation.EncounterSurfaceElevation(f.package, 3, 0), -0.25f);
  EXPECT_EQ(f.navigation.IsActorDestinationLiquid({3 * 128 + 5, 100}),
            std::optional<std::string>("floor:3:0"));
  EXPECT_EQ(f.navigation.IsActorDestinationLiquid({2 * 128 + 127, 100}), std::nullopt);

  f.Mutate(3, "FLOOR", "PRESENT");
  EXPECT_TRUE(f.navigation.CitizenCellAcceptsActor(f.package, 3, 0));
  EXPECT_FLOAT_EQ(f.navigation.EncounterSurfaceElevation(f.package, 3, 0), 0.0f);
  // Where creatures may go into water is the source's: a laid floor does not dry the destination.
  EXPECT_EQ(f.navigation.IsActorDestinationLiquid({3 * 128, 0}), std::optional<std::string>("floor:3:0"));
}

TEST(Navigation, ReadsSurfacesAndUnknownCells) {
  Fixture f;
  struct Case {
    std::int32_t x, y;
    bool accepts;
    float elevation;
  };
  const Case cases[] = {
      {0, 0, true, 0.0f},    // the first of two cells at one place wins
      {4, 0, true, 1.0f},    // the first raised platform's top, 64 + 64, replaces the floor
      {6, 0, false, 0.0f},   // solid
      {8, 0, false, 0.0f},   // beyond the level's cells
      {-1, 0, false, 0.0f},  // before them
      {2, 5, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(f.navigation.EncounterCellAcceptsActor(f.package, c.x, c.y), c.accepts);
    EXPECT_EQ(f.navigation.CitizenCellAcceptsActor(f.package, c.x, c.y), c.accepts);
    EXPECT_FLOAT_EQ(f.navigation.EncounterSurfaceElevation(f.package, c.x, c.y), c.elevation);
  }
  EXPECT_EQ(f.navigation.IsActorDestinationLiquid({-5, 0}), std::nullopt);
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 6, 0, 6, 0));
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 8, 0, 7, 0));
}

TEST(Navigation, StepsFollowEdgesAndSpellMadeOpenings) {
  Fixture f;
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 3, 0, 2, 0));
  // An edge in any other state is never crossed.
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 3, 0, 4, 0));
  // No edge between 4 and 5, and none from 5 to 7 (not neighbours either).
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 4, 0, 5, 0));
  // A created floor in 5 makes it a bridge: the step opens, both cells accepting actors.
  f.Mutate(5, "FLOOR", "PRESENT");
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 4, 0, 5, 0));
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 5, 0, 4, 0));
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 5, 0, 7, 0));
  // A destroyed wall in the solid 6 opens it and bridges 5 to 6 and 6 to 7.
  EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 6, 0, 5, 0));
  f.Mutate(6, "WALL", "ABSENT");
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 6, 0));
  EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 6, 0, 5, 0));
  // A wall made in 0 shuts it.
  f.Mutate(0, "WALL", "PRESENT");
  EXPECT_FALSE(f.navigation.EncounterCellAcceptsActor(f.package, 0, 0));
}

// The row 0 door 1, 2 open, 3 water, 4 raised, 5, 6 solid, 7: a walk goes only where the steps lead.
TEST(Navigation, AReachFollowsItsStepsAndKeepsToItsSquare) {
  Fixture f;
  const auto reached = [&f](std::int32_t x, std::int32_t radius) {
    const CellReach reach = f.navigation.CitizenReachFrom(f.package, x, 0, radius);
    std::string cells;
    for (std::int32_t cell = -1; cell <= 8; ++cell) cells += reach.Contains(cell, 0) ? '#' : '.';
    return cells;
  };
  EXPECT_EQ(reached(0, 8), ".#........") << "a shut door ends the walk";
  EXPECT_EQ(reached(7, 8), "........#.") << "a solid cell ends it";
  f.open[1] = true;
  EXPECT_EQ(reached(0, 8), ".###......") << "through the open door, but not into the water";
  EXPECT_EQ(reached(0, 1), ".##.......") << "no farther than the square";
  EXPECT_FALSE(f.navigation.CitizenReachFrom(f.package, 0, 0, 8).Contains(0, 1));
  const CellReach creature = f.navigation.EncounterReachFrom(f.package, 0, 0, 8);
  EXPECT_TRUE(creature.Contains(3, 0)) << "an encounter creature walks into the water";
  EXPECT_FALSE(creature.Contains(4, 0)) << "but takes no step without an edge";
}

TEST(Navigation, EdgesFollowTheCellsTheirIdsNameWhereverTheIdsSayTheyLie) {
  // Ids that tell a place, as maps make them; the cell at 2 carries the id of the empty place 5.
  const auto id = [](std::int32_t x) { return VuldoNormalizedMapImporterV02::CellIdInLevel("M:L000", x, 0); };
  VuldoNormalizedMapPackage package;
  for (std::int32_t x = 0; x < 4; ++x) {
    package.TileGrid.push_back(Cell(x, 0, true));
    package.TileGrid.back().CellId = id(x == 2 ? 5 : x);
  }
  package.TopologyGraph.Edges = {Edge(id(0), id(1), "OPEN"), Edge(id(1), id(5), "OPEN"),
                                 Edge(id(2), id(3), "OPEN")};
  Navigation navigation;
  navigation.Bind(&package, "L0", nullptr, {});
  EXPECT_TRUE(navigation.CitizenCanTraverse(package, 1, 0, 0, 0));
  EXPECT_TRUE(navigation.CitizenCanTraverse(package, 1, 0, 2, 0));
  // No cell has the id of place 2: the last edge joins nothing.
  EXPECT_FALSE(navigation.CitizenCanTraverse(package, 2, 0, 3, 0));
}

// Of two edges between the same two cells, in either direction, the first in the package's order is the one
// that a step follows, with its door.
TEST(Navigation, TheFirstOfTwoEdgesBetweenTwoCellsIsTheOneFollowed) {
  const struct {
    const char* name;
    std::vector<VuldoNormalizedTopologyEdge> edges;
    bool crosses;
  } cases[] = {
      {"open, then blocked",
       {Edge(CellId(1, 0), CellId(0, 0), "OPEN"), Edge(CellId(0, 0), CellId(1, 0), "BLOCKED")},
       true},
      {"blocked, then open",
       {Edge(CellId(0, 0), CellId(1, 0), "BLOCKED"), Edge(CellId(1, 0), CellId(0, 0), "OPEN")},
       false},
      {"the open door, then the shut one",
       {Edge(CellId(0, 0), CellId(1, 0), "CLOSED_OR_OPEN", "door:open"),
        Edge(CellId(1, 0), CellId(0, 0), "CLOSED_OR_OPEN", "door:shut")},
       true},
      {"the shut door, then the open one",
       {Edge(CellId(1, 0), CellId(0, 0), "CLOSED_OR_OPEN", "door:shut"),
        Edge(CellId(0, 0), CellId(1, 0), "CLOSED_OR_OPEN", "door:open")},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuldoNormalizedMapPackage package;
    for (std::int32_t x = 0; x < 2; ++x) package.TileGrid.push_back(Cell(x, 0, true));
    package.TopologyGraph.Edges = c.edges;
    // An unrelated edge before them takes a door of its own first.
    package.TopologyGraph.Edges.insert(package.TopologyGraph.Edges.begin(),
                                       Edge(CellId(5, 0), CellId(6, 0), "CLOSED_OR_OPEN", "door:far"));
    const std::vector<bool> open{false, true, false};
    Navigation navigation;
    navigation.Bind(&package, "L0", nullptr,
                    NavigationDoors{{"door:far", "door:open", "door:shut"},
                                    [&open](std::int32_t i) { return bool(open.at(i)); }});
    EXPECT_EQ(navigation.CitizenCanTraverse(package, 0, 0, 1, 0), c.crosses);
    EXPECT_EQ(navigation.CitizenCanTraverse(package, 1, 0, 0, 0), c.crosses);
  }
}

TEST(Navigation, RebuildsForAnotherLevelOrPackage) {
  Fixture f;
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 0, 0));
  f.navigation.SetActiveLevel("L1");
  EXPECT_FALSE(f.navigation.EncounterCellAcceptsActor(f.package, 0, 0));
  EXPECT_FALSE(f.navigation.EncounterCellAcceptsActor(f.package, 2, 0));
  f.navigation.SetActiveLevel("L0");
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 2, 0));

  VuldoNormalizedMapPackage other;
  other.TileGrid.push_back(Cell(9, 9, true));
  EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(other, 9, 9));
  EXPECT_FALSE(f.navigation.EncounterCellAcceptsActor(other, 2, 0));
}

// A grid built ahead holds what it read of the package then: the floor raised after it shows only in a grid
// built anew. The scene's doors are found when the grid is taken.
TEST(Navigation, TakesAGridBuiltAheadForItsPackageAndLevelAlone) {
  Fixture f;
  const std::shared_ptr<const NavigationGrid> ahead = NavigationGrid::Build(f.package, "L0");
  const std::shared_ptr<const NavigationGrid> upper = NavigationGrid::Build(f.package, "L1");
  VuldoNormalizedMapPackage copy = f.package;
  const std::shared_ptr<const NavigationGrid> of_copy = NavigationGrid::Build(copy, "L0");
  f.package.FloorDescriptors[0].FloorElevationVuldoUnits = 256;
  const auto bind = [&f](std::shared_ptr<const NavigationGrid> grid) {
    f.navigation.Bind(
        &f.package, "L0", &f.persistent,
        NavigationDoors{{"door:other", "door:1"}, [&f](std::int32_t i) { return bool(f.open.at(i)); }},
        std::move(grid));
  };
  struct Case {
    const char* name;
    std::shared_ptr<const NavigationGrid> grid;
    float elevation;
  };
  const Case cases[] = {{"ahead", ahead, 0.0f},
                        {"another level", upper, 2.0f},
                        {"a copy", of_copy, 2.0f},
                        {"none", nullptr, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bind(c.grid);
    EXPECT_FLOAT_EQ(f.navigation.EncounterSurfaceElevation(f.package, 0, 0), c.elevation);
    f.open[1] = false;
    EXPECT_FALSE(f.navigation.CitizenCanTraverse(f.package, 0, 0, 1, 0));
    f.open[1] = true;
    EXPECT_TRUE(f.navigation.CitizenCanTraverse(f.package, 0, 0, 1, 0));
    EXPECT_TRUE(f.navigation.EncounterCellAcceptsActor(f.package, 1, 0));
    EXPECT_EQ(f.navigation.IsActorDestinationLiquid({3 * 128 + 5, 9}), "floor:3:0");
  }
}

TEST(Navigation, OrdersEdgeKeysOrdinally) {
  EXPECT_EQ(Navigation::CanonicalTopologyEdgeKey("b", "a"),
            std::make_pair(std::string_view("a"), std::string_view("b")));
  EXPECT_EQ(Navigation::CanonicalTopologyEdgeKey("B", "a"),
            std::make_pair(std::string_view("B"), std::string_view("a")));
  EXPECT_EQ(Navigation::CanonicalTopologyEdgeKey("x", "x").first, "x");
}

TEST(Navigation, KnowsLiquidFloors) {
  struct Case {
    std::string kind;
    std::optional<std::string> region, family;
    bool liquid;
  };
  const Case cases[] = {
      {"WetChasm", {}, {}, true}, {"LavaChasm", {}, {}, true}, {"DryChasm", {}, {}, false},
      {"Dry", "lake", {}, true},  {"Dry", {}, "water", true},  {"Dry", " ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto floor = Floor(0, 0, c.kind, 0);
    floor.LiquidRegionId = c.region;
    floor.LiquidFamilyId = c.family;
    EXPECT_EQ(Navigation::IsSourceLiquidActorBarrier(&floor), c.liquid);
  }
  EXPECT_FALSE(Navigation::IsSourceLiquidActorBarrier(nullptr));
}

TEST(Navigation, KeepsCreaturesApart) {
  // Radii 0.18 and 0.18: (0.36 × 128 = 46.08) rounded up is 47.
  const std::vector<NavigationOccupant> others{
      {"a", {1000, 1000}, 0.18f, true},
      {"gone", {2000, 2000}, 0.18f, false},
      {"me", {3000, 3000}, 0.18f, true},
  };
  struct Case {
    VuldoPoint2 candidate;
    std::optional<std::string> blocker;
  };
  const Case cases[] = {
      {{1046, 1000}, "a"},          {{1047, 1000}, std::nullopt},
      {{1000, 954}, "a"},           {{1033, 1033}, "a"},  // 33² + 33² = 2178 < 2209
      {{1034, 1034}, std::nullopt},                       // 2312
      {{2000, 2000}, std::nullopt}, {{3000, 3000}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.candidate.X << "," << c.candidate.Y);
    EXPECT_EQ(Navigation::FindOccupant("me", 0.18f, c.candidate, others), c.blocker);
  }
}

}  // namespace
}  // namespace vuldo
