/*
 * Joins one actor's rules to its node, body and picture. `Step` turns frame time into whole ticks;
 * each tick gathers inputs from the host, runs the rules against the collision adapter, moves the
 * body and reports blows and spells, and after the ticks the picture is chosen once for the frame.
 * `InitializeRuntimeProjection` has to succeed first, because it stores the map root and the
 * starting pose that later conversions, level walking and `ResetActor` rely on. The rules state,
 * `previous_state_`, the animation clock, the body and the corpse trigger describe one condition
 * between them, so death, revival, reset and restore each change them together.
 */
#include "scene/actors/actor_runtime.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/error.h"
#include "engine/scene/scene.h"
#include "rules/combat/enemy_ai.h"
#include "rules/combat/regeneration.h"
#include "scene/actors/actor_animation.h"
#include "scene/actors/actor_host.h"
#include "scene/actors/actor_simulation_clock.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/sprite_directions.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Bridge = VuldoPrismCoordinateBridgeV01;
namespace View = VuldoSpriteViewDirectionV01;
namespace Animation = VuldoActorAnimationV01;

// Only the yaw counts; any pitch or roll of the node is dropped.
std::int32_t HeadingOf(engine::Quat rotation) {
  return VuldoActorSimulationV01::HeadingFromYawDegrees(engine::EulerAngles(rotation).y);
}

}  // namespace

VuldoPopulationActorRuntime::VuldoPopulationActorRuntime()
    : Component({.Update = engine::UpdateBand::Bodies}) {}

// Covers an actor that nobody initialized before activation; one already set up keeps its state.
void VuldoPopulationActorRuntime::OnCreated() {
  if (!initialized_) InitializeRuntimeProjection();
}

void VuldoPopulationActorRuntime::InitializeRuntimeProjection() {
  if (initialized_) return;
  // A binding with neither a resolver nor walk directions counts as none. Dropping it before
  // `sprite_.Bind` sends the actor down the creature path.
  if (HumanoidPresentation && HumanoidPresentation->ResolverId.empty() &&
      HumanoidPresentation->WalkDirections.empty())
    HumanoidPresentation.reset();
  engine::Node& node = GetNode();
  // Without a root of its own the actor takes the generated root of the map builder it stands under.
  if (CoordinateMapRoot.Get() == nullptr)
    if (const auto* builder =
            node.GetComponentInParent<NormalizedMapPrismGenerator>(engine::Inactive::Include))
      if (engine::Node* generated = builder->GeneratedRoot())
        CoordinateMapRoot = engine::Handle<engine::Node>(*generated);
  // Checked before the first conversion, since `WorldToVuldo` and `MoveBodyTo` use the root
  // without testing it again.
  RequireOperation(CoordinateMapRoot.Get() != nullptr, "ACTOR_COORDINATE_MAP_ROOT_REQUIRED");
  // The starting pose serves twice: `ResetActor` returns to it, and its height is the level that
  // the actor walks at afterwards.
  initial_position_ = node.Position();
  initial_rotation_ = node.Rotation();
  Simulation.Initialize(Visual ? Visual->StableVisualId : std::string(), WorldToVuldo(initial_position_),
                        HeadingOf(initial_rotation_), SimulationFrozen);

  if (auto* body = node.GetComponent<engine::Body>()) {
    body_ = engine::Handle<engine::Body>(*body);
    ConfigurePopulationCollision(*body);
  }
  std::vector<engine::SphereCollider*> spheres;
  node.GetComponents(spheres);
  // One sphere already on the node is taken over as the corpse trigger, none means one is added,
  // and two are refused because nothing would tell which of them to switch.
  RequireOperation(spheres.size() <= 1, "{}:{}", CorpseColliderDuplicate, StableInstanceId());
  engine::SphereCollider& trigger =
      spheres.empty() ? node.AddComponent<engine::SphereCollider>() : *spheres[0];
  trigger.SetRadius(CorpseTriggerRadius);
  trigger.SetCenter({0, CorpseTriggerHeight, 0});
  // Off while the actor lives; `CompleteDeathAnimation` switches it on once the corpse lies still.
  trigger.SetEnabled(false);
  corpse_trigger_ = engine::Handle<engine::SphereCollider>(trigger);

  sprite_.Bind(node, Visual, PrimaryPresentationObject.Get(), HumanoidPresentation,
               HumanoidWeaponOverlayObject.Get(), HumanoidShieldOverlayObject.Get(), StableInstanceId());
  if (sprite_.HumanoidBound()) CurrentHumanoidPresentationState = "WALK_DIRECTION_1";

  previous_state_ = FoundationState()->State;
  view_direction_ = 1;
  view_mirrored_ = false;
  // Shows a first picture at once, since a frozen or still inactive actor may wait long for its
  // first animated frame.
  if (sprite_.HumanoidBound()) {
    sprite_.ShowHumanoidWalk(1, 0, false, CameraRight());
    CurrentFrame = 0;
    CurrentFileDirection = 1;
    CurrentMirrored = false;
  } else {
    ShowFrame(1, 0, false);
  }
  RefreshState();
  // Set last, so that a failure above leaves the actor uninitialized and `Step` passes it by.
  initialized_ = true;
}

