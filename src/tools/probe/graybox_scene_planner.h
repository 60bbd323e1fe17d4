// The plans from which the graybox scene of each level is built.
//
// `VuldoMeshChunkPlanner` puts each level's mesh-bearing scene objects into square chunks of a fixed edge in
// cells, by floor division of their column and row, and gives each occupied chunk a deterministic key, its
// inclusive cell bounds and its counts. `VuldoGrayboxScenePlanner` pairs each level's scene objects with the
// chunks of the first mesh chunk plan of that level. Chunk membership is not stored: whoever builds the scene
// finds an object's chunk again with `FloorDiv` and the plan's chunk size.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/json/fields.h"
#include "tools/probe/scene_adapter.h"
#include "tools/probe/shared_list.h"

namespace vuldo {

struct VuldoMeshChunkMetadata {
  // "meshchunk:v1:level:{level}:size:{size}:chunk:{x}:{z}".
  std::string Key;
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkX = 0;
  std::int32_t ChunkZ = 0;
  // Inclusive bounds in cells.
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;
  std::int32_t MaxX = 0;
  std::int32_t MaxZ = 0;
  std::int32_t MeshIntentCount = 0;
  std::int32_t ColliderIntentCount = 0;
  std::int32_t DoorInteractionCount = 0;
  // Kinds in ordinal order.
  std::map<std::string, std::int32_t> ObjectKindCounts;

  bool operator==(const VuldoMeshChunkMetadata&) const = default;
};
VULDO_FIELDS(VuldoMeshChunkMetadata, Key, LevelIndex, ChunkX, ChunkZ, MinX, MinZ, MaxX, MaxZ, MeshIntentCount,
             ColliderIntentCount, DoorInteractionCount, ObjectKindCounts)

// Its field order and map orders are part of the report's fingerprint.
struct VuldoMeshChunkSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  std::string DeterministicKeyScheme;
  std::int32_t ChunkCount = 0;
  std::int32_t NonEmptyChunkCount = 0;
  std::int32_t MeshIntentCount = 0;
  std::int32_t ColliderIntentCount = 0;
  std::int32_t DoorInteractionCount = 0;
  // The decimal text of each chunk column, in numeric order ("-1", "2", "10"), to its count of chunks.
  OrderedMap<std::string, std::int32_t> ChunkColumnCounts;
  std::map<std::string, std::int32_t> ObjectKindCounts;

  bool operator==(const VuldoMeshChunkSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoMeshChunkSummaryMetadata, LevelIndex, ChunkSize, DeterministicKeyScheme, ChunkCount,
             NonEmptyChunkCount, MeshIntentCount, ColliderIntentCount, DoorInteractionCount,
             ChunkColumnCounts, ObjectKindCounts)

struct VuldoMeshChunkPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  // Occupied chunks only, by chunk row, then chunk column.
  std::vector<VuldoMeshChunkMetadata> Chunks;

  // Overflow when a sum leaves the 32-bit range.
  VuldoMeshChunkSummaryMetadata ToSummary() const;

  bool operator==(const VuldoMeshChunkPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoMeshChunkPlanMetadata, LevelIndex, ChunkSize, Chunks)

struct VuldoGrayboxSceneSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  std::string GenerationScheme;
  std::int32_t SourceSceneObjectCount = 0;
  std::int32_t LevelRootObjectCount = 0;
  std::int32_t ChunkRootObjectCount = 0;
  std::int32_t GeneratedChildObjectCount = 0;
  std::int32_t PrimitiveCubeObjectCount = 0;
  std::int32_t ColliderObjectCount = 0;
  std::int32_t DoorInteractionObjectCount = 0;
  std::int32_t TraversalHazardObjectCount = 0;
  std::int32_t PlayerSpawnMarkerCount = 0;
  std::int32_t ItemSpawnMarkerCount = 0;
  std::int32_t EntityPlaceholderCount = 0;
  std::map<std::string, std::int32_t> ObjectKindCounts;

  bool operator==(const VuldoGrayboxSceneSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxSceneSummaryMetadata, LevelIndex, ChunkSize, GenerationScheme,
             SourceSceneObjectCount, LevelRootObjectCount, ChunkRootObjectCount, GeneratedChildObjectCount,
             PrimitiveCubeObjectCount, ColliderObjectCount, DoorInteractionObjectCount,
             TraversalHazardObjectCount, PlayerSpawnMarkerCount, ItemSpawnMarkerCount, EntityPlaceholderCount,
             ObjectKindCounts)

struct VuldoGrayboxScenePlanMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  std::string GenerationScheme;
  // Every object of the level, markers included, in the adapter's order: the adapter plan's own list.
  SharedList<VuldoPrismSceneObjectMetadata> SceneObjects;
  std::vector<VuldoMeshChunkMetadata> MeshChunks;

  // An argument error for an object without a kind.
  VuldoGrayboxSceneSummaryMetadata ToSummary() const;

  bool operator==(const VuldoGrayboxScenePlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxScenePlanMetadata, LevelIndex, ChunkSize, GenerationScheme, SceneObjects, MeshChunks)

namespace VuldoMeshChunkPlanner {

// Floor division for a positive divisor: -1 / 16 is -1, -17 / 16 is -2.
std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor);

// One plan per scene plan, in order. An argument-out-of-range error "Chunk size must be positive." for a
// chunk size below 1.
std::vector<VuldoMeshChunkPlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans, std::int32_t chunk_size);

}  // namespace VuldoMeshChunkPlanner

namespace VuldoGrayboxScenePlanner {

inline constexpr std::string_view GenerationScheme = "prism-graybox-v1";
// The chunk size of a level that has no mesh chunk plan.
inline constexpr std::int32_t DefaultChunkSize = 16;

// One plan per scene plan, in order, with the first mesh chunk plan of its level.
std::vector<VuldoGrayboxScenePlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans,
    const std::vector<VuldoMeshChunkPlanMetadata>& mesh_chunk_plans);

}  // namespace VuldoGrayboxScenePlanner

}  // namespace vuldo
