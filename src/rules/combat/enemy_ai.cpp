/*
 * Advances one enemy by one update and applies damage to it. Tick works down a fixed ladder:
 * frozen or dead, peaceful, too far away, player hidden by magic, activation, running swing,
 * spell, closing in, starting a swing, pursuit. The first rung that settles the update returns.
 * What lasts between updates lives in the actor record and the generator, so the order of the
 * rungs also fixes the order of the draws. The pain functions change the same record outside Tick,
 * and CommitCorpse completes a death.
 */
#include "rules/combat/enemy_ai.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "rules/combat/creature_authority.h"
#include "rules/combat/regeneration.h"

namespace vuldo::VuldoDeterministicEnemyAiV01 {
namespace {

using Math = VuldoOriginalAiMath;

VuldoAiTickResult Result(const VuldoActorRuntimeStateV01& actor) {
  VuldoAiTickResult result;
  result.State = actor.State;
  result.Position = actor.Position;
  return result;
}

void ZeroDisplacements(VuldoActorRuntimeStateV01& actor) {
  actor.LastRequestedDisplacement = {};
  actor.LastAcceptedDisplacement = {};
}

// Blocked doors are asked to open; the AI never opens one itself.
bool TryAcceptCandidate(VuldoPoint2 candidate, IVuldoRuntimeCollision& collision, bool& door_requested) {
  // Blocks has to be asked before IsDoor, since the world may answer IsDoor for the last point it
  // was asked about.
  const bool blocked = collision.Blocks(candidate);
  if (blocked && collision.IsDoor(candidate)) {
    collision.RequestDoorOpen(candidate);
    door_requested = true;
  }
  return !blocked;
}

// The direct step, then each axis alone; the source when none is free.
VuldoPoint2 ResolveHeading(VuldoPoint2 source, std::int32_t heading, std::int32_t step,
                           IVuldoRuntimeCollision& collision, bool& door_requested) {
  const auto delta = Math::Displacement(heading, step);
  // Adds through unsigned values so that coordinates wrap at 32 bits; signed overflow would be
  // undefined.
  const auto add = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  };
  const VuldoPoint2 candidates[] = {{add(source.X, delta.X), add(source.Y, delta.Y)},
                                    {add(source.X, delta.X), source.Y},
                                    {source.X, add(source.Y, delta.Y)}};
  // The first free candidate wins, so an actor pushing diagonally into a wall slides along it,
  // trying X before Y.
  for (const auto& candidate : candidates)
    if (TryAcceptCandidate(candidate, collision, door_requested)) return candidate;
  // The answer is dropped because the actor stays put either way, but the call can still request a
  // door at the actor's own point.
  TryAcceptCandidate(source, collision, door_requested);
  return source;
}

void EnterPainOrDeath(VuldoActorRuntimeStateV01& actor) {
  // Replacing the state breaks off a swing in progress. Tick has no branch for Pain, so the next
  // update that is not frozen moves the actor on from it.
  actor.StateSeconds = 0;
  if (actor.Health > 0) {
    actor.State = VuldoAiState::Pain;
  } else {
    actor.State = VuldoAiState::Dead;
    VuldoOriginalMonsterRegenerationRuntimeV01::OnDeath(actor);
  }
}

// Makes one step toward the player and records the outcome in the actor. Only the position,
// heading, counters and last-step fields change here; no random numbers are drawn.
VuldoAiTickResult Pursue(VuldoActorRuntimeStateV01& actor, std::int32_t step, VuldoPoint2 player,
                         IVuldoRuntimeCollision& collision, VuldoAiTickResult result) {
  actor.State = VuldoAiState::Pursue;
  actor.Heading = Math::Heading(actor.Position, player);
  actor.LastRequestedDisplacement = Math::Displacement(actor.Heading, step);
  bool door = false;
  const VuldoPoint2 from = actor.Position;
  VuldoPoint2 accepted = ResolveHeading(from, actor.Heading, step, collision, door);
  bool alternate = false;
  // A step that gained less than a quarter of its length counts as stuck. For a step of 20 that
  // means a distance below 5; for steps under 4 the limit is 0 and the side steps are never tried.
  if (Math::ApproximateDistance(from, accepted) < (step >> 2)) {
    // Side headings 100 units (about 70 degrees) to either side, where adding 412 equals
    // subtracting 100 modulo 512. Heading 450 gives 38 and 350.
    const std::int32_t h1 = (actor.Heading + 100) & 511;
    const std::int32_t h2 = (actor.Heading + 412) & 511;
    // Both sides are resolved before the choice, so the side that is not taken may still have
    // asked a door to open.
    const auto p1 = ResolveHeading(from, h1, step, collision, door);
    const auto p2 = ResolveHeading(from, h2, step, collision, door);
    const bool moved1 = p1 != from;
    const bool moved2 = p2 != from;
    // If both sides are free, the position with the smaller metric from the world origin is taken,
    // and a tie goes to the second.
    const bool take1 =
        moved1 && (!moved2 || Math::AbsoluteCoordinateMetric(p1) < Math::AbsoluteCoordinateMetric(p2));
    if (take1) {
      accepted = p1;
      actor.Heading = h1;
      alternate = true;
    } else if (moved2) {
      accepted = p2;
      actor.Heading = h2;
      alternate = true;
    } else {
      // A direct step too short to count is given up as well, so the update is recorded as one
      // without movement.
      accepted = from;
    }
  }
  actor.LastAcceptedDisplacement = {
      static_cast<std::int32_t>(static_cast<std::uint32_t>(accepted.X) - static_cast<std::uint32_t>(from.X)),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(accepted.Y) - static_cast<std::uint32_t>(from.Y))};
  if (alternate) ++actor.TotalAlternateSteps;
  // Counts updates that asked for a door, not the single requests, of which one update can make
  // several.
  if (door) ++actor.TotalDoorRequests;
  if (accepted == from) {
    ++actor.TotalRejectedMovementUpdates;
    ++actor.ConsecutiveZeroProgressUpdates;
    actor.LastMovementOutcome = door ? "WAITING_FOR_DOOR" : "PERMANENTLY_BLOCKED_WITH_COLLISION_REASON";
  } else {
    actor.ConsecutiveZeroProgressUpdates = 0;
    ++actor.TotalMovementCommits;
    actor.LastMovementOutcome = alternate ? "RECOVERED_ALTERNATE_STEP" : "DIRECT_OR_AXIS_STEP_COMMITTED";
  }
  actor.Position = accepted;
  result.State = actor.State;
  result.Moved = accepted != from;
  result.DoorRequested = door;
  result.Position = accepted;
  return result;
}