void VuldoPopulationActorRuntime::BindPlayableController(ActorHost* owner) {
  if (owner == host_) return;
  host_ = owner;
  // The adapter keeps the host it was built with, so it cannot outlive a change of host. The next
  // tick builds another.
  adapter_.reset();
}

void VuldoPopulationActorRuntime::RefreshState() {
  const auto& state = FoundationState();
  if (!state) return;
  // Frozen hides the rules state in this label only; the state itself stays as it was.
  CurrentState = state->SimulationFrozen
                     ? "FROZEN"
                     : std::string(VuldoActorSimulationClockV01::ToReviewState(state->State));
}

void VuldoPopulationActorRuntime::SetFrozen(bool frozen) {
  // The flag is held both here and in the simulation, and the two must change together.
  SimulationFrozen = frozen;
  Simulation.SetFrozen(frozen);
  RefreshState();
}

void VuldoPopulationActorRuntime::OnUpdate() { Step(static_cast<float>(GetScene().Time().Delta)); }

void VuldoPopulationActorRuntime::Step(float frame_seconds) {
  if (!initialized_ || !Visual || !FoundationState()) return;
  // A 60 Hz frame lasts about 0.017 s and a tick about 0.071 s, so many frames run no tick and
  // only refresh the view and the animation, while a slow frame can run several.
  const std::int32_t ticks = Simulation.TakeTicks(frame_seconds);
  for (std::int32_t i = 0; i < ticks; ++i) {
    // Regeneration comes before the test for life and runs for the dead too, so an actor revived
    // here can already act in the same tick.
    if (Simulation.AdvanceRegeneration()) RestoreRevivedPresentation();
    // Asked anew for each tick, as an earlier tick of this frame may have changed the answer. A
    // suppressed actor still regenerates.
    if (FoundationState()->Alive() && !(host_ != nullptr && host_->ActorActionsSuppressed(*this)))
      TickFoundation();
  }
  RefreshState();
  // Has to precede `Animate`, which picks its frame by the direction and mirroring set here.
  UpdateViewDirection();
  Animate(frame_seconds);
}

