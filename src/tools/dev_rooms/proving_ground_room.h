// The proving ground's room: its scene with a main camera, on which the proving ground puts itself.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/proving_ground.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {

void BuildProvingGroundRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
