/*
 * Sorts the mesh-bearing objects of each level into a grid of square chunks, and packages objects
 * and chunks as a scene plan; the summaries are counted from the finished plans.
 * VuldoMeshChunkPlanner::Build makes the chunk plans that VuldoGrayboxScenePlanner::Build takes as
 * input, joining them to the scene plans by level index without any chunking of its own. FloorDiv
 * is the rule that ties an object to a chunk, and the static mesh buffers use it too, so changing
 * it moves objects in both places.
 */
#include "tools/probe/graybox_scene_planner.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/error.h"

namespace vuldo {
namespace {

bool Has(const VuldoPrismSceneObjectMetadata& object, std::string_view component) {
  return std::find(object.ComponentKinds.begin(), object.ComponentKinds.end(), component) !=
         object.ComponentKinds.end();
}

std::int32_t Checked32(std::int64_t value, std::string_view what) {
  Require(
      value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max(),
      ErrorKind::Overflow, "MESH_CHUNK_OUT_OF_RANGE:{} {}", what, value);
  return static_cast<std::int32_t>(value);
}

VuldoMeshChunkPlanMetadata PlanLevel(const VuldoPrismSceneAdapterPlanMetadata& scene_plan,
                                     std::int32_t chunk_size) {
  // One pass: each mesh-bearing object joins the chunk of its cell; the map keeps the chunks by row, then
  // column.
  std::map<std::pair<std::int32_t, std::int32_t>, VuldoMeshChunkMetadata> chunks;
  for (const VuldoPrismSceneObjectMetadata& object : scene_plan.SceneObjects) {
    // An object without a mesh neither opens a chunk nor counts in one; a door with a mesh does
    // both.
    if (!Has(object, "MeshIntent")) continue;
    const std::int32_t chunk_x = VuldoMeshChunkPlanner::FloorDiv(object.X, chunk_size);
    const std::int32_t chunk_z = VuldoMeshChunkPlanner::FloorDiv(object.Z, chunk_size);
    // Finds the chunk or adds a default one in a single lookup. added is true only for the chunk's
    // first object, so the key and bounds are written once and the counts below start from 0.
    auto [found, added] = chunks.try_emplace({chunk_z, chunk_x});
    VuldoMeshChunkMetadata& chunk = found->second;
    if (added) {
      // Worked in 64 bits because a chunk's edge can lie outside the 32-bit range though its
      // objects lie inside. With size 10, X 2147483647 is in chunk 214748364, whose MaxX would be
      // 2147483649, and Checked32 reports an overflow.
      const std::int64_t min_x = std::int64_t{chunk_x} * chunk_size;
      const std::int64_t min_z = std::int64_t{chunk_z} * chunk_size;
      chunk.Key = fmt::format("meshchunk:v1:level:{}:size:{}:chunk:{}:{}", scene_plan.LevelIndex, chunk_size,
                              chunk_x, chunk_z);
      chunk.LevelIndex = scene_plan.LevelIndex;
      chunk.ChunkX = chunk_x;
      chunk.ChunkZ = chunk_z;
      chunk.MinX = Checked32(min_x, "MinX");
      chunk.MinZ = Checked32(min_z, "MinZ");
      // The - 1 makes the bound inclusive: chunk -1 of size 16 covers cells -16 to -1.
      chunk.MaxX = Checked32(min_x + chunk_size - 1, "MaxX");
      chunk.MaxZ = Checked32(min_z + chunk_size - 1, "MaxZ");
    }
    ++chunk.MeshIntentCount;
    chunk.ColliderIntentCount += Has(object, "ColliderIntent") ? 1 : 0;
    chunk.DoorInteractionCount += Has(object, "DoorInteraction") ? 1 : 0;
    ++chunk.ObjectKindCounts[object.Kind];
  }
  VuldoMeshChunkPlanMetadata plan{scene_plan.LevelIndex, chunk_size, {}};
  plan.Chunks.reserve(chunks.size());
  for (auto& [position, chunk] : chunks) plan.Chunks.push_back(std::move(chunk));
  return plan;
}

}  // namespace

namespace VuldoMeshChunkPlanner {

std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor) {
  // Integer division truncates toward zero, which at size 16 would put cells -15 to 15 all in
  // chunk 0. A negative remainder marks a quotient that was rounded up: -17 gives quotient -1 and
  // remainder -1, hence -2, while -32 leaves remainder 0 and stays at -2.
  const std::int32_t quotient = value / divisor;
  const std::int32_t remainder = value - quotient * divisor;
  return remainder < 0 ? quotient - 1 : quotient;
}

std::vector<VuldoMeshChunkPlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans, std::int32_t chunk_size) {
  // Checked before any level is planned, because FloorDiv divides by this size and gives the floor
  // only for a positive one.
  RequireInRange(chunk_size >= 1, "chunkSize", "Chunk size must be positive.");
  std::vector<VuldoMeshChunkPlanMetadata> plans;
  plans.reserve(scene_plans.size());
  for (const VuldoPrismSceneAdapterPlanMetadata& scene_plan : scene_plans)
    plans.push_back(PlanLevel(scene_plan, chunk_size));
  return plans;
}

}  // namespace VuldoMeshChunkPlanner