void VuldoPopulationActorRuntime::TickFoundation() {
  VuldoActorRuntimeStateV01& state = *FoundationState();
  // Copied before the rules run, because `state` refers to the live state and its position may
  // change under them.
  const VuldoPoint2 previous = state.Position;
  // Each tick starts a new trace, so "CLEAR" afterwards means that no probe of this tick was
  // refused.
  BeginCollisionTrace();
  if (!adapter_) adapter_ = std::make_unique<VuldoPrismActorCollisionAdapter>(*this, host_);
  const VuldoActorProfileV01& base = Simulation.BaseProfile();
  // Speed and agility are read through the host each tick, so an effect that begins or ends counts
  // from the next tick on.
  const VuldoActorProfileV01& profile =
      host_ == nullptr
          ? base
          : Simulation.EffectiveProfile(host_->EffectiveActorAttribute(*this, "Speed", base.SpeedRaw),
                                        host_->EffectiveActorAttribute(*this, "Agility", base.AgilityRaw));
  VuldoActorTickInputsV01 inputs;
  if (host_ != nullptr) {
    inputs.PlayerPoint = host_->PlayerPoint();
    inputs.PlayerDefense = host_->CurrentEnemyAttackDefense();
    inputs.PlayerTargetSuppressed = host_->PlayerTargetSuppressedFor(state.OriginalDynamicActorType);
    inputs.ActorSpellSuppressed = host_->ActorSpellSuppressed(*this);
  } else {
    // Without a host the actor takes its own place for the player's, which puts the target at no
    // distance.
    inputs.PlayerPoint = state.Position;
  }
  const VuldoAiTickResult result = Simulation.RunRules(profile, inputs, *adapter_);
  if (result.Moved) {
    const engine::Vec3 target = VuldoToWorld(result.Position, initial_position_);
    engine::Body* body = body_.Get();
    // A live, enabled body is moved through the collision world and may stop short; without one
    // the node is set straight on the target.
    if (body != nullptr && body->Enabled() && body->IsLive()) {
      MoveBodyTo(target);
    } else {
      GetNode().SetPosition(target);
    }
  }
  // Read back from the node rather than taken from the result: if a wall stops the body halfway,
  // the rules must go on from the halfway point.
  const VuldoPoint2 reached = WorldToVuldo(GetNode().Position());
  moved_ = Simulation.CommitMovement(result.Moved, previous, reached);
  // Reported after the movement is committed, so the host finds the actor where it now stands. A
  // blow of zero damage is not passed on.
  if (host_ != nullptr && result.Impact && result.RawDamage > 0)
    host_->ReceiveEnemyImpact(*this, result.RawDamage);
  // A negative id means no spell; 0 is a valid one.
  if (host_ != nullptr && result.SpellId >= 0) host_->ReceiveEnemySpell(*this, result.SpellId);
}

// `Move` takes a displacement, not a destination, and the place reached is then checked for height
// alone.
void VuldoPopulationActorRuntime::MoveBodyTo(engine::Vec3 target) {
  engine::Node& node = GetNode();
  body_.Get()->Move(target - node.Position());
  // The actor walks level: a step onto a lower or higher top is undone, so it keeps its feet on its floor.
  const engine::Node* root = CoordinateMapRoot.Get();
  // Heights are compared in the map's own space, so a raised or tilted map root does no harm. If
  // the actor started at 1.0 and the move left it at 1.3, it goes back to 1.0 and keeps the x and
  // z it reached.
  engine::Vec3 local = root->InverseTransformPoint(node.Position());
  const float initial_height = root->InverseTransformPoint(initial_position_).y;
  if (std::abs(local.y - initial_height) > 0.0001f) {
    local.y = initial_height;
    PlaceWithBodyDisabled(root->TransformPoint(local));
  }
}

// The body is off while the node is set and comes back on only if it was on before, so a corpse
// does not regain a solid body.
void VuldoPopulationActorRuntime::PlaceWithBodyDisabled(engine::Vec3 world) {
  engine::Body* body = body_.Get();
  const bool enabled = body != nullptr && body->Enabled();
  if (enabled) body->SetEnabled(false);
  GetNode().SetPosition(world);
  if (enabled) body->SetEnabled(true);
}

std::optional<engine::Vec3> VuldoPopulationActorRuntime::CameraRight() const {
  // The cast lets this const method hand over the cached camera handle, which holds no state of
  // the actor itself.
  auto& cached = const_cast<engine::Handle<engine::Camera>&>(active_camera_);
  const engine::Camera* camera = ResolveActiveCamera(cached, GetScene());
  if (camera == nullptr) return std::nullopt;
  return VuldoPopulationBillboardRuntime::CameraFacingRotation(*camera) * engine::kRight;
}

void VuldoPopulationActorRuntime::UpdateViewDirection() {
  const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene());
  if (camera == nullptr) return;
  const engine::Vec3 to_camera = camera->GetNode().Position() - GetNode().Position();
  // With the camera almost directly overhead the horizontal direction means nothing, so the last
  // view is kept instead of letting the picture flicker.
  if (to_camera.x * to_camera.x + to_camera.z * to_camera.z < View::MinimumSquaredViewDistance) return;
  const float angle = View::ViewAngleDegrees(FoundationState()->Heading, to_camera.x, to_camera.z);
  const View::Projection projection = View::ForSector(View::Sector(angle));
  view_direction_ = projection.FileDirection;
  view_mirrored_ = projection.Mirrored;
  sprite_.SetMirrored(view_mirrored_);
}

