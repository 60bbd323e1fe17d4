// The copy of the world state that a map change takes before it touches the old map, and the restore that
// puts it back after a failure.
//
// The copy is a plain value copy and shares nothing with the live state. A restore writes the copy's members
// into the live object, which keeps its identity for everyone who holds it, and then validates it; map states
// live in `Maps`, which a restore replaces, so look one up by id again afterwards.
#pragma once

#include "maps/state/world_state.h"

namespace vuldo::VuldoWorldStateSnapshotV01 {

// A value copy cannot come back empty, so it has no "MAP_LOADER_WORLD_ROLLBACK_SNAPSHOT_INVALID" failure.
inline VuldoWorldRuntimeStateV01 Clone(const VuldoWorldRuntimeStateV01& world) { return world; }

void Restore(VuldoWorldRuntimeStateV01& destination, VuldoWorldRuntimeStateV01 snapshot);

}  // namespace vuldo::VuldoWorldStateSnapshotV01
