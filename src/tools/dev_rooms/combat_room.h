// The combat chamber's room: the player, the rat and the staff on a stage, the chamber's eight labels on the
// wall behind them, and the combat commands as buttons of the HUD, sent to the room root's marker.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {

void BuildCombatRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