// The inspection fields are written along with the sprite so that they agree with the picture
// shown.
void VuldoPopulationActorRuntime::ShowFrame(std::int32_t file_direction, std::int32_t frame, bool mirrored) {
  sprite_.ShowCreatureFrame(file_direction, frame, mirrored);
  CurrentFrame = frame;
  CurrentFileDirection = file_direction;
  CurrentMirrored = mirrored;
}

void VuldoPopulationActorRuntime::Animate(float frame_seconds) {
  const VuldoActorRuntimeStateV01& state = *FoundationState();
  // Each state starts its animation from zero, so a death does not begin partway through because
  // of time spent walking.
  if (state.State != previous_state_) {
    animation_time_ = 0;
    previous_state_ = state.State;
  }
  const bool walking = state.State == VuldoAiState::Pursue && moved_;
  // The clock runs only while the actor really walks or is dying; a pursuer held up by an obstacle
  // stops stepping.
  if (walking || state.State == VuldoAiState::Dead) animation_time_ += frame_seconds;

  if (!sprite_.HumanoidBound()) {
    const Animation::SpriteFrame shown = Animation::ForCreature(
        state.State, moved_, animation_time_, state.AttackFrame, {view_direction_, view_mirrored_},
        sprite_.DeathFrameCount(), last_death_frame_);
    // Kept for the next call, which takes it as the death frame reached so far. Other states leave
    // it alone.
    if (state.State == VuldoAiState::Dead) last_death_frame_ = shown.Frame;
    ShowFrame(shown.FileDirection, shown.Frame, shown.Mirrored);
    PlaceCreaturePicture(Animation::CreatureLungeShare(state.State, state.AttackFrame));
    // Comes last because it turns the state into a corpse, while the frame and the lunge above
    // were worked out for the dying one.
    if (shown.DeathComplete) CompleteDeathAnimation();
    return;
  }

  const std::optional<engine::Vec3> right = CameraRight();
  // Attacks are shown in one direction, unmirrored, whatever side the camera sees.
  if (IsAttacking(state.State)) {
    const std::int32_t frame = Animation::HumanoidAttackFrame(state.AttackFrame);
    sprite_.ShowHumanoidAttack(frame, right);
    CurrentHumanoidPresentationState = "ATTACK_" + HumanoidPresentation->SourceAttackAction;
    CurrentFrame = frame;
    CurrentFileDirection = 1;
    CurrentMirrored = false;
    return;
  }
  // The flat corpse appears as soon as life ends, but the change to a lasting corpse waits for the
  // death time. The test for `Dead` keeps a finished corpse from going through it again.
  if (!state.Alive()) {
    sprite_.ShowHumanoidCorpse(right);
    CurrentHumanoidPresentationState = "HUMAN_DEATH_FLAT";
    CurrentFrame = 0;
    CurrentFileDirection = 1;
    CurrentMirrored = false;
    if (state.State == VuldoAiState::Dead && animation_time_ >= Animation::HumanDeathSeconds)
      CompleteDeathAnimation();
    return;
  }
  const std::int32_t frame = Animation::HumanoidWalkFrame(state.State, moved_, animation_time_);
  const std::int32_t direction = std::clamp(view_direction_, 1, 5);
  // Direction 1 is never mirrored: direction 3 with mirroring stays mirrored, direction 1 with
  // mirroring is shown plain.
  const bool mirrored = view_mirrored_ && direction != 1;
  sprite_.ShowHumanoidWalk(direction, frame, mirrored, right);
  CurrentHumanoidPresentationState = "WALK_DIRECTION_" + std::to_string(direction);
  CurrentFrame = std::clamp(frame, 0, 5);
  CurrentFileDirection = direction;
  CurrentMirrored = mirrored;
}

