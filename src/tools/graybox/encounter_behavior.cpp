/*
 * Runs a graybox enemy tick by tick and settles the damage it takes. TickManualEncounter clears
 * the old report, runs down timers and lets the first fitting case take the whole tick: hit
 * reaction, lost target, hidden target, or Engage, which picks a move or attack by distance. Steps
 * go through TryMoveHorizontal, which casts a ray before it changes the position. CaptureSpawn
 * belongs before the first tick, since it sets the guard point and tuning; RegisterRaycastHit
 * belongs after TakeDamage, whose defeat flag it reads.
 */
#include "tools/graybox/encounter_behavior.h"

#include <algorithm>
#include <cmath>

#include "base/text/case.h"

namespace vuldo {
namespace {

namespace k = VuldoGrayboxEnemyBehaviorConstants;

// A distance this close to an approach goal has arrived; without it a step that rounds to just short of the
// goal leaves the enemy approaching by steps too small to move it, and it never strikes.
constexpr float kArrived = 0.001f;

// Height is left out, so a player straight above counts as distance 0 and the radii compared with
// this are flat circles.
float Horizontal(VuldoGrayboxPoint a, VuldoGrayboxPoint b) {
  const float dx = b.X - a.X;
  const float dz = b.Z - a.Z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// With a timer of 0.05 and a `dt` of 0.1, before is 0.05 and after is 0; the excess is dropped, so
// callers can test for expiry with `<= 0`.
void VuldoGrayboxEncounter::CountDown(float& timer, float dt, float& before, float& after) {
  before = timer;
  timer = std::max(0.0f, timer - dt);
  after = timer;
}

// Case is ignored, and other text, empty included, falls back to aggressive melee, so callers can
// compare the result with the three constants.
std::string VuldoGrayboxEncounter::NormalizeBehaviorArchetype(std::string_view archetype) {
  const std::string lower = ToLower(archetype);
  if (lower == "cautiousmelee") return std::string(k::CautiousMeleeArchetype);
  if (lower == "caster") return std::string(k::CasterArchetype);
  return std::string(k::AggressiveMeleeArchetype);
}

float VuldoGrayboxEncounter::DistanceTo(VuldoGrayboxPoint point) const {
  return Horizontal(world_.Position(), point);
}

// An unwarded 8 against 30 of 30 health leaves 22 and a fraction of about 0.73. Further hits on a
// defeated entity change nothing and do not repeat the defeat cue.
void VuldoGrayboxEncounter::TakeDamage(float damage) {
  if (entity_ == nullptr || damage <= 0 || entity_->IsDefeated) return;
  VuldoGrayboxCombatEntityData& e = *entity_;
  e.LastIncomingDamage = damage;
  e.LastDamagePreventedByWard = 0;
  e.LastDamageReducedByWard = false;
  damage = ApplyDefensiveWardReduction(damage);
  // The reduction reports what it held back through the behaviour record, so this must be read
  // after that call.
  e.LastDamagePreventedByWard = b_.LastCasterWardDamagePrevented;
  e.LastDamageReducedByWard = e.LastDamagePreventedByWard > 0;
  e.LastDamageTaken = damage;
  e.LastHealthBeforeHit = e.Health;
  ++e.HitCount;
  e.Health = std::max(0.0f, e.Health - damage);
  e.LastHealthAfterHit = e.Health;
  e.LastHealthFraction = e.MaxHealth <= 0 ? 0.0f : e.Health / e.MaxHealth;
  if (e.Health > 0) {
    e.LastCombatFeedbackKind = "EnemyHit";
    world_.Cue("EnemyHit");
    return;
  }
  // The flag goes up before the calls below, so a TakeDamage made from inside one of them would
  // return at once.
  e.IsDefeated = true;
  e.LastCombatFeedbackKind = "EnemyDefeated";
  MarkDefeated();
  world_.Cue("EnemyDefeated");
  world_.DisableColliders();
}

// Call it once the enemy stands at its spawn point, because the present position becomes the guard
// point. A second call moves that point and overwrites tuning set by hand.
void VuldoGrayboxEncounter::CaptureSpawn() {
  if (entity_ != nullptr) {
    b_.Id = entity_->Id;
    b_.Source = entity_->Source;
    b_.Kind = entity_->Kind;
  }
  b_.SpawnEncounterConfigured = true;
  SetGuardPosition(world_.Position());
  ApplyBehaviorArchetype(b_.BehaviorArchetype);
  b_.BehaviorState = "Idle";
}

// Without the flag, GetGuardDistance answers 0 and ReturnToGuardOrIdle adopts the place where the
// enemy stands.
void VuldoGrayboxEncounter::SetGuardPosition(VuldoGrayboxPoint point) {
  b_.GuardPosition = point;
  b_.HasGuardPosition = true;
}

// Overwrites distances, speeds, timings and damage, but leaves the pursuit, leash, hit reaction
// and guard settings alone. Changes by hand to the overwritten fields must come after this call.
void VuldoGrayboxEncounter::ApplyBehaviorArchetype(std::string_view archetype) {
  // CaptureSpawn passes a view of the very string assigned below, so the normalized copy has to be
  // made first.
  const std::string name = NormalizeBehaviorArchetype(archetype);
  b_.BehaviorArchetype = b_.LastAppliedBehaviorArchetype = name;
  ++b_.ArchetypeTuningApplyCount;
  // The rows fill these by position, so both orders must agree: in the aggressive row 1.35 is
  // Engage first and SpacingSpeed later.
  struct Tuning {
    float Awareness, Engage, Approach, Spacing, SpacingSpeed, Strike, Windup, Cooldown, Damage;
    const char* Summary;
  };
  // Each row keeps Spacing < Strike < Engage < Awareness, on which the distance tests in Engage
  // build; the aggressive row has 0.55, 0.95, 1.35 and 8.5.
  const Tuning t =
      name == k::CautiousMeleeArchetype
          ? Tuning{7.5f,  1.55f, 1.75f, 0.85f, 2,
                   1.25f, 0.55f, 1.05f, 6.5f,  "cautious melee: wider spacing, slower close, longer recovery"}
      : name == k::CasterArchetype
          ? Tuning{9.5f,  3.25f,
                   1.35f, 1.75f,
                   2.25f, 2.65f,
                   0.8f,  1.2f,
                   4,     "caster: holds longer range, weaker melee, casts proof spell pressure"}
          : Tuning{8.5f,  1.35f,
                   2.35f, 0.55f,
                   1.35f, 0.95f,
                   0.35f, 0.7f,
                   9.5f,  "aggressive melee: fast close, tight strike band, shorter recovery"};
  b_.AwarenessRadius = t.Awareness;
  b_.EngageDistance = t.Engage;
  b_.ApproachSpeed = t.Approach;
  b_.MinimumSpacingDistance = t.Spacing;
  b_.SpacingSpeed = t.SpacingSpeed;
  b_.PreferredStrikeDistance = t.Strike;
  b_.AttackWindupSeconds = t.Windup;
  b_.AttackCooldownSeconds = t.Cooldown;
  b_.EngageAttackDamage = t.Damage;
  b_.ArchetypeTuningSummary = t.Summary;
  if (name == k::CasterArchetype) {
    b_.PrefersMagicRange = true;
    // Lies between the caster's strike distance of 2.65 and its engage distance of 3.25, so there
    // is a range, 2.65 to 3, where it casts without backing off first.
    b_.PreferredMagicRange = 3;
    b_.CasterSpellWindupSeconds = k::DefaultCasterSpellWindupSeconds;
    b_.CasterSpellCooldownSeconds = k::DefaultCasterSpellCooldownSeconds;
    b_.CasterDefensiveWardCooldownSeconds = k::DefaultCasterDefensiveWardCooldownSeconds;
    b_.CasterUtilitySpellCooldownSeconds = k::DefaultCasterUtilitySpellCooldownSeconds;
    b_.CasterMaxMana = k::DefaultCasterMaxMana;
    b_.CasterDamageSpellManaCost = k::DefaultCasterDamageSpellManaCost;
    b_.CasterWardSpellManaCost = k::DefaultCasterWardSpellManaCost;
    b_.CasterUtilitySpellManaCost = k::DefaultCasterUtilitySpellManaCost;
    b_.CasterSpellDamage = k::DefaultCasterSpellDamage;
    // Only an empty pool is refilled, so applying the tuning again in a fight keeps partly spent
    // mana. Going to melee and back gives a full pool, as the other branch sets 0.
    if (b_.CasterMana <= 0) b_.CasterMana = k::DefaultCasterMaxMana;
  } else {
    b_.PrefersMagicRange = false;
    b_.PreferredMagicRange = b_.CasterSpellWindupRemaining = b_.CasterSpellCooldownRemaining = 0;
    b_.CasterSpellDamage = b_.CasterUtilitySpellCooldownRemaining = b_.CasterDefensiveWardCooldownRemaining =
        0;
    b_.CasterMana = 0;
  }
}

void VuldoGrayboxEncounter::MarkDefeated() {
  b_.HitReactRemaining = 0;
  b_.IsEncounterDefeated = true;
  b_.BehaviorState = "Defeated";
}

// Raises the awareness flag for each caller, so a pursuit outside the radius has to lower it
// again. Clearing the return delay lets a later loss start a full new one.
void VuldoGrayboxEncounter::CaptureTarget(const VuldoGrayboxEncounterTarget& player) {
  b_.HasLineOfSightToTarget = b_.HasLastKnownTargetPosition = b_.TargetPlayerSeen =
      b_.LastTargetWithinAwareness = b_.IsAggroed = true;
  b_.LostTargetReturnDelayRemaining = 0;
  b_.LastKnownTargetPosition = player.Position();
  b_.LastTargetHealth = player.Health();
  b_.LastTargetDefeatedEntityCount = player.DefeatedEntityCount();
  b_.LastTargetCombatEntityId = player.LastCombatEntityId();
}

// Aggro is set whatever the distance, so a shot from beyond the awareness radius can start a
// pursuit.
void VuldoGrayboxEncounter::RegisterRaycastHit(const VuldoGrayboxEncounterTarget& player) {
  CaptureTarget(player);
  ++b_.RaycastHitTickCount;
  ++b_.BehaviorTickCount;
  b_.IsEncounterDefeated = entity_ != nullptr && entity_->IsDefeated;
  // The floor of 0.01 costs a survivor at least one tick even when HitReactSeconds is 0, because
  // the tick only asks whether this is above 0.
  b_.HitReactRemaining = b_.IsEncounterDefeated ? 0.0f : std::max(0.01f, b_.HitReactSeconds);
  b_.LastHitReactBefore = b_.LastHitReactAfter = b_.HitReactRemaining;
  b_.BehaviorState = b_.IsEncounterDefeated ? "Defeated" : "HitReact";
}

// Only records the contact; the damage itself is not dealt here. The pressure flag stands until
// ClearTickReport lowers it.
void VuldoGrayboxEncounter::RegisterContactDamage(const VuldoGrayboxEncounterTarget& player) {
  CaptureTarget(player);
  b_.LastEngagePressureApplied = true;
  ++b_.ContactDamageTickCount;
  ++b_.BehaviorTickCount;
  b_.BehaviorState = "ContactDamage";
}

// Moves the whole step or nothing. The direction may have any length, but the step is not
// shortened to a goal, so callers must clamp it or the enemy overshoots.
bool VuldoGrayboxEncounter::TryMoveHorizontal(float dx, float dz, float step, float& moved) {
  moved = 0;
  if (step <= 0) return false;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Dividing by a length of 0 would put NaN into the position.
  if (length <= 0.001f) return false;
  dx /= length;
  dz /= length;
  if (IsHorizontalMoveBlocked(dx, dz, step)) {
    ++b_.WallBlockTickCount;
    b_.LastWallBlockedMoveDistance = step;
    return false;
  }
  VuldoGrayboxPoint at = world_.Position();
  at.X += dx * step;
  at.Z += dz * step;
  world_.SetPosition(at);
  moved = step;
  return true;
}

bool VuldoGrayboxEncounter::IsHorizontalMoveBlocked(float dx, float dz, float step) {
  const VuldoGrayboxPoint at = world_.Position();
  const VuldoGrayboxPoint origin{at.X + 0.35f * dx, at.Y + 0.65f, at.Z + 0.35f * dz};
  return world_.MoveBlocked(origin, dx, dz, std::max(0.15f, step + 0.55f));
}

float VuldoGrayboxEncounter::GetGuardDistance() const {
  return b_.HasGuardPosition ? DistanceTo(b_.GuardPosition) : 0.0f;
}

// With pursuit 14 and leash 18, a player at 12 is followed until the enemy is more than 18 from
// its guard point, and a player at 15 is dropped. The guard distance is the one ClearTickReport
// stored in this tick.
bool VuldoGrayboxEncounter::ShouldContinuePursuitOutsideAwareness(float d) const {
  return (b_.IsAggroed || b_.TargetPlayerSeen || b_.HasLastKnownTargetPosition) &&
         d <= std::max(b_.AwarenessRadius, b_.PursuitRadius) &&
         b_.LastGuardDistance <= std::max(b_.PursuitRadius, b_.LeashRadius);
}

// On top of the player there is no direction away, so the enemy moves against the player's facing
// instead.
bool VuldoGrayboxEncounter::Retreat(const VuldoGrayboxEncounterTarget& player, float dx, float dz, float d,
                                    float step, float& moved) {
  if (d > 0.001f) return TryMoveHorizontal(-dx / d, -dz / d, step, moved);
  const VuldoGrayboxPoint forward = player.Forward();
  return TryMoveHorizontal(-forward.X, -forward.Z, step, moved);
}

// Aggro is dropped on arrival, not on the way, so a player who comes back within pursuit range
// meanwhile is chased again.
bool VuldoGrayboxEncounter::ReturnToGuardOrIdle(float dt) {
  if (!b_.HasGuardPosition) {
    SetGuardPosition(world_.Position());
    b_.BehaviorState = "Idle";
    b_.IsAggroed = false;
    return false;
  }
  const float g = DistanceTo(b_.GuardPosition);
  b_.LastGuardReturnStartDistance = g;
  // Snaps onto the point without a ray and keeps the height. The 0.01 floor lets a stop distance
  // of 0 still count rounding errors as arrival.
  if (g <= std::max(0.01f, b_.GuardReturnStopDistance)) {
    VuldoGrayboxPoint at = world_.Position();
    at.X = b_.GuardPosition.X;
    at.Z = b_.GuardPosition.Z;
    world_.SetPosition(at);
    b_.LastGuardReturnEndDistance = 0;
    b_.BehaviorState = "IdleGuard";
    b_.IsAggroed = false;
    return false;
  }
  ++b_.ReturnToGuardTickCount;
  // At speed 2.35, multiplier 0.55 and a `dt` of 0.1 the step is about 0.13. The floor of 0.1
  // keeps a multiplier of 0 from stranding the enemy.
  const float step = std::min(g, b_.ApproachSpeed * std::max(0.1f, b_.GuardReturnSpeedMultiplier) * dt);
  bool moved = false;
  if (g > 0.001f && step > 0) {
    const VuldoGrayboxPoint at = world_.Position();
    moved = TryMoveHorizontal(b_.GuardPosition.X - at.X, b_.GuardPosition.Z - at.Z, step,
                              b_.LastGuardReturnMovedDistance);
  }
  b_.LastGuardReturnEndDistance = DistanceTo(b_.GuardPosition);
  b_.BehaviorState = "ReturningToGuard";
  return moved;
}

// Walks at 55% of approach speed, then stands at the spot in the same state, since arrival does
// not clear the remembered position.
bool VuldoGrayboxEncounter::SearchTowardLastKnownTarget(float dt, std::string_view state) {
  ++b_.SearchTickCount;
  const float s = DistanceTo(b_.LastKnownTargetPosition);
  b_.LastSearchStartDistance = s;
  const float step = std::min(s, b_.ApproachSpeed * 0.55f * dt);
  bool moved = false;
  if (s > 0.001f && step > 0) {
    const VuldoGrayboxPoint at = world_.Position();
    moved = TryMoveHorizontal(b_.LastKnownTargetPosition.X - at.X, b_.LastKnownTargetPosition.Z - at.Z, step,
                              b_.LastSearchMovedDistance);
  }
  b_.BehaviorState = std::string(state);
  b_.LastSearchEndDistance = DistanceTo(b_.LastKnownTargetPosition);
  return moved;
}

bool VuldoGrayboxEncounter::IsLineOfSightBlocked(float dx, float dz, float d) {
  ++b_.LineOfSightCheckCount;
  bool blocked = false;
  if (d > 0.001f) {
    const float ux = dx / d, uz = dz / d;
    const VuldoGrayboxPoint at = world_.Position();
    // Leaves 0.35 untested at both ends: at distance 3 the ray is 2.3 long. At 0.7 or less nothing
    // remains to test and the sight counts as clear.
    const float length = std::max(0.0f, d - 0.7f);
    if (length > 0)
      blocked = world_.SightBlocked({at.X + 0.35f * ux, at.Y + 0.5f, at.Z + 0.35f * uz}, ux, uz, length);
  }
  b_.HasLineOfSightToTarget = !blocked;
  b_.LastLineOfSightBlocked = blocked;
  return blocked;
}

bool VuldoGrayboxEncounter::TickManualEncounter(VuldoGrayboxEncounterTarget* player, float dt) {
  // These exits leave the previous tick's report standing.
  if (dt <= 0 || player == nullptr || b_.IsEncounterDefeated || player->IsPlayerDefeated()) return false;
  if (entity_ != nullptr && entity_->IsDefeated) {
    MarkDefeated();
    return false;
  }
  const TargetBearing to = BearingTo(*player);
  ClearTickReport(to.Distance);
  // Runs ahead of the hit reaction, so the ward and its cooldown go on running out while the enemy
  // is staggered.
  CountDownCasterTimers(dt);
  if (b_.HitReactRemaining > 0) return RecoverFromHit(dt);
  // The pursuit call changes the record, and runs only for a player outside the radius; inside it
  // the leash is not tested.
  if (to.Distance > b_.AwarenessRadius && !KeepPursuingOutsideAwareness(*player, to.Distance))
    return LetTargetGo(dt);
  // Within awareness this precedes CaptureTarget, so a hidden player's position is not learned and
  // the search goes to the place last captured.
  if (b_.RequiresLineOfSight && IsLineOfSightBlocked(to.Dx, to.Dz, to.Distance)) return LoseSightOfTarget(dt);
  CaptureTarget(*player);
  if (to.Distance > b_.AwarenessRadius) b_.LastTargetWithinAwareness = false;
  ++b_.AwarenessTickCount;
  ++b_.BehaviorTickCount;
  return Engage(*player, to, dt);
}

VuldoGrayboxEncounter::TargetBearing VuldoGrayboxEncounter::BearingTo(
    const VuldoGrayboxEncounterTarget& player) const {
  const VuldoGrayboxPoint me = world_.Position();
  const VuldoGrayboxPoint target = player.Position();
  const float dx = target.X - me.X, dz = target.Z - me.Z;
  return {dx, dz, std::sqrt(dx * dx + dz * dz)};
}

// Moved distances are written only when a move is tried, so an old value would otherwise read as
// movement in this tick. Start and end distances are kept from the last tick that used them.
void VuldoGrayboxEncounter::ClearTickReport(float distance) {
  b_.LastApproachMovedDistance = b_.LastSpacingMovedDistance = b_.LastPreferredStrikeBandMovedDistance =
      b_.LastTacticalRecoveryMovedDistance = b_.LastCasterRepositionMovedDistance =
          b_.LastSearchMovedDistance = b_.LastGuardReturnMovedDistance = 0;
  b_.LastEngagePressureDamage = 0;
  b_.LastEngagePressureApplied = false;
  b_.LastCasterSpellDamage = 0;
  b_.LastCasterSpellApplied = false;
  b_.LastCasterSpellName.clear();
  b_.LastCasterSpellEffectKind.clear();
  b_.LastCasterSpellTargetKind.clear();
  b_.LastCasterSpellComponentSummary.clear();
  b_.LastCasterSpellMagnitude = 0;
  b_.CasterSpellUsesSharedDefinition = false;
  b_.LastCasterSpellChoiceReason.clear();
  b_.LastCasterSpellManaCost = 0;
  b_.LastLineOfSightBlocked = false;
  b_.LastAttackWindupStarted = b_.LastAttackLanded = b_.LastAttackBlockedByCooldown =
      b_.LastHitReactBlockedAttack = false;
  b_.LastCasterManaBefore = b_.LastCasterManaAfter = b_.CasterMana;
  b_.LastDistanceToTarget = distance;
  b_.LastGuardDistance = GetGuardDistance();
}

// The reduction fraction ends with the ward's time, so an expired ward leaves none behind. Spell
// windup and cooldown are not counted here.
void VuldoGrayboxEncounter::CountDownCasterTimers(float dt) {
  b_.CasterDefensiveWardRemaining = std::max(0.0f, b_.CasterDefensiveWardRemaining - dt);
  if (b_.CasterDefensiveWardRemaining <= 0) b_.CasterDefensiveWardDamageReductionFraction = 0;
  CountDown(b_.CasterDefensiveWardCooldownRemaining, dt, b_.LastCasterWardCooldownBefore,
            b_.LastCasterWardCooldownAfter);
  CountDown(b_.CasterUtilitySpellCooldownRemaining, dt, b_.LastCasterUtilityCooldownBefore,
            b_.LastCasterUtilityCooldownAfter);
}

// Takes the whole tick, even the one that reaches 0: 0.35 at a `dt` of 0.1 costs four ticks. Melee
// windup and cooldown pause meanwhile.
bool VuldoGrayboxEncounter::RecoverFromHit(float dt) {
  ++b_.BehaviorTickCount;
  ++b_.HitReactTickCount;
  b_.LastHitReactBlockedAttack = true;
  CountDown(b_.HitReactRemaining, dt, b_.LastHitReactBefore, b_.LastHitReactAfter);
  b_.BehaviorState = b_.HitReactRemaining > 0 ? "HitReact" : "ReEngaging";
  return false;
}

// Both windups are dropped even if the pursuit goes on, so leaving awareness makes the enemy start
// its strike over.
bool VuldoGrayboxEncounter::KeepPursuingOutsideAwareness(const VuldoGrayboxEncounterTarget& player,
                                                         float distance) {
  b_.LastTargetWithinAwareness = false;
  b_.AttackWindupRemaining = 0;
  b_.CasterSpellWindupRemaining = 0;
  ++b_.BehaviorTickCount;
  if (!ShouldContinuePursuitOutsideAwareness(distance)) return false;
  ++b_.PursuitTickCount;
  CaptureTarget(player);
  b_.LastTargetWithinAwareness = false;
  return true;
}

// The seen flags are read and then cleared, so the delay starts once per loss. A delay of 0.25 at
// a `dt` of 0.1 gives three hold ticks; the enemy already walks home during them.
bool VuldoGrayboxEncounter::LetTargetGo(float dt) {
  const bool had_target = b_.TargetPlayerSeen || b_.HasLastKnownTargetPosition;
  if (had_target && b_.LostTargetReturnDelayRemaining <= 0)
    b_.LostTargetReturnDelayRemaining = std::max(0.0f, b_.LostTargetReturnDelaySeconds);
  b_.TargetPlayerSeen = b_.HasLastKnownTargetPosition = false;
  if (b_.LostTargetReturnDelayRemaining > 0) {
    ++b_.LostTargetHoldTickCount;
    b_.LostTargetReturnDelayRemaining = std::max(0.0f, b_.LostTargetReturnDelayRemaining - dt);
    const bool moved = ReturnToGuardOrIdle(dt);
    if (moved) b_.BehaviorState = "LostTargetReturning";
    return moved;
  }
  ++b_.LeashReturnTickCount;
  return ReturnToGuardOrIdle(dt);
}

bool VuldoGrayboxEncounter::LoseSightOfTarget(float dt) {
  b_.HasLineOfSightToTarget = false;
  b_.LastLineOfSightBlocked = true;
  b_.LastTargetWithinAwareness = false;
  ++b_.BlockedLineOfSightTickCount;
  if (b_.HasLastKnownTargetPosition) {
    ++b_.BehaviorTickCount;
    return SearchTowardLastKnownTarget(dt, "SearchingLastKnownTarget");
  }
  b_.TargetPlayerSeen = false;
  b_.BehaviorState = "LineOfSightBlocked";
  return false;
}

// The first match wins. With aggressive tuning a player at 5 is approached, at 1.2 closed in on,
// at 0.4 given room and at 0.8 attacked.
bool VuldoGrayboxEncounter::Engage(VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float dt) {
  const float d = to.Distance;
  if (b_.PrefersMagicRange) {
    // A caster gives ground only between spells; during a windup or cooldown it stays in
    // SpellCycle however near the player is.
    if (d < b_.PreferredStrikeDistance && b_.CasterSpellWindupRemaining <= 0 &&
        b_.CasterSpellCooldownRemaining <= 0)
      return BackOffToMagicRange(player, to, dt);
    if (d <= std::max(b_.PreferredStrikeDistance, b_.PreferredMagicRange)) return SpellCycle(player, dt);
  }
  if (d > b_.EngageDistance + kArrived) return Approach(player, to, dt);
  // A running melee windup bars spacing and closing, so small shifts of the player do not keep
  // putting off the strike.
  if (d < b_.MinimumSpacingDistance && b_.AttackWindupRemaining <= 0) return KeepSpacing(player, to, dt);
  // Clamped between spacing and engage distance, else the enemy could close in to where
  // KeepSpacing pushes it out again.
  const float band =
      std::max(b_.MinimumSpacingDistance, std::min(b_.EngageDistance, b_.PreferredStrikeDistance));
  if (d > band + kArrived && b_.AttackWindupRemaining <= 0) return CloseToStrikeBand(player, to, band, dt);
  if (b_.AttackCooldownRemaining > 0) return WaitOutAttackCooldown(player, to, band, dt);
  if (b_.AttackWindupRemaining <= 0) return StartAttackWindup();
  return WindUpOrStrike(player, dt);
}

bool VuldoGrayboxEncounter::StepToward(const TargetBearing& to, float step, float& moved) {
  return to.Distance > 0.001f && step > 0 &&
         TryMoveHorizontal(to.Dx / to.Distance, to.Dz / to.Distance, step, moved);
}

float VuldoGrayboxEncounter::MeasureTarget(const VuldoGrayboxEncounterTarget& player) {
  b_.LastDistanceToTarget = DistanceTo(player.Position());
  return b_.LastDistanceToTarget;
}

bool VuldoGrayboxEncounter::BackOffToMagicRange(const VuldoGrayboxEncounterTarget& player,
                                                const TargetBearing& to, float dt) {
  ++b_.CasterRepositionTickCount;
  b_.LastCasterRepositionStartDistance = to.Distance;
  // Capped at the engage distance, since backing off past it would bring Approach on the next
  // tick. Caster tuning gives 3.
  const float goal =
      std::min(b_.EngageDistance, std::max(b_.PreferredStrikeDistance, b_.PreferredMagicRange));
  const float step = std::min(goal - to.Distance, b_.SpacingSpeed * dt);
  if (step > 0) Retreat(player, to.Dx, to.Dz, to.Distance, step, b_.LastCasterRepositionMovedDistance);
  b_.BehaviorState = "CasterRepositioning";
  b_.LastCasterRepositionEndDistance = MeasureTarget(player);
  return true;
}

// The last step is cut to end at the engage distance: from 1.5 with engage 1.35 it is 0.15, though
// 0.235 is possible at speed 2.35 and a `dt` of 0.1.
bool VuldoGrayboxEncounter::Approach(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to,
                                     float dt) {
  ++b_.ApproachTickCount;
  b_.LastApproachStartDistance = to.Distance;
  StepToward(to, std::min(to.Distance - b_.EngageDistance, b_.ApproachSpeed * dt),
             b_.LastApproachMovedDistance);
  b_.BehaviorState = "Approaching";
  b_.LastApproachEndDistance = MeasureTarget(player);
  return true;
}

bool VuldoGrayboxEncounter::KeepSpacing(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to,
                                        float dt) {
  ++b_.SpacingTickCount;
  b_.LastSpacingStartDistance = to.Distance;
  // Aiming 0.15 past the minimum leaves a margin: with minimum 0.55, speed 1.35 and a `dt` of 0.1,
  // a start at 0.5 has goal 0.7 and ends at 0.635.
  const float goal = std::min(b_.EngageDistance, b_.MinimumSpacingDistance + 0.15f);
  const float step = std::min(goal - to.Distance, b_.SpacingSpeed * dt);
  if (step > 0) Retreat(player, to.Dx, to.Dz, to.Distance, step, b_.LastSpacingMovedDistance);
  b_.BehaviorState = "MaintainingSpacing";
  b_.LastSpacingEndDistance = MeasureTarget(player);
  return true;
}

bool VuldoGrayboxEncounter::CloseToStrikeBand(const VuldoGrayboxEncounterTarget& player,
                                              const TargetBearing& to, float band, float dt) {
  ++b_.PreferredStrikeBandTickCount;
  b_.LastPreferredStrikeBandStartDistance = to.Distance;
  StepToward(to, std::min(to.Distance - band, b_.ApproachSpeed * 0.65f * dt),
             b_.LastPreferredStrikeBandMovedDistance);
  b_.BehaviorState = "ClosingToPreferredStrike";
  b_.LastPreferredStrikeBandEndDistance = MeasureTarget(player);
  return true;
}

// Approach, KeepSpacing and CloseToStrikeBand leave the cooldown alone, so it stands still during
// them. The tick that brings it to 0 still waits; the windup can start on the next.
bool VuldoGrayboxEncounter::WaitOutAttackCooldown(const VuldoGrayboxEncounterTarget& player,
                                                  const TargetBearing& to, float band, float dt) {
  b_.LastAttackBlockedByCooldown = true;
  ++b_.AttackCooldownTickCount;
  CountDown(b_.AttackCooldownRemaining, dt, b_.LastAttackCooldownBefore, b_.LastAttackCooldownAfter);
  world_.Cue("EnemyAttackCooldown");
  if (to.Distance < band) {
    ++b_.TacticalRecoveryTickCount;
    b_.LastTacticalRecoveryStartDistance = to.Distance;
    const float step = std::min(band - to.Distance, b_.SpacingSpeed * 0.75f * dt);
    const bool moved =
        step > 0 && Retreat(player, to.Dx, to.Dz, to.Distance, step, b_.LastTacticalRecoveryMovedDistance);
    b_.BehaviorState = "AttackCooldownRecovering";
    b_.LastTacticalRecoveryEndDistance = MeasureTarget(player);
    return moved;
  }
  b_.BehaviorState = "AttackCooldown";
  return false;
}

bool VuldoGrayboxEncounter::StartAttackWindup() {
  ++b_.AttackWindupTickCount;
  b_.LastAttackWindupStarted = true;
  // A remaining time of 0 means no windup, so without the floor a setting of 0 would start one
  // each tick and never strike.
  b_.AttackWindupRemaining = std::max(0.01f, b_.AttackWindupSeconds);
  b_.LastAttackWindupBefore = b_.LastAttackWindupAfter = b_.AttackWindupRemaining;
  b_.BehaviorState = "AttackWindup";
  world_.Cue("EnemyAttackWindup");
  return true;
}

bool VuldoGrayboxEncounter::WindUpOrStrike(VuldoGrayboxEncounterTarget& player, float dt) {
  // The starting tick does not count down: 0.35 at a `dt` of 0.1 strikes on the fourth tick after
  // it.
  CountDown(b_.AttackWindupRemaining, dt, b_.LastAttackWindupBefore, b_.LastAttackWindupAfter);
  if (b_.AttackWindupRemaining <= 0) return LandTimedAttack(player, dt);
  b_.BehaviorState = "AttackWindup";
  world_.Cue("EnemyAttackWindup");
  return true;
}

bool VuldoGrayboxEncounter::LandTimedAttack(VuldoGrayboxEncounterTarget& player, float dt) {
  ++b_.EngagePressureTickCount;
  ++b_.ContactDamageTickCount;
  b_.LastAttackLanded = true;
  float damage = b_.EngageAttackDamage;
  // Used when the fixed damage is 0 or less: a rate of 4 at a `dt` of 0.016 gives 0.4, which the
  // next line raises to 1.
  if (damage <= 0) damage = b_.EngagePressureDamagePerSecond * std::max(0.1f, dt);
  damage = std::max(1.0f, damage);
  b_.LastEngagePressureDamage = damage;
  b_.LastEngagePressureApplied = player.ApplyDamage(damage, "EnemyTimedAttack");
  b_.AttackCooldownRemaining = std::max(0.0f, b_.AttackCooldownSeconds);
  b_.LastAttackCooldownBefore = 0;
  b_.LastAttackCooldownAfter = b_.AttackCooldownRemaining;
  // Comes after ApplyDamage so that LastTargetHealth holds the health left by the strike.
  CaptureTarget(player);
  b_.BehaviorState = "AttackLanded";
  world_.Cue("EnemyTimedAttack");
  return b_.LastEngagePressureApplied;
}

}  // namespace vuldo
