// The build driver over small packages made in code: the scene it lays out, its pacing, its identity, its
// report and its refusals.
#include "scene/builder/prism_generator.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "builder_fixture.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "maps/model/canonical_json.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/builder/batched_floors.h"
#include "scene/builder/scene_anchors.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/presentation_compiler_v02.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using engine::Vec3;
using ::testing::ElementsAre;

constexpr std::string_view kEmptyObjectSha256 =
    "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a";
constexpr float kInset = 1.0f / 4096.0f;

// A 4 x 2 level: a wall at (0, 0), a dry chasm at (1, 0) and a floor raised 32 classic units at (2, 1).
VuldoNormalizedMapPackage SteppedPackage() {
  VuldoNormalizedMapPackage package = testing::FlatPackage(4, 2);
  testing::AddWall(package, 0, 0);
  testing::SetFloor(package, 1, 0, "DryChasm", -80);
  testing::SetFloor(package, 2, 1, "Floor", 32);
  testing::AddAnchor(package, "start", "PLAYER_START", 3, 1);
  return package;
}

struct GeneratorTest : testing::BuilderTest {};

TEST_F(GeneratorTest, LaysEachSurfaceOutInCellsAndClassicHeights) {
  const NormalizedMapGenerationReport report = Build(SteppedPackage());
  ASSERT_EQ(report.Result, "PASS");
  EXPECT_EQ(generator.GeneratedRoot()->Name(), "GENERATED__TEST-MAP");
  EXPECT_EQ(generator.GeneratedRoot()->Parent(), &host);
  // Without a profile a classic unit is 1/128, a floor 0.1 thick and the ceiling 100 units up.
  const struct {
    std::string_view Name;
    Vec3 Position;
    Vec3 Scale;
  } cases[] = {
      // Flat ground is a slab from its top down to 2 units below.
      {"floor:L1:0:1", {0.0f, -0.0078125f, 1.0f}, {1.0f, 0.015625f, 1.0f}},
      // A raised floor closes its step down to the lowest neighbour less the floor thickness.
      {"floor:L1:2:1", {2.0f, 0.075f, 1.0f}, {1.0f, 0.35f, 1.0f}},
      // The chasm at -80 is a slab from -80 to -82.
      {"floor:L1:1:0", {1.0f, -0.6328125f, 0.0f}, {1.0f, 0.015625f, 1.0f}},
      // The wall beside the chasm reaches down to the chasm's top.
      {"wall:L1:0:0", {0.0f, 0.078125f, 0.0f}, {1.0f, 1.40625f, 1.0f}},
      {"ceiling:L1", {1.5f, 0.83125f, 0.5f}, {4.0f, 0.1f, 2.0f}},
      {"floor:L1:1:0:chasm-wall:NegativeX", {0.5f + kInset, -0.3125f, 0.0f}, {1.0f, 0.625f, 1.0f}},
      {"floor:L1:1:0:chasm-wall:PositiveX", {1.5f - kInset, -0.3125f, 0.0f}, {1.0f, 0.625f, 1.0f}},
      {"floor:L1:1:0:chasm-wall:PositiveZ", {1.0f, -0.3125f, 0.5f - kInset}, {1.0f, 0.625f, 1.0f}},
      // A player start without a fixture is a marker box 1.8 high on the floor.
      {"start", {3.0f, 0.9f, 1.0f}, {0.25f, 1.8f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    engine::Node& node = Surface(c.Name);
    EXPECT_NEAR(node.LocalPosition().x, c.Position.x, 1e-6);
    EXPECT_NEAR(node.LocalPosition().y, c.Position.y, 1e-6);
    EXPECT_NEAR(node.LocalPosition().z, c.Position.z, 1e-6);
    EXPECT_NEAR(node.LocalScale().x, c.Scale.x, 1e-6);
    EXPECT_NEAR(node.LocalScale().y, c.Scale.y, 1e-6);
    EXPECT_NEAR(node.LocalScale().z, c.Scale.z, 1e-6);
  }
  // No chasm wall toward the missing north neighbour; the floors and the wall hang under their level.
  EXPECT_EQ(generator.GeneratedRoot()->FindDescendant("floor:L1:1:0:chasm-wall:NegativeZ"), nullptr);
  EXPECT_EQ(Surface("wall:L1:0:0").Parent(), &Level());
  EXPECT_TRUE(Surface("start").ActiveSelf());
  EXPECT_THAT(std::vector<std::string>{generator.Anchors()[0].AnchorId}, ElementsAre("start"));
  EXPECT_EQ(generator.IndexOfAnchorRole("PLAYER_START"), 0);
  EXPECT_EQ(generator.IndexOfAnchorRole("NPC"), -1);
}

TEST_F(GeneratorTest, ReportsCountsFromThePackageInPlayAndFromTheSceneInADevelopmentHost) {
  const NormalizedMapGenerationReport play = Build(SteppedPackage());
  EXPECT_EQ(play.PackageSha256, kEmptyObjectSha256);
  EXPECT_EQ(play.MapId, "TEST-MAP");
  EXPECT_EQ(play.LevelCount, 1);
  EXPECT_EQ(play.CellCount, 8);
  EXPECT_EQ(play.FloorCount, 8);
  EXPECT_EQ(play.WallCount, 1);
  EXPECT_EQ(play.CeilingCount, 1);
  EXPECT_EQ(play.AnchorCount, 1);
  // 8 floors + 1 wall + 1 ceiling + 1 anchor, and one more object for the root.
  EXPECT_EQ(play.MeshCount, 11);
  EXPECT_EQ(play.GeneratedObjectCount, 12);
  EXPECT_EQ(play.VertexCount, 0);
  EXPECT_EQ(play.ColliderCount, 1);
  EXPECT_TRUE(play.PlayerStartValid);
  EXPECT_TRUE(play.ExitReachable);
  EXPECT_EQ(generator.GeneratedReport(), play);
  EXPECT_EQ(generator.LastReport(), play);
  generator.UnloadGeneratedMap();
  EXPECT_FALSE(generator.LastReport().has_value());
  EXPECT_EQ(generator.GeneratedReport().Result, "PASS");

  generator.Options.DevelopmentHost = true;
  const NormalizedMapGenerationReport development = Build(SteppedPackage());
  EXPECT_EQ(development.Result, "PASS");
  // The stable ids: 8 floors, the wall, the ceiling, the anchor and the collision overlay.
  EXPECT_EQ(development.GeneratedObjectCount, 12);
  // Renderers: 8 floors, the wall, the ceiling, 3 chasm walls, the marker and the two overlays.
  EXPECT_EQ(development.MeshCount, 16);
  // Box colliders: 8 floors, the wall and the ceiling; chasm walls and markers have none.
  EXPECT_EQ(development.ColliderCount, 10);
  EXPECT_GT(development.VertexCount, 0);
  EXPECT_GT(development.TriangleCount, 0);
}

TEST_F(GeneratorTest, DerivesThePlayCountsOfALargerMapByTheFormula) {
  VuldoNormalizedMapPackage package = testing::FlatPackage(10, 2, "FIXED_STORY_DUNGEON");
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 2; ++y) testing::AddWall(package, x, y);
  package.FloorDescriptors.resize(10);
  for (int i = 0; i < 5; ++i) testing::AddAnchor(package, "item-" + std::to_string(i), "ITEM", i, 0);
  for (int i = 0; i < 30; ++i)
    package.TopologyGraph.Edges.push_back({"e" + std::to_string(i), "L1", "L1:0:0", "L1:1:0"});
  package.CollisionDescriptors.resize(7);
  for (auto& collision : package.CollisionDescriptors) collision.LevelId = "L1";
  // Doors and transitions come from the pieces beside the driver; the report counts them from the package.
  for (int i = 0; i < 2; ++i) {
    VuldoNormalizedDoor door;
    door.DoorId = "door-" + std::to_string(i);
    door.LevelId = "L1";
    door.EndpointA = "a";
    door.EndpointB = "b";
    package.DoorDescriptors.push_back(door);
  }
  VuldoNormalizedTransition transition;
  transition.TransitionId = "exit";
  transition.LevelId = "L1";
  package.EntrancesAndExits.push_back(transition);

  const NormalizedMapGenerationReport report = Build(package);
  EXPECT_EQ(report.GeneratedObjectCount, 70);
  EXPECT_EQ(report.MeshCount, 39);
  EXPECT_EQ(report.VertexCount, 0);
  EXPECT_EQ(report.TriangleCount, 0);
  EXPECT_EQ(report.ColliderCount, 7);
  EXPECT_FALSE(report.PlayerStartValid);
  // The exit's neighbours lie in no region.
  EXPECT_FALSE(report.ExitReachable);
  EXPECT_EQ(report.Result, "PASS");
}

TEST_F(GeneratorTest, PausesAfterEveryUnitWithBatchSizeOneAndBuildsTheSameScene) {
  const auto package = std::make_shared<const VuldoNormalizedMapPackage>(SteppedPackage());
  int completions = 0;
  NormalizedMapBuild build = generator.GeneratePackageIncrementally(package, "{}", std::nullopt, 1,
                                                                    [&](const auto&) { ++completions; });
  int pauses = 0;
  while (build.Step()) ++pauses;
  // The beginning, the level's beginning, 8 floors, the wall, the ceiling, the doors, the transitions, the
  // anchor, the billboards and the topology's count; the last step only completes.
  EXPECT_EQ(pauses, 17);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(build.Finished());
  EXPECT_FALSE(build.Step());

  engine::Node& other_host = scene.CreateNode("other host");
  auto& other = other_host.AddComponent<NormalizedMapPrismGenerator>();
  other.RequireSourceReady = nullptr;
  NormalizedMapBuild whole = other.GeneratePackageIncrementally(package, "{}", std::nullopt, INT32_MAX,
                                                                [&](const auto&) { ++completions; });
  EXPECT_FALSE(whole.Step());
  EXPECT_EQ(completions, 2);

  std::vector<std::string> paced, synchronous;
  const auto describe = [](engine::Node& root, std::vector<std::string>& out) {
    std::vector<engine::Node*> stack = {&root};
    while (!stack.empty()) {
      engine::Node* node = stack.back();
      stack.pop_back();
      out.push_back(fmt::format("{} {} {} {} {}", node->Name(), node->LocalPosition().x,
                                node->LocalPosition().y, node->LocalPosition().z, node->LocalScale().y));
      for (engine::Node* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        stack.push_back(child);
    }
  };
  describe(*generator.GeneratedRoot(), paced);
  describe(*other.GeneratedRoot(), synchronous);
  EXPECT_EQ(paced, synchronous);
  EXPECT_GT(paced.size(), 15u);
}

TEST_F(GeneratorTest, TakesItsIdentityFromTheTextOrAVerifiedDigest) {
  const auto package = std::make_shared<const VuldoNormalizedMapPackage>(SteppedPackage());
  const auto ignore = [](const NormalizedMapGenerationReport&) {};
  std::string upper(kEmptyObjectSha256);
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_VULDO_ERROR(generator.GenerateVerifiedPackageIncrementally(package, upper, std::nullopt, 1, ignore),
                     ErrorKind::InvalidOperation, "NORMALIZED_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED");
  EXPECT_VULDO_ERROR(generator.GenerateVerifiedPackageIncrementally(package, "", std::nullopt, 1, ignore),
                     ErrorKind::InvalidOperation, "NORMALIZED_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED");
  std::optional<NormalizedMapGenerationReport> report;
  NormalizedMapBuild build = generator.GenerateVerifiedPackageIncrementally(
      package, std::string(64, 'a'), std::nullopt, INT32_MAX, [&](const auto& r) { report = r; });
  build.Step();
  EXPECT_EQ(report->PackageSha256, std::string(64, 'a'));
  generator.UnloadGeneratedMap();
  // One byte more changes the identity though the package read is the same.
  EXPECT_NE(Build(*package, "{} ").PackageSha256, kEmptyObjectSha256);
}

TEST_F(GeneratorTest, RefusesASecondBuildAndAMissingLevelUntilItIsEmptyAgain) {
  const VuldoNormalizedMapPackage package = SteppedPackage();
  const auto shared = std::make_shared<const VuldoNormalizedMapPackage>(package);
  EXPECT_VULDO_ERROR(generator.GeneratePackage(shared, "{}", std::string("L9")), ErrorKind::InvalidOperation,
                     "Requested production map level does not exist: L9");
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);
  EXPECT_EQ(host.ChildCount(), 0u);

  generator.GeneratePackage(shared, "{}", std::string("  "));
  EXPECT_EQ(generator.GeneratedLevelId(), "");
  EXPECT_VULDO_ERROR(Build(package), ErrorKind::InvalidOperation,
                     "Map generator already owns an active generated map. Unload it before reuse.");
  generator.UnloadGeneratedMap();
  generator.UnloadGeneratedMap();
  EXPECT_TRUE(generator.Anchors().empty());
  EXPECT_EQ(generator.GeneratePackage(shared, "{}", std::string("L1")).Result, "PASS");
  EXPECT_EQ(generator.GeneratedLevelId(), "L1");

  const auto ignore = [](const NormalizedMapGenerationReport&) {};
  generator.UnloadGeneratedMap();
  EXPECT_VULDO_ERROR(generator.GeneratePackageIncrementally(shared, "{}", std::nullopt, 0, ignore).Step(),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(generator.GeneratePackageIncrementally(shared, "{}", std::nullopt, 1, nullptr).Step(),
                     ErrorKind::ArgumentNull, "onCompleted");
}

TEST_F(GeneratorTest, RefusesABrokenPackageAtTheFirstFault) {
  const auto broken = [](auto change) {
    VuldoNormalizedMapPackage package = SteppedPackage();
    change(package);
    return package;
  };
  const struct {
    VuldoNormalizedMapPackage Package;
    std::string Message;
  } cases[] = {
      {broken([](auto& p) { p.Identity.SchemaId = "OTHER"; }), "Normalized map schema mismatch."},
      {broken([](auto& p) { p.CoordinateSystem.XAxis = "+X west"; }),
       "VULDO_COORDINATE_BRIDGE_PACKAGE_CONTRACT_MISMATCH"},
      {broken([](auto& p) { p.Levels.clear(); }), "Normalized map package has no levels or cells."},
      {broken([](auto& p) { p.TileGrid[1].CellId = p.TileGrid[0].CellId; }),
       "Normalized map package contains duplicate cell IDs."},
      {broken([](auto& p) {
         p.DoorDescriptors.push_back({});
         p.DoorDescriptors.back().EndpointA = "a";
       }),
       "Normalized map package contains a door without endpoints."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(Build(c.Package), ErrorKind::InvalidOperation, ::testing::StartsWith(c.Message));
    EXPECT_EQ(generator.GeneratedRoot(), nullptr);
  }
  EXPECT_VULDO_ERROR(NormalizedMapPrismGenerator::ValidatePackage(nullptr), ErrorKind::ArgumentNull,
                     "package");
  VuldoNormalizedMapPackage twice = SteppedPackage();
  twice.SurfaceBindings.push_back(twice.SurfaceBindings[0]);
  twice.SurfaceBindings.back().LevelId = "L2";
  EXPECT_VULDO_ERROR(Build(twice), ErrorKind::Argument, "MAP_SCENE_DUPLICATE_SURFACE_BINDING:floor:L1");
}

TEST_F(GeneratorTest, FencesASettlementWithBarriersOnTheEdgeOfItsCells) {
  Build(testing::FlatPackage(64, 64, "SETTLEMENT_TOWN"));
  const struct {
    std::string_view Side;
    Vec3 Position;
    Vec3 Size;
  } cases[] = {
      {"WEST", {-0.5625f, 0.0f, 31.5f}, {0.125f, 8.0f, 64.0f}},
      {"EAST", {63.5625f, 0.0f, 31.5f}, {0.125f, 8.0f, 64.0f}},
      {"SOUTH", {31.5f, 0.0f, -0.5625f}, {64.0f, 8.0f, 0.125f}},
      {"NORTH", {31.5f, 0.0f, 63.5625f}, {64.0f, 8.0f, 0.125f}},
  };
  engine::Node& group = Surface("VULDO_SETTLEMENT_PERIMETER_BARRIERS_V01:L1");
  EXPECT_EQ(group.Parent(), &Level());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Side);
    engine::Node* barrier =
        group.FindChild(std::string("VULDO_SETTLEMENT_PERIMETER_BARRIERS_V01:") + std::string(c.Side));
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->LocalPosition(), c.Position);
    EXPECT_EQ(barrier->GetComponent<engine::BoxCollider>()->Size(), c.Size);
    EXPECT_EQ(barrier->GetComponent<engine::Renderer>(), nullptr);
  }
}

