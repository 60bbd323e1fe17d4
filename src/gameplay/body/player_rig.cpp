/*
 * Drives a first-person rig whose rotation is split over two nodes: yaw sits on the rig's own
 * node, pitch in pitch_ and on the camera's local rotation. OnUpdate settles the mode first, then
 * applies look, walking and activation in that order, so walking already follows the frame's new
 * yaw. The flags cursor_locked_ and ui_input_mode_ decide whether a frame's input reaches the
 * world at all. Body and camera are held by handles and tested for null before use.
 */
#include "gameplay/body/player_rig.h"

#include <algorithm>

#include "engine/collision/collision_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "scene/loader/placement_rules.h"

namespace vuldo {

namespace {

// Compared with a squared length, so it stands for a distance of 0.00001 from the origin.
constexpr float kNoEntrance = 1e-10f;

engine::Vec3 Horizontal(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

DevRoomOperatorController::DevRoomOperatorController()
    : engine::Component(
          engine::ComponentSchedule{.FirstUpdate = true, .Update = engine::UpdateBand::Driver}) {}

void DevRoomOperatorController::FetchController() {
  if (character_controller_.Get() != nullptr) return;
  if (auto* body = GetNode().GetComponent<engine::Body>())
    character_controller_ = engine::Handle<engine::Body>(*body);
}

void DevRoomOperatorController::ApplyPitch() {
  if (engine::Camera* camera = viewCamera.Get())
    camera->GetNode().SetLocalRotation(engine::EulerRotation({pitch_, 0.0f, 0.0f}));
}

// Calling an empty std::function throws, so empty entries are skipped. The loop walks the vector
// itself, so a listener must not add or remove entries while it runs.
void DevRoomOperatorController::RaiseModeChanged(bool enabled) {
  for (const auto& listener : UiInputModeChanged)
    if (listener) listener(enabled);
}

void DevRoomOperatorController::OnCreated() {
  FetchController();
  if (viewCamera.Get() == nullptr) {
    if (auto* camera = GetNode().GetComponentInChildren<engine::Camera>(engine::Inactive::Include))
      viewCamera = engine::Handle<engine::Camera>(*camera);
  }
  // An entrance at the origin counts as not set: (0, 0, 0) gives 0 and takes the node's present
  // pose, while (0.001, 0, 0) gives 0.000001 and is kept. The angles are replaced together with
  // the position, even when they alone had been set.
  if (glm::dot(entrancePosition, entrancePosition) < kNoEntrance) {
    entrancePosition = GetNode().Position();
    entranceEulerAngles = {pitch_, GetNode().EulerAngles().y, 0.0f};
  }
}

void DevRoomOperatorController::OnFirstUpdate() {
  // Both branches raise UiInputModeChanged, so listeners registered by now learn the starting
  // mode.
  if (captureCursorOnStart)
    LockCursor();
  else
    SetUiInputMode(true);
}

void DevRoomOperatorController::Configure(engine::Camera* camera, engine::Vec3 reset_position,
                                          engine::Vec3 reset_angles) {
  viewCamera = camera != nullptr ? engine::Handle<engine::Camera>(*camera) : engine::Handle<engine::Camera>();
  entrancePosition = reset_position;
  entranceEulerAngles = reset_angles;
  GetNode().SetPosition(reset_position);
  GetNode().SetEulerAngles({0.0f, reset_angles.y, 0.0f});
  pitch_ = reset_angles.x;
  ApplyPitch();
}

void DevRoomOperatorController::ConfigurePhysicalProfile(float height, float radius, float step_offset,
                                                         float speed, float gravity_acceleration,
                                                         float interaction_range, bool capture_on_start) {
  FetchController();
  if (engine::Body* body = character_controller_.Get()) {
    body->SetHeight(height);
    body->SetRadius(radius);
    // With its centre half the height up, the capsule's bottom lies at the node's origin, so the
    // node's position is the feet.
    body->SetCenter({0.0f, height * 0.5f, 0.0f});
    // For a height of 1.8 the cap is 0.882, so a requested offset of 1.0 becomes 0.882 and one of
    // 0.3 stays.
    body->SetStepOffset(std::min(step_offset, height * 0.49f));
  }
  movementSpeed = speed;
  gravity = gravity_acceleration;
  interactionDistance = interaction_range;
  captureCursorOnStart = capture_on_start;
}

void DevRoomOperatorController::SetUiInputMode(bool enabled) {
  // Both flags change before the listeners run, so a listener that queries the rig sees the new
  // mode.
  ui_input_mode_ = enabled;
  cursor_locked_ = !enabled;
  if (Input != nullptr) Input->SetCursorVisible(enabled);
  RaiseModeChanged(enabled);
}

void DevRoomOperatorController::LockCursor() {
  cursor_locked_ = true;
  ui_input_mode_ = false;
  if (Input != nullptr) Input->SetCursorVisible(false);
  RaiseModeChanged(false);
}

void DevRoomOperatorController::ApplyMouseLook(float look_x, float look_y) {
  GetNode().SetRotation(GetNode().Rotation() * engine::AxisRotation(mouseSensitivity * look_x, engine::kUp));
  // With sensitivity 2, a look_y of 3 takes pitch 0 to -6 (up), and a look_y of -5 takes pitch 80
  // to 90, which is clamped to 85.
  pitch_ = std::clamp(pitch_ - mouseSensitivity * look_y, -PitchLimit, PitchLimit);
  ApplyPitch();
}

void DevRoomOperatorController::SetSourceHeading(std::int32_t heading) {
  // The mask wraps any heading into 0..511: 512 becomes 0 and -128 becomes 384. The camera's pitch
  // is left alone.
  GetNode().SetEulerAngles({0.0f, VuldoPlayerPlacementRulesV01::HeadingYawDegrees(heading & 511), 0.0f});
}

void DevRoomOperatorController::LevelView() {
  pitch_ = 0.0f;
  ApplyPitch();
}

void DevRoomOperatorController::ResetToEntrance() {
  FetchController();
  engine::Body* body = character_controller_.Get();
  // Remembered so that a body which was already disabled stays disabled after the reset.
  const bool was_enabled = body != nullptr && body->Enabled();
  if (body != nullptr) body->SetEnabled(false);
  GetNode().SetPosition(entrancePosition);
  GetNode().SetEulerAngles({0.0f, entranceEulerAngles.y, 0.0f});
  pitch_ = entranceEulerAngles.x;
  ApplyPitch();
  // Without this, the speed of a fall in progress would carry on from the entrance.
  vertical_velocity_ = 0.0f;
  if (body != nullptr) body->SetEnabled(was_enabled);
}

bool DevRoomOperatorController::IsPointerOverUi() const { return PointerOverUi && PointerOverUi(); }

bool DevRoomOperatorController::ShouldRouteWorldInteraction(bool pointer_over_ui) const {
  return cursor_locked_ && !ui_input_mode_ && !pointer_over_ui;
}

void DevRoomOperatorController::Move(float horizontal, float vertical, bool sprint, float delta, bool jump) {
  FetchController();
  engine::Body* body = character_controller_.Get();
  if (body == nullptr || !body->IsLive()) return;
  engine::Vec3 wish = Horizontal(GetNode().Right()) * horizontal + Horizontal(GetNode().Forward()) * vertical;
  // Only longer wishes are shortened: (1, 1) would otherwise walk about 1.41 times as fast, while
  // a half-tilted stick keeps its half speed.
  if (glm::dot(wish, wish) > 1.0f) wish = engine::Normalized(wish);
  const float speed = movementSpeed * (sprint ? sprintMultiplier : 1.0f);
  // Gravity is added every frame, also on the ground. This keeps the fall speed from building up
  // while standing, yet still presses the body down. The jump comes after it and replaces the
  // value.
  if (body->IsGrounded() && vertical_velocity_ < 0.0f) vertical_velocity_ = -2.0f;
  if (body->IsGrounded() && jump) vertical_velocity_ = jumpSpeed;
  vertical_velocity_ += gravity * delta;
  body->Move((wish * speed + engine::kUp * vertical_velocity_) * delta);
}

bool DevRoomOperatorController::TryActivateNavigation() {
  const engine::Camera* camera = viewCamera.Get();
  if (camera == nullptr || !ShouldRouteWorldInteraction(IsPointerOverUi())) return false;
  const engine::Node& eye = camera->GetNode();
  const engine::Ray ray{eye.Position(), engine::Normalized(eye.Forward())};
  // Triggers can be hit too. Only this one hit is examined, so an object without an Activatable in
  // front of a switch blocks it.
  const auto hit =
      engine::CollisionWorld::Of(GetScene()).Raycast(ray, interactionDistance, engine::Triggers::Include);
  if (!hit) return false;
  Activatable* target = hit->Collider->GetNode().GetComponentInParent<Activatable>();
  return target != nullptr && target->Activate();
}

void DevRoomOperatorController::OnUpdate() {
  if (external_product_input_ || Input == nullptr) return;
  const engine::InputState& input = *Input;
  if (input.KeyWentDown("Escape"))
    SetUiInputMode(true);
  else if (input.KeyWentDown("Tab"))
    ToggleUiInputMode();
  if (input.KeyWentDown("R")) ResetToEntrance();
  const bool over_ui = IsPointerOverUi();
  if (ui_input_mode_ || !cursor_locked_) {
    if (input.MouseWentDown(0) && !over_ui) SetUiInputMode(false);
    // Leaving here keeps the click that returns to first person from also activating something.
    // Move is skipped as well, so the rig neither walks nor falls in pointer mode.
    return;
  }
  const engine::Vec2 look = input.LookMotion();
  ApplyMouseLook(look.x, look.y);
  // The raw movement axes: W, A, S, D, the arrows and the left stick, together within -1..1.
  const auto held = [&input](const char* key, const char* arrow) {
    return input.KeyHeld(key) || input.KeyHeld(arrow) ? 1.0f : 0.0f;
  };
  const engine::Vec2 stick = input.StickValue(engine::Stick::Left);
  // Opposite keys cancel out, and a key plus the stick cannot exceed full speed: 1 + 0.5 is
  // clamped to 1.
  const float horizontal = std::clamp(held("D", "Right") - held("A", "Left") + stick.x, -1.0f, 1.0f);
  const float vertical = std::clamp(held("W", "Up") - held("S", "Down") + stick.y, -1.0f, 1.0f);
  Move(horizontal, vertical, input.ShiftHeld(), static_cast<float>(GetScene().Time().Delta),
       input.KeyWentDown("Space"));
  if ((input.KeyWentDown("E") || input.MouseWentDown(0)) && cursor_locked_ && !ui_input_mode_ && !over_ui)
    TryActivateNavigation();
}

}  // namespace vuldo
