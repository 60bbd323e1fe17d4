/*
 * Turns intended horizontal movement into swimming, water-exit and chasm-climb motion, one frame
 * per call. In water the rig stays at swimming height while the eye, and the capsule tied to it,
 * rises or sinks; the rig is lifted only when CommitDryExit swaps the dry body back in. In a dry
 * chasm no body is swapped, and the returned motion itself lifts the player. The motion is
 * returned rather than applied, so the caller has to move the body. The water and chasm states are
 * separate sets of fields with their own resets.
 */
#include "gameplay/body/swimming.h"

#include <algorithm>
#include <cmath>

#include "rules/movement/movement.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {

namespace {

constexpr float kEyeSettled = 0.001f;
// Compared with squared lengths, so input shorter than 0.01 counts as no direction.
constexpr float kDirectionEpsilon = 1e-4f;
constexpr float kExitReached = 1e-6f;
constexpr float kClimbDone = 1.0f / 4096.0f;
constexpr float kNoHeadway = 0.0002f;

engine::Vec3 Horizontal(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }
float SquaredLength(engine::Vec3 v) { return glm::dot(v, v); }

// `value` moved toward `target` by at most `step`; upward when they are equal.
float MoveToward(float value, float target, float step) {
  // Returning the target itself prevents overshoot: 0.2 toward 0.5 by 0.1 gives 0.3, and by 0.4
  // gives exactly 0.5.
  if (step >= std::abs(target - value)) return target;
  return value + (target >= value ? step : -step);
}

// Runs `place` with the body disabled around it when it was enabled.
template <typename F>
void WithBodyDisabled(engine::Body& body, F&& place) {
  // A body that was already disabled is not switched on here, so calls may be nested.
  const bool was_enabled = body.Enabled();
  if (was_enabled) body.SetEnabled(false);
  place();
  if (was_enabled) body.SetEnabled(true);
}

}  // namespace

// The rig, body, dry body and mover are kept by reference and must outlive this object. The camera
// is kept as a handle and looked up at each use.
VuldoPlayerSwimmingV01::VuldoPlayerSwimmingV01(engine::Node& rig, engine::Body& body, engine::Camera* camera,
                                               const VuldoPlayerDryBodyV01& dry_body,
                                               VuldoPlayerBodyMoverV01& mover, std::int32_t full_class_code,
                                               std::int32_t race_id)
    : rig_(rig),
      body_(body),
      camera_(camera != nullptr ? engine::Handle<engine::Camera>(*camera) : engine::Handle<engine::Camera>()),
      dry_(dry_body),
      mover_(mover),
      full_class_code_(full_class_code),
      race_id_(race_id) {}

float VuldoPlayerSwimmingV01::CurrentEyeLocalY() const {
  const engine::Camera* camera = camera_.Get();
  return camera != nullptr ? camera->GetNode().LocalPosition().y : 0.0f;
}

float VuldoPlayerSwimmingV01::SourceClimbSpeedPrismUnitsPerSecond() const {
  const std::int32_t allowance =
      VuldoOriginalClimbCapabilityV01::VerticalAllowanceVuldoUnits(full_class_code_, race_id_);
  // The cast comes before the division, so no fraction is lost: an allowance of 6 gives 0.78125
  // and one of 24 gives 3.125.
  return static_cast<float>(allowance) / 6.0f * SourceDryChasmClimbSpeed;
}

float VuldoPlayerSwimmingV01::WetBodyWorldY(const VuldoWetChasmTraversalRuntime& runtime) {
  const auto& profile = runtime.RequiredProfile();
  const float local_y = runtime.GetUsesSourceWildernessWater()
                            ? runtime.SurfaceY()
                            : 20.0f * profile.PrismUnitsPerOriginalVerticalUnit + profile.WetSurfaceY;
  return runtime.GetNode().TransformPoint({0.0f, local_y, 0.0f}).y;
}

