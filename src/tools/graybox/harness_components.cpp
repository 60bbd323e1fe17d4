/*
 * Connects scene nodes to a player core and an encounter loop that know nothing of the engine.
 * Each frame the player controller reads input, turns and moves the body, ticks spell effects and
 * handles key presses, then spends the elapsed time in fixed physics steps that apply hazards and
 * enemy contact. Hits and spells reach an enemy through an encounter object that is built on the
 * spot from its combat record, its behaviour record and the node it acts on. Results collect in
 * the core's telemetry, which a capture hook copies to the HUD feedback state. The overlay reads
 * that telemetry, the feedback copy and the enemies' records to build and paint its rows.
 */
#include "tools/graybox/harness_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "engine/collision/collision_world.h"
#include "engine/input/input_state.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/platform/loop.h"
#include "engine/scene/scene.h"
#include "tools/graybox/harness_constants.h"

namespace vuldo {
namespace {

namespace k = VuldoGrayboxHarnessConstants;

engine::Vec3 ToVec(VuldoGrayboxPoint p) { return {p.X, p.Y, p.Z}; }
VuldoGrayboxPoint ToPoint(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// Colliders may sit on child nodes, so a ray or trigger hit is resolved by searching from the node
// that was hit up through its parents, inactive ones included. Null means that nothing on that
// path has the component.
template <class T>
T* FindUp(const engine::Node& node) {
  return node.GetComponentInParent<T>(engine::Inactive::Include);
}

// Null stands both for missing platform services and for a loop that throws Error when asked for.
// FrameStep takes it as a frame without input, not as a failure.
const engine::InputState* InputOf(engine::Scene& scene) {
  auto* services = scene.FindSystem<engine::PlatformServices>();
  if (services == nullptr) return nullptr;
  try {
    return &services->GetLoop().Input();
  } catch (const Error&) {
    return nullptr;
  }
}

std::string Fixed(float value, int decimals) {
  // snprintf ends the text within the 32 bytes, so a very large value is cut at 31 characters
  // instead of overrunning. It also rounds: 1.256 with 2 decimals gives "1.26".
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

std::string OrNone(const std::string& value) { return IsBlank(value) ? std::string("none") : value; }

}  // namespace

VuldoGrayboxEncounter VuldoGrayboxCombatEntity::Encounter() {
  if (auto* behavior = GetNode().GetComponent<VuldoGrayboxEnemyBehavior>()) return behavior->Encounter();
  return VuldoGrayboxEncounter(&Data, no_behavior_, *this);
}

VuldoGrayboxPoint VuldoGrayboxCombatEntity::Position() const { return ToPoint(GetNode().Position()); }

// Handles just the two cues that an entity without a behaviour needs; other kinds are ignored, and
// without a feedback component nothing is marked.
void VuldoGrayboxCombatEntity::Cue(std::string_view kind) {
  if (auto* feedback = GetNode().GetComponent<VuldoGrayboxInSceneFeedbackState>()) {
    if (kind == "EnemyHit") feedback->MarkHit();
    if (kind == "EnemyDefeated") feedback->MarkDefeated();
  }
}

// The colliders are switched off, not removed, so the node and its records stay for the HUD and
// the objective to read.
void VuldoGrayboxCombatEntity::DisableColliders() {
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponents(colliders);
  for (engine::Collider* collider : colliders) collider->SetEnabled(false);
}

VuldoGrayboxEnemyBehavior::VuldoGrayboxEnemyBehavior()
    : VuldoGrayboxRecordComponent("VuldoGrayboxEnemyBehavior", {},
                                  engine::ComponentSchedule{.Update = engine::UpdateBand::Bodies}) {}

// Built anew on each call from this node's components. Without a combat entity on the node the
// encounter gets a null combat record, while the behaviour record and the world are still this
// object's.
VuldoGrayboxEncounter VuldoGrayboxEnemyBehavior::Encounter() {
  auto* entity = GetNode().GetComponent<VuldoGrayboxCombatEntity>();
  return VuldoGrayboxEncounter(entity ? &entity->Data : nullptr, Data, *this);
}

void VuldoGrayboxEnemyBehavior::CaptureSpawn() { Encounter().CaptureSpawn(); }
void VuldoGrayboxEnemyBehavior::ApplyBehaviorArchetype(std::string_view a) {
  Encounter().ApplyBehaviorArchetype(a);
}

bool VuldoGrayboxEnemyBehavior::TickManualEncounter(VuldoGrayboxPlayerController& player, float dt) {
  return Encounter().TickManualEncounter(&player.Core, dt);
}

void VuldoGrayboxEnemyBehavior::OnUpdate() {
  // An enemy without approach pressure does nothing by itself; it hurts the player through the
  // contact branch of TriggerStay instead. A defeated one stops ticking here.
  if (!Data.EnableApproachPressure || Data.IsEncounterDefeated) return;
  if (auto* player = GetScene().FindComponent<VuldoGrayboxPlayerController>())
    TickManualEncounter(*player, static_cast<float>(GetScene().Time().Delta));
}

VuldoGrayboxPoint VuldoGrayboxEnemyBehavior::Position() const { return ToPoint(GetNode().Position()); }
void VuldoGrayboxEnemyBehavior::SetPosition(VuldoGrayboxPoint p) { GetNode().SetPosition(ToVec(p)); }

// The ray is level, as its y direction is 0, and one hit on another node is enough to block it.
// Nodes are compared by identity, so the enemy's own collider is passed over but one on a child
// node would count. Unlike MoveBlocked, this test does not exempt body colliders, so the length
// that the caller gives matters.
bool VuldoGrayboxEnemyBehavior::SightBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) {
  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(GetScene())
      .RaycastAll({ToVec(origin), {dx, 0, dz}}, length, engine::Triggers::Include, hits);
  return std::any_of(hits.begin(), hits.end(),
                     [&](const engine::RayHit& hit) { return &hit.Collider->GetNode() != &GetNode(); });
}

// Gathers the hits along the whole length instead of the first alone, because the first may be one
// that does not count: a body, or a collider on the enemy's own node. A wall behind such a hit
// must still stop the move.
bool VuldoGrayboxEnemyBehavior::MoveBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) {
  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(GetScene())
      .RaycastAll({ToVec(origin), {dx, 0, dz}}, length, engine::Triggers::Ignore, hits);
  return std::any_of(hits.begin(), hits.end(), [&](const engine::RayHit& hit) {
    return hit.Collider->Kind() != engine::ColliderKind::Body && &hit.Collider->GetNode() != &GetNode();
  });
}

// The kinds are matched as exact text against what the encounter loop sends. A kind without a
// branch here is dropped silently, so a new cue needs a branch as well as its Mark method.
void VuldoGrayboxEnemyBehavior::Cue(std::string_view kind) {
  auto* feedback = GetNode().GetComponent<VuldoGrayboxInSceneFeedbackState>();
  if (feedback == nullptr) return;
  if (kind == "EnemyHit")
    feedback->MarkHit();
  else if (kind == "EnemyDefeated")
    feedback->MarkDefeated();
  else if (kind == "EnemyAttackWindup")
    feedback->MarkAttackWindup();
  else if (kind == "EnemyTimedAttack")
    feedback->MarkTimedAttack();
  else if (kind == "EnemyAttackCooldown")
    feedback->MarkAttackCooldown();
  else if (kind == "EnemyCasterSpellWindup")
    feedback->MarkCasterSpellWindup();
  else if (kind == "EnemyCasterSpellLanded")
    feedback->MarkCasterSpellLanded();
  else if (kind == "EnemyCasterSpellCooldown")
    feedback->MarkCasterSpellCooldown();
  else if (kind == "EnemyCasterWard")
    feedback->MarkCasterWard();
  else if (kind == "EnemyCasterSnare")
    feedback->MarkCasterSnare();
}

void VuldoGrayboxEnemyBehavior::DisableColliders() {
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponents(colliders);
  for (engine::Collider* collider : colliders) collider->SetEnabled(false);
}

VuldoGrayboxPlayerController::VuldoGrayboxPlayerController()
    : Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Logic}),
      InteractionKey(engine::KeyFromName(k::DefaultInteractionKey)),
      AttackModeCycleKey(engine::KeyFromName(k::DefaultAttackModeCycleKey)),
      SpellCastKey(engine::KeyFromName(k::DefaultSpellCastKey)),
      SpellCycleKey(engine::KeyFromName(k::DefaultSpellCycleKey)) {}