// What a step of closing in changes, put back when the step brought the actor no nearer; the door requests
// it made stand.
struct ClosingUndo {
  explicit ClosingUndo(const VuldoActorRuntimeStateV01& actor)
      : Position(actor.Position),
        Heading(actor.Heading),
        MovementCommits(actor.TotalMovementCommits),
        RejectedUpdates(actor.TotalRejectedMovementUpdates),
        AlternateSteps(actor.TotalAlternateSteps) {}
  // The other fields that Pursue writes need no copy here, because the attack branch that follows
  // sets the state, displacements, outcome and zero-progress count itself.
  void Restore(VuldoActorRuntimeStateV01& actor) const {
    actor.Position = Position;
    actor.Heading = Heading;
    actor.TotalMovementCommits = MovementCommits;
    actor.TotalRejectedMovementUpdates = RejectedUpdates;
    actor.TotalAlternateSteps = AlternateSteps;
  }
  VuldoPoint2 Position;
  std::int32_t Heading;
  std::uint64_t MovementCommits;
  std::uint64_t RejectedUpdates;
  std::uint64_t AlternateSteps;
};

VuldoAiTickResult Animate(VuldoActorRuntimeStateV01& actor, const VuldoActorProfileV01& profile,
                          VuldoPoint2 player, std::int32_t distance, double delta_seconds,
                          IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng,
                          const std::optional<VuldoEnemyAttackDefenseV01>& defense,
                          VuldoAiTickResult result) {
  actor.StateSeconds += delta_seconds;
  // The swing runs at 14 frames a second: 0.15 seconds gives floor(2.1) = 2, shown as frame 10.
  // The limit of 4 is applied before the conversion, so a long time cannot overflow the integer.
  const auto k = static_cast<std::int32_t>(std::min(4.0, std::floor(actor.StateSeconds * 14)));
  actor.AttackFrame = 8 + k;
  if (k <= 1) {
    actor.State = VuldoAiState::AttackWindup;
  } else if (k == 2) {
    actor.State = VuldoAiState::AttackImpact;
    // The third frame can span several updates, and this flag lets only the first of them deal the
    // blow.
    if (!actor.ImpactCommitted) {
      actor.ImpactCommitted = true;
      // Reported even when the blow cannot reach the player; HitRollPassed and RawDamage tell
      // whether it landed.
      result.Impact = true;
      if (distance < AttackRange && collision.HasLineOfEffect(actor.Position, player)) {
        bool lands = true;
        if (defense) {
          // The region is drawn before the hit, and the damage only after a hit. Changing this
          // order changes every later result of the generator. Without a defense the blow lands
          // with no roll.
          const auto region_random = rng.NextUInt16();
          const auto hit_random = rng.NextUInt16();
          const auto hit =
              VuldoOriginalPhysicalHitRuntimeV01::Resolve(profile, *defense, region_random, hit_random);
          result.HitRegion = hit.HitRegion;
          result.HitThreshold = hit.EffectiveThreshold;
          lands = hit.Hit;
        }
        if (lands) {
          // At least 1, so that equal or reversed bounds do not divide by zero. With bounds 1 and
          // 7 the range is 6, and a draw of 20 gives 1 + 20 % 6 = 3.
          const std::int64_t range = std::max<std::int64_t>(
              1, std::int64_t{profile.DamageMaximumExclusive} - profile.DamageMinimumInclusive);
          result.RawDamage =
              static_cast<std::int32_t>(profile.DamageMinimumInclusive + rng.NextUInt16() % range);
          result.HitRollPassed = true;
        }
      }
    }
  } else {
    actor.State = VuldoAiState::AttackRecovery;
  }
  // The swing ends in PositionForAttack, so the next update is free to choose again between a
  // spell, a step and a new swing.
  if (actor.StateSeconds >= AttackSeconds) {
    actor.ImpactCommitted = false;
    actor.StateSeconds = 0;
    actor.State = VuldoAiState::PositionForAttack;
    actor.AttackFrame = 0;
  }
  result.State = actor.State;
  return result;
}

}  // namespace