void VuldoPlayerSwimmingV01::ApplyWetBodyState(VuldoWetChasmTraversalRuntime& runtime, bool reconstruct,
                                               double unscaled_time) {
  const auto& profile = runtime.RequiredProfile();
  const engine::Camera* camera = camera_.Get();
  // Must be read before the rig moves, because the camera moves with it. With the eye at 1.6 and
  // the body going to -0.5, the local eye height becomes 2.1 and the view does not jump.
  const float eye_world_y = camera != nullptr ? camera->GetNode().Position().y : rig_.Position().y;
  const float body_y = WetBodyWorldY(runtime);
  WithBodyDisabled(body_, [&] {
    const engine::Vec3 at = rig_.Position();
    rig_.SetPosition({at.x, body_y, at.z});
    body_.SetRadius(profile.WetPlayerCollisionRadius);
    body_.SetHeight(profile.WetPlayerCollisionHeight);
    body_.SetStepOffset(0.0f);
    // The skin is held to half the radius, since the swimming radius may be small against the dry
    // skin width.
    body_.SetSkin(std::min(dry_.SkinWidth, profile.WetPlayerCollisionRadius * 0.5f));
    const float eye_local = reconstruct ? profile.WetPlayerEyeLocalY : eye_world_y - body_y;
    // Comes after SetHeight, because the capsule's centre is worked out from the body's current
    // height.
    SetWetEyeLocalY(eye_local);
  });
  wet_body_applied_ = true;
  wet_presentation_started_at_ = unscaled_time;
}

void VuldoPlayerSwimmingV01::SetWetEyeLocalY(float value) {
  if (engine::Camera* camera = camera_.Get()) {
    engine::Vec3 local = camera->GetNode().LocalPosition();
    local.y = value;
    camera->GetNode().SetLocalPosition(local);
  }
  // The capsule's bottom sits at the eye: height 0.4 and eye 0.1 give a centre of 0.3 and a span
  // of 0.1 to 0.5. Raising the eye therefore lifts the collision shape without moving the rig.
  body_.SetCenter({0.0f, body_.Height() * 0.5f + value, 0.0f});
}

void VuldoPlayerSwimmingV01::RestoreDryBodyProperties() {
  body_.SetHeight(dry_.Height);
  body_.SetRadius(dry_.Radius);
  body_.SetCenter(dry_.Center);
  body_.SetStepOffset(dry_.StepOffset);
  body_.SetSkin(dry_.SkinWidth);
  if (engine::Camera* camera = camera_.Get()) camera->GetNode().SetLocalPosition(dry_.CameraLocalPosition);
}

void VuldoPlayerSwimmingV01::RestoreDryBodyState() {
  // Makes repeated calls harmless and keeps a body that never went wet untouched.
  if (!wet_body_applied_) return;
  WithBodyDisabled(body_, [&] { RestoreDryBodyProperties(); });
  wet_body_applied_ = false;
  wet_presentation_started_at_ = 0.0;
}

void VuldoPlayerSwimmingV01::AbandonExit() {
  climbing_out_ = false;
  dry_exit_ready_ = false;
}

void VuldoPlayerSwimmingV01::ResetTargets() {
  dry_exit_target_feet_y_ = 0.0f;
  dry_exit_target_eye_local_y_ = 0.0f;
  dry_exit_direction_ = engine::Vec3{0.0f};
  wet_presentation_started_at_ = 0.0;
}

// The rig rises to the exit height while the camera drops back to its dry local position. After a
// finished climb these cancel out, so the eye keeps its world height. dry_exit_ready_ is not
// cleared here; ClearDryExitReady or AbandonExit does that.
void VuldoPlayerSwimmingV01::CommitDryExit() {
  WithBodyDisabled(body_, [&] {
    const engine::Vec3 at = rig_.Position();
    rig_.SetPosition({at.x, dry_exit_target_feet_y_, at.z});
    RestoreDryBodyProperties();
  });
  wet_body_applied_ = false;
  climbing_out_ = false;
  wet_presentation_started_at_ = 0.0;
}

