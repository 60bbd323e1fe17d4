// The parts the developer rooms are built of: lit materials of one colour, primitives, a floor that the rig
// walks on, labels in the 3D scene, the rig with its camera, portals to other rooms, and the HUD with its
// navigation buttons.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/world_text.h"
#include "engine/render/material.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "gameplay/body/player_rig.h"
#include "tools/dev_rooms/navigation.h"
#include "tools/dev_rooms/responsive_hud.h"

namespace vuldo::dev_room_catalog::DevRoomKit {

// A material of the developer scenes' lit shader in one colour.
std::shared_ptr<engine::Material> SolidMaterial(engine::Color color, std::string name = {});
// A soft key light and ambient for a room.
void ApplyRoomLighting(engine::Scene& scene);

// A node drawing `mesh` with `material`: at `position` in the world without a parent, else at that local
// position under it.
engine::Node& CreatePrimitive(engine::Scene& scene, std::string name, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material, engine::Node* parent,
                              engine::Vec3 position, engine::Vec3 scale);
// A solid box that blocks the rig.
engine::Node& CreateSolidBox(engine::Scene& scene, std::string name, engine::Node* parent,
                             engine::Vec3 position, engine::Vec3 scale,
                             std::shared_ptr<engine::Material> material);
// A label of the interface's font at font size 48.
engine::WorldText& CreateLabel(engine::Scene& scene, std::string name, engine::Node* parent,
                               engine::Vec3 position, std::string text, float character_size,
                               engine::Color color);

struct RigSetup {
  engine::Vec3 Position{0.0f};
  float Yaw = 0.0f;
  float Pitch = 0.0f;
  // The body, the eye above its feet and the walking speed, in world units.
  float Height = 1.8f;
  float Radius = 0.35f;
  float EyeHeight = 1.6f;
  float Speed = DevRoomOperatorController::DefaultMovementSpeed;
};
// The first-person rig in its own standalone mode, reading the run's input, with the main camera.
DevRoomOperatorController& CreateRig(engine::Scene& scene, const RigSetup& setup);

// A portal that opens `target_scene` when the rig's ray activates it: a frame, a lit doorway that the ray
// hits and a sign with the room's title.
DevRoomNavigationTarget& CreatePortal(engine::Scene& scene, engine::Node* parent, engine::Vec3 position,
                                      float yaw, std::string_view target_scene, std::string_view title);

struct HudButtonSpec {
  std::string Text;
  std::string Action;
  std::string TargetScene;
  std::string TargetValue;
};
// The HUD with a status panel and a navigation panel of these buttons, each bound to its navigation
// button; the rig, when there is one, reads the pointer over its widgets.
DevRoomResponsiveHud& CreateHud(engine::Scene& scene, std::string room_display_name,
                                const std::vector<HudButtonSpec>& buttons, bool status_visible = true,
                                float top_inset = 0.0f);

// The buttons every room's panel ends with: back to the index (outside it), the status panel and focus.
std::vector<HudButtonSpec> CommonButtons(bool with_return_index);

}  // namespace vuldo::dev_room_catalog::DevRoomKit