// Writes the core's telemetry alone; pitch, fall speed, key choices and the leftover physics time
// are not part of the written state.
void VuldoGrayboxPlayerController::WriteState(json::Writer& writer) const {
  json::WriteValue(writer, Core.T);
}

VuldoGrayboxPoint VuldoGrayboxPlayerController::Position() const { return ToPoint(GetNode().Position()); }

void VuldoGrayboxPlayerController::Place(VuldoGrayboxPoint p) {
  // Disable, place, enable: a teleport that keeps the body's flags and trigger overlaps.
  if (body_ != nullptr) body_->SetEnabled(false);
  GetNode().SetPosition(ToVec(p));
  if (body_ != nullptr) body_->SetEnabled(true);
  // Clears the fall speed built up before the teleport, which would otherwise carry on at the new
  // place.
  vertical_velocity_ = 0;
}

VuldoGrayboxPoint VuldoGrayboxPlayerController::Forward() const { return ToPoint(GetNode().Forward()); }

// Links that were set before creation are kept; only the empty ones are looked up. The body is the
// exception and is always taken from this node. The capture hook is installed before the "Ready"
// capture at the end, so that first capture can already fill the HUD copy.
void VuldoGrayboxPlayerController::OnCreated() {
  body_ = GetNode().GetComponent<engine::Body>();
  if (ViewCamera == nullptr)
    ViewCamera = GetNode().GetComponentInChildren<engine::Camera>(engine::Inactive::Include);
  if (HudFeedback == nullptr) HudFeedback = GetNode().GetComponent<VuldoGrayboxHudFeedbackState>();
  if (ObjectiveState == nullptr)
    ObjectiveState =
        GetScene().FindComponent<VuldoGrayboxFirstDungeonObjectiveState>(engine::Inactive::Include);
  // The starting place becomes the respawn point only if none has been set, so a point given
  // earlier survives.
  if (!Core.T.HasRespawnPosition) Core.SetRespawnPoint(Position());
  // The copy reads the objective from its state; the player's own objective fields change only at the exit.
  Core.OnCapture = [this](VuldoGrayboxPlayerTelemetry& t, std::int32_t selected_spell_index) {
    if (HudFeedback == nullptr) return;
    VuldoGrayboxPlayerTelemetry& copy = HudFeedback->Data;
    // The whole record is copied first and the separate fields are set afterwards; in the other
    // order the copy would wipe them out. The core's own telemetry is left unchanged, so the HUD
    // copy may differ from it in these fields.
    copy = t;
    copy.SelectedSpellIndex = selected_spell_index;
    copy.FirstDungeonObjectiveComplete =
        ObjectiveState != nullptr && ObjectiveState->Data.IsObjectiveComplete;
    copy.LastFirstDungeonObjectiveStatus =
        ObjectiveState != nullptr ? ObjectiveState->Data.LastObjectiveStatus : std::string();
    copy.LastExitTransitionId =
        ObjectiveState != nullptr ? ObjectiveState->Data.LastExitTransitionId : std::string();
  };
  Core.Capture("Ready");
}

