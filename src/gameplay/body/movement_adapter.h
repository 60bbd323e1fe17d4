// The player movement adapter: the plain object through which the game shell moves the player each frame.
//
// It sits between the player rig, the in-world controller of the loaded map (through the body host) and the
// classic movement rules, and owns the body's collaborators: the clearance mover (walls, flats, platforms),
// swimming and chasm climbing, and the boats. `Move` runs once a frame, in this order: notice a map change
// (which resets the body, levitation, water and climbing and rebinds boats and flats), the jump request
// (which leaves a boat instead), levitation, the water test and the wet state, the movement rules, the motion
// (boat, swimming, levitation, chasm climb or ordinary walking with gravity and jump, then a step onto a
// raised platform), the clearance move, forward-collision transitions, lava pulses, fatigue and the terrain
// context.
//
// The shell makes one adapter at start-up with no character and a new one after every new game or load.
// Failures: a missing rig or host is an argument error, a rig without a body an invalid operation; `Move`
// passes on the errors of the movement rules (a speed tier outside 1..8, a negative weight or an out-of-range
// fatigue). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/collision/body.h"
#include "engine/scene/math.h"
#include "gameplay/body/boats.h"
#include "gameplay/body/body_host.h"
#include "gameplay/body/body_mover.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/body/swimming.h"
#include "rules/movement/movement.h"
#include "rules/play/universal/rule_state.h"

namespace vuldo {

class VuldoWetChasmTraversalRuntime;

class VuldoGameStartGameplayAdapterV06 {
 public:
  static constexpr float Gravity = -20.0f;
  static constexpr float JumpVelocity = 3.2f;
  static constexpr int SourceWaterPresentationFrameCount = 5;
  static constexpr float LevitationPresentationUpdateSeconds = 0.0625f;
  static constexpr float LavaPulseSeconds = 0.0625f;

  // `route_states` may be null (no character yet) and otherwise outlives the adapter.
  VuldoGameStartGameplayAdapterV06(DevRoomOperatorController* rig, IVuldoPlayerBodyHostV01* host,
                                   std::int32_t class_id, std::int32_t race_id,
                                   VuldoTextStateMapV01* route_states);
  VuldoGameStartGameplayAdapterV06(const VuldoGameStartGameplayAdapterV06&) = delete;
  VuldoGameStartGameplayAdapterV06& operator=(const VuldoGameStartGameplayAdapterV06&) = delete;

  // One frame of movement; returns the rules' step for it.
  VuldoPlayerMovementStepV02 Move(float strafe, float forward, bool run, float delta_seconds,
                                  bool jump_pressed, std::int32_t selected_speed_tier,
                                  bool maximum_speed_override);
  void SetLevitationActive(bool active);
  // At a replaced game session and when the early-dungeon death begins.
  void ResetForSessionBoundary();
  // Before any map load: the body takes its dry shape, so that the arrival, or the rollback of a failed
  // one, stands it on the floor; the wet flag stays, so that a player put back in the water swims on.
  void PrepareForArrival();

  // The water overlay's frame, 0 unless it shows.
  int WetPresentationFrameAt(double unscaled_time) const;
  // floor(max(0, elapsed) / frame duration) mod 5; a duration of 0 or less is an argument error.
  static int SourceWaterPresentationFrameAt(double elapsed_seconds, double frame_duration);
  // The traversal runtime on the bound map's generated root while it is active and enabled, else null. A
  // missing host is an argument error ("playable").
  static VuldoWetChasmTraversalRuntime* ResolveCurrentMapWetTraversal(const IVuldoPlayerBodyHostV01* host);
  VuldoWetChasmTraversalRuntime* CurrentMapWetTraversal() const {
    return ResolveCurrentMapWetTraversal(&host_);
  }

