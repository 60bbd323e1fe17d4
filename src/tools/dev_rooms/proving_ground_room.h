// The proving ground's room: its scene with a main camera, on which the proving ground puts itself.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/proving_ground.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo {
class VuldoContentContext;
}

namespace vuldo::dev_room_catalog {

// The rules of the active copy, each document resolved through the direct content requests; without an
// active copy, the documents in "VuldoGlobalRpgV01" below the content root's streaming assets.
VuldoGlobalRpgRegistryV01 LoadProvingGroundRules(VuldoContentContext& content);

void BuildProvingGroundRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
