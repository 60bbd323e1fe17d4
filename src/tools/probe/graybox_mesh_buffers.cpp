/*
 * Turns each level's static scene objects into boxes of vertices and triangle indices, grouped by
 * chunk and then by material. Build pairs each scene plan with its level's chunk plan and hands
 * both to PlanLevel, which filters, sorts and buckets the objects; BuildBuffer then writes out one
 * bucket. Sorting comes before bucketing, so the order of the boxes, and the object that lends a
 * buffer its material fields, follow from the objects' own fields. ToSummary works later on the
 * finished buffers alone.
 */
#include "tools/probe/graybox_mesh_buffers.h"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using ChunkCoordinate = std::pair<std::int32_t, std::int32_t>;  // row, then column

bool Has(const VuldoPrismSceneObjectMetadata& object, std::string_view component) {
  return std::find(object.ComponentKinds.begin(), object.ComponentKinds.end(), component) !=
         object.ComponentKinds.end();
}

// The qualified call is needed: an unqualified IsBlank would find this overload first, wrap the
// string in an optional again and recurse without end.
bool IsBlank(const std::optional<std::string>& text) { return !text || vuldo::IsBlank(*text); }

// Compares row and column before height, kind and id. Objects equal in all five fields are
// equivalent, and the stable sort in PlanLevel leaves them in scene order.
bool InObjectOrder(const VuldoPrismSceneObjectMetadata* a, const VuldoPrismSceneObjectMetadata* b) {
  return std::tie(a->Z, a->X, a->Y, a->Kind, a->Id) < std::tie(b->Z, b->X, b->Y, b->Kind, b->Id);
}

std::int32_t Checked32(std::int64_t value, std::string_view what) {
  Require(
      value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max(),
      ErrorKind::Overflow, "MESH_BUFFER_OUT_OF_RANGE:{} {}", what, value);
  return static_cast<std::int32_t>(value);
}

void AddCubeVertices(std::vector<VuldoGrayboxVertexMetadata>& vertices,
                     const VuldoPrismSceneObjectMetadata& object) {
  const double x = object.X, y = object.Y, z = object.Z;
  const double w = object.Width, h = object.Height, d = object.Depth;
  // CubeTriangleTemplate depends on this corner order: 0 to 3 go round the bottom, and corner i +
  // 4 lies straight above corner i. A 1 x 1 x 1 box at (2, 0, 3) has corner 2 at (3, 0, 4) and
  // corner 6 at (3, 1, 4).
  vertices.insert(vertices.end(), {{x, y, z},
                                   {x + w, y, z},
                                   {x + w, y, z + d},
                                   {x, y, z + d},
                                   {x, y + h, z},
                                   {x + w, y + h, z},
                                   {x + w, y + h, z + d},
                                   {x, y + h, z + d}});
}

// Shifts the template to one box's corners: for the second box, with vertex_start 8, the first
// triangle 0, 2, 1 becomes 8, 10, 9.
void AddCubeTriangles(std::vector<std::int32_t>& triangles, std::int32_t vertex_start) {
  for (const std::int32_t corner : VuldoGrayboxMeshBufferPlanner::CubeTriangleTemplate)
    triangles.push_back(vertex_start + corner);
}

VuldoGrayboxMeshBufferMetadata BuildBuffer(std::int32_t level_index, std::int32_t chunk_size,
                                           ChunkCoordinate chunk, std::string_view material_group_key,
                                           const VuldoPrismSceneObjectMetadata* first,
                                           const std::vector<const VuldoPrismSceneObjectMetadata*>& objects) {
  // The chunk pair holds row before column, so second is the X value and first the Z value;
  // swapping them would still compile but give wrong keys and coordinates.
  VuldoGrayboxMeshBufferMetadata buffer{
      .Key = VuldoGrayboxMeshBufferPlanner::MakeBufferKey(level_index, chunk_size, chunk.second, chunk.first,
                                                          material_group_key),
      .LevelIndex = level_index,
      .ChunkX = chunk.second,
      .ChunkZ = chunk.first,
      .SourceObjectCount = Checked32(static_cast<std::int64_t>(objects.size()), "SourceObjectCount")};
  if (first != nullptr) {
    buffer.MaterialKey = first->MaterialKey;
    buffer.MaterialRole = first->MaterialRole;
    buffer.MaterialResolutionMode = first->MaterialResolutionMode;
  }
  buffer.Vertices.reserve(objects.size() * 8);
  buffer.TriangleIndices.reserve(objects.size() * 36);
  for (const VuldoPrismSceneObjectMetadata* object : objects) {
    // Taken before this object's corners are appended, so it is the index of the object's own
    // corner 0: 0, 8, 16 and so on.
    const std::int32_t start = Checked32(static_cast<std::int64_t>(buffer.Vertices.size()), "Vertices");
    AddCubeVertices(buffer.Vertices, *object);
    AddCubeTriangles(buffer.TriangleIndices, start);
    // Colliding boxes reuse the vertices just written, so the collider indices are a subset of the
    // triangle indices and need no vertices of their own.
    if (Has(*object, "ColliderIntent")) AddCubeTriangles(buffer.ColliderTriangleIndices, start);
    buffer.DoorInteractionCount += Has(*object, "DoorInteraction") ? 1 : 0;
    ++buffer.ObjectKindCounts[object->Kind];
  }
  return buffer;
}

