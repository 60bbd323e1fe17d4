// What the collaborators of one map scene build share: the options, the presentation compiler and its checked
// profile, the package with its bindings by id, the terrain floor materials and the resolution counters.
//
// The build driver owns it and fills it at the start of each build; the level geometry, the material
// resolver, the mesh helpers, the anchors, the doors, the transitions, the overlays and the terrain presenter
// read it. The profile is checked once per build, and each binding is looked up by id, never by a search.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/scene/handle.h"
#include "engine/scene/mesh.h"
#include "maps/model/package.h"
#include "scene/builder/generator_options.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/presentation_compiler.h"
#include "scene/presentation/profile.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

class VuldoMapPresentationCompilerV02;

// The material of a FLOR word that terrain magic laid on a level, by (level id, word).
using MapSceneTerrainFloorMaterials =
    std::map<std::pair<std::string, std::uint16_t>, VuldoPresentationMaterialEntryV01, std::less<>>;

// The merged floors of a wilderness level: one mesh with a submesh per (material, weather binding), whose
// triangles each remember the cell that owns them, so that terrain magic can hide a cell's triangles.
struct MapSceneBatchedFloors {
  // The collider's.
  std::shared_ptr<engine::Mesh> Mesh;
  // For submesh i, the owner cell of each of its triangles, in triangle order.
  std::vector<std::vector<VuldoCoordinateBridgeCellV01>> Owners;
  // The renderer's: the same triangles tile by tile (`BatchedWildernessFloors::DrawTileByTile`).
  std::shared_ptr<engine::Mesh> Visual;
  engine::Handle<engine::Node> Object;
  engine::Handle<engine::MeshCollider> Collider;
};

struct MapSceneBuildContext {
  NormalizedMapPrismGeneratorOptions Options;
  // The builder's compiler, or null; a V02 compiler is also reachable as one.
  VuldoMapPresentationCompilerV01* Compiler = nullptr;
  VuldoMapPresentationCompilerV02* CompilerV02 = nullptr;
  // The compiler's profile, checked at the start of the build; null without a compiler.
  const VuldoMapPresentationProfileV01* Profile = nullptr;
  // The package of the current build, or the last one loaded.
  std::shared_ptr<const VuldoNormalizedMapPackage> Package;
  // Every binding of the package by its `SurfaceBindingId` (case-sensitive), pointing into `Package`.
  std::unordered_map<std::string_view, const VuldoNormalizedSurfaceBinding*> SurfaceBindingById;
  // Empty when every level is built.
  std::string RequestedLevelId;
  bool PhysicalCeilings = true;
  MapSceneTerrainFloorMaterials TerrainFloorMaterials;
  // Set by the batched wilderness floors; one batch for each built wilderness level, the last one here.
  bool UsesBatchedWildernessFloors = false;
  MapSceneBatchedFloors BatchedFloors;
  // The meshes that the batched floors made; an unload releases them.
  std::vector<std::shared_ptr<engine::Mesh>> OwnedBatchedWildernessMeshes;
  std::int32_t GeneratedClassicOriginalResolvedRendererCount = 0;
  std::int32_t GeneratedClassicOriginalUnresolvedRendererCount = 0;

  // The compiler's catalog, or null.
  const VuldoPresentationAssetCatalogV01* Catalog() const;
  // Null when the package has no binding of that id.
  const VuldoNormalizedSurfaceBinding* FindBinding(std::string_view surface_binding_id) const;
  // Whether a record of `level_id` belongs to the built levels.
  bool IsBuiltLevel(std::string_view level_id) const {
    return RequestedLevelId.empty() || level_id == RequestedLevelId;
  }
  const std::string& MapId() const;
};

}  // namespace vuldo
