/*
 * Checks how scene objects become mesh buffers, one for each pair of chunk and material group.
 * Levels built with Box go through the chunk planner, and both results go into the buffer planner,
 * whose order, keys, vertices and indices are then compared with hand-worked values. The order of
 * buffers and of boxes inside them matters, because the expectations address both by position. The
 * second test leaves out the chunk plan and checks the chunks derived from the objects themselves.
 */
#include "tools/probe/graybox_mesh_buffers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
namespace planner = VuldoGrayboxMeshBufferPlanner;

VuldoPrismSceneObjectMetadata Box(std::string kind, std::int32_t x, std::int32_t y, std::int32_t z,
                                  std::vector<std::string> components,
                                  std::optional<std::string> material = {}) {
  // Members of a braced list are initialized in order, so the Id is built from kind before the
  // next member moves it away.
  return {.Id = kind + std::to_string(x) + std::to_string(y) + std::to_string(z),
          .Kind = std::move(kind),
          .X = x,
          .Y = y,
          .Z = z,
          .Width = 1,
          .Height = 2,
          .Depth = 1,
          .ComponentKinds = std::move(components),
          .MaterialKey = std::move(material),
          .MaterialRole = "Wall"};
}

const std::vector<std::string> kSolid = {"Transform", "MeshIntent", "ColliderIntent"};