namespace VuldoGrayboxScenePlanner {

std::vector<VuldoGrayboxScenePlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans,
    const std::vector<VuldoMeshChunkPlanMetadata>& mesh_chunk_plans) {
  std::map<std::int32_t, const VuldoMeshChunkPlanMetadata*> by_level;
  for (const VuldoMeshChunkPlanMetadata& plan : mesh_chunk_plans)
    by_level.try_emplace(plan.LevelIndex, &plan);
  std::vector<VuldoGrayboxScenePlanMetadata> plans;
  plans.reserve(scene_plans.size());
  for (const VuldoPrismSceneAdapterPlanMetadata& scene_plan : scene_plans) {
    const auto found = by_level.find(scene_plan.LevelIndex);
    const bool chunked = found != by_level.end();
    // A level without a chunk plan gets the default size and an empty chunk list; unlike the mesh
    // buffer planner, nothing here derives chunks from the objects.
    plans.push_back({.LevelIndex = scene_plan.LevelIndex,
                     .ChunkSize = chunked ? found->second->ChunkSize : DefaultChunkSize,
                     .GenerationScheme = std::string(GenerationScheme),
                     .SceneObjects = scene_plan.SceneObjects,
                     .MeshChunks = chunked ? found->second->Chunks : std::vector<VuldoMeshChunkMetadata>{}});
  }
  return plans;
}

}  // namespace VuldoGrayboxScenePlanner

VuldoMeshChunkSummaryMetadata VuldoMeshChunkPlanMetadata::ToSummary() const {
  VuldoMeshChunkSummaryMetadata summary{.LevelIndex = LevelIndex,
                                        .ChunkSize = ChunkSize,
                                        .DeterministicKeyScheme = "mesh-chunk-v1",
                                        .ChunkCount = static_cast<std::int32_t>(Chunks.size())};
  std::int64_t meshes = 0;
  std::int64_t colliders = 0;
  std::int64_t doors = 0;
  // Keyed by number, since text keys would put "10" before "2". It counts chunks, not objects: two
  // chunks in column 2 give 2, however full they are.
  std::map<std::int32_t, std::int32_t> columns;
  std::map<std::string, std::int64_t> kinds;
  for (const VuldoMeshChunkMetadata& chunk : Chunks) {
    summary.NonEmptyChunkCount += chunk.MeshIntentCount > 0 ? 1 : 0;
    meshes += chunk.MeshIntentCount;
    colliders += chunk.ColliderIntentCount;
    doors += chunk.DoorInteractionCount;
    ++columns[chunk.ChunkX];
    for (const auto& [kind, count] : chunk.ObjectKindCounts) kinds[kind] += count;
  }
  summary.MeshIntentCount = Checked32(meshes, "MeshIntentCount");
  summary.ColliderIntentCount = Checked32(colliders, "ColliderIntentCount");
  summary.DoorInteractionCount = Checked32(doors, "DoorInteractionCount");
  // Numeric order of the columns, written as text.
  for (const auto& [column, count] : columns)
    summary.ChunkColumnCounts.try_emplace(std::to_string(column), count);
  for (const auto& [kind, count] : kinds) summary.ObjectKindCounts[kind] = Checked32(count, kind);
  return summary;
}

VuldoGrayboxSceneSummaryMetadata VuldoGrayboxScenePlanMetadata::ToSummary() const {
  const auto objects = static_cast<std::int32_t>(SceneObjects.size());
  const auto chunks = static_cast<std::int32_t>(MeshChunks.size());
  // The generated children are one level root, one root per chunk and one child per scene object:
  // 3 chunks and 40 objects give 1 + 3 + 40 = 44.
  VuldoGrayboxSceneSummaryMetadata summary{
      .LevelIndex = LevelIndex,
      .ChunkSize = ChunkSize,
      .GenerationScheme = GenerationScheme,
      .SourceSceneObjectCount = objects,
      .LevelRootObjectCount = 1,
      .ChunkRootObjectCount = chunks,
      .GeneratedChildObjectCount =
          Checked32(std::int64_t{1} + chunks + objects, "GeneratedChildObjectCount")};
  for (const VuldoPrismSceneObjectMetadata& object : SceneObjects) {
    RequireArgument(!object.Kind.empty(), "SceneObjects", "GRAYBOX_SCENE_OBJECT_WITHOUT_KIND");
    const std::string& kind = object.Kind;
    // An item spawn or level transition counts as a cube even without a mesh, and an object that
    // meets several of these conditions still counts once.
    summary.PrimitiveCubeObjectCount += Has(object, "MeshIntent") || kind == "ItemSpawn" ||
                                                kind == "LevelUpTransition" || kind == "LevelDownTransition"
                                            ? 1
                                            : 0;
    summary.ColliderObjectCount += Has(object, "ColliderIntent") ? 1 : 0;
    summary.DoorInteractionObjectCount += Has(object, "DoorInteraction") ? 1 : 0;
    summary.TraversalHazardObjectCount += Has(object, "TraversalHazard") ? 1 : 0;
    summary.PlayerSpawnMarkerCount += kind == "PlayerSpawn" ? 1 : 0;
    summary.ItemSpawnMarkerCount += kind == "ItemSpawn" ? 1 : 0;
    summary.EntityPlaceholderCount += kind == "EntityPlaceholder" ? 1 : 0;
    ++summary.ObjectKindCounts[kind];
  }
  return summary;
}

}  // namespace vuldo