VuldoGrayboxMeshBufferPlanMetadata PlanLevel(const VuldoPrismSceneAdapterPlanMetadata& scene_plan,
                                             const VuldoMeshChunkPlanMetadata* chunk_plan) {
  // Objects must be bucketed with the plan's own chunk size; with another size, FloorDiv would
  // give coordinates that do not match the plan's chunks. The size is a divisor and must not be 0.
  const std::int32_t size =
      chunk_plan != nullptr ? chunk_plan->ChunkSize : VuldoGrayboxMeshBufferPlanner::DefaultChunkSize;
  std::vector<const VuldoPrismSceneObjectMetadata*> statics;
  for (const VuldoPrismSceneObjectMetadata& object : scene_plan.SceneObjects)
    if (VuldoGrayboxMeshBufferPlanner::ShouldIncludeInStaticBuffer(object)) statics.push_back(&object);
  std::stable_sort(statics.begin(), statics.end(), InObjectOrder);

  // One pass buckets the static objects by chunk and, within a chunk, by material group key in ordinal order;
  // each group keeps the object order.
  using Groups = std::map<std::string, std::vector<const VuldoPrismSceneObjectMetadata*>>;
  std::map<ChunkCoordinate, Groups> by_chunk;
  for (const VuldoPrismSceneObjectMetadata* object : statics) {
    const ChunkCoordinate chunk{VuldoMeshChunkPlanner::FloorDiv(object->Z, size),
                                VuldoMeshChunkPlanner::FloorDiv(object->X, size)};
    by_chunk[chunk][VuldoGrayboxMeshBufferPlanner::ResolveMaterialGroupKey(*object)].push_back(object);
  }
  std::vector<ChunkCoordinate> chunks;
  // With a chunk plan, its list decides which chunks get buffers, even those without static
  // objects. It is sorted here because it may arrive in another order; without a plan, the map's
  // keys are already in row and column order.
  if (chunk_plan != nullptr) {
    for (const VuldoMeshChunkMetadata& chunk : chunk_plan->Chunks)
      chunks.emplace_back(chunk.ChunkZ, chunk.ChunkX);
    std::stable_sort(chunks.begin(), chunks.end());
  } else {
    for (const auto& [chunk, groups] : by_chunk) chunks.push_back(chunk);
  }

  VuldoGrayboxMeshBufferPlanMetadata plan{
      scene_plan.LevelIndex, size, std::string(VuldoGrayboxMeshBufferPlanner::BufferScheme), {}};
  for (const ChunkCoordinate& chunk : chunks) {
    const auto found = by_chunk.find(chunk);
    if (found == by_chunk.end()) {
      // A chunk whose mesh-bearing objects are all doors ends here: the chunk planner counts
      // doors, while the static filter drops them. It still gets one buffer, without geometry.
      plan.Buffers.push_back(BuildBuffer(scene_plan.LevelIndex, size, chunk, "empty", nullptr, {}));
      continue;
    }
    for (const auto& [group_key, objects] : found->second)
      plan.Buffers.push_back(
          BuildBuffer(scene_plan.LevelIndex, size, chunk, group_key, objects.front(), objects));
  }
  return plan;
}

}  // namespace

