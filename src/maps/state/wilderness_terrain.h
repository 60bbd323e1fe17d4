// Terrain changes shared between overlapping wilderness windows.
//
// Windows of one location whose blocks differ by at most 1 on each axis overlap: cell (x, y) of window S is
// cell (x + 64 * (S.BX - D.BX), y + 64 * (S.BY - D.BY)) of window D. A copy makes the source authoritative
// for the cells the two share.
#pragma once

#include <string_view>

#include "maps/state/world_state.h"

namespace vuldo::VuldoTerrainMagicRuntimeV01 {

// Copies the source window's entries on the shared cells into the destination, and removes the
// destination's other entries there. Nothing happens unless both are overlapping windows of one location.
void CopyWildernessOverlap(const VuldoPersistentMapStateV01& source, VuldoPersistentMapStateV01& destination);
// With a window loaded, copies its changes into every stored window that overlaps it.
void SynchronizeWildernessWindows(VuldoWorldRuntimeStateV01& world);
// A state for the window `map_id` that shows its own entries and those of its stored neighbours, the current
// window's last so that they prevail. It is not stored in the world.
VuldoPersistentMapStateV01 WildernessTerrainView(const VuldoWorldRuntimeStateV01& world,
                                                 std::string_view map_id);

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