// Without services, or with a loop that throws Error, the cursor is left as it is and the
// component still comes up.
void VuldoGrayboxPlayerController::OnEnabled() {
  if (auto* services = GetScene().FindSystem<engine::PlatformServices>()) try {
      services->GetLoop().Input().SetCursorVisible(false);
    } catch (const Error&) {
    }
}

// Besides showing the cursor again, this ends a capture that may have been started elsewhere,
// since OnEnabled itself only hides the cursor.
void VuldoGrayboxPlayerController::OnDisabled() {
  if (auto* services = GetScene().FindSystem<engine::PlatformServices>()) try {
      services->GetLoop().Input().SetCursorVisible(true);
      services->GetLoop().Input().SetCursorCaptured(false);
    } catch (const Error&) {
    }
}

// Storing the clamped angle in pitch_ matters as much as turning the camera: FrameStep adds look
// motion to pitch_ and writes the sum back, so an angle set on the camera alone would be lost in
// the next frame. Without a camera the value is still kept.
void VuldoGrayboxPlayerController::SetPitch(float degrees) {
  pitch_ = std::clamp(degrees, -80.0f, 80.0f);
  if (ViewCamera != nullptr) ViewCamera->GetNode().SetLocalEulerAngles({pitch_, 0, 0});
}

void VuldoGrayboxPlayerController::OnUpdate() { Step(static_cast<float>(GetScene().Time().Delta)); }

// Movement runs once with the full frame time, while trigger effects run in fixed steps. With a
// step of 0.02 s, a frame of 0.05 s gives two physics steps and leaves about 0.01 s in
// physics_time_ for the next frame. A frame shorter than the step may run none.
void VuldoGrayboxPlayerController::Step(float dt) {
  FrameStep(dt);
  physics_time_ += dt;
  while (physics_time_ >= k::PhysicsStepSeconds) {
    // The time is taken off before the body check, because the continue below would otherwise loop
    // without end while the body is missing or not live.
    physics_time_ -= k::PhysicsStepSeconds;
    if (body_ == nullptr || !body_->IsLive()) continue;
    // The trigger list is read again for each step, since effects of the step before may have
    // moved the pawn or switched colliders off.
    std::vector<engine::Collider*> triggers;
    body_->CurrentTriggers(triggers);
    for (engine::Collider* trigger : triggers) TriggerStay(*trigger, k::PhysicsStepSeconds);
  }
}

