// The steps of a map scene build that live beside the build driver: doors, transitions and gates, the
// diagnostic overlays, and the terrain presenter. The driver calls them through these interfaces, in the
// order of its build, and skips a step whose piece is not installed.
//
// Each piece is made with what it needs (the build context, the mesh helpers, the materials) and installed
// on the builder (`NormalizedMapPrismGenerator::Pieces`). Every call runs on the main thread, inside a build
// step or an unload or reset of the builder.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"

namespace vuldo {

class MapSceneDoorSteps {
 public:
  virtual ~MapSceneDoorSteps() = default;
  // Builds every door of the built levels under the generated root; one unit of the build.
  virtual void BuildDoors(const VuldoNormalizedMapPackage& package, engine::Node& root,
                          std::string_view requested_level_id) = 0;
  // Returns every door to its closed pose at once, learning the closed poses first when needed.
  virtual void CloseAllDoors() = 0;
  // Forgets every built door; the nodes go with the generated root.
  virtual void Forget() = 0;
};

class MapSceneTransitionSteps {
 public:
  virtual ~MapSceneTransitionSteps() = default;
  // Builds every level transition of the built levels under the generated root; one unit of the build.
  virtual void BuildTransitions(const VuldoNormalizedMapPackage& package, engine::Node& root,
                                std::string_view requested_level_id) = 0;
  // Called by the level geometry for each full-height wall box it made, with that box's material.
  virtual void ConfigurePairedSettlementGatePresentation(
      const VuldoNormalizedMapPackage& package, engine::Node& box,
      const VuldoNormalizedSurfaceDescriptor& wall, const std::shared_ptr<engine::Material>& material) = 0;
  virtual void BindWildernessGate(const VuldoNormalizedMapPackage& package, engine::Node& box,
                                  const VuldoNormalizedSurfaceDescriptor& wall) = 0;
  virtual void Forget() = 0;
};

class MapSceneOverlaySteps {
 public:
  virtual ~MapSceneOverlaySteps() = default;
  // Development hosts only; one unit each. They make the root's children "GENERATED_TOPOLOGY_OVERLAY" and
  // "GENERATED_COLLISION_OVERLAY".
  virtual void BuildTopologyOverlay(const VuldoNormalizedMapPackage& package, engine::Node& root,
                                    std::string_view requested_level_id) = 0;
  virtual void BuildCollisionOverlay(const VuldoNormalizedMapPackage& package, engine::Node& root,
                                     std::string_view requested_level_id) = 0;
};

class MapSceneTerrainSteps {
 public:
  virtual ~MapSceneTerrainSteps() = default;
  // At the start of every build and at unload, after the driver has emptied the context's terrain floor
  // materials: forgets the terrain indexes.
  virtual void ClearTerrainMutationIndexes() = 0;
  // When the builder returns its map to its first look: shows the source walls and floors of every changed
  // cell again and hides what terrain magic made.
  virtual void ResetTerrain() = 0;
};

// The installed pieces; any may be missing.
struct MapSceneBuildPieces {
  std::unique_ptr<MapSceneDoorSteps> Doors;
  std::unique_ptr<MapSceneTransitionSteps> Transitions;
  std::unique_ptr<MapSceneOverlaySteps> Overlays;
  std::unique_ptr<MapSceneTerrainSteps> Terrain;
};

}  // namespace vuldo
