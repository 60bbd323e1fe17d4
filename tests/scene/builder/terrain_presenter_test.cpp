#include "scene/builder/terrain_presenter.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/collision/collision_world.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/terrain_projection.h"
#include "scene/builder/standard_pieces.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Kind = VuldoTerrainMutationKindV01;

// A 5 x 3 level of floors with the word 0x0101 and one plain wall of the word 0x1919 at (2, 1).
VuldoNormalizedMapPackage WalledPackage() {
  VuldoNormalizedMapPackage package = testing::FlatPackage(5, 3, "FIXED_STORY_DUNGEON");
  for (auto& cell : package.TileGrid) cell.FloorWord = "0x0101";
  testing::AddWall(package, 2, 1);
  package.WallDescriptors.back().OriginalSourceWord = "0x1919";
  return package;
}

VuldoTerrainMagicPendingOperationV01 Pending(Kind kind, std::string level = "L1") {
  VuldoTerrainMagicPendingOperationV01 pending;
  pending.FallbackKind = kind;
  pending.FallbackRemainingSelections = 3;
  pending.LevelId = std::move(level);
  return pending;
}

// A cell's surfaces come back in the order added, apart from another level's at the same place: the first
// of a cell is the one that terrain changes find first.
TEST(TerrainSurfacesByCell, GivesEachCellItsSurfacesInTheOrderAdded) {
  const auto surface = [](std::string level, std::int32_t x, std::int32_t y, char id) {
    VuldoNormalizedSurfaceDescriptor made;
    made.LevelId = level;
    made.X = x;
    made.Y = y;
    made.SurfaceId = std::string(1, id);
    return made;
  };
  // Enough of them at two places of two levels that sorting them is no mere run of swaps.
  std::vector<VuldoNormalizedSurfaceDescriptor> surfaces;
  for (char id = 'a'; id <= 'z'; ++id)
    surfaces.push_back(surface(id % 3 == 0 ? "L2" : "L1", (id % 2) == 0 ? 1 : 0, 0, id));
  NormalizedMapTerrainPresenter::SurfacesByCell index;
  for (const auto& made : surfaces) index.Add(made);
  index.Sort();
  const auto ids = [&](std::string level, std::int32_t x, std::int32_t y) {
    std::string found;
    for (const auto* at : index.At({level, x, y})) found += at->SurfaceId.View();
    return found;
  };
  const struct {
    const char* Level;
    std::int32_t X;
    const char* Ids;
  } cases[] = {{"L1", 0, "aegkmqswy"}, {"L1", 1, "bdhjnptvz"}, {"L2", 0, "ciou"}, {"L2", 1, "flrx"}};
  for (const auto& c : cases) EXPECT_EQ(ids(c.Level, c.X, 0), c.Ids) << c.Level << " " << c.X;
  EXPECT_EQ(ids("L1", 0, 1), "");
  EXPECT_EQ(ids("L3", 0, 0), "");
}

class TerrainPresenter : public testing::BuilderTest {
 protected:
  TerrainPresenter() { state.MapId = "TEST-MAP"; }

  NormalizedMapTerrainPresenter& Presenter() { return *TerrainPresenterOf(generator); }
  engine::Node& Wall() { return Surface("wall:L1:2:1"); }
  // Whether a ray along +x at the wall's height stops within the wall's cell.
  bool WallBlocks() {
    const auto hit = engine::CollisionWorld::Of(scene).Raycast(
        engine::Ray{generator.GeneratedRoot()->TransformPoint({0.0f, 0.3f, 1.0f}), {1.0f, 0.0f, 0.0f}}, 10.0f,
        engine::Triggers::Ignore);
    return hit && hit->Point.x < 2.6f;
  }

  VuldoPersistentMapStateV01 state;
};

TEST_F(TerrainPresenter, DestroyingASourceWallHidesItAndAnEarlierStateBringsItBack) {
  Build(WalledPackage());
  ASSERT_TRUE(WallBlocks());
  auto pending = Pending(Kind::DestroyWall);
  const auto result = Presenter().CommitTerrainMutation(pending, state, 2, 1);
  ASSERT_TRUE(result.Accepted) << result.Code;
  EXPECT_FALSE(Wall().ActiveSelf());
  EXPECT_FALSE(WallBlocks());

  // Applying the state from before the spell shows the wall again.
  VuldoPersistentMapStateV01 before;
  before.MapId = "TEST-MAP";
  Presenter().ApplyPersistentTerrainMutations(before);
  EXPECT_TRUE(Wall().ActiveSelf());
  EXPECT_TRUE(WallBlocks());

  // And so does returning the map to its first look, as a new game does with a reused scene.
  Presenter().ApplyPersistentTerrainMutations(state);
  EXPECT_FALSE(Wall().ActiveSelf());
  generator.ResetGeneratedState();
  EXPECT_TRUE(Wall().ActiveSelf());
}

