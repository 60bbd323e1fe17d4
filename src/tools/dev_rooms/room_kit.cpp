/*
 * Builds the parts that the rooms share, from materials and lighting to boxes, portals, the
 * operator's rig and the HUD, as nodes and components of the scene passed in. The shader, the cube
 * mesh and the portal materials are made once and used again by later rooms. The rig and the HUD
 * are assembled under an inactive node that is activated last. `CreateRig` must come before
 * `CreateHud`, which looks for the rig once to connect the pointer test.
 */
#include "tools/dev_rooms/room_kit.h"

#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/interface/interface_pass.h"
#include "engine/platform/loop.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "tools/lit_shader.h"

namespace vuldo::dev_room_catalog::DevRoomKit {
namespace {

const std::shared_ptr<const engine::Shader>& LitShader() {
  static const std::shared_ptr<const engine::Shader> shader =
      std::make_shared<const engine::Shader>(VuldoDevLitShader::Description());
  return shader;
}

// All boxes draw this one mesh, so a change to it would show in each of them.
const std::shared_ptr<engine::Mesh>& Cube() {
  static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::UnitCube();
  return cube;
}

// Null when the scene has no platform services or no loop; the HUD then skips its update. The
// state belongs to the loop, so the pointer is good only as long as the loop is.
engine::InputState* RunInput(const engine::Scene& scene) {
  const auto* platform = scene.FindSystem<engine::PlatformServices>();
  engine::Loop* loop = platform != nullptr ? platform->FindLoop() : nullptr;
  return loop != nullptr ? &loop->Input() : nullptr;
}

}  // namespace

// Each call makes a new material over the shared shader, so recolouring one leaves the others
// alone.
std::shared_ptr<engine::Material> SolidMaterial(engine::Color color, std::string name) {
  auto material = std::make_shared<engine::Material>(LitShader(), std::move(name));
  material->SetColor("_Color", color);
  material->SetTexture("_MainTex", engine::Texture::White());
  return material;
}

// Writes to the drawing globals of this scene, so each newly built scene needs its own call.
void ApplyRoomLighting(engine::Scene& scene) {
  engine::SceneLighting lighting;
  lighting.Ambient = {0.42f, 0.42f, 0.46f, 1};
  // The vector as written is about 0.98 long (0.1225 + 0.64 + 0.2025 = 0.965, and its root), so it
  // is brought to unit length.
  lighting.LightDirection = engine::Normalized(engine::Vec3{0.35f, -0.8f, 0.45f});
  lighting.LightColor = {1.0f, 0.95f, 0.86f, 1};
  lighting.LightIntensity = 0.75f;
  VuldoDevLitShader::ApplyLighting(scene.System<engine::SceneDrawing>().Globals(), lighting);
}

engine::Node& CreatePrimitive(engine::Scene& scene, std::string name, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material, engine::Node* parent,
                              engine::Vec3 position, engine::Vec3 scale) {
  engine::Node& node = scene.CreateNode(std::move(name), parent);
  node.SetLocalPosition(position);
  node.SetLocalScale(scale);
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(std::move(material));
  return node;
}

// The mesh is a unit cube, so under an unscaled parent the scale is the box's full size and the
// position its centre.
engine::Node& CreateSolidBox(engine::Scene& scene, std::string name, engine::Node* parent,
                             engine::Vec3 position, engine::Vec3 scale,
                             std::shared_ptr<engine::Material> material) {
  engine::Node& node =
      CreatePrimitive(scene, std::move(name), Cube(), std::move(material), parent, position, scale);
  node.AddComponent<engine::BoxCollider>();
  return node;
}

engine::WorldText& CreateLabel(engine::Scene& scene, std::string name, engine::Node* parent,
                               engine::Vec3 position, std::string text, float character_size,
                               engine::Color color) {
  engine::Node& node = scene.CreateNode(std::move(name), parent);
  node.SetLocalPosition(position);
  return node.AddComponent<engine::WorldText>(std::move(text), color, character_size, 48.0f);
}

DevRoomOperatorController& CreateRig(engine::Scene& scene, const RigSetup& setup) {
  engine::Node& player = scene.CreateNode("DEV_ROOM_OPERATOR");
  // Kept inactive until the camera, the input and the starting pose are in place, so that the
  // controller does not become active half configured.
  player.SetActive(false);
  player.SetLocalPosition(setup.Position);
  auto& body = player.AddComponent<engine::Body>();
  body.SetRadius(setup.Radius);
  body.SetHeight(setup.Height);
  // Half the height puts the bottom of the body at the node's origin: a height of 1.8 gives a
  // centre at 0.9 and a span from 0 to 1.8. The setup's position is therefore where the feet
  // stand, and the eye height is measured from there.
  body.SetCenter({0.0f, setup.Height / 2.0f, 0.0f});
  engine::Node& eye = scene.CreateNode("DEV_ROOM_OPERATOR_EYE", &player);
  eye.SetLocalPosition({0.0f, setup.EyeHeight, 0.0f});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetNearPlane(0.05f);
  camera.SetFarPlane(200.0f);
  camera.SetClearColor({0.08f, 0.09f, 0.12f, 1});
  camera.SetMain(true);
  auto& rig = player.AddComponent<DevRoomOperatorController>();
  rig.Input = RunInput(scene);
  rig.movementSpeed = setup.Speed;
  rig.captureCursorOnStart = true;
  rig.Configure(&camera, setup.Position, {setup.Pitch, setup.Yaw, 0.0f});
  player.SetActive(true);
  return rig;
}

// The portal's origin lies on the floor, midway between the posts, and the yaw turns the whole
// assembly because every part is a child of the portal node.
DevRoomNavigationTarget& CreatePortal(engine::Scene& scene, engine::Node* parent, engine::Vec3 position,
                                      float yaw, std::string_view target_scene, std::string_view title) {
  engine::Node& portal = scene.CreateNode("PORTAL__" + std::string(target_scene), parent);
  portal.SetLocalPosition(position);
  portal.SetLocalEulerAngles({0.0f, yaw, 0.0f});
  // Made by the first portal and shared by all later ones, in other rooms too.
  static const auto frame = SolidMaterial({0.55f, 0.38f, 0.12f, 1}, "portal frame");
  static const auto doorway = SolidMaterial({0.2f, 0.55f, 0.85f, 1}, "portal doorway");
  // A centre at 1.4 with a height of 2.8 stands the post on the floor. The posts' inner faces lie
  // at 1.1 - 0.125 = 0.975 on either side, which leaves the 1.95 that the doorway fills; the
  // lintel's 2.45 reaches their outer faces.
  CreateSolidBox(scene, "PORTAL_POST_L", &portal, {-1.1f, 1.4f, 0.0f}, {0.25f, 2.8f, 0.25f}, frame);
  CreateSolidBox(scene, "PORTAL_POST_R", &portal, {1.1f, 1.4f, 0.0f}, {0.25f, 2.8f, 0.25f}, frame);
  CreateSolidBox(scene, "PORTAL_LINTEL", &portal, {0.0f, 2.9f, 0.0f}, {2.45f, 0.25f, 0.25f}, frame);
  engine::Node& door = CreatePrimitive(scene, "PORTAL_DOORWAY", Cube(), doorway, &portal, {0.0f, 1.4f, 0.0f},
                                       {1.95f, 2.75f, 0.08f});
  // The doorway is made without the solid collider of the posts, and its own is a trigger, so it
  // reports contact without blocking the way. The navigation target sits on the portal node, the
  // doorway's parent.
  auto& trigger = door.AddComponent<engine::BoxCollider>();
  trigger.SetTrigger(true);
  // The room's name on the doorway, below the title of the hall.
  CreateLabel(scene, "PORTAL_SIGN", &portal, {0.0f, 2.2f, -0.12f}, std::string(title), 0.045f,
              {1.0f, 0.85f, 0.45f, 1.0f});
  auto& target = portal.AddComponent<DevRoomNavigationTarget>();
  target.StableNavigationId = "NAV__" + std::string(target_scene);
  target.Action = std::string(DevRoomActions::OpenScene);
  target.TargetScene = std::string(target_scene);
  return target;
}

DevRoomResponsiveHud& CreateHud(engine::Scene& scene, std::string room_display_name,
                                const std::vector<HudButtonSpec>& buttons, bool status_visible,
                                float top_inset) {
  engine::Node& root = scene.CreateNode("DEV_ROOM_HUD");
  root.SetActive(false);
  engine::Node& status = scene.CreateNode("DEV_ROOM_STATUS_PANEL", &root);
  engine::Node& navigation = scene.CreateNode("DEV_ROOM_NAVIGATION_PANEL", &root);
  // The panel starts hidden and is shown by the interface mode. The HUD's scan includes inactive
  // nodes, so the buttons below it are still found.
  navigation.SetActive(false);
  for (const HudButtonSpec& spec : buttons) {
    engine::Node& node =
        scene.CreateNode("BUTTON__" + spec.Action + "__" + spec.TargetScene + spec.TargetValue, &navigation);
    auto& button = node.AddComponent<DevRoomInterfaceButton>();
    button.Text = spec.Text;
    auto& action = node.AddComponent<DevRoomUiNavigationButton>();
    // The node's name doubles as the button's id, so two specs with the same action and targets
    // would share one.
    action.ButtonId = node.Name();
    action.Action = spec.Action;
    action.TargetScene = spec.TargetScene;
    action.TargetValue = spec.TargetValue;
    // The captured reference is to a component on the same node as the button that holds the
    // handler, so the two are meant to end together.
    button.OnClick = [&action] { action.Activate(); };
  }
  auto& hud = root.AddComponent<DevRoomResponsiveHud>();
  hud.StatusPanel = engine::Handle<engine::Node>(status);
  hud.NavigationPanel = engine::Handle<engine::Node>(navigation);
  hud.RoomDisplayName = std::move(room_display_name);
  hud.StatusPanelVisibleByDefault = status_visible;
  hud.TopInset = top_inset;
  hud.Input = RunInput(scene);
  // Without a rig there is nothing to tell. The interface pass is looked up at each call, and a
  // scene without one reports that the pointer is over no widget.
  if (auto* rig = scene.FindComponent<DevRoomOperatorController>())
    rig->PointerOverUi = [&scene] {
      const auto* pass = scene.FindSystem<engine::InterfacePass>();
      return pass != nullptr && pass->PointerOverWidget();
    };
  // Comes last because the HUD reads its panels, room name and status default when it is created.
  root.SetActive(true);
  return hud;
}

// The return button names the index room by its scene name in the room table. The other two act
// within the current room and leave both targets empty.
std::vector<HudButtonSpec> CommonButtons(bool with_return_index) {
  std::vector<HudButtonSpec> buttons;
  if (with_return_index)
    buttons.push_back({"RETURN TO INDEX", std::string(DevRoomActions::ReturnIndex), "index", ""});
  buttons.push_back({"TOGGLE STATUS (F1)", std::string(DevRoomActions::ToggleStatus), "", ""});
  buttons.push_back({"RETURN FOCUS (TAB)", std::string(DevRoomActions::ReturnFocus), "", ""});
  return buttons;
}

}  // namespace vuldo::dev_room_catalog::DevRoomKit
