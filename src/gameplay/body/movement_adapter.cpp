/*
 * Turns one frame of player input into a displacement of the rig's body, and keeps the body shape,
 * camera height and vitals in step with the result. `Move` fills a `MoveFrame` as it goes, so each
 * step relies on what the earlier ones wrote: the water test supplies the runtime, the wet
 * settlement reads it, and the motion is chosen from both. Vertical speed, the levitation and lava
 * timers and the last planar distance live in members and carry over between frames. Map,
 * levitation and suppression are polled from the host each frame. The remaining methods answer
 * overlay queries or put this carried state back at map and session boundaries.
 */
#include "gameplay/body/movement_adapter.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/scene/scene.h"
#include "maps/model/environment_contract.h"
#include "rules/play/player_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {

namespace {

// Compared with a squared distance, so it stands for about 0.0003 units of travel in a frame.
constexpr float kMovingEpsilon = 1e-7f;
// Lets an accumulator that rounding left just short of a full update interval still count as full.
constexpr float kLevitationTolerance = 1e-7f;

// The result is not normalised again, so a tilted axis gives a planar vector shorter than 1.
engine::Vec3 Horizontal(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

engine::Node* GeneratedRootOf(const IVuldoPlayerBodyHostV01& host) {
  const NormalizedMapPrismGenerator* generator = host.MapGenerator();
  return generator != nullptr ? generator->GeneratedRoot() : nullptr;
}

}  // namespace

DevRoomOperatorController& VuldoGameStartGameplayAdapterV06::RequireRig(DevRoomOperatorController* rig) {
  RequireArgument(rig != nullptr, "operatorController");
  return *rig;
}

// The rig's own controller comes first; a body component on the rig's node serves only when it has
// none.
engine::Body& VuldoGameStartGameplayAdapterV06::RequireBody(DevRoomOperatorController& rig) {
  engine::Body* body = rig.CharacterController();
  if (body == nullptr) body = rig.GetNode().GetComponent<engine::Body>();
  RequireOperation(body != nullptr, "GameStart movement requires the accepted player CharacterController.");
  return *body;
}

// Must run before the constructor changes the step offset, so that the record holds the body as
// the rig came with it. Without a camera the local camera position keeps its default.
VuldoPlayerDryBodyV01 VuldoGameStartGameplayAdapterV06::CaptureDryBody(DevRoomOperatorController& rig,
                                                                       engine::Body& body) {
  VuldoPlayerDryBodyV01 dry;
  dry.Height = body.Height();
  dry.Radius = body.Radius();
  dry.Center = body.Center();
  dry.StepOffset = body.StepOffset();
  dry.SkinWidth = body.Skin();
  if (const engine::Camera* camera = rig.ViewCamera())
    dry.CameraLocalPosition = camera->GetNode().LocalPosition();
  return dry;
}

// Members are built in the order of their declaration, and that order matters: the body needs the
// rig, the dry record needs both, and the mover and swimming are built from the dry record. The
// rules take a class code rather than the class id: class 9 gives 201, every other class 0.
VuldoGameStartGameplayAdapterV06::VuldoGameStartGameplayAdapterV06(DevRoomOperatorController* rig,
                                                                   IVuldoPlayerBodyHostV01* host,
                                                                   std::int32_t class_id,
                                                                   std::int32_t race_id,
                                                                   VuldoTextStateMapV01* route_states)
    : rig_(RequireRig(rig)),
      host_([host]() -> IVuldoPlayerBodyHostV01& {
        RequireArgument(host != nullptr, "playableController");
        return *host;
      }()),
      body_(RequireBody(rig_)),
      route_states_(route_states),
      run_extra_deductions_(class_id == 7 ? 12 : 30),
      race_id_(race_id),
      full_class_code_(class_id == 9 ? 201 : 0),
      dry_(CaptureDryBody(rig_, body_)),
      mover_(rig_.GetNode(), body_, dry_),
      swimming_(rig_.GetNode(), body_, rig_.ViewCamera(), dry_, mover_, full_class_code_, race_id),
      boats_(rig_.GetNode(), route_states) {
  // The step stays below half the body's height and never exceeds 0.25: a height of 1.8 gives
  // min(0.882, 0.25) = 0.25, a height of 0.4 gives 0.196.
  body_.SetStepOffset(std::min(dry_.Height * 0.49f, 0.25f));
  SetLevitationActive(host_.LevitationActive());
}

bool VuldoGameStartGameplayAdapterV06::EnhancedClimbCapability() const {
  return VuldoOriginalClimbCapabilityV01::HasEnhancedCapability(full_class_code_, race_id_);
}

std::int32_t VuldoGameStartGameplayAdapterV06::SourceClimbAllowanceVuldoUnits() const {
  return VuldoOriginalClimbCapabilityV01::VerticalAllowanceVuldoUnits(full_class_code_, race_id_);
}

// Looked up anew at each call, so no runtime is kept across a map change; callers take null to
// mean that there is no water, lava or chasm to deal with.
VuldoWetChasmTraversalRuntime* VuldoGameStartGameplayAdapterV06::ResolveCurrentMapWetTraversal(
    const IVuldoPlayerBodyHostV01* host) {
  RequireArgument(host != nullptr, "playable");
  engine::Node* root = GeneratedRootOf(*host);
  if (root == nullptr || !root->ActiveInHierarchy()) return nullptr;
  auto* runtime = root->GetComponent<VuldoWetChasmTraversalRuntime>();
  return runtime != nullptr && runtime->IsLive() ? runtime : nullptr;
}

// Does nothing while the root's serial is unchanged. No root counts as serial 0, so losing the map
// is a change too, handled once.
void VuldoGameStartGameplayAdapterV06::NoteMapChange(engine::Node* root) {
  const std::uint64_t serial = root != nullptr ? root->Serial() : 0;
  if (serial == observed_map_root_.Serial()) return;
  // Goes before the levitation reset, which leaves the camera alone while the wet body is applied.
  swimming_.RestoreDryBodyState();
  // Holds even if the host still reports levitation: `FollowLevitation` then sees the difference
  // later in the same `Move` and starts it afresh on the new map.
  SetLevitationActive(false);
  observed_map_root_ = root != nullptr ? engine::Handle<engine::Node>(*root) : engine::Handle<engine::Node>();
  vertical_velocity_ = 0.0f;
  lava_damage_accumulator_ = 0.0f;
  swimming_.AbandonExit();
  swimming_.ResetDryChasmClimb();
  previous_planar_distance_ = 0.0f;
  // A street has tens of thousands of components: one walk finds the fixtures for the boats and the flats.
  const auto fixtures = boats_.RebindBoatFixtures(host_.MapGenerator());
  // The list was gathered from the host's generator, so it fits only that generator's own root;
  // otherwise the mover gets the root alone.
  if (fixtures && root == GeneratedRootOf(host_))
    mover_.RebindSourceFlatColliders(root, *fixtures);
  else
    mover_.RebindSourceFlatColliders(root);
}

VuldoPlayerMovementStepV02 VuldoGameStartGameplayAdapterV06::Move(float strafe, float forward, bool run,
                                                                  float delta_seconds, bool jump_pressed,
                                                                  std::int32_t selected_speed_tier,
                                                                  bool maximum_speed_override) {
  MoveFrame frame = BeginMoveFrame(delta_seconds);
  // Settled before the water test, so that a player who leaves a boat is already off it when this
  // frame's water, wet state and motion are decided.
  const bool jump_request = TakeJumpRequest(jump_pressed && !frame.suppressed);
  FollowLevitation();
  TestWater(frame);
  SettleWetState(frame);
  const VuldoPlayerMovementStepV02 step =
      ResolveMovementRules(frame, strafe, forward, run, selected_speed_tier, maximum_speed_override);
  // The raw input, not the rules' result; the chasm climb and the forward-collision transitions
  // both read it.
  frame.forward_input = frame.suppressed ? 0.0f : forward;
  engine::Vec3 motion = ResolveMotion(frame, step, jump_request);
  const engine::Vec3 before = rig_.GetNode().Position();
  const bool struck_sides = MoveWithClearance(frame, motion);
  RunForwardCollisionTransitions(frame.forward_input, struck_sides);
  // Measured from where the body really went, not from the motion asked for, so pushing against a
  // wall counts as standing still for fatigue and for the next frame's chasm climb.
  const engine::Vec3 travelled = Horizontal(rig_.GetNode().Position() - before);
  previous_planar_distance_ = glm::length(travelled);
  PulseLava(frame);
  AdvanceFatigue(frame, step, travelled);
  UpdateTerrainContext();
  return step;
}

VuldoGameStartGameplayAdapterV06::MoveFrame VuldoGameStartGameplayAdapterV06::BeginMoveFrame(
    float delta_seconds) {
  MoveFrame frame;
  // A negative time counts as zero, so the timers never run backwards.
  frame.dt = std::max(0.0f, delta_seconds);
  frame.suppressed = host_.PlayerActionsSuppressed();
  NoteMapChange(GeneratedRootOf(host_));
  frame.player = host_.PlayerRecord();
  return frame;
}

// Returning false uses the press up, so leaving the boat does not also start a jump.
bool VuldoGameStartGameplayAdapterV06::TakeJumpRequest(bool jump_request) {
  if (!jump_request || !boats_.OnBoat()) return jump_request;
  boats_.ExitBoat(host_.MapGenerator());
  return false;
}

// Switches only on a difference, because `SetLevitationActive` restarts the levitation state at
// each call. The second test undoes a wet body that is still applied while levitating.
void VuldoGameStartGameplayAdapterV06::FollowLevitation() {
  if (host_.LevitationActive() != levitation_active_) SetLevitationActive(host_.LevitationActive());
  if (levitation_active_ && swimming_.WetBodyApplied()) {
    swimming_.RestoreDryBodyState();
    swimming_.AbandonExit();
  }
}

// Being over a wet cell is not enough: a body in the air or on a support above the water stays
// dry. It must also be on a boat, be swimming already, carry the saved wet flag, stand on the
// ground in wilderness water, or be at or below the wet body's height.
void VuldoGameStartGameplayAdapterV06::TestWater(MoveFrame& frame) {
  VuldoWetChasmTraversalRuntime* runtime = CurrentMapWetTraversal();
  const engine::Vec3 position = rig_.GetNode().Position();
  frame.runtime = runtime;
  frame.persisted_wet = frame.player != nullptr && frame.player->Wet;
  // Water is never reported without a runtime; `SettleWetState` relies on this when it
  // dereferences the pointer.
  const bool in_wet_cell = !levitation_active_ && runtime != nullptr && runtime->IsWetAt(position);
  frame.in_water = in_wet_cell && (boats_.OnBoat() || swimming_.WetBodyApplied() || frame.persisted_wet ||
                                   (runtime->GetUsesSourceWildernessWater() && body_.IsGrounded()) ||
                                   position.y <= VuldoPlayerSwimmingV01::WetBodyWorldY(*runtime));
}

// On a boat the player is in water but not wet. Off it, the wet body is applied once on entry. Out
// of the water, a ready exit is committed, while any other loss of water drops the wet body and
// the exit with it.
void VuldoGameStartGameplayAdapterV06::SettleWetState(MoveFrame& frame) {
  if (boats_.OnBoat() && swimming_.WetBodyApplied()) swimming_.RestoreDryBodyState();
  // The same unscaled clock that `WetPresentationFrameAt` is given, so the overlay's elapsed time
  // can be taken as a difference.
  const double now = rig_.GetScene().Time().UnscaledTime;
  frame.wet = false;
  if (frame.in_water) {
    if (!boats_.OnBoat()) {
      if (!swimming_.WetBodyApplied()) swimming_.ApplyWetBodyState(*frame.runtime, frame.persisted_wet, now);
      frame.wet = true;
    }
  } else {
    if (swimming_.DryExitReady()) {
      swimming_.CommitDryExit();
      swimming_.ClearDryExitReady();
    } else if (swimming_.WetBodyApplied()) {
      swimming_.RestoreDryBodyState();
      swimming_.AbandonExit();
    }
    // A climb out stays wet after the body has left the water, which keeps the swimming motion in
    // charge instead of gravity.
    frame.wet = swimming_.ClimbingOut() && !boats_.OnBoat();
    if (frame.wet && !swimming_.WetBodyApplied() && frame.runtime != nullptr)
      swimming_.ApplyWetBodyState(*frame.runtime, frame.persisted_wet, now);
  }
  // Read back as `persisted_wet` in the next frame, so a swimmer remains in water whatever the
  // body's height while the cell is wet.
  if (frame.player != nullptr) frame.player->Wet = frame.wet;
}

// Suppressed actions zero the intent but the rules still run, so the last encumbrance modifier and
// movement rate stay current. Without a player record fatigue counts as 0.
VuldoPlayerMovementStepV02 VuldoGameStartGameplayAdapterV06::ResolveMovementRules(
    const MoveFrame& frame, float strafe, float forward, bool run, std::int32_t selected_speed_tier,
    bool maximum_speed_override) {
  const std::uint8_t modifier = VuldoSourceMovementAuthorityV03::EncumbranceModifier(
      host_.CurrentStrengthEncoded(), host_.CurrentCarriedWeightSourceUnits());
  last_encumbrance_modifier_ = modifier;
  VuldoPlayerMovementIntentV02 intent;
  intent.Strafe = frame.suppressed ? 0.0f : strafe;
  intent.Forward = frame.suppressed ? 0.0f : forward;
  intent.Run = run && !frame.suppressed;
  intent.Wet = frame.wet;
  intent.SelectedSpeedTier = selected_speed_tier;
  intent.MaximumSpeedOverride = maximum_speed_override;
  intent.RaceId = race_id_;
  const std::int32_t fatigue = frame.player != nullptr ? frame.player->Fatigue : 0;
  const VuldoPlayerMovementStepV02 step =
      VuldoPlayerMovementRuntimeV02::Resolve(intent, fatigue, host_.CurrentSpeedEncoded(), modifier);
  last_source_movement_rate_ = step.SourceMovementRate;
  return step;
}

// Gives a displacement for this frame, not a velocity. The jump request reaches only ordinary
// walking; elsewhere it is dropped. The other cases clear the vertical speed, so that an old fall
// does not resume when they end.
engine::Vec3 VuldoGameStartGameplayAdapterV06::ResolveMotion(const MoveFrame& frame,
                                                             const VuldoPlayerMovementStepV02& step,
                                                             bool jump_request) {
  const engine::Node& node = rig_.GetNode();
  const engine::Vec3 planar =
      Horizontal(node.Right()) * step.LocalX + Horizontal(node.Forward()) * step.LocalZ;
  last_jump_accepted_ = false;
  VuldoWetChasmTraversalRuntime* runtime = frame.runtime;
  const float dt = frame.dt;
  engine::Vec3 motion{0.0f};
  const bool swimming_case = frame.wet && runtime != nullptr;
  if (frame.in_water && boats_.OnBoat() && runtime != nullptr) {
    vertical_velocity_ = 0.0f;
    motion = planar * step.Speed * dt;
  } else if (swimming_case) {
    vertical_velocity_ = 0.0f;
    motion = swimming_.SwimmingMotion(*runtime, planar, step.Speed, dt);
  } else if (levitation_active_) {
    vertical_velocity_ = 0.0f;
    swimming_.ResetDryChasmClimb();
    // Moves only the camera: the displacement below has no vertical part, so the body keeps its
    // height.
    AdvanceLevitation(dt);
    motion = planar * step.Speed * dt;
  } else if (runtime != nullptr) {
    // No value means that there is no climb to make, and the player walks or falls as usual.
    if (const auto climb = swimming_.TryResolveDryChasmClimbMotion(*runtime, planar, frame.forward_input, dt,
                                                                   previous_planar_distance_)) {
      motion = *climb;
      vertical_velocity_ = 0.0f;
    } else {
      motion = ResolveOrdinaryDryMotion(planar, step.Speed, dt, jump_request);
    }
  } else {
    motion = ResolveOrdinaryDryMotion(planar, step.Speed, dt, jump_request);
  }
  if (!swimming_case && !frame.wet && !levitation_active_ && runtime != nullptr) {
    // After a step onto a support the downward pull is dropped for the frame, but an upward
    // motion, as in a jump, is kept.
    if (mover_.CommitSourceRaisedSupportStep(*runtime, Horizontal(motion)) && motion.y < 0.0f) {
      motion.y = 0.0f;
      vertical_velocity_ = 0.0f;
    }
  }
  return motion;
}

bool VuldoGameStartGameplayAdapterV06::MoveWithClearance(const MoveFrame& frame, engine::Vec3 motion) {
  if (frame.wet && swimming_.DryExitReady()) {
    // Probes at the height where the exit will end: feet at 1.0 and a target of 1.5 test the
    // capsule 0.5 higher. If it is blocked there, the sideways part is dropped and the rise goes
    // on.
    const engine::Vec3 raised{motion.x, swimming_.DryExitTargetFeetY() - rig_.GetNode().Position().y,
                              motion.z};
    if (!mover_.RaisedSupportCapsuleIsClear(raised, true)) motion = {0.0f, motion.y, 0.0f};
  }
  const bool dry = !frame.wet && !levitation_active_;
  const VuldoClearanceMoveV01 moved =
      mover_.MoveWithClearance(motion, dry, levitation_active_, host_.HostileCreaturePositions(), frame.dt);
  // An undone move ends a rise but not a fall: 3.2 becomes 0, while -2 stays -2.
  if (moved.Undone) vertical_velocity_ = std::min(vertical_velocity_, 0.0f);
  return Has(moved.Flags, engine::CollisionFlags::Sides);
}

void VuldoGameStartGameplayAdapterV06::RunForwardCollisionTransitions(float forward_input,
                                                                      bool struck_sides) {
  NormalizedMapPrismGenerator* generator = host_.MapGenerator();
  if (generator == nullptr) return;
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(*generator);
  if (transitions == nullptr) return;
  // Runs for every live transition before the input test; below it, the refresh would be missed in
  // frames without a forward push against something.
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions())
    if (VuldoMapTransitionRuntimeV01* transition = record.Runtime.Get())
      transition->RefreshForwardCollisionRearm(&body_);
  if (!(forward_input > 0.0f && struck_sides)) return;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    VuldoMapTransitionRuntimeV01* transition = record.Runtime.Get();
    // The first transition that accepts ends the search, so at most one is activated in a frame.
    if (transition != nullptr &&
        transition->TryActivateFromForwardCollision(&body_, rig_.GetNode().Forward(), forward_input))
      return;
  }
}