bool VuldoPlayerSwimmingV01::DryExitHasClearance(VuldoWetChasmTraversalRuntime& runtime,
                                                 engine::Vec3 exit_direction, float target) {
  const engine::Node& frame = runtime.GetNode();
  const engine::Vec3 position = rig_.Position();
  const engine::Vec3 feet = frame.InverseTransformPoint(position);
  const auto cell = VuldoWetChasmTraversalRuntime::EstimateCell(feet);
  const engine::Vec3 direction = frame.InverseTransformDirection(exit_direction);
  // Far enough that the whole capsule lies beyond the line half a unit from the cell's coordinate.
  // For cell 4 with radius 0.3 and skin 0.02 the probe is at 4.82, and the capsule begins at 4.52.
  const float reach = dry_.Radius + dry_.SkinWidth + 0.5f;
  engine::Vec3 probe = feet;
  // Only the stronger axis is moved, x on a tie; the other keeps the player's own coordinate.
  if (std::abs(direction.x) >= std::abs(direction.z))
    probe.x = static_cast<float>(cell.X) + (direction.x >= 0.0f ? reach : -reach);
  else
    probe.z = static_cast<float>(cell.Y) + (direction.z >= 0.0f ? reach : -reach);
  const engine::Vec3 world_probe = frame.TransformPoint(probe);
  const float rise = target - position.y;
  // Tests the dry capsule raised in place first, then at the probe point. Both must be clear, as
  // the player first rises and then moves across.
  return mover_.RaisedSupportCapsuleIsClear({0.0f, rise, 0.0f}, true) &&
         mover_.RaisedSupportCapsuleIsClear({world_probe.x - position.x, rise, world_probe.z - position.z},
                                            true);
}

void VuldoPlayerSwimmingV01::MoveEyeToward(float target, float step) {
  SetWetEyeLocalY(MoveToward(CurrentEyeLocalY(), target, step));
}

engine::Vec3 VuldoPlayerSwimmingV01::SwimmingMotion(VuldoWetChasmTraversalRuntime& runtime,
                                                    engine::Vec3 planar, float step_speed, float delta) {
  const auto& profile = runtime.RequiredProfile();
  const float dt = std::max(0.0f, delta);
  const float climb_step = runtime.ClimbSpeed() * dt;
  const float wet_eye = profile.WetPlayerEyeLocalY;
  // An exit is sought only once the eye has settled at swimming height, so a player still sinking
  // in does not start climbing out again.
  if (!climbing_out_ && !dry_exit_ready_ && std::abs(CurrentEyeLocalY() - wet_eye) < kEyeSettled) {
    if (const auto exit = runtime.TryGetDryExit(rig_.Position(), planar)) {
      if (DryExitHasClearance(runtime, exit->Direction, exit->TargetFeetHeight)) {
        climbing_out_ = true;
        dry_exit_direction_ = exit->Direction;
        dry_exit_target_feet_y_ = exit->TargetFeetHeight;
        // The eye height the dry body will have, measured from the rig as it is now: exit 1.0, dry
        // camera 1.6 and rig at -0.5 give 3.1.
        dry_exit_target_eye_local_y_ =
            exit->TargetFeetHeight + dry_.CameraLocalPosition.y - rig_.Position().y;
      }
    }
  }
  if (climbing_out_) {
    MoveEyeToward(dry_exit_target_eye_local_y_, climb_step);
    if (std::abs(CurrentEyeLocalY() - dry_exit_target_eye_local_y_) <= kExitReached) {
      climbing_out_ = false;
      dry_exit_ready_ = true;
    }
    return engine::Vec3{0.0f};
  }
  if (dry_exit_ready_) {
    // Letting go of the controls keeps the exit ready; only a real push more than 60 degrees off
    // gives it up. Until then the eye, and so the capsule, stays raised.
    if (SquaredLength(planar) > kDirectionEpsilon &&
        glm::dot(engine::Normalized(planar), dry_exit_direction_) < 0.5f) {
      dry_exit_ready_ = false;
      MoveEyeToward(wet_eye, climb_step);
    }
    return planar * step_speed * dt;
  }
  MoveEyeToward(wet_eye, climb_step);
  return planar * step_speed * dt;
}

