// The finish of liquid floors, chasms and weather-dependent surfaces: a water floor drawn as one upward face
// at its top over a walkable slab, the walls that close a chasm to its higher neighbours (with the chasm's
// own cut-out layer just in front), the thin walls between a floor and a higher wet chasm that terrain magic
// made, and the binding of a renderer's material slot to the weather.
//
// Depth: the chasm wall sits 1/4096 inside the chasm and its layer 1/2048, one sorting order above it.
// Missing weather counterparts, renderers or slots are not errors: the surface keeps its normal material.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/render/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_materials.h"

namespace vuldo {

class MapSurfaceFinish {
 public:
  static constexpr std::string_view WaterSurfaceMeshName = "VULDO_WATER_UPWARD_SURFACE_V01";
  static constexpr std::string_view ChasmSourceWallLayerNamePrefix = "VULDO_CHASM_SOURCE_WALL_LAYER:";
  static constexpr float ChasmWallInset = 1.0f / 4096.0f;
  static constexpr float ChasmWallLayerInset = 1.0f / 2048.0f;

  MapSurfaceFinish(MapSceneBuildContext& context, MapSurfaceMaterials& materials, MapSceneMeshes& meshes);

  // The top face of a unit box, shared by every water floor.
  static std::shared_ptr<engine::Mesh> WaterSurfaceMesh();
  static void ConfigureWaterSurface(engine::Node& floor_box, float support_thickness);
  void CreateChasmBoundaryWalls(engine::Node& parent, const VuldoNormalizedSurfaceDescriptor& chasm,
                                const MapSceneFloorsByCell& floor_by_cell, float vertical_unit,
                                const std::shared_ptr<engine::Material>& base_material,
                                const std::shared_ptr<engine::Material>& source_layer_material);
  void CreateTerrainWaterEdgeWalls(engine::Node& parent, const VuldoNormalizedSurfaceDescriptor& floor,
                                   const MapSceneFloorsByCell& floor_by_cell, float vertical_unit,
                                   const std::shared_ptr<engine::Material>& material);
  // "WEATHER_SURFACE_NORMAL_MATERIAL_REQUIRED", "..._RAIN_..." and "..._SNOW_..." for a missing material.
  void BindWeatherSurface(engine::Node& object, std::string_view surface_binding_id,
                          std::int32_t material_slot, bool keep_source_two_sided_materials);

 private:
  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  MapSceneMeshes& meshes_;
};

}  // namespace vuldo