void VuldoGameStartGameplayAdapterV06::PulseLava(const MoveFrame& frame) {
  const engine::Vec3 feet = rig_.GetNode().Position();
  if (!frame.wet || levitation_active_ || boats_.OnBoat() || frame.runtime == nullptr ||
      !frame.runtime->IsLavaAt(feet)) {
    // Leaving the lava forfeits the time gathered, so separate short touches do not add up to a
    // pulse.
    lava_damage_accumulator_ = 0.0f;
    return;
  }
  lava_damage_accumulator_ += frame.dt;
  if (lava_damage_accumulator_ < LavaPulseSeconds) return;
  // Keeps only the part of a pulse left over, so a long frame deals one pulse, not several: 0.2 s
  // gives one and leaves 0.0125 s.
  lava_damage_accumulator_ = std::fmod(lava_damage_accumulator_, LavaPulseSeconds);
  host_.ApplyLavaHazardPulse();
}

// Running costs as running only if the body also moved. The host is told after the new fatigue is
// written, so that it synchronizes the current value.
void VuldoGameStartGameplayAdapterV06::AdvanceFatigue(const MoveFrame& frame,
                                                      const VuldoPlayerMovementStepV02& step,
                                                      engine::Vec3 travelled) {
  VuldoPlayerStateV01* player = frame.player;
  if (player == nullptr) return;
  const bool moving = glm::dot(travelled, travelled) > kMovingEpsilon;
  player->Fatigue =
      VuldoRunFatigueRuntimeV02::Advance(player->Fatigue, player->MaximumFatigue, step.Running && moving,
                                         moving, frame.dt, fatigue_remainder_, run_extra_deductions_);
  host_.SynchronizeCanonicalVitals();
}