  bool WetBodyApplied() const { return swimming_.WetBodyApplied(); }
  bool ClimbingOut() const { return swimming_.ClimbingOut(); }
  bool DryExitReady() const { return swimming_.DryExitReady(); }
  bool DryChasmClimbing() const { return swimming_.DryChasmClimbing(); }
  bool DryChasmExitReady() const { return swimming_.DryChasmExitReady(); }
  bool OnBoat() const { return boats_.OnBoat(); }
  bool LevitationActive() const { return levitation_active_; }
  const VuldoOriginalLevitationTraversalStateV01& LevitationState() const { return levitation_state_; }
  float CurrentEyeLocalY() const { return swimming_.CurrentEyeLocalY(); }
  bool WetPresentationActive() const;
  bool LavaPresentationActive() const;
  std::int32_t RaceId() const { return race_id_; }
  std::uint8_t FullClassCode() const { return full_class_code_; }
  bool EnhancedClimbCapability() const;
  std::int32_t SourceClimbAllowanceVuldoUnits() const;
  float SourceClimbSpeedPrismUnitsPerSecond() const {
    return swimming_.SourceClimbSpeedPrismUnitsPerSecond();
  }
  std::uint8_t LastEncumbranceModifierEncoded() const { return last_encumbrance_modifier_; }
  std::int32_t LastSourceMovementRate() const { return last_source_movement_rate_; }
  bool LastJumpAccepted() const { return last_jump_accepted_; }
  float VerticalVelocity() const { return vertical_velocity_; }
  const VuldoPlayerDryBodyV01& DryBody() const { return dry_; }

  DevRoomOperatorController& Rig() const { return rig_; }
  IVuldoPlayerBodyHostV01& Host() const { return host_; }
  engine::Body& CharacterController() const { return body_; }
  VuldoPlayerBodyMoverV01& Mover() { return mover_; }
  VuldoPlayerBoatsV01& Boats() { return boats_; }
  VuldoTextStateMapV01* ProductRouteStates() const { return route_states_; }

 private:
  static DevRoomOperatorController& RequireRig(DevRoomOperatorController* rig);
  static engine::Body& RequireBody(DevRoomOperatorController& rig);
  static VuldoPlayerDryBodyV01 CaptureDryBody(DevRoomOperatorController& rig, engine::Body& body);

  // What the steps of one frame's `Move` share.
  struct MoveFrame {
    float dt = 0.0f;
    bool suppressed = false;
    VuldoPlayerStateV01* player = nullptr;
    VuldoWetChasmTraversalRuntime* runtime = nullptr;
    bool persisted_wet = false;
    bool in_water = false;
    bool wet = false;
    float forward_input = 0.0f;
  };

  MoveFrame BeginMoveFrame(float delta_seconds);
  // A jump pressed on a boat leaves the boat instead.
  bool TakeJumpRequest(bool jump_request);
  void FollowLevitation();
  void TestWater(MoveFrame& frame);
  void SettleWetState(MoveFrame& frame);
  VuldoPlayerMovementStepV02 ResolveMovementRules(const MoveFrame& frame, float strafe, float forward,
                                                  bool run, std::int32_t selected_speed_tier,
                                                  bool maximum_speed_override);
  // Boat, swimming, levitation, chasm climb or ordinary walking, then a step onto a raised platform.
  engine::Vec3 ResolveMotion(const MoveFrame& frame, const VuldoPlayerMovementStepV02& step,
                             bool jump_request);
  // Returns whether the body struck something at its sides.
  bool MoveWithClearance(const MoveFrame& frame, engine::Vec3 motion);
  void RunForwardCollisionTransitions(float forward_input, bool struck_sides);
  void PulseLava(const MoveFrame& frame);
  void AdvanceFatigue(const MoveFrame& frame, const VuldoPlayerMovementStepV02& step, engine::Vec3 travelled);
  void UpdateTerrainContext();
  void AdvanceLevitation(float delta);
  void ApplyLevitationEyeHeight();
  engine::Vec3 ResolveOrdinaryDryMotion(engine::Vec3 planar, float speed, float dt, bool jump_request);
  void NoteMapChange(engine::Node* root);

  DevRoomOperatorController& rig_;
  IVuldoPlayerBodyHostV01& host_;
  engine::Body& body_;
  VuldoTextStateMapV01* route_states_;
  std::int32_t run_extra_deductions_;
  std::int32_t race_id_;
  std::uint8_t full_class_code_;
  VuldoPlayerDryBodyV01 dry_;
  VuldoPlayerBodyMoverV01 mover_;
  VuldoPlayerSwimmingV01 swimming_;
  VuldoPlayerBoatsV01 boats_;

  float vertical_velocity_ = 0.0f;
  engine::Handle<engine::Node> observed_map_root_;
  bool observed_any_root_ = false;
  double fatigue_remainder_ = 0.0;
  float previous_planar_distance_ = 0.0f;
  VuldoOriginalLevitationTraversalStateV01 levitation_state_;
  float levitation_update_accumulator_ = 0.0f;
  float lava_damage_accumulator_ = 0.0f;
  bool levitation_active_ = false;
  std::uint8_t last_encumbrance_modifier_ = 0;
  std::int32_t last_source_movement_rate_ = 30;
  bool last_jump_accepted_ = false;
};

}  // namespace vuldo
