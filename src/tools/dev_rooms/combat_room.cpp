/*
 * Builds the scene in one pass: lighting, the root with its marker, the geometry, the labels, and
 * last the rig and the HUD. Geometry and labels are parented to the root. The marker is created
 * early but gets the fixtures and labels only once they all exist, because it takes pointers to
 * them. The buttons carry action ids, and no combat rule is applied here.
 */
#include "tools/dev_rooms/combat_room.h"

#include <string>

#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {

void BuildCombatRoom(engine::Scene& scene, DevRoomRun& run) {
  (void)run;
  namespace K = DevRoomKit;
  namespace A = DevRoomActions;
  K::ApplyRoomLighting(scene);
  engine::Node& root = scene.CreateNode(std::string(CombatRoomRootName));
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  marker.SceneRole = "COMBAT_SIMULATION_CHAMBER";
  marker.ContainsVuldoCombatAuthority = false;

  K::CreateSolidBox(scene, "DEV_ROOM_FLOOR", &root, {0.0f, -0.5f, 6.0f}, {24.0f, 1.0f, 16.0f},
                    K::SolidMaterial({0.15f, 0.15f, 0.17f, 1}, "chamber floor"));
  // The wall's front face is at z = 11.6 - 0.2 = 11.4, so the labels at z = 11.3 stand just in
  // front of it; moving the wall closer would bury them.
  K::CreateSolidBox(scene, "DEV_ROOM_BACK_WALL", &root, {0.0f, 3.5f, 11.6f}, {24.0f, 7.0f, 0.4f},
                    K::SolidMaterial({0.1f, 0.11f, 0.14f, 1}, "chamber wall"));
  // The stage top is at y = 0.1 + 0.1 = 0.2, which is also the player's underside, 1.1 - 0.9.
  K::CreateSolidBox(scene, "COMBAT_STAGE", &root, {0.0f, 0.1f, 8.0f}, {5.0f, 0.2f, 2.4f},
                    K::SolidMaterial({0.26f, 0.22f, 0.18f, 1}, "chamber stage"));

  // The fixtures: the player in blue facing the rat, the staff in the player's hand.
  engine::Node& player =
      K::CreateSolidBox(scene, "COMBAT_PLAYER_FIXTURE", &root, {-1.2f, 1.1f, 8.0f}, {0.6f, 1.8f, 0.6f},
                        K::SolidMaterial({0.2f, 0.4f, 0.75f, 1}, "player"));
  // The fixtures stand 2.4 apart along x, while the scenario places its actors 1.5 apart along z.
  // Range and facing are judged on the scenario's own positions, so moving a box here changes no
  // outcome.
  engine::Node& enemy =
      K::CreateSolidBox(scene, "COMBAT_RAT_FIXTURE", &root, {1.2f, 0.42f, 8.0f}, {0.8f, 0.45f, 0.4f},
                        K::SolidMaterial({0.45f, 0.33f, 0.26f, 1}, "rat"));
  engine::Node& staff = K::CreatePrimitive(scene, "COMBAT_STAFF_FIXTURE", engine::Mesh::Cylinder(),
                                           K::SolidMaterial({0.55f, 0.38f, 0.12f, 1}, "staff"), &root,
                                           {-0.7f, 1.2f, 7.8f}, {0.08f, 0.85f, 0.08f});
  staff.SetLocalEulerAngles({0.0f, 0.0f, -35.0f});

  const engine::Color white{0.95f, 0.95f, 0.92f, 1.0f};
  const engine::Color gold{1.0f, 0.8f, 0.35f, 1.0f};
  const auto label = [&](const char* name, engine::Vec3 at, float size, engine::Color color) {
    return &K::CreateLabel(scene, name, &root, at, "", size, color);
  };
  engine::WorldText* player_health = label("COMBAT_PLAYER_HEALTH", {-1.2f, 2.75f, 8.0f}, 0.05f, white);
  engine::WorldText* enemy_health = label("COMBAT_RAT_HEALTH", {1.2f, 1.55f, 8.0f}, 0.05f, white);
  engine::WorldText* armor = label("COMBAT_ARMOR", {-6.4f, 5.1f, 11.3f}, 0.06f, white);
  engine::WorldText* rng = label("COMBAT_RNG", {-6.4f, 3.3f, 11.3f}, 0.06f, white);
  engine::WorldText* event = label("COMBAT_EVENT", {0.0f, 4.9f, 11.3f}, 0.05f, gold);
  engine::WorldText* trace = label("COMBAT_TRACE_VIEWER", {4.2f, 2.9f, 11.3f}, 0.05f, white);
  engine::WorldText* parity = label("COMBAT_PARITY", {0.0f, 6.4f, 11.3f}, 0.05f, gold);
  engine::WorldText* differential = label("COMBAT_ORIGINAL_DIFFERENTIAL", {-6.4f, 1.3f, 11.3f}, 0.05f, white);
  // Counts the floor, back wall, stage, player, rat and staff; keep it in step when geometry is
  // added.
  marker.PhysicalGeometryObjects = 6;
  // The eight label pointers share one type, so the compiler cannot notice two swapped arguments.
  marker.ConfigureCombatPresentation(&player, &enemy, &staff, player_health, enemy_health, armor, rng, event,
                                     trace, parity, differential);

  K::CreateRig(scene, {.Position = {0.0f, 0.0f, -1.5f}, .Pitch = -8.0f});
  std::vector<K::HudButtonSpec> buttons = {
      {"REQUEST ATTACK", std::string(A::CombatAttackRequest), "", ""},
      {"STEP EVENT", std::string(A::CombatStepEvent), "", ""},
      {"RUN ONE ATTACK", std::string(A::CombatRunOneAttack), "", ""},
      {"RUN TO DEATH", std::string(A::CombatRunToDeath), "", ""},
      {"RESET SCENARIO", std::string(A::CombatReset), "", ""},
      {"SAME-SEED REPLAY", std::string(A::CombatReplay), "", ""},
  };
  for (K::HudButtonSpec& common : K::CommonButtons(true)) buttons.push_back(std::move(common));
  // The labels need the room the status panel would take; F1 shows it.
  K::CreateHud(scene, "COMBAT CHAMBER", buttons, false);
}

}  // namespace vuldo::dev_room_catalog