void VuldoGameStartGameplayAdapterV06::UpdateTerrainContext() {
  NormalizedMapPrismGenerator* generator = host_.MapGenerator();
  if (generator == nullptr) return;
  NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(*generator);
  if (terrain == nullptr) return;
  const engine::Camera* camera = rig_.ViewCamera();
  const engine::Vec3 feet = rig_.GetNode().Position();
  // Without a camera the feet serve as the viewpoint too.
  terrain->UpdateTerrainTypeContext(camera != nullptr ? camera->GetNode().Position() : feet, feet);
}

engine::Vec3 VuldoGameStartGameplayAdapterV06::ResolveOrdinaryDryMotion(engine::Vec3 planar, float speed,
                                                                        float dt, bool jump_request) {
  // Keeps a small downward speed on the ground. Without the reset gravity would add up while the
  // player stands, and a step off a ledge would begin at a high falling speed.
  if (body_.IsGrounded() && vertical_velocity_ < 0.0f) vertical_velocity_ = -2.0f;
  const VuldoPlayerStateV01* player = host_.PlayerRecord();
  // Comes after the ground reset, so the jump speed replaces it. A player with no fatigue points
  // left, or no record, cannot jump.
  if (jump_request && body_.IsGrounded() && player != nullptr && player->Fatigue > 0) {
    last_jump_accepted_ = true;
    vertical_velocity_ = JumpVelocity;
  }
  // Gravity is added before the displacement is taken: a jump with a frame of 0.05 s goes from 3.2
  // to 2.2 and rises 0.11.
  vertical_velocity_ += dt * Gravity;
  return (planar * speed + engine::kUp * vertical_velocity_) * dt;
}