void VuldoGrayboxPlayerController::FrameStep(float dt) {
  // Without a body, a camera or a live body the whole frame is skipped, spell effect timers and
  // key presses included.
  if (body_ == nullptr || ViewCamera == nullptr || !body_->IsLive()) return;
  VuldoGrayboxPlayerTelemetry& t = Core.T;
  const engine::InputState* input = InputOf(GetScene());
  engine::Vec2 look{0.0f};
  float x = 0, z = 0;
  if (input != nullptr) {
    look = input->LookMotion();
    const engine::Vec2 stick = input->StickValue(engine::Stick::Left);
    x = stick.x;
    z = stick.y;
    // Keys add to the stick and the clamp comes last: a stick at 0.6 with D held gives 1.6, cut to
    // 1. Opposite keys cancel out, and a letter held together with its arrow counts once.
    if (input->KeyHeld("A") || input->KeyHeld("Left")) x -= 1;
    if (input->KeyHeld("D") || input->KeyHeld("Right")) x += 1;
    if (input->KeyHeld("S") || input->KeyHeld("Down")) z -= 1;
    if (input->KeyHeld("W") || input->KeyHeld("Up")) z += 1;
    x = std::clamp(x, -1.0f, 1.0f);
    z = std::clamp(z, -1.0f, 1.0f);
  }
  // Pitch is down positive, so a positive look.y lowers the value and tilts the view up. Yaw turns
  // the pawn's node while pitch turns only the camera, which keeps the walking direction level
  // when the player looks up or down.
  pitch_ = std::clamp(pitch_ - look.y * t.MouseSensitivity, -80.0f, 80.0f);
  GetNode().Yaw(look.x * t.MouseSensitivity);
  ViewCamera->GetNode().SetLocalEulerAngles({pitch_, 0, 0});

  engine::Vec3 move{x, 0, z};
  const float length = std::sqrt(move.x * move.x + move.z * move.z);
  // Only vectors longer than 1 are shortened. Forward and right together, (1, 1), become about
  // (0.71, 0.71), so diagonals are no faster, while a stick at (0.3, 0.4) keeps its half speed.
  if (length > 1) move /= length;
  // Taken after the yaw above, so the move follows the direction that the player faces in this
  // frame.
  const engine::Vec3 direction = GetNode().TransformDirection(move);
  const float speed = Core.GetEffectiveMoveSpeed();
  // On the ground the fall speed is held at a small downward value instead of growing frame by
  // frame, which keeps the body pressed to the floor. With a Gravity of -10 and a dt of 0.02 the
  // next line makes it -1.2. An upward speed is left alone.
  if (body_->IsGrounded() && vertical_velocity_ < 0) vertical_velocity_ = -1;
  vertical_velocity_ = t.ManualFlatMovementMode ? 0.0f : vertical_velocity_ + t.Gravity * dt;
  body_->Move({direction.x * speed * dt, vertical_velocity_ * dt, direction.z * speed * dt});
  if (t.ManualFlatMovementMode) {
    // Must come after Move, which can shift the pawn vertically when it meets geometry; this puts
    // it back on the fixed height while keeping the x and z that the move reached.
    engine::Vec3 p = GetNode().Position();
    p.y = t.ManualFlatMovementY;
    GetNode().SetPosition(p);
  }
  // Comes before the input check so that spell effects also run down in a scene without input. It
  // follows the move, which therefore used the speed from before this tick.
  Core.TickSpellEffects(dt);
  if (input == nullptr) return;
  // Presses are handled after turning and moving, so the aim ray starts from this frame's view.
  // Cycling comes before casting: with both keys pressed in one frame, the newly selected spell is
  // cast.
  if (input->KeyWentDown(AttackModeCycleKey)) Core.CycleAttackModeForManualInput();
  if (input->KeyWentDown(SpellCycleKey)) Core.CycleSelectedSpellForManualInput();
  if (input->KeyWentDown(SpellCastKey)) TryCastProofSpellFromAim();
  if (input->KeyWentDown(InteractionKey)) TryInteract();
}

// The ray follows the camera, pitch included, and not the pawn's level forward direction. Null
// covers both a missing camera and a ray that hits nothing in range.
engine::Collider* VuldoGrayboxPlayerController::Aim() const {
  if (ViewCamera == nullptr) return nullptr;
  const engine::Node& eye = ViewCamera->GetNode();
  const auto hit =
      engine::CollisionWorld::Of(GetScene())
          .Raycast({eye.Position(), eye.Forward()}, Core.T.InteractionRange, engine::Triggers::Include);
  return hit ? hit->Collider : nullptr;
}

// The first match decides, in the order door, item, combat entity. An item that is already
// collected returns false at once and does not lead on to the fallback targets. Those are tried
// when the ray hits nothing, or something that is none of the three; without a camera they are not
// tried at all.
bool VuldoGrayboxPlayerController::TryInteract() {
  if (ViewCamera == nullptr) return false;
  if (engine::Collider* hit = Aim()) {
    const engine::Node& node = hit->GetNode();
    if (auto* door = FindUp<VuldoGrayboxDoorInteraction>(node)) {
      door->Toggle();
      return true;
    }
    if (auto* item = FindUp<VuldoGrayboxItemSpawn>(node)) return TryCollectItem(*item);
    if (auto* entity = FindUp<VuldoGrayboxCombatEntity>(node)) return TryHitCombatEntity(*entity);
  }
  return TryManualFallbackInteraction();
}

// The item has priority over the enemy. Its pointer may stay set after the pickup, because the
// collected flag makes later presses go on to the combat target.
bool VuldoGrayboxPlayerController::TryManualFallbackInteraction() {
  if (ManualFallbackItemTarget != nullptr && !ManualFallbackItemTarget->Data.IsCollected)
    return TryCollectItem(*ManualFallbackItemTarget);
  if (ManualFallbackCombatTarget != nullptr && !ManualFallbackCombatTarget->Data.IsDefeated)
    return TryHitCombatEntity(*ManualFallbackCombatTarget);
  return false;
}

bool VuldoGrayboxPlayerController::TryCollectItem(VuldoGrayboxItemSpawn& item) {
  // An item can be taken by key, by fallback or by walking into it; this check keeps the reward
  // from being given twice.
  if (item.Data.IsCollected) return false;
  item.Collect();
  Core.T.LastPickupRewardKind = item.Data.RewardKind;
  // RewardApplied keeps what the core reports about the reward. The pickup itself counts as done
  // either way, so the method returns true even if the reward had no effect.
  item.Data.RewardApplied = Core.CollectReward(item.Data.HealthRewardAmount);
  Core.Capture("ItemCollected");
  return true;
}