TEST_F(TerrainPresenter, RebuildingAWallThatWasDestroyedShowsItAgainWithoutACopy) {
  Build(WalledPackage());
  auto destroy = Pending(Kind::DestroyWall);
  ASSERT_TRUE(Presenter().CommitTerrainMutation(destroy, state, 2, 1).Accepted);
  auto create = Pending(Kind::CreateWall);
  ASSERT_TRUE(Presenter().CommitTerrainMutation(create, state, 2, 1).Accepted);
  EXPECT_TRUE(Wall().ActiveSelf());
  EXPECT_EQ(Presenter().FindGeneratedObject("VULDO_TERRAIN_MAGIC:L1:2:1:WALL"), nullptr);
}

TEST_F(TerrainPresenter, AWallOnALevelWithoutOneToCopyIsRefusedAndChangesNothing) {
  auto package = testing::FlatPackage(3, 3, "FIXED_STORY_DUNGEON");
  for (auto& cell : package.TileGrid) cell.FloorWord = "0x0101";
  Build(package);
  auto pending = Pending(Kind::CreateWall);
  const auto result = Presenter().CommitTerrainMutation(pending, state, 1, 1);
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(result.Code, "TERRAIN_MAGIC_PRESENTATION_PROTOTYPE_MISSING");
  EXPECT_EQ(result.RemainingSelections, 3);
  EXPECT_TRUE(VuldoTerrainMagicRuntimeV01::Mutations(state, "L1").empty());
}

