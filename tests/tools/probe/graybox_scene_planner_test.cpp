/*
 * Checks the two planners that lead from scene objects to a graybox scene. The chunk planner
 * groups the mesh-bearing objects of each level into square chunks of cells, and the scene planner
 * joins a level with its chunk plan. Level supplies one shared set of objects placed on chunk
 * edges and on both sides of zero, so its positions and the expected counts must be changed
 * together. Both kinds of plan are also reduced to summaries, whose totals are checked separately.
 */
#include "tools/probe/graybox_scene_planner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

VuldoPrismSceneObjectMetadata Object(std::string kind, std::int32_t x, std::int32_t z,
                                     std::vector<std::string> components) {
  // The Id comes first in the list and so reads kind before the following member moves from it.
  return {.Id = kind + ":" + std::to_string(x) + ":" + std::to_string(z),
          .Kind = std::move(kind),
          .X = x,
          .Z = z,
          .ComponentKinds = std::move(components)};
}

const std::vector<std::string> kSolid = {"Transform", "MeshIntent", "ColliderIntent"};

// At size 16 the first two objects and the ceiling share chunk 0:0, with cell 15 as its last. The
// door at x = 16 opens chunk 1:0, the entity at -1, 17 lies in -1:1 and the last wall in 0:1. The
// two spawns have no mesh intent, so they join no chunk count.
VuldoPrismSceneAdapterPlanMetadata Level() {
  return {0,
          {Object("StaticFloor", 0, 0, kSolid), Object("StaticWall", 0, 0, kSolid),
           Object("StaticCeiling", 15, 15, kSolid),
           Object("Door", 16, 0, {"Transform", "MeshIntent", "ColliderIntent", "DoorInteraction"}),
           Object("EntityPlaceholder", -1, 17, {"Transform", "MeshIntent", "EntitySpawnIntent"}),
           Object("PlayerSpawn", 3, 3, {"Transform", "PlayerSpawn"}),
           Object("ItemSpawn", 5, 5, {"Transform", "ItemSpawn"}), Object("StaticWall", 0, 16, kSolid)}};
}

TEST(MeshChunkPlanner, FloorDividesCellsIntoOccupiedChunksByRowThenColumn) {
  // Plain C++ division rounds toward zero and would put cells -1 and 1 into the same chunk 0.
  // Rounding down gives -1 for cells -16 to -1 and -2 from -17 on.
  for (const auto& [value, expected] :
       std::vector<std::pair<int, int>>{{-1, -1}, {-16, -1}, {-17, -2}, {15, 0}, {16, 1}})
    EXPECT_EQ(VuldoMeshChunkPlanner::FloorDiv(value, 16), expected) << value;

  const auto plans = VuldoMeshChunkPlanner::Build({Level(), {.LevelIndex = 1}}, 16);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_TRUE(plans[1].Chunks.empty());
  std::vector<std::string> keys;
  for (const auto& chunk : plans[0].Chunks) keys.push_back(chunk.Key);
  // Rows are compared before columns, so 1:0 comes ahead of -1:1, and within row 1 column -1
  // precedes 0.
  EXPECT_THAT(
      keys, ElementsAre("meshchunk:v1:level:0:size:16:chunk:0:0", "meshchunk:v1:level:0:size:16:chunk:1:0",
                        "meshchunk:v1:level:0:size:16:chunk:-1:1", "meshchunk:v1:level:0:size:16:chunk:0:1"));
  const VuldoMeshChunkMetadata& first = plans[0].Chunks[0];
  EXPECT_EQ(first.MeshIntentCount, 3);
  EXPECT_EQ(first.ColliderIntentCount, 3);
  EXPECT_EQ(first.ObjectKindCounts, (std::map<std::string, std::int32_t>{
                                        {"StaticCeiling", 1}, {"StaticFloor", 1}, {"StaticWall", 1}}));
  EXPECT_EQ(plans[0].Chunks[1].DoorInteractionCount, 1);
  EXPECT_EQ(plans[0].Chunks[1].MinX, 16);
  // Bounds are inclusive cells: chunk 1 covers 16 to 31, and the next one starts at 32.
  EXPECT_EQ(plans[0].Chunks[1].MaxX, 31);
  const VuldoMeshChunkMetadata& entity = plans[0].Chunks[2];
  EXPECT_EQ(std::tie(entity.MinX, entity.MaxX, entity.MinZ, entity.MaxZ), std::make_tuple(-16, -1, 16, 31));
  EXPECT_EQ(entity.ColliderIntentCount, 0);

  const auto cells = VuldoMeshChunkPlanner::Build({Level()}, 1);
  // The smallest legal size makes each chunk a single cell, so both bounds coincide.
  EXPECT_EQ(cells[0].Chunks[0].MinX, cells[0].Chunks[0].MaxX);
  for (const int size : {0, -5})
    EXPECT_VULDO_ERROR(VuldoMeshChunkPlanner::Build({Level()}, size), ErrorKind::ArgumentOutOfRange,
                       "Chunk size must be positive.");
}

