/*
 * Collects floor quads into one shared vertex list while each material group keeps its own
 * triangle indexes into that list. Callers get a group index from `RequireMaterial`, set
 * `CurrentCell`, then add tops and sides, which all end in `AddQuad`.
 */
#include "scene/builder/floor_batch_geometry.h"

#include <fmt/core.h>

#include "base/error.h"

namespace vuldo {

std::size_t BatchedFloorMeshBuilder::RequireMaterial(std::uint64_t material_key,
                                                     std::string_view weather_binding_id) {
  // The number comes first and holds no colon, so different pairs cannot give the same key; key 7
  // without weather is "7:".
  const std::string key = fmt::format("{}:{}", material_key, weather_binding_id);
  if (const auto found = group_by_key_.find(key); found != group_by_key_.end()) return found->second;
  Groups.push_back({material_key, std::string(weather_binding_id), {}, {}});
  group_by_key_.emplace(key, Groups.size() - 1);
  // An index stays valid when `Groups` grows, where a reference would not.
  return Groups.size() - 1;
}

void BatchedFloorMeshBuilder::AddQuad(std::size_t group, MapScenePoint a, MapScenePoint b, MapScenePoint c,
                                      MapScenePoint d) {
  const auto v = static_cast<std::uint32_t>(Vertices.size());
  Vertices.insert(Vertices.end(), {a, b, c, d});
  Uvs.insert(Uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  BatchedFloorMaterialGroup& g = Groups.at(group);
  g.TriangleCells.insert(g.TriangleCells.end(), {CurrentCell, CurrentCell});
  // With 8 vertices present this adds 8, 10, 9 and 8, 11, 10. Corner order decides the facing, so
  // sides need `b` below `t`.
  g.Triangles.insert(g.Triangles.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
}

void BatchedFloorMeshBuilder::AddTop(std::size_t group, float x, float top, float z) {
  AddQuad(group, {x - 0.5f, top, z - 0.5f}, {x + 0.5f, top, z - 0.5f}, {x + 0.5f, top, z + 0.5f},
          {x - 0.5f, top, z + 0.5f});
}

void BatchedFloorMeshBuilder::AddSide(std::size_t group, float x, float z, float b, float t,
                                      std::string_view facing) {
  if (facing == "NegativeX")
    AddQuad(group, {x - 0.5f, b, z + 0.5f}, {x - 0.5f, b, z - 0.5f}, {x - 0.5f, t, z - 0.5f},
            {x - 0.5f, t, z + 0.5f});
  else if (facing == "PositiveX")
    AddQuad(group, {x + 0.5f, b, z - 0.5f}, {x + 0.5f, b, z + 0.5f}, {x + 0.5f, t, z + 0.5f},
            {x + 0.5f, t, z - 0.5f});
  else if (facing == "NegativeZ")
    AddQuad(group, {x - 0.5f, b, z - 0.5f}, {x + 0.5f, b, z - 0.5f}, {x + 0.5f, t, z - 0.5f},
            {x - 0.5f, t, z - 0.5f});
  else if (facing == "PositiveZ")
    AddQuad(group, {x + 0.5f, b, z + 0.5f}, {x - 0.5f, b, z + 0.5f}, {x - 0.5f, t, z + 0.5f},
            {x + 0.5f, t, z + 0.5f});
  else
    RequireInRange(false, "facing");
}

}  // namespace vuldo