bool VuldoGrayboxPlayerController::TryHitCombatEntity(VuldoGrayboxCombatEntity& entity) {
  // A local is enough, since the core uses the encounter during the call. Going through
  // Encounter() lets an enemy's behaviour take part in the hit.
  VuldoGrayboxEncounter encounter = entity.Encounter();
  return Core.TryHitCombatEntity(entity.Data, &encounter);
}

// Called when the pawn enters an exit marker. The outcome picks the capture kind: "Transition"
// without an objective state, "FirstDungeonComplete" when the goals are met, "FirstDungeonExit"
// when they are not. Only the completed case returns true.
bool VuldoGrayboxPlayerController::MarkFirstDungeonExitForRuntimeSmoke(
    const VuldoGrayboxLevelTransitionData& exit) {
  VuldoGrayboxPlayerTelemetry& t = Core.T;
  t.LastTransitionId = IsBlank(exit.Id) ? std::string("transition:exit") : exit.Id;
  if (ObjectiveState == nullptr)
    ObjectiveState =
        GetScene().FindComponent<VuldoGrayboxFirstDungeonObjectiveState>(engine::Inactive::Include);
  if (ObjectiveState == nullptr) {
    Core.Capture("Transition");
    return false;
  }
  const bool complete = ObjectiveState->MarkExitReached(t.CollectedItemCount, t.DefeatedEntityCount, exit.Id);
  // The telemetry fields are filled before the capture so that what it records already describes
  // this exit.
  t.FirstDungeonObjectiveComplete = complete;
  t.LastFirstDungeonObjectiveStatus = ObjectiveState->Data.LastObjectiveStatus;
  t.LastExitTransitionId = ObjectiveState->Data.LastExitTransitionId;
  Core.Capture(complete ? "FirstDungeonComplete" : "FirstDungeonExit", t.LastFirstDungeonObjectiveStatus);
  return complete;
}

bool VuldoGrayboxPlayerController::TryCastProofSpellFromAim() {
  VuldoGrayboxPlayerTelemetry& t = Core.T;
  // Counted before the target is known, so failed casts are attempts too.
  ++t.ManualSpellCastAttemptCount;
  t.LastManualControlKind = "SpellCastAttempt";
  const VuldoGrayboxSpellEffectDefinition& spell = Core.SelectedSpell();
  std::string_view failure = "SpellFailed";
  // A self spell needs neither camera nor aim. Its success is counted here, whereas casts at an
  // entity return straight from the core's input call with no counting in this method.
  if (spell.TargetKind == "Self") {
    if (Core.CastSpellEffectAtSelf(spell)) {
      ++t.ManualSpellCastSuccessCount;
      t.LastManualControlKind = "SpellCast";
      return true;
    }
  } else if (ViewCamera == nullptr) {
    failure = "SpellNoTarget";
  } else {
    engine::Collider* hit = Aim();
    auto* entity = hit != nullptr ? FindUp<VuldoGrayboxCombatEntity>(hit->GetNode()) : nullptr;
    // Reached when the ray hits nothing and also when it hits something that is no combat entity,
    // such as a wall, so the fallback target can be struck without being in view.
    if (entity == nullptr) return TryCastProofSpellAtManualFallbackTarget(spell);
    VuldoGrayboxEncounter encounter = entity->Encounter();
    if (Core.CastAtEntityFromInput(spell, entity->Data, &encounter)) return true;
    return false;
  }
  // Two cases arrive here: a self cast that the core turned down, reported as "SpellFailed", and a
  // missing camera, reported as "SpellNoTarget". The entity branches have returned by now.
  Core.Capture(failure);
  return false;
}

bool VuldoGrayboxPlayerController::TryCastProofSpellAtManualFallbackTarget(
    const VuldoGrayboxSpellEffectDefinition& s) {
  // A defeated target counts as no target, so the cast is not passed to the core and the HUD gets
  // "SpellNoTarget".
  if (ManualFallbackCombatTarget == nullptr || ManualFallbackCombatTarget->Data.IsDefeated) {
    Core.Capture("SpellNoTarget");
    return false;
  }
  VuldoGrayboxEncounter encounter = ManualFallbackCombatTarget->Encounter();
  return Core.CastAtEntityFromInput(s, ManualFallbackCombatTarget->Data, &encounter);
}

// Uses the default proof spell whatever is selected, takes the target as given without a ray, and
// leaves the manual attempt counter alone.
bool VuldoGrayboxPlayerController::CastProofSpellAtCombatEntity(VuldoGrayboxCombatEntity& entity) {
  VuldoGrayboxEncounter encounter = entity.Encounter();
  return Core.CastSpellEffectAtCombatEntity(VuldoGrayboxProofSpells::DefaultProofSpell(), entity.Data,
                                            &encounter);
}