// Each call restarts the levitation state and its timer, even when the value does not change.
void VuldoGameStartGameplayAdapterV06::SetLevitationActive(bool active) {
  levitation_active_ = active;
  levitation_state_ = VuldoOriginalLevitationTraversalV01::Reconstruct(false);
  levitation_update_accumulator_ = 0.0f;
  if (active) {
    swimming_.RestoreDryBodyState();
    if (VuldoPlayerStateV01* player = host_.PlayerRecord()) player->Wet = false;
    vertical_velocity_ = 0.0f;
    swimming_.AbandonExit();
    swimming_.ResetDryChasmClimb();
    // Comes last, so that the levitation height is what the camera ends with.
    ApplyLevitationEyeHeight();
  } else if (!swimming_.WetBodyApplied()) {
    if (engine::Camera* camera = rig_.ViewCamera())
      camera->GetNode().SetLocalPosition(dry_.CameraLocalPosition);
  }
}

// Runs as many fixed updates as the time covers, so the pace does not depend on the frame rate:
// 0.05 s left over plus 0.1 s makes two updates and leaves 0.025 s.
void VuldoGameStartGameplayAdapterV06::AdvanceLevitation(float delta) {
  levitation_update_accumulator_ += std::max(0.0f, delta);
  while (levitation_update_accumulator_ + kLevitationTolerance >= LevitationPresentationUpdateSeconds) {
    levitation_update_accumulator_ -= LevitationPresentationUpdateSeconds;
    levitation_state_ = VuldoOriginalLevitationTraversalV01::Advance(levitation_state_, true);
  }
  ApplyLevitationEyeHeight();
}

