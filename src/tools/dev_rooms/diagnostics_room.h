// The diagnostic room: every placeholder of the catalog, four to a page on the four slots before the
// developer, those of the settings' `placeholderDiagnosticPageKey` first. The HUD's twelve filter buttons
// narrow the pages to the exhibits of one diagnostic reason (the page controller's own filtering), its
// detail button shows the focused detail of the selected exhibit, and a state text names the filter, the
// records and the page.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {

inline constexpr const char* DiagnosticsRootName = "DEV_ROOM_ROOT__DEV_ROOM_UNRESOLVED_DIAGNOSTICS_V01";

void BuildDiagnosticsRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
