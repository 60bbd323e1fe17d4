// Swimming, climbing out of the water, and climbing out of dry chasms.
//
// The player sinks into water and lava, swims with a small body that rides at eye height, climbs out onto a
// higher dry cell in two phases (the eye rises to the exit height, then the player swims forward into the dry
// cell and stands there with the dry body), and climbs out of a dry chasm by pushing against its wall for
// 0.05 s. Which cells are wet, chasm or raised, and where the exits lead, comes from the map's traversal
// runtime; its presentation profile gives the swimming body and the climbing speed.
//
// States: dry; swimming; climbing out (the eye rises, no horizontal motion); ready to step out (horizontal
// motion allowed, abandoned when the player turns more than 60 degrees away); and for chasms gathering,
// climbing and pushing out. Nothing is reported: a missing or blocked exit leaves the player where they are.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/collision/body.h"
#include "engine/scene/camera.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "gameplay/body/body_mover.h"

namespace vuldo {

class VuldoWetChasmTraversalRuntime;

class VuldoPlayerSwimmingV01 {
 public:
  static constexpr float SourceDryChasmClimbGatherSeconds = 0.05f;
  static constexpr float SourceDryChasmClimbSpeed = 0.78125f;
  static constexpr float SourceDryChasmExitPushSpeed = 2.0f;

  VuldoPlayerSwimmingV01(engine::Node& rig, engine::Body& body, engine::Camera* camera,
                         const VuldoPlayerDryBodyV01& dry_body, VuldoPlayerBodyMoverV01& mover,
                         std::int32_t full_class_code, std::int32_t race_id);

  bool WetBodyApplied() const { return wet_body_applied_; }
  bool ClimbingOut() const { return climbing_out_; }
  bool DryExitReady() const { return dry_exit_ready_; }
  float DryExitTargetFeetY() const { return dry_exit_target_feet_y_; }
  double WetPresentationStartedAt() const { return wet_presentation_started_at_; }
  bool DryChasmClimbing() const { return dry_chasm_climbing_; }
  bool DryChasmExitReady() const { return dry_chasm_exit_ready_; }
  // The camera's local height; 0 without a camera.
  float CurrentEyeLocalY() const;
  // 0.78125 scene units a second, four times that with the enhanced climbing of class 9 or race 6.
  float SourceClimbSpeedPrismUnitsPerSecond() const;

  // The world height of the swimming body's origin: the water's surface in the wilderness, else 20 classic
  // units above the profile's wet surface.
  static float WetBodyWorldY(const VuldoWetChasmTraversalRuntime& runtime);
  // Turns the body into the swimming body at the swimming height. A saved wet state puts the eye at once at
  // the swimming eye height; otherwise the eye stays where it was in the world and sinks from there.
  void ApplyWetBodyState(VuldoWetChasmTraversalRuntime& runtime, bool reconstruct, double unscaled_time);
  // Back to the dry body and eye, when the wet body is applied; the rig does not move.
  void RestoreDryBodyState();
  void SetWetEyeLocalY(float value);
  // Stands the player at the exit height with the dry body.
  void CommitDryExit();
  // Clears the water-exit states.
  void AbandonExit();
  void ClearDryExitReady() { dry_exit_ready_ = false; }
  // Forgets the exit's targets and direction and the overlay's start.
  void ResetTargets();
  bool DryExitHasClearance(VuldoWetChasmTraversalRuntime& runtime, engine::Vec3 exit_direction, float target);

  // One frame of swimming: the horizontal motion, zero while the eye climbs to an exit.
  engine::Vec3 SwimmingMotion(VuldoWetChasmTraversalRuntime& runtime, engine::Vec3 planar, float step_speed,
                              float delta);
  // The climbing motion out of a dry chasm, or none when the climb does not take this frame.
  std::optional<engine::Vec3> TryResolveDryChasmClimbMotion(VuldoWetChasmTraversalRuntime& runtime,
                                                            engine::Vec3 planar, float forward, float delta,
                                                            float previous_planar_distance);
  void ResetDryChasmClimb();

 private:
  void RestoreDryBodyProperties();
  void MoveEyeToward(float target, float step);

  engine::Node& rig_;
  engine::Body& body_;
  engine::Handle<engine::Camera> camera_;
  const VuldoPlayerDryBodyV01& dry_;
  VuldoPlayerBodyMoverV01& mover_;
  std::int32_t full_class_code_;
  std::int32_t race_id_;

  bool wet_body_applied_ = false;
  bool climbing_out_ = false;
  bool dry_exit_ready_ = false;
  float dry_exit_target_feet_y_ = 0.0f;
  float dry_exit_target_eye_local_y_ = 0.0f;
  engine::Vec3 dry_exit_direction_{0.0f};
  double wet_presentation_started_at_ = 0.0;
  float dry_chasm_climb_gathered_seconds_ = 0.0f;
  bool dry_chasm_climbing_ = false;
  bool dry_chasm_exit_ready_ = false;
  float dry_chasm_target_feet_y_ = 0.0f;
  engine::Vec3 dry_chasm_exit_direction_{0.0f};
};

}  // namespace vuldo
