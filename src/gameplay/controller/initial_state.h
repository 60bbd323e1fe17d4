// The playable record of a fresh start on the bound map, read from its scene: the map and level, the
// player where the rig stands, every fixed container and loose item, every actor with its corpse container,
// every built door with its lock, and the review staff when that loadout is on.
//
// Each call takes a new world generation for the record's item provenance. Main thread only.
#pragma once

#include <cstdint>

#include "base/geometry/point2.h"
#include "gameplay/controller/bound_map.h"
#include "rules/play/map_state.h"

namespace vuldo {

struct InitialPlayableStateOptions {
  VuldoPoint2 PlayerPoint;
  std::int32_t PlayerHeading = 0;
  bool ReviewOnlyLoadoutEnabled = false;
};

// Without a map the record names the starting dungeon's level "L000". A package without a built level must
// have exactly one starting level ("PLAYABLE_RUNTIME_STARTING_LEVEL_REQUIRED"); two door descriptors with
// one id fail with "ACTIVE_MAP_DOOR_DESCRIPTOR_DUPLICATE:" and the id.
VuldoStartingDungeonStateV01 BuildInitialPlayableState(const BoundMap* map,
                                                       const InitialPlayableStateOptions& options);

}  // namespace vuldo