namespace VuldoGrayboxMeshBufferPlanner {

bool ShouldIncludeInStaticBuffer(const VuldoPrismSceneObjectMetadata& scene_object) {
  return Has(scene_object, "MeshIntent") && !Has(scene_object, "DoorInteraction");
}

std::string ResolveMaterialGroupKey(const VuldoPrismSceneObjectMetadata& scene_object) {
  return IsBlank(scene_object.MaterialKey) ? "unassigned:" + scene_object.Kind : *scene_object.MaterialKey;
}

std::string MakeBufferKey(std::int32_t level_index, std::int32_t chunk_size, std::int32_t chunk_x,
                          std::int32_t chunk_z, std::string_view material_group_key) {
  // Only the hash of the group key goes in, cut to 16 digits, so the key's length and its
  // colon-separated parts do not depend on the text of the material key.
  return fmt::format("grayboxmeshbuffer:v2:level:{}:size:{}:chunk:{}:{}:material:{}", level_index, chunk_size,
                     chunk_x, chunk_z, Sha256Hex(material_group_key).substr(0, 16));
}

std::vector<VuldoGrayboxMeshBufferPlanMetadata> Build(
    const std::vector<VuldoPrismSceneAdapterPlanMetadata>& scene_plans,
    const std::vector<VuldoMeshChunkPlanMetadata>& mesh_chunk_plans) {
  std::map<std::int32_t, const VuldoMeshChunkPlanMetadata*> by_level;
  // try_emplace keeps the plan already stored, so a later plan for the same level is ignored. The
  // map points into the caller's vector and lives only for this call.
  for (const VuldoMeshChunkPlanMetadata& plan : mesh_chunk_plans)
    by_level.try_emplace(plan.LevelIndex, &plan);
  std::vector<VuldoGrayboxMeshBufferPlanMetadata> plans;
  plans.reserve(scene_plans.size());
  for (const VuldoPrismSceneAdapterPlanMetadata& scene_plan : scene_plans) {
    const auto found = by_level.find(scene_plan.LevelIndex);
    plans.push_back(PlanLevel(scene_plan, found != by_level.end() ? found->second : nullptr));
  }
  return plans;
}

}  // namespace VuldoGrayboxMeshBufferPlanner

VuldoGrayboxMeshBufferSummaryMetadata VuldoGrayboxMeshBufferPlanMetadata::ToSummary() const {
  VuldoGrayboxMeshBufferSummaryMetadata summary{.LevelIndex = LevelIndex,
                                                .ChunkSize = ChunkSize,
                                                .BufferScheme = BufferScheme,
                                                .BufferCount = static_cast<std::int32_t>(Buffers.size())};
  std::int64_t objects = 0, vertices = 0, triangles = 0, colliders = 0, doors = 0;
  std::set<std::string> material_keys;
  std::map<std::string, std::int64_t> roles, modes, kinds;
  for (const VuldoGrayboxMeshBufferMetadata& buffer : Buffers) {
    objects += buffer.SourceObjectCount;
    vertices += static_cast<std::int64_t>(buffer.Vertices.size());
    triangles += static_cast<std::int64_t>(buffer.TriangleIndices.size());
    colliders += static_cast<std::int64_t>(buffer.ColliderTriangleIndices.size());
    doors += buffer.DoorInteractionCount;
    for (const auto& [kind, count] : buffer.ObjectKindCounts) kinds[kind] += count;
    if (buffer.SourceObjectCount < 1) continue;
    ++summary.NonEmptyBufferCount;
    if (!IsBlank(buffer.MaterialKey)) {
      ++summary.MaterialAssignedBufferCount;
      material_keys.insert(*buffer.MaterialKey);
    }
    // Roles and modes are weighted by objects, material assignment by buffers: a group of 5
    // objects adds 5 to its role but 1 to MaterialAssignedBufferCount. The role is that of the
    // group's first object and stands for the whole group.
    if (!IsBlank(buffer.MaterialRole)) roles[*buffer.MaterialRole] += buffer.SourceObjectCount;
    if (!IsBlank(buffer.MaterialResolutionMode))
      modes[*buffer.MaterialResolutionMode] += buffer.SourceObjectCount;
  }
  summary.SourceObjectCount = Checked32(objects, "SourceObjectCount");
  summary.VertexCount = Checked32(vertices, "VertexCount");
  summary.TriangleIndexCount = Checked32(triangles, "TriangleIndexCount");
  summary.TriangleCount = summary.TriangleIndexCount / 3;
  summary.ColliderTriangleIndexCount = Checked32(colliders, "ColliderTriangleIndexCount");
  summary.ColliderTriangleCount = summary.ColliderTriangleIndexCount / 3;
  summary.DoorInteractionCount = Checked32(doors, "DoorInteractionCount");
  // One material used in three chunks gives three assigned buffers but one distinct key.
  summary.DistinctMaterialKeyCount = static_cast<std::int32_t>(material_keys.size());
  for (const auto& [role, count] : roles) summary.MaterialRoleCounts[role] = Checked32(count, role);
  for (const auto& [mode, count] : modes) summary.MaterialResolutionModeCounts[mode] = Checked32(count, mode);
  for (const auto& [kind, count] : kinds) summary.ObjectKindCounts[kind] = Checked32(count, kind);
  return summary;
}

}  // namespace vuldo
