// The map room: the starting dungeon as the game's own loader builds it, but in a development host, which
// also builds the topology and collision overlays, with its population under the review runtime (F7 freezes
// and resumes the creatures, F8 puts them back) and the rig walking at the map's scale. The HUD's buttons
// switch the two overlays and put the doors and the rest of the map back as built.
#pragma once

#include <memory>

#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "maps/state/world_state.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo {
class VuldoHydratedMapAssetSessionV01;
class VuldoHydratedPopulationAssetsV01;
}  // namespace vuldo

namespace vuldo::dev_room_catalog {

// What the map room's loader reads: the shaders and the copy's map and population assets, kept by the run
// so that they outlive every scene that shows them.
struct DevRoomMapResources {
  explicit DevRoomMapResources(const VuldoReleaseActivation& activation);
  ~DevRoomMapResources();

  engine::ShaderLibrary Shaders;
  std::unique_ptr<VuldoHydratedMapAssetSessionV01> MapAssets;
  std::unique_ptr<VuldoHydratedPopulationAssetsV01> PopulationAssets;
  VuldoWorldRuntimeStateV01 World;
};

void BuildMapRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
