// The operations that move the world state through a load: rebinding a loaded save, committing a load plan,
// recording the player and unloading. Apart from a loader's rollback, nothing else moves the world state
// between `Unloaded` and `Active`.
//
// Order within a session: after a save is read, `RebindLoadedSession` once, then the returned map is loaded;
// each load ends in `Commit`; before a map is left, `CapturePlayer`; a map torn down without a successor,
// `MarkUnloaded`. A failing `Commit` may leave the world partly changed: take a copy first and put it back.
#pragma once

#include <cstdint>
#include <string>

#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"

namespace vuldo::VuldoProductionMapStateRuntimeV01 {

// Stamps the loading session's ids on every stored state and return context and leaves no map loaded.
// Returns the map that was current when the save was made, empty when none.
std::string RebindLoadedSession(VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
                                std::int64_t world_generation_id);
// Makes the plan's map the current, loaded map, creating its state on the first visit, and returns its state.
VuldoPersistentMapStateV01& Commit(const VuldoProductionMapLoadPlanV01& plan,
                                   VuldoWorldRuntimeStateV01& world);
// The facing is taken modulo 512.
void CapturePlayer(VuldoWorldRuntimeStateV01& world, VuldoMapPositionV01 position, std::int32_t facing);
void MarkUnloaded(VuldoWorldRuntimeStateV01& world);

}  // namespace vuldo::VuldoProductionMapStateRuntimeV01