// Works on the floor plane: finds how far off the picture should appear, then shifts it along the
// line to the eye by the difference. Without a camera, or for a remnant with no leap, the offset
// stays zero and the growth 1.
void VuldoPopulationActorRuntime::PlaceCreaturePicture(float share) {
  engine::Vec3 leap{0.0f};
  float growth = 1.0f;
  const VuldoAiState state = FoundationState()->State;
  // A creature still falling counts as held; only a finished corpse or a removed actor is let go.
  const bool held = state != VuldoAiState::CorpseOrRemnant && state != VuldoAiState::Removed;
  const engine::Camera* camera =
      share > 0.0f || held ? ResolveActiveCamera(active_camera_, GetScene()) : nullptr;
  if (camera != nullptr) {
    engine::Vec3 forward = camera->GetNode().Forward();
    // The eye looking up lifts the bottom of the view off the floor nearby: the picture stands deeper.
    const float pitch_up = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
    // Needs the pitch from the full forward vector, so it comes before that vector is flattened. A
    // forward y of 0.5 gives 30 degrees up; the clamp keeps a rounding error beyond 1 from turning
    // `asin` into NaN.
    const float nearest = Animation::CreaturePictureNearestDepthFor(
        camera->GetNode().Position().y - GetNode().Position().y, camera->FieldOfView(), pitch_up);
    forward.y = 0.0f;
    const float forward_length = glm::length(forward);
    // A view straight up or down has no horizontal part, and dividing by its length would spoil
    // everything after it.
    forward = forward_length > 0.0001f ? forward / forward_length : engine::Vec3{0.0f};
    engine::Vec3 towards = camera->GetNode().Position() - GetNode().Position();
    towards.y = 0.0f;
    const float distance = glm::length(towards);
    // Straight under the eye, the picture goes along the line of sight.
    const engine::Vec3 to_eye = distance > 0.0001f ? towards / distance : -forward;
    // The cosine between the level view and the way to the creature: 1 straight ahead, 0 at the
    // side, -1 behind.
    const float ahead = -glm::dot(to_eye, forward);
    // The view may stand behind the player's body: a living creature looks as far off as it stands from
    // the body, where its blows are measured from, not from the view.
    float depth = distance;
    if (held && host_ != nullptr) {
      // The player's point is converted at the creature's own height, leaving only the distance
      // along the floor to be measured.
      engine::Vec3 from_body =
          VuldoToWorld(host_->PlayerPoint(), GetNode().Position()) - GetNode().Position();
      from_body.y = 0.0f;
      depth = std::min(distance, glm::length(from_body));
    }
    const float shown = Animation::CreaturePictureDistance(depth, ahead, share, held, nearest);
    growth = Animation::CreaturePictureGrowth(depth, ahead, share, held, nearest);
    // The shift is counted from the real distance to the eye, not from `depth`. With the eye 3
    // away, the body 2 away and a shown distance of 2, the picture moves 1 towards the eye; a
    // shown distance above 3 would push it back.
    leap = to_eye * (distance - shown);
  }
  // The sprite takes its offset in the actor's own axes, so the world shift is turned into them;
  // otherwise it would swing round with the actor's rotation.
  const engine::Vec3 local = GetNode().InverseTransformPoint(GetNode().Position() + leap);
  sprite_.SetCreatureOffset(local.x, local.z, growth);
}

void VuldoPopulationActorRuntime::CompleteDeathAnimation() {
  const auto& state = FoundationState();
  // Only a dying actor may become a corpse; in any other state the call changes nothing.
  if (!state || state->State != VuldoAiState::Dead) return;
  VuldoDeterministicEnemyAiV01::CommitCorpse(*state);
  // Brought in line at once, so the next `Animate` does not take the corpse for a new state.
  previous_state_ = state->State;
  // The body and the trigger change places: the corpse no longer stands in the way as a body, and
  // its sphere is switched on. `RestoreRevivedPresentation` reverses this.
  if (engine::Body* body = body_.Get()) body->SetEnabled(false);
  if (engine::SphereCollider* trigger = corpse_trigger_.Get()) trigger->SetEnabled(true);
  RefreshState();
}

// Also clears the death frame and the clock, so a second death plays from its start. `Step`
// refreshes the state label after its ticks.
void VuldoPopulationActorRuntime::RestoreRevivedPresentation() {
  if (engine::Body* body = body_.Get()) body->SetEnabled(true);
  if (engine::SphereCollider* trigger = corpse_trigger_.Get()) trigger->SetEnabled(false);
  animation_time_ = 0;
  last_death_frame_ = 0;
  moved_ = false;
  previous_state_ = FoundationState()->State;
}

