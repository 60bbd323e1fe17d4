// Static box meshes for the untextured graybox scene: per level, one buffer for every chunk and material
// group, holding the eight corners and twelve triangles of one box per static scene object, and a second
// index list of the boxes that also collide. A level is then drawn with one mesh per chunk and material.
//
// Static objects are those with "MeshIntent" and without "DoorInteraction": doors are built by themselves,
// markers have no mesh. By the rule that a box's triangles wind inward, whoever draws a buffer draws both
// sides of its faces.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "tools/probe/graybox_scene_planner.h"
#include "tools/probe/scene_adapter.h"

namespace vuldo {

struct VuldoGrayboxVertexMetadata {
  double X = 0;
  double Y = 0;
  double Z = 0;

  bool operator==(const VuldoGrayboxVertexMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxVertexMetadata, X, Y, Z)

struct VuldoGrayboxMeshBufferMetadata {
  // "grayboxmeshbuffer:v2:level:{level}:size:{size}:chunk:{x}:{z}:material:{16 hex digits}".
  std::string Key;
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkX = 0;
  std::int32_t ChunkZ = 0;
  // Those of the group's first object; absent for an empty chunk.
  std::optional<std::string> MaterialKey;
  std::optional<std::string> MaterialRole;
  std::optional<std::string> MaterialResolutionMode;
  std::int32_t SourceObjectCount = 0;
  std::int32_t DoorInteractionCount = 0;
  std::map<std::string, std::int32_t> ObjectKindCounts;
  // Eight per object; indices count from 0 in every buffer.
  std::vector<VuldoGrayboxVertexMetadata> Vertices;
  std::vector<std::int32_t> TriangleIndices;
  std::vector<std::int32_t> ColliderTriangleIndices;

  bool operator==(const VuldoGrayboxMeshBufferMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxMeshBufferMetadata, Key, LevelIndex, ChunkX, ChunkZ, MaterialKey, MaterialRole,
             MaterialResolutionMode, SourceObjectCount, DoorInteractionCount, ObjectKindCounts, Vertices,
             TriangleIndices, ColliderTriangleIndices)

// Its field order and map orders are part of the report's fingerprint.
struct VuldoGrayboxMeshBufferSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  std::string BufferScheme;
  std::int32_t BufferCount = 0;
  std::int32_t NonEmptyBufferCount = 0;
  std::int32_t SourceObjectCount = 0;
  std::int32_t VertexCount = 0;
  std::int32_t TriangleIndexCount = 0;
  std::int32_t TriangleCount = 0;
  std::int32_t ColliderTriangleIndexCount = 0;
  std::int32_t ColliderTriangleCount = 0;
  std::int32_t DoorInteractionCount = 0;
  std::int32_t MaterialAssignedBufferCount = 0;
  std::int32_t DistinctMaterialKeyCount = 0;
  std::map<std::string, std::int32_t> MaterialRoleCounts;
  std::map<std::string, std::int32_t> MaterialResolutionModeCounts;
  std::map<std::string, std::int32_t> ObjectKindCounts;

  bool operator==(const VuldoGrayboxMeshBufferSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxMeshBufferSummaryMetadata, LevelIndex, ChunkSize, BufferScheme, BufferCount,
             NonEmptyBufferCount, SourceObjectCount, VertexCount, TriangleIndexCount, TriangleCount,
             ColliderTriangleIndexCount, ColliderTriangleCount, DoorInteractionCount,
             MaterialAssignedBufferCount, DistinctMaterialKeyCount, MaterialRoleCounts,
             MaterialResolutionModeCounts, ObjectKindCounts)

struct VuldoGrayboxMeshBufferPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ChunkSize = 0;
  std::string BufferScheme;
  // By chunk row, chunk column, then material group key.
  std::vector<VuldoGrayboxMeshBufferMetadata> Buffers;

  // Overflow when a sum leaves the 32-bit range.
  VuldoGrayboxMeshBufferSummaryMetadata ToSummary() const;

  bool operator==(const VuldoGrayboxMeshBufferPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoGrayboxMeshBufferPlanMetadata, LevelIndex, ChunkSize, BufferScheme, Buffers)

namespace VuldoGrayboxMeshBufferPlanner {

inline constexpr std::string_view BufferScheme = "graybox-static-cube-mesh-buffer-v3";
inline constexpr std::int32_t DefaultChunkSize = 16;
// The twelve triangles of a box, relative to its first vertex: bottom, top, the faces at z, z + d, x + w, x.
inline constexpr std::array<std::int32_t, 36> CubeTriangleTemplate = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7,
                                                                      0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2,
                                                                      1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

// One plan per scene plan, in order, with the chunks of the first mesh chunk plan of its level.
std::vector<VuldoGrayboxMeshBufferPlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans,
    const std::vector<VuldoMeshChunkPlanMetadata>& mesh_chunk_plans);

// Mesh-bearing and no door.
bool ShouldIncludeInStaticBuffer(const VuldoPrismSceneObjectMetadata& scene_object);
// The material key, or "unassigned:" and the kind when the key is blank.
std::string ResolveMaterialGroupKey(const VuldoPrismSceneObjectMetadata& scene_object);
std::string MakeBufferKey(std::int32_t level_index, std::int32_t chunk_size, std::int32_t chunk_x,
                          std::int32_t chunk_z, std::string_view material_group_key);

}  // namespace VuldoGrayboxMeshBufferPlanner

}  // namespace vuldo