void VuldoGameStartGameplayAdapterV06::ApplyLevitationEyeHeight() {
  engine::Camera* camera = rig_.ViewCamera();
  if (camera == nullptr) return;
  // 60 units is the resting height and gives no lift; 124 gives 64 / 128 = 0.5. The lift is added
  // to the dry camera position, not the current one, so repeated calls do not pile up.
  const float lift = static_cast<float>(levitation_state_.VerticalVuldoUnits - 60) / 128.0f;
  camera->GetNode().SetLocalPosition(dry_.CameraLocalPosition + engine::kUp * lift);
}

bool VuldoGameStartGameplayAdapterV06::WetPresentationActive() const {
  if (boats_.OnBoat() || !swimming_.WetBodyApplied() || swimming_.ClimbingOut() || swimming_.DryExitReady())
    return false;
  const VuldoWetChasmTraversalRuntime* runtime = CurrentMapWetTraversal();
  // Holds the overlay back until the eye has come down to the swimmer's height, within a small
  // tolerance.
  return runtime != nullptr && CurrentEyeLocalY() <= runtime->RequiredProfile().WetPlayerEyeLocalY + 0.001f;
}

// Outdoor map families give false even when the feet are in lava.
bool VuldoGameStartGameplayAdapterV06::LavaPresentationActive() const {
  if (!WetPresentationActive()) return false;
  const NormalizedMapPrismGenerator* generator = host_.MapGenerator();
  if (generator == nullptr || generator->LoadedPackage() == nullptr) return false;
  VuldoWetChasmTraversalRuntime* runtime = CurrentMapWetTraversal();
  if (runtime == nullptr || !runtime->IsLavaAt(rig_.GetNode().Position())) return false;
  return !VuldoMapEnvironmentContractV01::Resolve(generator->LoadedPackage()->Identity.MapFamily).IsOutdoor();
}

