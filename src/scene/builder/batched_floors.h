// The floors of a wilderness level merged into one mesh: the top square of every floor and the step faces
// where a floor stands above a neighbour, one submesh per (material, weather binding), one renderer without
// shadows and one mesh collider. Each triangle remembers the cell that owns it, so that terrain magic can
// hide a cell by rewriting index lists alone. Chasm cells still get their own boundary walls. The renderer
// draws a copy of the mesh whose triangles lie tile by tile, so that the tiles out of view are not drawn, and
// whose level tops merge within each tile; the collider keeps the floors' own triangles and order.
//
// Not used in a development host, where every floor is a box. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/floor_batch_geometry.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/work_sequence.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

class BatchedWildernessFloors {
 public:
  static constexpr std::string_view BatchedWildernessFloorName = "VULDO_BATCHED_WILDERNESS_FLOORS_V02";

  BatchedWildernessFloors(MapSceneBuildContext& context, MapSurfaceMaterials& materials,
                          MapSurfaceFinish& finish);

  // False in a development host; otherwise whether the package is of the wilderness family.
  static bool ShouldBatchWildernessFloors(const VuldoNormalizedMapPackage& package, bool development_host);
  // Invalid operation "BATCHED_WILDERNESS_FLOOR_GEOMETRY_EMPTY" without a vertex or group.
  static std::shared_ptr<engine::Mesh> Materialize(const BatchedFloorMeshBuilder& builder);
  // Sets submesh i of `visual` to the triangles of `triangles[i]`, whose owner cells `cells[i]` gives one a
  // triangle, tile by tile of 16 × 16 cells, each tile a part of the submesh that is culled on its own; the
  // tiles go row by row. In a tile the level tops of one height merge into rectangles, each a fan of
  // 2(w + h) triangles in place of 2wh over the same ground and picture, meeting its neighbours corner to
  // corner. The fans come first, and the tile's other triangles follow in their order, so two of them of
  // neighbouring cells are drawn in the order they had. `floors` holds the positions and coordinates that
  // the triangles index; `visual` gets them, and the fans' after them.
  static void DrawTileByTile(engine::Mesh& visual, const engine::Mesh& floors,
                             const std::vector<std::vector<std::uint32_t>>& triangles,
                             const std::vector<std::vector<VuldoCoordinateBridgeCellV01>>& cells);

  // One unit a floor, then one that makes the batch. Everything given outlives the sequence.
  std::unique_ptr<MapSceneWorkSequence> BuildBatchedWildernessFloorsIncrementally(
      engine::Node& level_object, std::vector<const VuldoNormalizedSurfaceDescriptor*> floors,
      const MapSceneFloorsByCell& floor_by_cell, const MapSceneElevations& floor_tops,
      const MapSceneCellGrid<bool>& solid_cells, float floor_thickness, float vertical_unit,
      std::shared_ptr<engine::Material> wet_material, std::shared_ptr<engine::Material> dry_chasm_material);

 private:
  class Sequence;

  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  MapSurfaceFinish& finish_;
};

}  // namespace vuldo