TEST(MeshChunkPlanner, SummaryListsChunkColumnsInNumericOrder) {
  VuldoMeshChunkPlanMetadata plan{0, 16, {}};
  for (const int column : {10, 2, 2, -1, 0})
    plan.Chunks.push_back({.ChunkX = column, .MeshIntentCount = 1, .ObjectKindCounts = {{"StaticWall", 3}}});
  // A chunk without mesh intents counts as a chunk and in its column, but not as a non-empty one.
  // Its objects still enter the kind totals: 5 × 3 + 4 = 19.
  plan.Chunks.push_back({.ChunkX = 0, .MeshIntentCount = 0, .ObjectKindCounts = {{"StaticWall", 4}}});
  const auto summary = plan.ToSummary();
  EXPECT_EQ(summary.DeterministicKeyScheme, "mesh-chunk-v1");
  EXPECT_EQ(summary.ChunkCount, 6);
  EXPECT_EQ(summary.NonEmptyChunkCount, 5);
  EXPECT_EQ(summary.MeshIntentCount, 5);
  EXPECT_EQ(summary.ObjectKindCounts.at("StaticWall"), 19);
  // Columns are sorted as numbers; sorted as text, "10" would come before "2".
  EXPECT_EQ(json::Write(summary.ChunkColumnCounts, json::Fingerprint), R"({"-1":1,"0":2,"2":2,"10":1})");
  EXPECT_EQ(VuldoMeshChunkPlanMetadata{}.ToSummary().ChunkColumnCounts.size(), 0u);
}

TEST(GrayboxScenePlanner, PairsEachLevelWithTheFirstChunkPlanOfItsLevelAndCountsItsShape) {
  const VuldoPrismSceneAdapterPlanMetadata level = Level();
  const VuldoMeshChunkPlanMetadata first = VuldoMeshChunkPlanner::Build({level}, 16)[0];
  const VuldoMeshChunkPlanMetadata second = VuldoMeshChunkPlanner::Build({level}, 4)[0];
  // Both chunk plans belong to level 0, and the one of size 16 wins because it comes first. Level
  // 7 has no chunk plan but still gets a scene plan, with no chunks.
  const auto plans = VuldoGrayboxScenePlanner::Build({level, {.LevelIndex = 7}}, {first, second});
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].GenerationScheme, "prism-graybox-v1");
  EXPECT_EQ(plans[0].ChunkSize, 16);
  EXPECT_EQ(plans[0].MeshChunks, first.Chunks);
  EXPECT_EQ(plans[0].SceneObjects, level.SceneObjects);
  // The graybox plan holds the adapter plan's objects, not a copy of them.
  EXPECT_EQ(&plans[0].SceneObjects.Items(), &level.SceneObjects.Items());
  EXPECT_EQ(plans[1].ChunkSize, 16);
  EXPECT_TRUE(plans[1].MeshChunks.empty());

  const auto summary = plans[0].ToSummary();
  EXPECT_EQ(summary.SourceSceneObjectCount, 8);
  EXPECT_EQ(summary.LevelRootObjectCount, 1);
  EXPECT_EQ(summary.ChunkRootObjectCount, 4);
  // The count takes in the roots: 1 level root + 4 chunk roots + 8 scene objects = 13. A level
  // without objects therefore still reports 1.
  EXPECT_EQ(summary.GeneratedChildObjectCount, 13);
  // The six mesh-bearing objects and the item spawn; the player's spawn is no cube.
  EXPECT_EQ(summary.PrimitiveCubeObjectCount, 7);
  // The floor, the two walls, the ceiling and the door; the entity placeholder has no collider
  // intent.
  EXPECT_EQ(summary.ColliderObjectCount, 5);
  EXPECT_EQ(summary.DoorInteractionObjectCount, 1);
  EXPECT_EQ(summary.PlayerSpawnMarkerCount, 1);
  EXPECT_EQ(summary.ItemSpawnMarkerCount, 1);
  EXPECT_EQ(summary.EntityPlaceholderCount, 1);
  EXPECT_EQ(summary.ObjectKindCounts.begin()->first, "Door");
  const auto empty = plans[1].ToSummary();
  EXPECT_EQ(
      std::tie(empty.LevelRootObjectCount, empty.GeneratedChildObjectCount, empty.PrimitiveCubeObjectCount),
      std::make_tuple(1, 1, 0));
}

}  // namespace
}  // namespace vuldo