void VuldoGrayboxPlayerController::OnTriggerEnter(engine::Collider& other) {
  // A trigger on the pawn's own object is reported twice, once with the body as `other`: take it once.
  if (!other.IsTrigger()) return;
  const engine::Node& node = other.GetNode();
  // One role per trigger: item before exit before checkpoint, so a node under two of them acts as
  // the first.
  if (auto* item = FindUp<VuldoGrayboxItemSpawn>(node)) {
    TryCollectItem(*item);
  } else if (auto* exit = FindUp<VuldoGrayboxLevelTransitionMarker>(node)) {
    MarkFirstDungeonExitForRuntimeSmoke(exit->Data);
  } else if (auto* checkpoint = FindUp<VuldoGrayboxCheckpointTrigger>(node)) {
    // A checkpoint with SaveOnEnter off leaves its own record and the player's untouched.
    // Otherwise the count goes up on every entry, so walking in again saves again.
    if (!checkpoint->Data.SaveOnEnter) return;
    checkpoint->Data.HasSavedPlayer = true;
    ++checkpoint->Data.SaveCount;
    Core.SaveCheckpoint(checkpoint->Data.Id, IsBlank(checkpoint->Data.Reason)
                                                 ? std::string_view("CheckpointTrigger")
                                                 : std::string_view(checkpoint->Data.Reason));
  }
}

void VuldoGrayboxPlayerController::TriggerStay(engine::Collider& other, float dt) {
  // Checked for each trigger, so once one of them has brought health to 0 the remaining triggers
  // of that step do no more harm unless health has been restored in between.
  if (Core.T.Health <= 0) return;
  const engine::Node& node = other.GetNode();
  if (auto* hazard = FindUp<VuldoGrayboxTraversalHazard>(node)) {
    // The rate is per second and dt is the fixed step: 5 per second over 0.02 s takes 0.1.
    // Overlapping hazards add up, as each trigger is handled separately.
    Core.ApplyDamage(hazard->Data.DamagePerSecond * dt, "Damage");
    return;
  }
  auto* entity = FindUp<VuldoGrayboxCombatEntity>(node);
  if (entity == nullptr || entity->Data.IsDefeated) return;
  auto* behavior = entity->GetNode().GetComponent<VuldoGrayboxEnemyBehavior>();
  // With approach pressure on, the encounter loop decides when and how hard the enemy strikes, so
  // the steady contact damage below is skipped for it.
  if (behavior != nullptr && behavior->Data.EnableApproachPressure) {
    behavior->TickManualEncounter(*this, dt);
    return;
  }
  // A passive enemy, or an entity with no behaviour at all, hurts by touch. The behaviour, if
  // there is one, is told afterwards, when the player's health already shows the loss.
  Core.ApplyDamage(entity->Data.ContactDamagePerSecond * dt, "EnemyPressure");
  if (behavior != nullptr) behavior->Encounter().RegisterContactDamage(Core);
}

VuldoGrayboxPlayableHudOverlay::VuldoGrayboxPlayableHudOverlay(VuldoGrayboxPlayableHudOverlayData data)
    : VuldoGrayboxRecordComponent("VuldoGrayboxPlayableHudOverlay", std::move(data),
                                  engine::ComponentSchedule{.InterfacePass = true}) {}

// A single pass holds the nearest engaged enemy but leaves at once on reaching an engaged one that
// was last struck. With engaged enemies 3 and 7 away and the farther one struck, the farther one
// is returned even though the nearer was found first.
const VuldoGrayboxEnemyBehavior* VuldoGrayboxPlayableHudOverlay::ResolveEngagedEnemy(
    const engine::Scene& scene, const VuldoGrayboxPlayerCore& player) {
  std::vector<VuldoGrayboxEnemyBehavior*> enemies;
  scene.FindComponents(enemies);
  if (enemies.empty()) return nullptr;
  const auto engaged = [](const VuldoGrayboxEnemyBehavior* e) {
    return e->Data.TargetPlayerSeen && !e->Data.IsEncounterDefeated;
  };
  const std::string& struck = player.T.LastCombatEntityId;
  const auto is_struck = [&](const VuldoGrayboxEnemyBehavior* e) {
    // The empty check keeps an enemy with an empty id from matching before the player has struck
    // anything.
    return !struck.empty() && e->Data.Id == struck;
  };
  const VuldoGrayboxPoint at = player.Position();
  const VuldoGrayboxEnemyBehavior* nearest = nullptr;
  float nearest_distance = 0;
  for (const VuldoGrayboxEnemyBehavior* e : enemies) {
    if (!engaged(e)) continue;
    if (is_struck(e)) return e;
    const VuldoGrayboxPoint p = e->Position();
    // Distance is measured on the ground plane, so a height difference does not count. Between
    // equal distances the enemy listed first stays.
    const float distance = std::hypot(p.X - at.X, p.Z - at.Z);
    if (nearest == nullptr || distance < nearest_distance) {
      nearest = e;
      nearest_distance = distance;
    }
  }
  if (nearest != nullptr) return nearest;
  const auto last = std::find_if(enemies.begin(), enemies.end(), is_struck);
  return last != enemies.end() ? *last : enemies.front();
}