int VuldoGameStartGameplayAdapterV06::WetPresentationFrameAt(double unscaled_time) const {
  if (!WetPresentationActive()) return 0;
  // Cannot be null here, since `WetPresentationActive` has just required a live runtime.
  const VuldoWetChasmTraversalRuntime* runtime = CurrentMapWetTraversal();
  return SourceWaterPresentationFrameAt(unscaled_time - swimming_.WetPresentationStartedAt(),
                                        runtime->RequiredProfile().WaterFrameDuration);
}

int VuldoGameStartGameplayAdapterV06::SourceWaterPresentationFrameAt(double elapsed_seconds,
                                                                     double frame_duration) {
  RequireArgument(frame_duration > 0.0, "frameDuration");
  // With frames of 0.2 s, 1.3 s elapsed gives floor(6.5) = 6, which is frame 1 of 5. The remainder
  // is taken before the cast, so a long time does not overflow the integer.
  const double frames = std::floor(std::max(0.0, elapsed_seconds) / frame_duration);
  return static_cast<int>(std::fmod(frames, static_cast<double>(SourceWaterPresentationFrameCount)));
}

void VuldoGameStartGameplayAdapterV06::PrepareForArrival() {
  swimming_.RestoreDryBodyState();
  swimming_.AbandonExit();
  swimming_.ResetDryChasmClimb();
  // A fall in progress must not carry on at the place of arrival.
  vertical_velocity_ = 0.0f;
}

void VuldoGameStartGameplayAdapterV06::ResetForSessionBoundary() {
  mover_.RebindSourceFlatColliders(nullptr);
  boats_.ResetForSessionBoundary();
  swimming_.RestoreDryBodyState();
  // Unlike `PrepareForArrival`, this clears the wet flag too, so the water test cannot take the
  // player for a swimmer on the old flag.
  if (VuldoPlayerStateV01* player = host_.PlayerRecord()) player->Wet = false;
  // Forgetting the root makes the next `Move` treat the map as new and bind boats and flats again,
  // even if the same root is still loaded.
  observed_map_root_ = nullptr;
  vertical_velocity_ = 0.0f;
  swimming_.AbandonExit();
  swimming_.ResetTargets();
  swimming_.ResetDryChasmClimb();
  SetLevitationActive(false);
  previous_planar_distance_ = 0.0f;
}

}  // namespace vuldo