TEST_F(TerrainPresenter, ACommitWhoseSceneUpdateFailsLeavesTheStateAndSceneAsBefore) {
  // Without a presentation compiler a created wall cannot take its floor's material.
  Build(WalledPackage());
  auto destroy = Pending(Kind::DestroyWall);
  ASSERT_TRUE(Presenter().CommitTerrainMutation(destroy, state, 2, 1).Accepted);
  const VuldoPersistentMapStateV01 after_destroy = state;

  auto create = Pending(Kind::CreateWall);
  EXPECT_VULDO_ERROR(Presenter().CommitTerrainMutation(create, state, 0, 0), ErrorKind::InvalidOperation,
                     "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
  EXPECT_EQ(state, after_destroy);
  // The scene was rebuilt from the state: the destroyed wall stays gone, no created wall shows.
  EXPECT_FALSE(Wall().ActiveSelf());
  engine::Node* created = Presenter().FindGeneratedObject("VULDO_TERRAIN_MAGIC:L1:0:0:WALL");
  EXPECT_TRUE(created == nullptr || !created->ActiveSelf());
}

TEST_F(TerrainPresenter, AFloorDestroyedWithoutAPresentationCompilerIsPutBack) {
  // A typed floor takes its heights and materials from the compiler.
  Build(WalledPackage());
  auto destroy = Pending(Kind::DestroyFloor);
  EXPECT_VULDO_ERROR(Presenter().CommitTerrainMutation(destroy, state, 3, 2), ErrorKind::InvalidOperation,
                     "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
  EXPECT_TRUE(VuldoTerrainMagicRuntimeV01::Mutations(state, "L1").empty());
  EXPECT_TRUE(Surface("floor:L1:3:2").ActiveSelf());
}

TEST_F(TerrainPresenter, AChasmGivenBackItsOwnWordWithoutAPresentationCompilerFailsCleanly) {
  auto package = WalledPackage();
  testing::SetFloor(package, 3, 2, "DryChasm", -80);
  for (auto& cell : package.TileGrid)
    if (cell.X == 3 && cell.Y == 2) cell.FloorWord = "0x0C00";
  Build(package);
  VuldoTerrainMagicRuntimeV01::StoreFloorWord(state, "L1", 3, 2, 0x0C00);
  EXPECT_VULDO_ERROR(Presenter().ApplyPersistentTerrainMutations(state), ErrorKind::InvalidOperation,
                     "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
}

TEST_F(TerrainPresenter, APickTakesTheCellOfTheFirstSurfaceItHits) {
  Build(WalledPackage());
  const engine::Node& root = *generator.GeneratedRoot();
  // Aimed at the wall's west face, which lies on the boundary with cell (1, 1).
  const auto wall = Presenter().TryResolveTerrainSelection(
      engine::Ray{root.TransformPoint({0.0f, 0.3f, 1.0f}), {1.0f, 0.0f, 0.0f}}, 12.0f, Kind::DestroyWall);
  EXPECT_EQ(wall, (VuldoCoordinateBridgeCellV01{2, 1}));
  // Looking down at the floor of (3, 2).
  const auto floor = Presenter().TryResolveTerrainSelection(
      engine::Ray{root.TransformPoint({3.2f, 2.0f, 2.1f}), {0.0f, -1.0f, 0.0f}}, 12.0f, Kind::CreateWall);
  EXPECT_EQ(floor, (VuldoCoordinateBridgeCellV01{3, 2}));
  // Into the void beyond the map.
  EXPECT_FALSE(Presenter().TryResolveTerrainSelection(
      engine::Ray{root.TransformPoint({0.0f, -5.0f, 0.0f}), {0.0f, -1.0f, 0.0f}}, 12.0f, Kind::CreateWall));
}

TEST_F(TerrainPresenter, CommitsBelongToTheActiveLevelAndTheMapsOwnState) {
  Build(WalledPackage());
  auto other_level = Pending(Kind::DestroyWall, "L2");
  EXPECT_VULDO_ERROR(Presenter().CommitTerrainMutation(other_level, state, 2, 1), ErrorKind::InvalidOperation,
                     "TERRAIN_MAGIC_ACTIVE_LEVEL_MISMATCH");
  VuldoPersistentMapStateV01 foreign;
  foreign.MapId = "OTHER-MAP";
  auto pending = Pending(Kind::DestroyWall);
  EXPECT_VULDO_ERROR(Presenter().CommitTerrainMutation(pending, foreign, 2, 1), ErrorKind::InvalidOperation,
                     "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
  EXPECT_VULDO_ERROR(Presenter().ApplyPersistentTerrainMutations(foreign), ErrorKind::InvalidOperation,
                     "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
}

TEST_F(TerrainPresenter, BuildsItsIndexesOncePerBuild) {
  Build(WalledPackage());
  EXPECT_NE(Presenter().FindGeneratedObject("wall:L1:2:1"), nullptr);
  EXPECT_NE(Presenter().FindGeneratedObject("floor:L1:0:0"), nullptr);
  EXPECT_EQ(Presenter().FindGeneratedObject("ceiling:L1"), nullptr);
  Presenter().FindGeneratedObject("wall:L1:2:1");
  EXPECT_EQ(Presenter().TerrainRuntimeIndexBuildCount(), 1);
  // Fifteen floors and the wall; the ceiling is no terrain surface.
  EXPECT_EQ(Presenter().TerrainRuntimeIndexedObjectCount(), 16);
  engine::Node& made = scene.CreateNode("VULDO_TERRAIN_MAGIC:L1:2:1:WALL", generator.GeneratedRoot());
  Presenter().RegisterTerrainRuntimeObject(made);
  Presenter().RegisterTerrainRuntimeObject(made);
  EXPECT_EQ(Presenter().TerrainRuntimeIndexedObjectCount(), 17);

  generator.UnloadGeneratedMap();
  // A wall that bears a floor's id.
  auto twice = WalledPackage();
  testing::AddWall(twice, 4, 2);
  twice.WallDescriptors.back().SurfaceId = "floor:L1:0:0";
  Build(twice);
  EXPECT_VULDO_ERROR(Presenter().FindGeneratedObject("wall:L1:2:1"), ErrorKind::InvalidOperation,
                     "TERRAIN_MAGIC_DUPLICATE_SURFACE_ID:floor:L1:0:0");
}

TEST_F(TerrainPresenter, AWildernessCellWithoutItsFloorLosesItsMergedTrianglesAfterEveryBuild) {
  namespace Terrain = VuldoTerrainMagicRuntimeV01;
  generator.Options.FloorMaterial = std::make_shared<engine::Material>(
      std::make_shared<engine::Shader>(engine::ShaderDescription{"Plain", "v", "f", {}}));
  auto package = testing::FlatPackage(3, 3, "WILDERNESS_COMPOSITION_BASE");
  for (auto& cell : package.TileGrid) cell.FloorWord = "0x0101";
  state.TerrainMutationByKey[Terrain::MutationKey("L1", 1, 1, Terrain::FloorLayer)] =
      std::string(Terrain::Absent);
  const auto shown = [&] { return generator.Context().BatchedFloors.Mesh->GetSubmesh(0).Indexes.size(); };
  // Whether a level triangle of the drawn copy lies over the middle of a cell.
  const auto drawn = [&](float x, float z) {
    const engine::Mesh& visual = *generator.Context().BatchedFloors.Visual;
    const std::vector<engine::Vec3>& p = visual.Positions();
    const std::vector<std::uint32_t>& indexes = visual.GetSubmesh(0).Indexes;
    for (std::size_t i = 0; i < indexes.size(); i += 3) {
      const engine::Vec3 a = p[indexes[i]], b = p[indexes[i + 1]], c = p[indexes[i + 2]];
      if (a.y != b.y || b.y != c.y) continue;
      const auto side = [&](engine::Vec3 from, engine::Vec3 to) {
        return (to.x - from.x) * (z - from.z) - (to.z - from.z) * (x - from.x);
      };
      const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
      if ((ab <= 0 && bc <= 0 && ca <= 0) || (ab >= 0 && bc >= 0 && ca >= 0)) return true;
    }
    return false;
  };

  Build(package);
  ASSERT_TRUE(generator.UsesBatchedWildernessFloors());
  const std::size_t whole = shown();
  ASSERT_TRUE(drawn(1.0f, 1.0f));
  Presenter().ApplyPersistentTerrainMutations(state);
  const std::size_t masked = shown();
  EXPECT_LT(masked, whole);
  // The drawn copy loses them too, and gets them back with the terrain; its neighbours stay.
  EXPECT_FALSE(drawn(1.0f, 1.0f));
  EXPECT_TRUE(drawn(0.0f, 1.0f));
  EXPECT_TRUE(drawn(2.0f, 2.0f));
  Presenter().ResetTerrain();
  EXPECT_TRUE(drawn(1.0f, 1.0f));
  Presenter().ApplyPersistentTerrainMutations(state);
  EXPECT_FALSE(drawn(1.0f, 1.0f));
  // Coming back builds a new merged floor, which loses the same cell's triangles.
  generator.UnloadGeneratedMap();
  Build(package);
  ASSERT_EQ(shown(), whole);
  Presenter().ApplyPersistentTerrainMutations(state);
  EXPECT_EQ(shown(), masked);
}

TEST_F(TerrainPresenter, AFloorGoneGivesItsNeighboursTheSidesThatLayInsideIt) {
  namespace Terrain = VuldoTerrainMagicRuntimeV01;
  auto package = testing::FlatPackage(3, 3);
  package.SurfaceBindings[0].TransparencyMode = "OPAQUE";
  Build(package);
  ASSERT_EQ(Triangles("floor:L1:0:1"), 6u);
  ASSERT_EQ(Triangles("floor:L1:0:0"), 8u);
  state.TerrainMutationByKey[Terrain::MutationKey("L1", 1, 1, Terrain::FloorLayer)] =
      std::string(Terrain::Absent);
  Presenter().ApplyPersistentTerrainMutations(state);
  EXPECT_FALSE(Surface("floor:L1:1:1").ActiveSelf());
  for (const std::string_view floor : {"floor:L1:0:1", "floor:L1:2:1", "floor:L1:1:0", "floor:L1:1:2"})
    EXPECT_EQ(Triangles(floor), 12u) << floor;
  // A floor that does not touch the cell keeps what it had.
  EXPECT_EQ(Triangles("floor:L1:0:0"), 8u);
}

TEST_F(TerrainPresenter, TheChasmScanLooksFartherWithTheEyeAboveTheGround) {
  // A lava chasm 8 cells east of the player: beyond the 5 cells seen from below the ground, within 20.
  auto package = testing::FlatPackage(9, 3, "FIXED_STORY_DUNGEON");
  for (auto& cell : package.TileGrid) cell.FloorWord = cell.X == 8 && cell.Y == 0 ? "0x0E00" : "0x0101";
  Build(package);
  Presenter().ApplyPersistentTerrainMutations(state);
  const engine::Node& root = *generator.GeneratedRoot();
  const engine::Vec3 feet = root.TransformPoint({0.0f, 0.0f, 0.0f});

  Presenter().ResetTerrainTypeContext(false);
  Presenter().UpdateTerrainTypeContext(root.TransformPoint({0.0f, -0.5f, 0.0f}), feet);
  EXPECT_EQ(Presenter().TerrainChasmSelector(), 1);
  Presenter().UpdateTerrainTypeContext(root.TransformPoint({0.0f, 0.0f, 0.0f}), feet);
  EXPECT_EQ(Presenter().TerrainChasmSelector(), 2);
  // A restored load starts from the selector that turns a destroyed floor into 0x0B00.
  Presenter().ResetTerrainTypeContext(true);
  EXPECT_EQ(Presenter().TerrainChasmSelector(), 255);
}

}  // namespace
}  // namespace vuldo