std::string VuldoGrayboxPlayableHudOverlay::ResolveEnemyStateReadout(const engine::Scene& scene,
                                                                     const VuldoGrayboxPlayerCore& player) {
  const VuldoGrayboxEnemyBehavior* enemy = ResolveEngagedEnemy(scene, player);
  if (enemy == nullptr) return "none";
  const VuldoGrayboxEnemyBehaviorData& b = enemy->Data;
  // The attack states come before the ward, so a warded caster that is winding up shows its
  // windup. In other states a running ward hides the state name: 2.5 s left at a fraction of 0.4
  // reads "Ward 2.5s -40%".
  if (b.BehaviorState == "AttackWindup") return "Windup " + Fixed(b.AttackWindupRemaining, 2) + "s";
  if (b.BehaviorState == "AttackCooldown") return "Cooldown " + Fixed(b.AttackCooldownRemaining, 2) + "s";
  if (b.BehaviorState == "AttackLanded") return "Attack -" + Fixed(b.LastEngagePressureDamage, 0);
  if (b.BehaviorState == "CasterUtilityLanded")
    return "Snare x" + Fixed(b.LastCasterUtilityMoveSpeedMultiplier, 2) + " " +
           Fixed(b.LastCasterUtilityDuration, 1) + "s";
  if (b.CasterDefensiveWardRemaining > 0)
    return "Ward " + Fixed(b.CasterDefensiveWardRemaining, 1) + "s -" +
           Fixed(b.CasterDefensiveWardDamageReductionFraction * 100, 0) + "%";
  return b.BehaviorState;
}

std::string VuldoGrayboxPlayableHudOverlay::BuildProfileLoadoutReadout(VuldoGrayboxPlayerCore& player) const {
  const VuldoGrayboxPlayerTelemetry& t = player.T;
  // Returns a copy, so the temporary strings made from the literals below need not outlive the
  // call. For the last two parts the fallback is the current attack mode and the selected spell,
  // so these follow the player's choices while the profile leaves them blank.
  const auto label = [](const std::string& value, const std::string& fallback) {
    return IsBlank(value) ? fallback : value;
  };
  return label(Data.ProfileLoadoutLabel, "Loadout") + ": " + label(t.PlayerClassProfileId, "Unprofiled") +
         " | " + label(t.StartingWeaponName, "Unarmed") + " | " +
         label(t.StartingLoadoutAttackMode, t.CurrentAttackMode) + " | " +
         label(t.StartingLoadoutSpellName, player.SelectedSpell().Name);
}