VuldoAiTickResult Tick(VuldoActorRuntimeStateV01& actor, const VuldoActorProfileV01& profile,
                       VuldoPoint2 player, double delta_seconds, IVuldoRuntimeCollision& collision,
                       VuldoRuntimeRng& rng, const std::optional<VuldoEnemyAttackDefenseV01>& player_defense,
                       bool player_target_suppressed, bool actor_spell_suppressed) {
  RequireInRange(delta_seconds >= 0, "deltaSeconds");
  if (actor.SimulationFrozen || !actor.Alive()) return Result(actor);
  if (!actor.HostileBehavior) {
    actor.State = VuldoAiState::DormantOrIdle;
    actor.TargetAcquired = false;
    actor.StateSeconds = 0;
    actor.LastMovementOutcome = "NON_HOSTILE_IDLE";
    return Result(actor);
  }
  const std::int32_t d = Math::ApproximateDistance(actor.Position, player);
  actor.LastTargetPosition = player;
  actor.LastPursuitMetric = d;
  // Tested before the running swing, so a player who gets far enough away also ends an attack
  // already begun.
  if (d > DisengageDistance) {
    actor.State = VuldoAiState::Disengage;
    actor.TargetAcquired = false;
    actor.StateSeconds = 0;
    ZeroDisplacements(actor);
    actor.ConsecutiveZeroProgressUpdates = 0;
    actor.LastMovementOutcome = "DISENGAGED_SOURCE_AUTHORIZED";
    return Result(actor);
  }
  // A swing already under way is allowed to finish; otherwise the actor forgets its target and
  // must pass the activation check again later.
  if (player_target_suppressed && !IsAttacking(actor.State)) {
    actor.State = VuldoAiState::DormantOrIdle;
    actor.TargetAcquired = false;
    actor.StateSeconds = 0;
    ZeroDisplacements(actor);
    actor.LastMovementOutcome = "PLAYER_TARGET_SUPPRESSED_BY_MAGIC";
    return Result(actor);
  }
  const bool was_acquired = actor.TargetAcquired;
  if (!was_acquired) {
    actor.State = VuldoAiState::ActivationCheck;
    const bool active = actor.ActiveHostileBehavior;
    // The boundary itself is still outside. Once a target is acquired this test is skipped, and
    // only the gates above can drop it.
    if (d >= (active ? ActiveActivationBoundary : IdleActivationBoundary)) {
      actor.LastMovementOutcome =
          active ? "ACTIVE_HOSTILE_OUTSIDE_ACTIVE_BOUNDARY" : "IDLE_ENTITY_OUTSIDE_ACTIVATION_BOUNDARY";
      return Result(actor);
    }
    actor.TargetAcquired = true;
    actor.State = VuldoAiState::TargetAcquired;
    actor.StateSeconds = 0;
    actor.LastMovementOutcome = active ? "ACTIVE_HOSTILE_TARGET_ACQUIRED" : "IDLE_ENTITY_TARGET_ACQUIRED";
  }
  // Taken after activation so that it carries the new state. The update then goes on, so an actor
  // can notice the player and act at once.
  auto result = Result(actor);
  result.Activated = !was_acquired;

  if (IsAttacking(actor.State))
    return Animate(actor, profile, player, d, delta_seconds, collision, rng, player_defense, result);

  const auto type = profile.OriginalDynamicActorType;
  // The line of effect is asked last, only for types that have spells, and without it nothing is
  // drawn.
  if (!actor_spell_suppressed && VuldoOriginalCreatureSpellAuthorityV01::ProductionEligible(type) &&
      collision.HasLineOfEffect(actor.Position, player)) {
    const auto spell = VuldoOriginalCreatureSpellAuthorityV01::Select(type, rng);
    if (spell >= 0) {
      // A cast uses up the update: the actor neither moves nor swings, and the caller carries out
      // the spell from SpellId.
      actor.State = d < AttackRange ? VuldoAiState::PositionForAttack : VuldoAiState::Pursue;
      actor.StateSeconds = 0;
      ZeroDisplacements(actor);
      actor.LastMovementOutcome = "SOURCE_CREATURE_SPELL_CAST_REQUEST";
      result.State = actor.State;
      result.SpellId = spell;
      return result;
    }
  }

  const std::int32_t step = Math::StoredMovementStep(profile.SpeedRaw);
  // In reach but not yet at the striking distance, the actor first closes in, its last step cut short so
  // that it stops just inside (a step of 1 toward +X or +Y comes out 0, hence the 2); one that cannot come
  // nearer strikes from where it stands.
  if (d < AttackRange && d >= StrikingDistance) {
    const ClosingUndo undo(actor);
    const VuldoAiTickResult closing =
        Pursue(actor, std::min(step, d - StrikingDistance + 2), player, collision, result);
    // Pursue received its own copy of the result, so after a failed approach only the actor has to
    // be put back.
    if (Math::ApproximateDistance(actor.Position, player) < d) return closing;
    undo.Restore(actor);
  }
  if (d < AttackRange) {
    actor.State = VuldoAiState::PositionForAttack;
    ZeroDisplacements(actor);
    actor.ConsecutiveZeroProgressUpdates = 0;
    actor.LastMovementOutcome = "POSITIONED_IN_ATTACK_RANGE";
    // The drawn value is ignored, but the draw advances the state whose bits 16 to 18 are tested
    // next. A swing starts on one of their eight patterns, all zero; otherwise the actor waits for
    // the next update.
    rng.NextUInt16();
    if ((rng.State & 0x70000u) == 0) {
      actor.State = VuldoAiState::AttackWindup;
      actor.AttackFrame = 8;
      actor.StateSeconds = 0;
      // Cleared here too, because a swing broken off after its impact never reached the reset at
      // its end.
      actor.ImpactCommitted = false;
      actor.LastMovementOutcome = "ATTACK_TRANSACTION_STARTED";
      result.AttackStarted = true;
    }
    result.State = actor.State;
    return result;
  }
  return Pursue(actor, step, player, collision, result);
}