TEST(GrayboxMeshBufferPlanner, OneBufferPerChunkAndMaterialGroupWithBoxesNumberedWithinIt) {
  // All objects lie in row 0 and differ by column: x = -1, 0 to 2 and 20 fall into chunks -1, 0
  // and 1 at size 16. The first wall has a blank material key, and the player spawn has no mesh
  // intent, so it enters no buffer.
  const VuldoPrismSceneAdapterPlanMetadata level{
      0,
      {Box("StaticWall", 1, 0, 0, kSolid, " "), Box("StaticFloor", 0, 0, 0, kSolid),
       Box("StaticWall", 0, 1, 0, kSolid, "mat:b"), Box("StaticWall", 0, 0, 0, kSolid, "mat:b"),
       Box("EntityPlaceholder", -1, 0, 0, {"Transform", "MeshIntent", "EntitySpawnIntent"}),
       Box("Door", 20, 0, 0, {"Transform", "MeshIntent", "ColliderIntent", "DoorInteraction"}),
       Box("PlayerSpawn", 2, 0, 2, {"Transform", "PlayerSpawn"})}};
  const auto chunk_plans = VuldoMeshChunkPlanner::Build({level}, 16);
  const auto plans = planner::Build({level, {.LevelIndex = 5}}, chunk_plans);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].BufferScheme, "graybox-static-cube-mesh-buffer-v3");
  EXPECT_TRUE(plans[1].Buffers.empty());

  std::vector<std::string> groups;
  for (const auto& buffer : plans[0].Buffers)
    groups.push_back(std::to_string(buffer.ChunkX) + " " + buffer.MaterialKey.value_or("-") + " " +
                     std::to_string(buffer.SourceObjectCount));
  // Chunk -1 holds the entity; chunk 1 only the door, so it is empty; groups "mat:b" < "unassigned:..." .
  EXPECT_THAT(groups, ElementsAre("-1 - 1", "0 mat:b 2", "0 - 1", "0   1", "1 - 0"));
  EXPECT_EQ(plans[0].Buffers[2].Key, planner::MakeBufferKey(0, 16, 0, 0, "unassigned:StaticFloor"));
  // A blank key is grouped like a missing one, by object kind, yet the buffer still shows the
  // blank as its material key.
  EXPECT_EQ(plans[0].Buffers[3].Key, planner::MakeBufferKey(0, 16, 0, 0, "unassigned:StaticWall"));
  // A chunk of the plan without static boxes still gets one buffer, whose key hashes the word
  // "empty" in place of a material group.
  EXPECT_EQ(plans[0].Buffers[4].Key,
            "grayboxmeshbuffer:v2:level:0:size:16:chunk:1:0:material:" + Sha256Hex("empty").substr(0, 16));
  EXPECT_EQ(plans[0].Buffers[4].MaterialRole, std::nullopt);

  const VuldoGrayboxMeshBufferMetadata& walls = plans[0].Buffers[1];
  // By z, x, then y: the wall at height 0 comes first and owns vertices 0 to 7.
  ASSERT_EQ(walls.Vertices.size(), 16u);
  EXPECT_EQ(walls.Vertices[0], (VuldoGrayboxVertexMetadata{0, 0, 0}));
  // The corner opposite vertex 0: the origin plus width 1, height 2 and depth 1.
  EXPECT_EQ(walls.Vertices[6], (VuldoGrayboxVertexMetadata{1, 2, 1}));
  EXPECT_EQ(walls.Vertices[8], (VuldoGrayboxVertexMetadata{0, 1, 0}));
  ASSERT_EQ(walls.TriangleIndices.size(), 72u);
  // The second box starts at index 36 and its vertices at 8, so the local triangles 0 2 1 and 0 3
  // 2 become 8 10 9 and 8 11 10.
  EXPECT_THAT(
      std::vector<std::int32_t>(walls.TriangleIndices.begin() + 36, walls.TriangleIndices.begin() + 42),
      ElementsAre(8, 10, 9, 8, 11, 10));
  EXPECT_EQ(walls.ColliderTriangleIndices, walls.TriangleIndices);
  // The entity has mesh intent but no collider intent, so it is drawn with 12 triangles and blocks
  // nothing.
  EXPECT_TRUE(plans[0].Buffers[0].ColliderTriangleIndices.empty());
  EXPECT_EQ(plans[0].Buffers[0].TriangleIndices.size(), 36u);

  const auto summary = plans[0].ToSummary();
  EXPECT_EQ(summary.BufferCount, 5);
  EXPECT_EQ(summary.NonEmptyBufferCount, 4);
  EXPECT_EQ(summary.SourceObjectCount, 5);
  // Five boxes with 8 vertices and 12 triangles each give 40 and 60. Four of them collide, giving
  // 48.
  EXPECT_EQ(summary.VertexCount, 40);
  EXPECT_EQ(summary.TriangleCount, 60);
  EXPECT_EQ(summary.ColliderTriangleCount, 48);
  EXPECT_EQ(summary.DoorInteractionCount, 0);
  // Only "mat:b" counts as assigned; the blank key does not.
  EXPECT_EQ(summary.MaterialAssignedBufferCount, 1);
  EXPECT_EQ(summary.DistinctMaterialKeyCount, 1);
  EXPECT_EQ(summary.MaterialRoleCounts, (std::map<std::string, std::int32_t>{{"Wall", 5}}));
  EXPECT_EQ(summary.ObjectKindCounts, (std::map<std::string, std::int32_t>{
                                          {"EntityPlaceholder", 1}, {"StaticFloor", 1}, {"StaticWall", 3}}));
}

TEST(GrayboxMeshBufferPlanner, WithoutAChunkPlanTheOccupiedChunksOfSixteenCellsAreUsed) {
  const VuldoPrismSceneAdapterPlanMetadata level{
      2, {Box("StaticWall", 16, 0, -1, kSolid), Box("StaticWall", -1, 0, 0, kSolid)}};
  const auto plan = planner::Build({level}, {})[0];
  EXPECT_EQ(plan.ChunkSize, 16);
  ASSERT_EQ(plan.Buffers.size(), 2u);
  // Buffers follow chunk row before column, so row -1 comes first although its column 1 is the
  // greater.
  EXPECT_EQ(std::tie(plan.Buffers[0].ChunkX, plan.Buffers[0].ChunkZ), std::make_tuple(1, -1));
  EXPECT_EQ(std::tie(plan.Buffers[1].ChunkX, plan.Buffers[1].ChunkZ), std::make_tuple(-1, 0));
  EXPECT_EQ(VuldoGrayboxMeshBufferPlanMetadata{}.ToSummary().BufferCount, 0);
}

}  // namespace
}  // namespace vuldo