TEST_F(GeneratorTest, AFloorDrawsNoSideThatLiesInsideItsNeighboursGround) {
  auto package = testing::FlatPackage(4, 3);
  package.SurfaceBindings[0].TransparencyMode = "OPAQUE";
  testing::SetFloor(package, 2, 1, "Floor", 32);
  testing::SetFloor(package, 3, 2, "DryChasm", -80);
  ASSERT_EQ(Build(package).Result, "PASS");
  // A box of the catalog's kind has 12 triangles: two on each side, its top and its bottom.
  const struct {
    std::string_view Floor;
    std::size_t Triangles;
  } cases[] = {
      // Flat ground on three sides, the raised floor's deeper box on the fourth.
      {"floor:L1:1:1", 4},
      // At the level's corner, two sides face no neighbour.
      {"floor:L1:0:0", 8},
      // Beside the raised floor, on the level's edge.
      {"floor:L1:2:0", 6},
      // A raised floor stands above every neighbour.
      {"floor:L1:2:1", 12},
      // Beside the chasm a floor reaches down to the chasm's top, below its flat neighbours.
      {"floor:L1:2:2", 12},
      {"floor:L1:3:2", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(Triangles(c.Floor), c.Triangles);
  }
  EXPECT_EQ(Surface("floor:L1:1:1").GetComponent<engine::BoxCollider>()->Size(), Vec3(1.0f));

  // Ground that shows through its picture hides nothing.
  generator.UnloadGeneratedMap();
  package.SurfaceBindings[0].TransparencyMode = "INDEX_0_BINARY_CUTOUT";
  ASSERT_EQ(Build(package).Result, "PASS");
  EXPECT_EQ(Triangles("floor:L1:1:1"), 12u);
}

TEST_F(GeneratorTest, MergesWildernessFloorsIntoOneMeshThatKnowsEachTrianglesCell) {
  generator.Options.FloorMaterial = std::make_shared<engine::Material>(
      std::make_shared<engine::Shader>(engine::ShaderDescription{"Plain", "v", "f", {}}));
  VuldoNormalizedMapPackage package = testing::FlatPackage(3, 3, "WILDERNESS_COMPOSITION_BASE");
  testing::SetFloor(package, 1, 1, "Floor", 32);
  Build(package);
  EXPECT_TRUE(generator.UsesBatchedWildernessFloors());
  engine::Node& batch = Surface(BatchedWildernessFloors::BatchedWildernessFloorName);
  EXPECT_EQ(generator.GeneratedRoot()->FindDescendant("floor:L1:0:0"), nullptr);
  const auto& mesh = *batch.GetComponent<engine::Renderer>()->GetMesh();
  // 9 tops; 4 sides round the raised centre; 2 outer sides at each corner and 1 at each edge's middle.
  ASSERT_EQ(mesh.Positions().size(), 4u * (9 + 4 + 8 + 4));
  ASSERT_EQ(mesh.SubmeshCount(), 1u);
  const auto& owners = generator.Context().BatchedFloors.Owners;
  ASSERT_EQ(owners.size(), 1u);
  ASSERT_EQ(owners[0].size() * 3, mesh.GetSubmesh(0).Indexes.size());
  const auto centre =
      std::count_if(owners[0].begin(), owners[0].end(), [](auto cell) { return cell.X == 1 && cell.Y == 1; });
  EXPECT_EQ(centre, 10);
  EXPECT_EQ(generator.BatchedWildernessFloorCollider(), batch.GetComponent<engine::MeshCollider>());
  // The centre's step faces reach from the neighbours' tops less the floor thickness up to its own top.
  float lowest = 0.0f, highest = 0.0f;
  for (const Vec3& p : mesh.Positions()) {
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_FLOAT_EQ(highest, 0.25f);
  EXPECT_FLOAT_EQ(lowest, -0.015625f - 0.1f);

  generator.UnloadGeneratedMap();
  EXPECT_FALSE(generator.UsesBatchedWildernessFloors());
  generator.Options.DevelopmentHost = true;
  Build(package);
  EXPECT_FALSE(generator.UsesBatchedWildernessFloors());
  EXPECT_NE(generator.GeneratedRoot()->FindDescendant("floor:L1:0:0"), nullptr);
}

TEST_F(GeneratorTest, DrawsTheMergedWildernessFloorsTileByTileOverTheSameGround) {
  generator.Options.FloorMaterial = std::make_shared<engine::Material>(
      std::make_shared<engine::Shader>(engine::ShaderDescription{"Plain", "v", "f", {}}));
  VuldoNormalizedMapPackage package = testing::FlatPackage(18, 17, "WILDERNESS_COMPOSITION_BASE");
  testing::SetFloor(package, 16, 3, "Floor", 32);
  Build(package);
  const MapSceneBatchedFloors& batch = generator.Context().BatchedFloors;
  const engine::Mesh& drawn = *Surface(BatchedWildernessFloors::BatchedWildernessFloorName)
                                   .GetComponent<engine::Renderer>()
                                   ->GetMesh();
  ASSERT_NE(&drawn, batch.Mesh.get());
  ASSERT_EQ(drawn.SubmeshCount(), 1u);
  const engine::Submesh& tiles = drawn.GetSubmesh(0);
  const std::vector<std::uint32_t>& collided = batch.Mesh->GetSubmesh(0).Indexes;
  const auto corners = [](const std::vector<std::uint32_t>& indexes, std::size_t at) {
    return std::array{indexes[at], indexes[at + 1], indexes[at + 2]};
  };
  std::map<std::array<std::uint32_t, 3>, std::size_t> by_corners;
  for (std::size_t t = 0; t < collided.size() / 3; ++t) by_corners[corners(collided, 3 * t)] = t;
  ASSERT_EQ(by_corners.size(), collided.size() / 3);
  // The signed area of a triangle seen from above along x and z, and whether it lies level.
  const auto area = [](const std::vector<Vec3>& p, std::array<std::uint32_t, 3> t) {
    const Vec3 a = p[t[0]], b = p[t[1]], c = p[t[2]];
    return 0.5f * ((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
  };
  const auto level = [](const std::vector<Vec3>& p, std::array<std::uint32_t, 3> t) {
    return p[t[0]].y == p[t[1]].y && p[t[1]].y == p[t[2]].y;
  };
  const std::vector<Vec3>& at = drawn.Positions();
  const std::vector<engine::Vec2>& uv = drawn.Uvs();

  // The tiles of 16 x 16 cells row by row, each a part. Each covers the ground of its cells' tops, wound as
  // they are; a triangle of the collider keeps the collider's order, and the rest are the level tops merged.
  const std::pair<int, int> tile_order[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  ASSERT_EQ(tiles.Parts.size(), 3u);
  std::array<float, 4> collided_area{};
  std::array<std::size_t, 4> collided_counts{};
  for (std::size_t t = 0; t < collided.size() / 3; ++t) {
    const auto triangle = corners(collided, 3 * t);
    const VuldoCoordinateBridgeCellV01 owner = batch.Owners[0][t];
    const auto tile = static_cast<std::size_t>(owner.Y / 16 * 2 + owner.X / 16);
    ++collided_counts[tile];
    if (level(batch.Mesh->Positions(), triangle))
      collided_area[tile] += area(batch.Mesh->Positions(), triangle);
  }
  std::array<std::size_t, 4> counts{};
  for (std::size_t part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    const std::size_t first = part == 0 ? 0 : tiles.Parts[part - 1];
    const std::size_t end = part == 3 ? tiles.Indexes.size() : tiles.Parts[part];
    counts[part] = (end - first) / 3;
    float drawn_area = 0.0f;
    std::optional<std::size_t> last;
    for (std::size_t i = first; i < end; i += 3) {
      const auto triangle = corners(tiles.Indexes, i);
      for (const std::uint32_t v : triangle) {
        EXPECT_GE(at[v].x, 16.0f * static_cast<float>(tile_order[part].second) - 0.5f);
        EXPECT_LE(at[v].x, 16.0f * static_cast<float>(tile_order[part].second) + 15.5f);
        EXPECT_GE(at[v].z, 16.0f * static_cast<float>(tile_order[part].first) - 0.5f);
        EXPECT_LE(at[v].z, 16.0f * static_cast<float>(tile_order[part].first) + 15.5f);
      }
      if (level(at, triangle)) {
        EXPECT_LT(area(at, triangle), 0.0f);
        drawn_area += area(at, triangle);
        // The picture lies on each cell as on its own square: a whole texture a cell, from its corner.
        for (const std::uint32_t v : triangle) {
          EXPECT_FLOAT_EQ(std::fmod(at[v].x - uv[v].x + 64.0f, 1.0f), 0.5f);
          EXPECT_FLOAT_EQ(std::fmod(at[v].z - uv[v].y + 64.0f, 1.0f), 0.5f);
        }
      }
      const auto found = by_corners.find(triangle);
      if (found == by_corners.end()) {
        EXPECT_TRUE(level(at, triangle));
        continue;
      }
      const VuldoCoordinateBridgeCellV01 owner = batch.Owners[0][found->second];
      EXPECT_EQ(std::pair(owner.Y / 16, owner.X / 16), tile_order[part]);
      if (last) {
        EXPECT_GT(found->second, *last);
      }
      last = found->second;
    }
    EXPECT_FLOAT_EQ(drawn_area, collided_area[part]);
  }
  // The level first tile's 256 tops are one fan of 64 triangles, and it keeps its sides at the level's
  // edge. Beside it the 2 x 3 cells before the raised one make a fan of 10 in place of 12; the rest of
  // that tile, the row of 16 cells and the corner gain nothing by a fan.
  EXPECT_EQ(counts[0], collided_counts[0] - 2 * 256 + 64);
  EXPECT_EQ(counts[1], collided_counts[1] - 2 * 6 + 2 * (2 + 3));
  EXPECT_EQ(counts[2], collided_counts[2]);
  EXPECT_EQ(counts[3], collided_counts[3]);

  // No level triangle's side passes over another's corner, where a gap could open between them.
  for (std::size_t i = 0; i < tiles.Indexes.size(); i += 3) {
    const auto triangle = corners(tiles.Indexes, i);
    if (!level(at, triangle)) continue;
    for (int side = 0; side < 3; ++side) {
      const Vec3 a = at[triangle[side]], b = at[triangle[(side + 1) % 3]];
      for (const std::uint32_t v : tiles.Indexes) {
        const Vec3 p = at[v];
        if (p.y != a.y || (p.x == a.x && p.z == a.z) || (p.x == b.x && p.z == b.z)) continue;
        const float cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
        const float along = (p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z);
        const float length = (b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z);
        EXPECT_FALSE(cross == 0.0f && along > 0.0f && along < length)
            << "(" << p.x << ", " << p.z << ") on (" << a.x << ", " << a.z << ")-(" << b.x << ", " << b.z
            << ")";
      }
    }
  }
}

TEST_F(GeneratorTest, APersonWithoutAMapRootTakesTheBuiltMapsRoot) {
  Build(SteppedPackage());
  engine::Node& rat_node = scene.CreateNode("ENTITY__start:L000:rat", generator.GeneratedRoot());
  rat_node.SetActive(false);
  auto& actor = rat_node.AddComponent<VuldoPopulationActorRuntime>();
  actor.Simulation.StableInstanceId = "start:L000:rat";
  actor.Simulation.SourceProfileBound = true;
  actor.InitializeRuntimeProjection();
  EXPECT_EQ(actor.CoordinateMapRoot.Get(), generator.GeneratedRoot());

  // A citizen gets past the root to the parts it lacks here.
  engine::Node& citizen_node = scene.CreateNode("CITIZEN__start:L000:walker", generator.GeneratedRoot());
  citizen_node.SetActive(false);
  auto& citizen = citizen_node.AddComponent<VuldoCitizenRuntimeV01>();
  citizen.State = std::make_shared<VuldoCitizenStateV01>();
  citizen.LivingVisual = std::make_shared<VuldoPopulationVisualBindingV01>();
  citizen.CorpseVisual = std::make_shared<VuldoPopulationVisualBindingV01>();
  EXPECT_VULDO_ERROR(citizen.InitializeProjection(), ErrorKind::InvalidOperation,
                     "CITIZEN_RUNTIME_COMPONENTS_REQUIRED");
  EXPECT_EQ(citizen.CoordinateMapRoot.Get(), generator.GeneratedRoot());
}

TEST_F(GeneratorTest, StandsAFixtureOnItsSpotAtItsClassicSize) {
  const VuldoMapPresentationProfileV01 profile;
  engine::Node& parent = scene.CreateNode("anchors");
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = "tree";
  anchor.X = 3;
  anchor.Y = 4;
  anchor.SubcellX = 0.5;
  anchor.SubcellY = 0.5;
  anchor.SourceRecordId = "TREE12.IMG#flat:3";
  VuldoPresentationFixtureEntryV01 entry;
  entry.WidthPixels = 64;
  entry.HeightPixels = 64;
  const struct {
    std::optional<std::int32_t> Properties;
    bool EntryCollides;
    int Width;
    float Size;
    float CapsuleRadius;  // 0: no capsule
  } cases[] = {
      {std::nullopt, false, 64, 0.5f, 0.0f}, {0x04, false, 64, 1.5f, 0.0f},
      {0x40, false, 64, 0.75f, 0.0f},        {0x44, false, 64, 1.5f, 0.0f},
      {0x00, true, 64, 0.5f, 0.0f},          {std::nullopt, true, 64, 0.5f, 0.075f},
      {0x01, false, 128, 1.0f, 0.078125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    anchor.SourceFlatProperties = c.Properties;
    entry.SourceCollider = c.EntryCollides;
    entry.WidthPixels = c.Width;
    entry.HeightPixels = c.Width;
    engine::Node& fixture = MapSceneAnchors::CreateFixture(parent, anchor, entry, nullptr, profile);
    EXPECT_NEAR(fixture.LocalScale().x, c.Size, 1e-6);
    EXPECT_NEAR(fixture.LocalPosition().y, c.Size / 2.0f, 1e-6);
    EXPECT_NEAR(fixture.LocalPosition().x, 3.0f, 1e-6);
    const auto* capsule = fixture.GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(capsule != nullptr, c.CapsuleRadius > 0.0f);
    if (capsule != nullptr) {
      EXPECT_NEAR(capsule->Radius() * std::max(c.Size, 1.0f), c.CapsuleRadius, 1e-6);
    }
    const auto* billboard = fixture.GetComponent<VuldoFixtureBillboardRuntime>();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->FacingSurface.Get(), nullptr);
  }

  anchor.AnchorId = "table";
  anchor.SourceRecordId = "TABLE.IMG#flat:0";
  anchor.SourceFlatProperties = 0x01;
  anchor.SourceYOffsetVuldoUnits = 8;
  engine::Node& table = MapSceneAnchors::CreateFixture(parent, anchor, entry, nullptr, profile);
  // A solid flat other than a trunk is wrapped: the wrapper collides, its child shows the picture.
  EXPECT_EQ(table.Name(), "table");
  ASSERT_EQ(table.ChildCount(), 1u);
  EXPECT_EQ(table.FirstChild()->Name(), "table:visual");
  EXPECT_EQ(table.FirstChild()->LocalPosition(), Vec3(0.0f));
  EXPECT_NEAR(table.LocalPosition().y, 0.5f - 8.0f / 128.0f, 1e-6);
  EXPECT_EQ(table.GetComponent<engine::BoxCollider>()->Size(), Vec3(1.0f, 1.0f, 0.1f));
  const auto* billboard = table.GetComponent<VuldoFixtureBillboardRuntime>();
  EXPECT_EQ(billboard->FacingSurface.Get(), table.FirstChild());
  EXPECT_EQ(billboard->SourcePlayerPointCollider.Get(), table.GetComponent<engine::BoxCollider>());
}

TEST_F(GeneratorTest, ReadsItsPackageFromTextAndNamesTheTextAsTheIdentity) {
  const std::string json = VuldoNormalizedMapImporterV02::SerializeCanonical(SteppedPackage());
  EXPECT_VULDO_ERROR(generator.GenerateFromJson("  "), ErrorKind::InvalidOperation,
                     "Normalized map package JSON is required.");
  EXPECT_VULDO_ERROR(generator.Generate(), ErrorKind::InvalidOperation,
                     "NORMALIZED_PACKAGE_TEXT_RESOURCE_REQUIRED");
  generator.NormalizedPackage = json;
  const NormalizedMapGenerationReport report = generator.Generate();
  EXPECT_EQ(report.PackageSha256, Sha256HexLower(json));
  EXPECT_EQ(report.FloorCount, 8);
  EXPECT_EQ(*generator.LoadedPackage(), SteppedPackage());

  // A refused package leaves the loaded one as it was.
  VuldoNormalizedMapPackage other = SteppedPackage();
  other.Identity.SchemaId = "OTHER";
  EXPECT_VULDO_ERROR(
      generator.LoadAndValidatePackage(VuldoNormalizedMapImporterV02::SerializeCanonical(other)),
      ErrorKind::InvalidOperation, "Normalized map schema mismatch.");
  EXPECT_EQ(generator.LoadedPackage()->Identity.SchemaId, kNormalizedMapPackageSchemaId);
}

TEST_F(GeneratorTest, ResetHidesMarkersAgainAndForwardsTheClockOnlyToAnEnvironmentCompiler) {
  Build(SteppedPackage());
  engine::Node& start = Surface("start");
  ASSERT_TRUE(start.ActiveSelf());
  generator.TopologyVisible = true;
  generator.ResetGeneratedState();
  // A marker carries no fixture billboard, so a reset hides it; the overlays go off too.
  EXPECT_FALSE(start.ActiveSelf());
  EXPECT_FALSE(generator.TopologyVisible);

  EXPECT_VULDO_ERROR(generator.ActivateMapEnvironment(), ErrorKind::InvalidOperation,
                     "PRODUCTION_MAP_ENVIRONMENT_COMPILER_V02_REQUIRED");
  EXPECT_NO_THROW(generator.ApplyWorldClockPresentation({}));
  EXPECT_NO_THROW(generator.DeactivateMapEnvironment());
}

TEST_F(GeneratorTest, CopiesItsConfigurationWithACompilerOfItsOwn) {
  auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV01>();
  compiler.Profile = BuildPresentationProfile();
  generator.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(compiler);
  generator.Options.DevelopmentHost = true;
  generator.Options.WallMaterial = std::make_shared<engine::Material>(
      std::make_shared<engine::Shader>(engine::ShaderDescription{"Plain", "v", "f", {}}));
  generator.DeferEnvironmentActivation = true;

  engine::Node& staged = scene.CreateNode("staged");
  auto& copy = staged.AddComponent<NormalizedMapPrismGenerator>();
  copy.DeferEnvironmentActivation = true;
  copy.CopyConfigurationFrom(&generator);
  EXPECT_TRUE(copy.Options.DevelopmentHost);
  EXPECT_EQ(copy.Options.WallMaterial, generator.Options.WallMaterial);
  EXPECT_FALSE(copy.DeferEnvironmentActivation);
  EXPECT_FALSE(copy.GenerateOnAwake);
  ASSERT_NE(copy.PresentationCompiler.Get(), nullptr);
  EXPECT_NE(copy.PresentationCompiler.Get(), &compiler);
  EXPECT_EQ(&copy.PresentationCompiler.Get()->GetNode(), &staged);
  EXPECT_EQ(copy.PresentationCompiler.Get()->Profile, compiler.Profile);
  EXPECT_EQ(dynamic_cast<VuldoMapPresentationCompilerV02*>(copy.PresentationCompiler.Get()), nullptr);
  EXPECT_VULDO_ERROR(copy.CopyConfigurationFrom(nullptr), ErrorKind::ArgumentNull, "source");
}

}  // namespace
}  // namespace vuldo
