// The rooms' index: a hall with a portal to each other room, and the same rooms as buttons of its HUD.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {

void BuildIndexRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