// A row's index fixes its place on the panel, so a switched-off row is pushed as an empty string
// to keep later rows from sliding up. An empty list means that nothing is to be drawn.
std::vector<std::string> VuldoGrayboxPlayableHudOverlay::Rows() const {
  std::vector<std::string> rows;
  auto* player = GetScene().FindComponent<VuldoGrayboxPlayerController>();
  if (!Data.ShowOverlay || player == nullptr) return rows;
  VuldoGrayboxPlayerCore& core = player->Core;
  const VuldoGrayboxPlayerTelemetry& t = core.T;
  VuldoGrayboxFirstDungeonObjectiveState* objective = player->ObjectiveState;
  if (objective == nullptr)
    objective = GetScene().FindComponent<VuldoGrayboxFirstDungeonObjectiveState>(engine::Inactive::Include);
  std::string objective_text = "not tracked";
  if (objective != nullptr) {
    // Building the text also updates the objective: the current counts are handed over first so
    // that the status read next is up to date. Calling Rows() therefore changes state although it
    // is const.
    objective->CaptureProgress(t.CollectedItemCount, t.DefeatedEntityCount);
    objective_text = objective->Data.LastObjectiveStatus;
  }
  const std::string enemy = ResolveEnemyStateReadout(GetScene(), core);
  // Comes from the feedback copy, so it shows the kind of the last capture, or "none" without a
  // feedback component.
  const std::string action = player->HudFeedback != nullptr
                                 ? OrNone(player->HudFeedback->Data.LastFeedbackKind)
                                 : std::string("none");
  const VuldoGrayboxSpellEffectDefinition& selected = core.SelectedSpell();
  const auto label = [](const std::string& value, const char* fallback) {
    return IsBlank(value) ? std::string(fallback) : value;
  };
  rows.push_back("Qyrn Vuldo Prism - START.MIF Graybox");
  rows.push_back("Health: " + Fixed(t.Health, 0) + "/" + Fixed(t.MaxHealth, 0));
  rows.push_back("Mana: " + Fixed(t.Mana, 0) + "/" + Fixed(t.MaxMana, 0) + "  Spell: " + t.LastSpellName);
  rows.push_back(
      "Items: " + std::to_string(t.CollectedItemCount) + "/" + std::to_string(Data.ItemSpawnCount) +
      "  Defeated: " + std::to_string(t.DefeatedEntityCount) + "/" + std::to_string(Data.CombatEntityCount));
  rows.push_back("Checkpoint: " + OrNone(t.LastCheckpointId));
  rows.push_back("Saves: " + std::to_string(t.CheckpointSaveCount) + "  Loads: " +
                 std::to_string(t.CheckpointLoadCount) + "  Respawns: " + std::to_string(t.RespawnCount));
  rows.push_back("Combat: " + OrNone(t.LastCombatEntityId) + "  Transition: " + OrNone(t.LastTransitionId));
  rows.push_back("Action: " + action);
  // These figures belong to the entity last struck, while "Enemy State" further down describes the
  // engaged enemy; the two rows can speak of different enemies.
  rows.push_back("Enemy HP: " + Fixed(t.LastCombatEntityHealth, 0) + "/" +
                 Fixed(t.LastCombatEntityMaxHealth, 0) + "  Hits: " + std::to_string(t.CombatHitCount));
  rows.push_back("Mode: " + t.CurrentAttackMode + "  Last: " + t.LastAttackMode + " x" +
                 Fixed(t.LastAttackDamageMultiplier, 2) + " = " + Fixed(t.LastAttackDamageApplied, 0));
  rows.push_back("Spell: " + t.LastSpellEffectKind + " -" + Fixed(t.LastSpellDamageApplied, 0) + " +" +
                 Fixed(t.LastSpellHealingApplied, 0) + "  Casts: " + std::to_string(t.SpellCastCount));
  rows.push_back(!Data.ShowsSelectedCombatReadout
                     ? std::string()
                     : label(Data.SelectedAttackModeLabel, "Selected attack") + ": " + t.CurrentAttackMode +
                           " | " + label(Data.SelectedSpellLabel, "Selected spell") + ": " + selected.Name +
                           " (" + selected.EffectKind + ")");
  rows.push_back(Data.ShowsProfileLoadoutReadout ? BuildProfileLoadoutReadout(core) : std::string());
  rows.push_back("Enemy State: " + enemy);
  rows.push_back(!Data.ShowsCasterSpellReadout
                     ? std::string()
                     : label(Data.CasterSpellLabel, "Enemy spell") + ": " + enemy +
                           "  Hit: " + t.LastDamageFeedbackKind + " -" + Fixed(t.LastDamageAmount, 0));
  rows.push_back("Damage: " + t.LastDamageFeedbackKind + " -" + Fixed(t.LastDamageAmount, 0));
  rows.push_back("Recovery: " + t.LastRecoveryFeedbackKind + " +" + Fixed(t.LastRecoveryAmount, 0));
  rows.push_back("Reward: " + t.LastPickupRewardKind + " +" + Fixed(t.LastPickupRewardAmount, 0));
  // Key names are read from the controller each time, so a changed binding shows up here without
  // further work.
  rows.push_back("WASD | Mouse | " + engine::KeyName(player->InteractionKey) + " use/hit | " +
                 engine::KeyName(player->AttackModeCycleKey) + " mode | " +
                 engine::KeyName(player->SpellCycleKey) + " spell | " +
                 engine::KeyName(player->SpellCastKey) + " cast");
  rows.push_back(Data.ShowsFirstDungeonObjectiveReadout
                     ? label(Data.FirstDungeonObjectiveLabel, "Objective") + ": " + objective_text
                     : std::string());
  rows.push_back(Data.EncounterHint);
  // The one row that is left out instead of pushed empty; as the last row it has none after it to
  // shift.
  if (Data.ShowsAttackPrompt)
    rows.push_back(IsBlank(Data.AttackPrompt) ? engine::KeyName(player->InteractionKey) + " interact / attack"
                                              : Data.AttackPrompt);
  return rows;
}

void VuldoGrayboxPlayableHudOverlay::OnInterfacePass() {
  engine::InterfacePass& pass = GetScene().System<engine::InterfacePass>();
  // Drawing, the scene searches and the objective update in Rows() are limited to the repaint
  // event, so other interface events cost nothing.
  if (!pass.IsRepaint()) return;
  const std::vector<std::string> rows = Rows();
  // Also skips the reticle, so turning ShowOverlay off clears the whole display.
  if (rows.empty()) return;
  engine::Painter& paint = pass.Paint();
  const engine::Color text{0.94f, 0.88f, 0.68f, 1};
  // The panel spans y 16 to 578. With the prompt there are 22 rows; the last, index 21, starts at
  // 28 + 24 * 21 = 532 and ends at 554. One more row would end exactly at 578, and beyond that the
  // panel has to grow.
  paint.FillRect({16, 16, 430, 562}, {0.25f, 0.25f, 0.25f, 0.75f});
  // Every row keeps its own slot, the title 26 pixels deep and each later row 24 below the one before.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    const float y = i == 0 ? 26.0f : 28.0f + 24.0f * static_cast<float>(i);
    paint.Label({28, y, i <= 3 ? 380.0f : 390.0f, 22}, rows[i], 14, text);
  }
  if (Data.ShowsReticle) {
    const engine::ScreenSize screen = GetScene().Screen();
    const float w = static_cast<float>(screen.Width), h = static_cast<float>(screen.Height);
    // The offsets move the box so that the plus sign sits near the middle: on a 1920 by 1080
    // screen it starts at (953, 528). The hint below is 340 wide and starts 170 left of centre, at
    // (790, 558).
    paint.Label({w / 2 - 7, h / 2 - 12, 24, 24}, "+", 20, engine::kWhite);
    if (!IsBlank(Data.ReticleHint))
      paint.Label({w / 2 - 170, h / 2 + 18, 340, 22}, Data.ReticleHint, 14, text);
  }
}

}  // namespace vuldo
