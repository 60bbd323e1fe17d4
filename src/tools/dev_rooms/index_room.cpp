/*
 * Lays out the hall from the list of scenes: every entry except the scene being built becomes both
 * a portal in the row and a button of the HUD. Both carry the same scene name, so either way leads
 * to the same room. The rig and the title take their x from the first portal.
 */
#include "tools/dev_rooms/index_room.h"

#include <string>

#include "tools/dev_rooms/room_host.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {

void BuildIndexRoom(engine::Scene& scene, DevRoomRun& run) {
  (void)run;
  namespace K = DevRoomKit;
  K::ApplyRoomLighting(scene);
  engine::Node& root = scene.CreateNode("DEV_ROOM_ROOT__DEV_ROOM_INDEX_V01");
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  marker.SceneRole = "INDEX";
  K::CreateSolidBox(scene, "DEV_ROOM_FLOOR", &root, {0.0f, -0.5f, 6.0f}, {30.0f, 1.0f, 24.0f},
                    K::SolidMaterial({0.16f, 0.17f, 0.2f, 1}, "index floor"));

  std::vector<K::HudButtonSpec> buttons;
  std::vector<const DevRoomSceneEntry*> rooms;
  for (const DevRoomSceneEntry& room : DevRoomScenes::All())
    if (room.SceneName != scene.Name()) rooms.push_back(&room);
  // A row of portals within the rig's reach, the first straight ahead of where it starts.
  const float spacing = 4.5f;
  // Centres the row on x = 0. Four rooms give -6.75, -2.25, 2.25 and 6.75; the floor ends at 15 on
  // each side, so seven portals (up to 13.5) still have their centres on it.
  const float first = -spacing * static_cast<float>(rooms.size() - 1) * 0.5f;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const DevRoomSceneEntry& room = *rooms[i];
    K::CreatePortal(scene, &root, {first + spacing * static_cast<float>(i), 0.0f, 4.5f}, 0.0f, room.SceneName,
                    room.Title);
    buttons.push_back({"OPEN " + std::string(room.Title), std::string(DevRoomActions::OpenScene),
                       std::string(room.SceneName), ""});
    marker.PhysicalGeometryObjects += 4;
  }
  // The common buttons come after the rooms' own.
  for (K::HudButtonSpec& common : K::CommonButtons(false)) buttons.push_back(std::move(common));
  // The title above the first portal, where the rig starts looking.
  K::CreateLabel(scene, "DEV_ROOM_TITLE", &root, {first, 6.6f, 12.0f},
                 "VULDO DEVELOPER ROOMS\nLOOK AT A PORTAL AND PRESS E OR CLICK", 0.12f,
                 {1.0f, 0.78f, 0.3f, 1.0f});

  K::CreateRig(scene, {.Position = {first, 0.0f, 0.0f}});
  K::CreateHud(scene, "INDEX", buttons);
}

}  // namespace vuldo::dev_room_catalog
