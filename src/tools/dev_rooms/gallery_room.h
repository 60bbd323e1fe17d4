// The gallery: every ready exhibit of the catalog, page by page, one page for each catalog page with ready
// pictures (split when it holds more than a wall takes). Floor textures lie on the floor; the others stand
// in a wall of rows. Page Down, Page Up, Home and End turn the pages, as do the HUD's buttons; only the
// shown page's pictures are loaded.
#pragma once

#include "engine/scene/scene.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {

inline constexpr const char* GalleryRootName = "DEV_ROOM_ROOT__DEV_ROOM_PRISM_READY_GALLERY_V01";
inline constexpr const char* GalleryRoomName = "PRISM-READY GALLERY";

void BuildGalleryRoom(engine::Scene& scene, DevRoomRun& run);

}  // namespace vuldo::dev_room_catalog