void VuldoPopulationActorRuntime::ResetActor(bool frozen) {
  RequireOperation(initialized_, "Actor runtime is not initialized: {}", StableInstanceId());
  engine::Body* body = body_.Get();
  if (body != nullptr) body->SetEnabled(false);
  GetNode().SetPose(initial_position_, initial_rotation_);
  // Switched on whatever it was before, because the actor may be coming back from a corpse whose
  // body was off.
  if (body != nullptr) body->SetEnabled(true);
  // Position and heading come from the stored starting pose, so they match the node just placed.
  Simulation.Reset(WorldToVuldo(initial_position_), HeadingOf(initial_rotation_), frozen);
  SimulationFrozen = frozen;
  animation_time_ = 0;
  last_death_frame_ = 0;
  moved_ = false;
  previous_state_ = FoundationState()->State;
  if (engine::SphereCollider* trigger = corpse_trigger_.Get()) trigger->SetEnabled(false);
  // Unlike the start of a tick, a reset returns to "NOT_QUERIED" and also sets the running counts
  // to zero.
  LastCollisionReason = "NOT_QUERIED";
  last_collision_object_.clear();
  last_collision_node_ = nullptr;
  CollisionQueries = 0;
  CollisionRejections = 0;
  ActorOccupancyRejections = 0;
  view_direction_ = 1;
  view_mirrored_ = false;
  sprite_.SetMirrored(false);
  // The picture is set here because a frozen or inactive actor might otherwise keep showing its
  // corpse.
  if (sprite_.HumanoidBound()) {
    sprite_.ShowHumanoidWalk(1, 0, false, CameraRight());
    CurrentHumanoidPresentationState = "WALK_DIRECTION_1";
    CurrentFrame = 0;
    CurrentFileDirection = 1;
    CurrentMirrored = false;
  } else {
    ShowFrame(1, 0, false);
  }
  RefreshState();
}

// Rebuilds everything derived from the state: the node's place, the body, the trigger and the
// animation. The height is not taken from the saved point, which has none, but from the starting
// position.
void VuldoPopulationActorRuntime::RestoreFoundationState(const VuldoActorRuntimeStateV01* restored) {
  RequireArgument(restored != nullptr, "restored");
  Simulation.Restore(*restored);
  const VuldoActorRuntimeStateV01& state = *FoundationState();
  SimulationFrozen = state.SimulationFrozen;
  engine::Body* body = body_.Get();
  if (body != nullptr) body->SetEnabled(false);
  GetNode().SetPosition(VuldoToWorld(state.Position, initial_position_));
  // An actor saved while dying gets neither body nor trigger; its death plays again from the start
  // and then completes as usual.
  if (body != nullptr) body->SetEnabled(state.Alive());
  const bool corpse = state.State == VuldoAiState::CorpseOrRemnant;
  if (engine::SphereCollider* trigger = corpse_trigger_.Get()) trigger->SetEnabled(corpse);
  // A corpse opens on its last death frame: six frames give index 5, and none gives 0 instead of
  // -1.
  last_death_frame_ = corpse ? std::max(0, sprite_.DeathFrameCount() - 1) : 0;
  previous_state_ = state.State;
  moved_ = false;
  animation_time_ = 0;
  RefreshState();
}

void VuldoPopulationActorRuntime::AdoptMagicRng(std::uint32_t state, std::uint64_t draw_count) {
  Simulation.AdoptMagicRng(state, draw_count);
}

void VuldoPopulationActorRuntime::SetDungeonCreatureSlot(bool admitted) {
  // When the slot has not changed, the node's activity is left alone, even if something else has
  // set it.
  if (!Simulation.SetDungeonCreatureSlot(admitted)) return;
  const bool waiting = Simulation.WaitingForDungeonCreatureSlot();
  if (waiting) animation_time_ = 0;
  // A removed actor is not woken by gaining a slot.
  if (FoundationState()->State != VuldoAiState::Removed) GetNode().SetActive(!waiting);
}