void ApplyPain(VuldoActorRuntimeStateV01& actor, std::int32_t damage) {
  if (damage < 1 || !actor.Alive()) return;
  // Health stops at 0, so 15 damage to an actor with 10 leaves 0 and leads to Dead.
  actor.Health = std::max(0, actor.Health - damage);
  EnterPainOrDeath(actor);
}

void ApplyOriginalPhysicalPain(VuldoActorRuntimeStateV01& actor, std::uint16_t damage_word) {
  if (damage_word == 0 || !actor.Alive()) return;
  // The subtraction is cut to 16 bits and read as signed before the limit at 0. Health 10 minus 15
  // reads as -5 and becomes 0, while a difference below -32768 wraps round to a positive value.
  const auto difference = static_cast<std::uint32_t>(actor.Health) - damage_word;
  actor.Health = std::max<std::int32_t>(0, static_cast<std::int16_t>(static_cast<std::uint16_t>(difference)));
  EnterPainOrDeath(actor);
}

void CommitCorpse(VuldoActorRuntimeStateV01& actor) {
  // Works once per death, since the state is no longer Dead afterwards.
  RequireOperation(actor.State == VuldoAiState::Dead, "Actor is not dead.");
  actor.StateSeconds = 0;
  actor.State = VuldoAiState::CorpseOrRemnant;
}

}  // namespace vuldo::VuldoDeterministicEnemyAiV01
