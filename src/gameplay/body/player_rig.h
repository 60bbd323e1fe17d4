// The player rig: the player's body (a capsule) and eye (a child camera) in the 3D scene.
//
// In the game the shell sets `ExternalProductInput` once it has found the rig: from then on the rig reads no
// input of its own. The shell turns and tilts it with `ApplyMouseLook`, switches between pointer mode and
// first-person mode with `SetUiInputMode`, turns it to a classic heading after placement, and the movement
// adapter moves the body each frame. In the developer scenes the rig runs its own keyboard and mouse handling
// (standalone mode): walking with sprint, gravity and jump, mouse look, a pointer mode for on-screen
// controls, a reset to the entrance pose with R, and activation of a navigation target by a forward ray.
//
// The rig has no say in combat: `OwnsCombatAuthority` is always false.
//
// Angles: pitch in degrees, positive tilting the view down, kept within -85..85 by look input; yaw in
// degrees about the vertical axis, positive turning from +Z toward +X. Headings are the classic 512-step
// circle: 0 faces +Z (south), 128 +X (west), 256 -Z (north), 384 -X (east), the names that the compass,
// the automap (larger X further left) and the townsfolk give.
//
// No operation fails: without a camera look only changes the stored pitch and navigation answers false;
// without a pointer-over-interface test the pointer is never over the interface. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/collision/body.h"
#include "engine/input/input_state.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace vuldo {

// A scene object that the rig's navigation ray can activate (a door switch or an exhibit of a developer
// scene). The rig looks for it on the hit collider's node and its parents.
class Activatable {
 public:
  virtual ~Activatable() = default;
  // Whether the activation did something.
  virtual bool Activate() = 0;
};

class DevRoomOperatorController : public engine::Component {
 public:
  static constexpr float DefaultMovementSpeed = 7.0f;
  static constexpr float DefaultSprintMultiplier = 2.4f;
  static constexpr float DefaultMouseSensitivity = 2.0f;
  static constexpr float PitchLimit = 85.0f;
  static constexpr std::string_view AuthorityBoundary =
      "DEV_ROOM_INSPECTION_TOOLING_ONLY_NO_VULDO_COMBAT_AUTHORITY";

  DevRoomOperatorController();

  // Scene data; a scene may set these before the rig is created.
  engine::Handle<engine::Camera> viewCamera;
  float movementSpeed = DefaultMovementSpeed;
  float sprintMultiplier = DefaultSprintMultiplier;
  float mouseSensitivity = DefaultMouseSensitivity;
  float gravity = -20.0f;
  float jumpSpeed = 3.2f;
  float interactionDistance = 5.5f;
  engine::Vec3 entrancePosition{0.0f};
  // x pitch, y yaw, in degrees; z is not read.
  engine::Vec3 entranceEulerAngles{0.0f};
  bool captureCursorOnStart = true;

  // What standalone mode reads, and whose cursor it shows or hides; none in the game.
  engine::InputState* Input = nullptr;
  // Whether the pointer is over an on-screen control; none means never.
  std::function<bool()> PointerOverUi;
  // Raised with the new pointer-mode flag on every switch, also one that changes nothing.
  std::vector<std::function<void(bool)>> UiInputModeChanged;

  engine::Camera* ViewCamera() const { return viewCamera.Get(); }
  float MovementSpeed() const { return movementSpeed; }
  float SprintMultiplier() const { return sprintMultiplier; }
  float MouseSensitivity() const { return mouseSensitivity; }
  engine::Vec3 EntrancePosition() const { return entrancePosition; }
  engine::Vec3 EntranceEulerAngles() const { return entranceEulerAngles; }
  float Pitch() const { return pitch_; }
  float VerticalVelocity() const { return vertical_velocity_; }
  bool CursorLocked() const { return cursor_locked_; }
  bool UiInputMode() const { return ui_input_mode_; }
  // "UI_CURSOR" in pointer mode, else "FIRST_PERSON".
  std::string_view InputMode() const { return ui_input_mode_ ? "UI_CURSOR" : "FIRST_PERSON"; }
  bool OwnsCombatAuthority() const { return false; }
  std::string_view AuthorityClassification() const { return AuthorityBoundary; }
  bool ExternalProductInput() const { return external_product_input_; }
  void SetExternalProductInput(bool external) { external_product_input_ = external; }
  // The body, or null.
  engine::Body* CharacterController() const { return character_controller_.Get(); }

  // Stores the camera and the reset pose, and takes that pose: the yaw on the body, the pitch on the camera.
  void Configure(engine::Camera* camera, engine::Vec3 reset_position, engine::Vec3 reset_angles);
  // The body's height, radius and centre at half height, and a step offset of at most 0.49 of the height;
  // the standalone speed, gravity, ray length and capture flag.
  void ConfigurePhysicalProfile(float height, float radius, float step_offset, float speed,
                                float gravity_acceleration, float interaction_range, bool capture_on_start);

  void SetUiInputMode(bool enabled);
  void LockCursor();
  void UnlockCursor() { SetUiInputMode(true); }
  void ToggleUiInputMode() { SetUiInputMode(!ui_input_mode_); }

  // Turns the rig by sensitivity x look x degrees and tilts the camera by sensitivity x look y, upward for a
  // positive look y.
  void ApplyMouseLook(float look_x, float look_y);
  void SetSourceHeading(std::int32_t heading);
  // Pitch 0: the eye looks straight ahead.
  void LevelView();
  void ResetToEntrance();

  bool IsPointerOverUi() const;
  bool ShouldRouteWorldInteraction(bool pointer_over_ui) const;

  // Standalone walking for one frame of `delta` seconds; `jump` is the jump key's press this frame.
  void Move(float horizontal, float vertical, bool sprint, float delta, bool jump);
  // The forward ray from the camera: activates the first `Activatable` on the nearest hit.
  bool TryActivateNavigation();

 protected:
  void OnCreated() override;
  void OnFirstUpdate() override;
  void OnUpdate() override;

 private:
  void FetchController();
  void ApplyPitch();
  void RaiseModeChanged(bool enabled);

  engine::Handle<engine::Body> character_controller_;
  float pitch_ = 0.0f;
  float vertical_velocity_ = 0.0f;
  bool cursor_locked_ = false;
  bool ui_input_mode_ = false;
  bool external_product_input_ = false;
};

}  // namespace vuldo
