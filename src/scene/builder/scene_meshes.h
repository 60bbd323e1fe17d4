// The building blocks of a map scene: boxes, vertical planes and the side-only upper wall block, the three
// meshes built in code, and the variants that adjust a shared mesh for one purpose (hedge tops, tables
// without bottoms, boxes without the sides that no eye sees, transparent walls pushed in front of coincident
// walls, ceilings repeated once a cell).
//
// Meshes are unit sized and centred on their origin; a node's local scale stretches them. A triangle whose
// vertices appear clockwise faces the viewer, and UV (0, 0) is the lower left. The boxes of the catalog are
// wound inward and drawn with culling off; only the explicit two-sided planes cull back faces, each side
// drawing its own triangles. Variants are made once per source mesh (and scale) and shared; the fixed meshes
// live for the process. Every node made here is one cheap node with its name, its renderer marked unmoving
// so that the drawing merges it by material. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/render/material.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "scene/builder/build_context.h"
#include "scene/builder/surface_materials.h"

namespace vuldo {

class MapSceneMeshes {
 public:
  static constexpr std::string_view SingleCullOffPlaneName = "VULDO_SOURCE_CULL_OFF_SINGLE_PLANE";
  static constexpr std::string_view TwoSidedPlaneName = "VULDO_RUNTIME_TWO_SIDED_VIEWER_RELATIVE_PLANE";
  static constexpr std::string_view UpperSideOnlyMeshName = "VULDO_MAP2_UPPER_SIDE_ONLY_RENDER_MESH_V01";
  static constexpr std::string_view CeilingRepeatSuffix = "__VULDO_CELL_REPEAT";

  MapSceneMeshes(MapSceneBuildContext& context, MapSurfaceMaterials& materials);

  // The catalog's box mesh (three submeshes: sides, top, bottom) or a unit cube; the top and bottom materials
  // default to `material`. Without `keep_collider` the box has no collider.
  engine::Node& CreateBox(engine::Node& parent, std::string stable_id,
                          const std::shared_ptr<engine::Material>& material, bool keep_collider,
                          const std::shared_ptr<engine::Material>& top_material, engine::Vec3 position,
                          engine::Vec3 scale,
                          const std::shared_ptr<engine::Material>& bottom_material = nullptr);
  static engine::Node& CreateMeshObject(engine::Node& parent, std::string name,
                                        std::shared_ptr<engine::Mesh> mesh, bool add_box_collider);
  // A one-cell-wide plane on the `facing` side of its cell ("NegativeX", "PositiveZ", "PositiveX",
  // "NegativeZ"), or a diagonal of that handedness across it. Invalid operation
  // "SOURCE_EDGE_FACING_UNRESOLVED:<facing>" for any other facing.
  engine::Node& CreateVerticalSurfacePlane(engine::Node& parent, std::string stable_id, engine::Vec3 position,
                                           float height, std::string_view facing_or_handedness,
                                           const std::shared_ptr<engine::Material>& material,
                                           bool collider_enabled, bool diagonal, float outward_depth_bias,
                                           bool keep_source_two_sided_material);
  static engine::Node& CreateMap2UpperSideWallBlock(engine::Node& parent, std::string stable_id,
                                                    engine::Vec3 position, engine::Vec3 scale,
                                                    const std::shared_ptr<engine::Material>& material);

  static std::shared_ptr<engine::Mesh> GetFallbackTwoSidedPlaneMesh();
  static std::shared_ptr<engine::Mesh> GetSourceCullOffPlaneMesh();
  static std::shared_ptr<engine::Mesh> Map2SideOnlyRenderMesh();
  bool UsesExplicitTwoSidedPlane(const engine::Node& object) const;

  // Repeats the ceiling's texture once a cell: its own mesh copy with UVs times (height, width), since u runs
  // along z and v along x on the top and bottom of a box. The five failures are invalid operations.
  static void ApplyCeilingCellRepeat(engine::Node& ceiling, std::int32_t level_width,
                                     std::int32_t level_height);
  void SeparateTransparentWallRenderFaces(engine::Node& wall);
  void RemoveTableBottom(engine::Node& table);
  // Leaves out the sides of a box that `sides` gives: bit 0 its -x side, then +x, -z and +z. Its top, its
  // bottom and its collider stay whole.
  void RemoveBoxSides(engine::Node& box, unsigned sides);
  // Gives a box whose sides were left out all of them again.
  void RestoreBoxSides(engine::Node& box);
  void InsetHedgeTopSurface(engine::Node& hedge);

  void ReleaseTableMeshes();
  void ReleaseWallRenderMeshes();

 private:
  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  std::map<std::tuple<const engine::Mesh*, float>, std::shared_ptr<engine::Mesh>> hedge_top_render_meshes_;
  std::map<std::tuple<const engine::Mesh*, float, float, float>, std::shared_ptr<engine::Mesh>>
      transparent_wall_render_meshes_;
  std::map<const engine::Mesh*, std::shared_ptr<engine::Mesh>> table_meshes_without_bottom_;
  std::map<std::tuple<const engine::Mesh*, unsigned>, std::shared_ptr<engine::Mesh>> boxes_without_sides_;
  // Each of those variants' whole box.
  std::map<const engine::Mesh*, std::shared_ptr<engine::Mesh>> whole_boxes_;
};

}  // namespace vuldo