void VuldoPopulationActorRuntime::ApplyPain(std::int32_t damage) {
  // Before initialization there may be no state, and the damage is then dropped without error.
  if (const auto& state = FoundationState()) VuldoDeterministicEnemyAiV01::ApplyPain(*state, damage);
}

void VuldoPopulationActorRuntime::ApplyMagicalPain(std::int32_t damage) {
  if (const auto& state = FoundationState())
    VuldoOriginalMonsterRegenerationRuntimeV01::ApplyMagicalPain(*state, damage);
}

void VuldoPopulationActorRuntime::ApplyDeath() {
  // Death is dealt as damage equal to the remaining health, so it follows the same path as any
  // blow: 12 health gives 12 damage, and 0 still gives 1.
  if (const auto& state = FoundationState()) ApplyPain(std::max(1, state->Health));
}

engine::Node& VuldoPopulationActorRuntime::PresentationTransform() const {
  if (const VuldoPopulationBillboardRuntime* billboard = sprite_.Body().Billboard.Get())
    return billboard->GetNode();
  return GetNode();
}

float VuldoPopulationActorRuntime::CollisionProbeWorldY() const {
  if (const engine::Body* body = body_.Get()) return body->WorldBounds().Center().y;
  return GetNode().Position().y + 0.2f;
}

float VuldoPopulationActorRuntime::CollisionRadiusWorld() const {
  const engine::Body* body = body_.Get();
  // Without a body, the radius common to the population stands in.
  return body != nullptr ? body->Radius() : PopulationCollisionRadius;
}

// Clears the reason and the object but not the counts, which run on across ticks.
void VuldoPopulationActorRuntime::BeginCollisionTrace() {
  LastCollisionReason = "CLEAR";
  last_collision_object_.clear();
  last_collision_node_ = nullptr;
}

void VuldoPopulationActorRuntime::RecordCollisionQuery() { ++CollisionQueries; }

void VuldoPopulationActorRuntime::RecordCollisionRejection(std::string_view reason, std::string_view object) {
  ++CollisionRejections;
  // An occupancy refusal is counted twice, in the total and in its own count, so the second is
  // part of the first.
  if (reason == "ACTOR_OCCUPANCY") ++ActorOccupancyRejections;
  LastCollisionReason = std::string(reason);
  last_collision_object_ = std::string(object);
  // `LastCollisionObject` prefers a node to an id, so an old node must go or it would hide the new
  // id.
  last_collision_node_ = nullptr;
}

void VuldoPopulationActorRuntime::RecordCollisionRejection(std::string_view reason,
                                                           const engine::Node& object) {
  // Has to run before the node is stored, since the text overload clears the node handle. It also
  // empties the id, so if the node is gone by the time it is read, the answer is empty and not an
  // older name.
  RecordCollisionRejection(reason, std::string_view());
  last_collision_node_ = engine::Handle<engine::Node>(const_cast<engine::Node&>(object));
}

// The path is built from the node's present names and parents, not those at the time of the
// collision.
std::string VuldoPopulationActorRuntime::LastCollisionObject() const {
  if (const engine::Node* node = last_collision_node_.Get())
    return VuldoPrismActorCollisionAdapter::HierarchyPath(*node);
  return last_collision_object_;
}

VuldoPoint2 VuldoPopulationActorRuntime::WorldToVuldo(engine::Vec3 world) const {
  const VuldoCoordinateBridgePointV01 point = Bridge::PrismWorldToVuldoUnits(CoordinateMapRoot.Get(), world);
  return {point.X, point.Y};
}

engine::Vec3 VuldoPopulationActorRuntime::VuldoToWorld(VuldoPoint2 point, engine::Vec3 height_source) const {
  return Bridge::VuldoUnitsToPrismWorldPreservingMapLocalY(CoordinateMapRoot.Get(), point.X, point.Y,
                                                           height_source);
}

engine::Vec3 VuldoPopulationActorRuntime::VuldoToCollisionWorld(VuldoPoint2 point, float world_height) const {
  const engine::Vec3 here = GetNode().Position();
  // The conversion takes its height from a full position in the map's space, so the actor's own x
  // and z go with the wanted height; under a tilted root another x or z would give another local
  // height.
  return VuldoToWorld(point, {here.x, world_height, here.z});
}

}  // namespace vuldo
