// The static geometry of one level: a box per floor (or the batched wilderness floors), a unit per wall
// descriptor (stacked upper walls, raised platforms and tables, edges such as shop signs and palace facades,
// diagonals, full-height walls), the ceiling, and the invisible perimeter barriers of settlements.
//
// The level build is resumable and yields one unit per created surface. Every surface node is named by its
// descriptor's `SurfaceId` and hangs under the level node. Floors and walls resolve their materials by
// `SurfaceBindingId`. Main thread only.
#pragma once

#include <memory>

#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/work_sequence.h"

namespace vuldo {

class MapLevelGeometry {
 public:
  // `pieces` gives the gate steps of the transitions, when installed.
  MapLevelGeometry(MapSceneBuildContext& context, MapSurfaceMaterials& materials, MapSceneMeshes& meshes,
                   MapSurfaceFinish& finish, const MapSceneBuildPieces& pieces);

  // The resumable build of `level` under `level_object`; the package and the level outlive it.
  std::unique_ptr<MapSceneWorkSequence> BuildLevelIncrementally(const VuldoNormalizedMapPackage& package,
                                                                const VuldoNormalizedLevel& level,
                                                                engine::Node& level_object);

  // The four barriers "VULDO_SETTLEMENT_PERIMETER_BARRIERS_V01:<side>", colliders only, whose inner faces lie
  // on the edge of the level's cells.
  static engine::Node& CreateSettlementPerimeterBarriers(engine::Node& level_object,
                                                         const VuldoNormalizedLevel& level);
  // Lets the collider of a raised colliding edge reach down to the floor.
  static void ExtendRaisedSolidEdgeColliderToFloor(engine::Node& edge, float wall_base, float wall_height);

 private:
  class Sequence;

  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  MapSceneMeshes& meshes_;
  MapSurfaceFinish& finish_;
  const MapSceneBuildPieces& pieces_;
};

}  // namespace vuldo