void VuldoPlayerSwimmingV01::ResetDryChasmClimb() {
  dry_chasm_climb_gathered_seconds_ = 0.0f;
  dry_chasm_climbing_ = false;
  dry_chasm_exit_ready_ = false;
  dry_chasm_target_feet_y_ = 0.0f;
  dry_chasm_exit_direction_ = engine::Vec3{0.0f};
}

std::optional<engine::Vec3> VuldoPlayerSwimmingV01::TryResolveDryChasmClimbMotion(
    VuldoWetChasmTraversalRuntime& runtime, engine::Vec3 planar, float forward, float delta,
    float previous_planar_distance) {
  const float dt = std::max(0.0f, delta);
  const engine::Vec3 flat = Horizontal(planar);
  const bool request = forward > 0.0f && SquaredLength(flat) > kDirectionEpsilon;
  const engine::Vec3 direction = engine::Normalized(flat);
  if (dry_chasm_climbing_ || dry_chasm_exit_ready_) {
    // The direction is read only after request is known to be true, since normalizing a zero
    // vector gives nothing usable.
    if (!request || glm::dot(direction, dry_chasm_exit_direction_) < 0.5f) {
      ResetDryChasmClimb();
      return std::nullopt;
    }
  }
  const engine::Vec3 position = rig_.Position();
  // This also ends the final push: once the player is no longer over a dry chasm, normal movement
  // takes over.
  if (!runtime.IsDryChasmAt(position)) {
    ResetDryChasmClimb();
    return std::nullopt;
  }
  if (!dry_chasm_climbing_ && !dry_chasm_exit_ready_) {
    // Grounded with almost no headway in the previous frame is taken as pushing against a wall.
    const bool blocked = body_.IsGrounded() && previous_planar_distance < kNoHeadway;
    if (!request || !blocked) {
      // The push has to be unbroken; a single frame without it starts the count again.
      dry_chasm_climb_gathered_seconds_ = 0.0f;
      return std::nullopt;
    }
    const auto exit = runtime.TryGetChasmExit(position + direction * body_.Skin(), planar);
    if (!exit) {
      dry_chasm_climb_gathered_seconds_ = 0.0f;
      return std::nullopt;
    }
    dry_chasm_exit_direction_ = exit->Direction;
    dry_chasm_target_feet_y_ = exit->TargetFeetHeight;
    dry_chasm_climb_gathered_seconds_ += dt;
    // The small margin absorbs rounding in the sum. Frames of 0.02 s reach 0.02, 0.04 and 0.06, so
    // the climb starts on the third. Earlier frames return nothing, leaving normal movement to
    // keep pushing.
    if (dry_chasm_climb_gathered_seconds_ + 1e-6f < SourceDryChasmClimbGatherSeconds) return std::nullopt;
    dry_chasm_climb_gathered_seconds_ = 0.0f;
    dry_chasm_climbing_ = true;
  }
  if (dry_chasm_climbing_) {
    const float rise = dry_chasm_target_feet_y_ - position.y;
    // Capped at the remaining rise so the feet do not overshoot. At 0.78125 a second, a frame of
    // 0.02 s lifts 0.015625. The last sliver below kClimbDone is skipped, and the push starts in
    // that same frame.
    if (rise > kClimbDone) return engine::kUp * std::min(rise, SourceClimbSpeedPrismUnitsPerSecond() * dt);
    dry_chasm_climbing_ = false;
    dry_chasm_exit_ready_ = true;
  }
  return dry_chasm_exit_direction_ * SourceDryChasmExitPushSpeed * dt;
}

}  // namespace vuldo
