/*
 * Keeps a regenerator's healing clock in the actor itself, so no state lives here. Advance,
 * ApplyMagicalPain and OnDeath first pass through Initialize, so an actor needs no separate setup.
 * Death does not stop a troll or vampire that still has maximum health: the same clock keeps
 * running and its next pulse starts the revival. The second half turns a percent roll into a
 * suppression deadline in world minutes, stored on the target.
 */
#include "rules/combat/regeneration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace VuldoOriginalMonsterRegenerationRuntimeV01 {
namespace {

// The initialized flag stays set, so a later Initialize cannot switch healing back on; only Reset
// can.
void Stop(VuldoActorRuntimeStateV01& actor) {
  actor.OriginalRegenerationActive = false;
  actor.OriginalRegenerationReviveTicksRemaining = 0;
}

}  // namespace

void Initialize(VuldoActorRuntimeStateV01& actor) {
  if (actor.OriginalRegenerationInitialized) return;
  actor.OriginalRegenerationInitialized = true;
  const bool active = IsRegenerator(actor.OriginalDynamicActorType) && actor.MaximumHealth >= 1;
  actor.OriginalRegenerationActive = active;
  // The interval is fixed here and does not shrink when magic lowers the maximum. With a maximum
  // of 40, pulses come after 1 second, then every 40.
  actor.OriginalRegenerationIntervalSeconds = active ? actor.MaximumHealth : 0;
  actor.OriginalRegenerationCountdownSeconds = active ? 1 : 0;
  actor.OriginalRegenerationSecondAccumulator = 0;
  actor.OriginalRegenerationReviveTicksRemaining = 0;
}

void Reset(VuldoActorRuntimeStateV01& actor) {
  actor.OriginalRegenerationInitialized = false;
  actor.OriginalRegenerationActive = false;
  actor.OriginalRegenerationIntervalSeconds = 0;
  actor.OriginalRegenerationCountdownSeconds = 0;
  actor.OriginalRegenerationSecondAccumulator = 0;
  actor.OriginalRegenerationReviveTicksRemaining = 0;
  Initialize(actor);
}

void OnDeath(VuldoActorRuntimeStateV01& actor) {
  Initialize(actor);
  const auto type = actor.OriginalDynamicActorType;
  if (RevivesAfterKnockdown(type)) {
    ++actor.OriginalRegenerationDefeatSequence;
    if (actor.MaximumHealth <= 0) Stop(actor);
  } else if (type == LichType || actor.MaximumHealth <= 0) {
    Stop(actor);
  }
}

// Initialize must run before the maximum drops, so the interval comes from the undamaged value. A
// troll at 10 of 40 health taking 15 dies with a maximum of 25 and can still revive; taking 40
// leaves a maximum of 0, and OnDeath ends its healing.
void ApplyMagicalPain(VuldoActorRuntimeStateV01& actor, std::int32_t damage) {
  if (damage < 1 || !actor.Alive()) return;
  Initialize(actor);
  if (actor.OriginalRegenerationActive) actor.MaximumHealth = std::max(0, actor.MaximumHealth - damage);
  actor.Health = std::max(0, actor.Health - damage);
  actor.StateSeconds = 0;
  if (actor.Health > 0) {
    actor.State = VuldoAiState::Pain;
  } else {
    actor.State = VuldoAiState::Dead;
    OnDeath(actor);
  }
}

VuldoOriginalMonsterRegenerationAdvanceV01 Advance(VuldoActorRuntimeStateV01& actor, double seconds) {
  RequireInRange(seconds >= 0 && std::isfinite(seconds), "seconds");
  Initialize(actor);
  VuldoOriginalMonsterRegenerationAdvanceV01 result;
  if (!actor.OriginalRegenerationActive) return result;
  actor.OriginalRegenerationSecondAccumulator += seconds;
  bool revival_started = false;
  // One long call can deliver several pulses, and the fraction is carried over: 2.5 seconds count
  // as two and leave 0.5.
  while (actor.OriginalRegenerationSecondAccumulator >= 1) {
    actor.OriginalRegenerationSecondAccumulator -= 1;
    if (--actor.OriginalRegenerationCountdownSeconds > 0) continue;
    actor.OriginalRegenerationCountdownSeconds = std::max(1, actor.OriginalRegenerationIntervalSeconds);
    const std::int32_t old = actor.Health;
    actor.Health = std::min(actor.MaximumHealth, old + HealthPerPulse(actor.OriginalDynamicActorType));
    // Only the step from no health to some starts a revival, so later pulses do not restart its
    // count.
    if (old <= 0 && actor.Health >= 1 && RevivesAfterKnockdown(actor.OriginalDynamicActorType) &&
        (actor.State == VuldoAiState::Dead || actor.State == VuldoAiState::CorpseOrRemnant)) {
      actor.OriginalRegenerationReviveTicksRemaining = ReviveAnimationTicks;
      revival_started = true;
    }
    result.HealPulse = true;
    result.HealthRestored += actor.Health - old;
  }
  // The call with the reviving pulse does not use up a tick. The ticks count calls, not seconds,
  // so even a call with 0 seconds uses one.
  if (revival_started) return result;
  if (actor.OriginalRegenerationReviveTicksRemaining > 0 &&
      --actor.OriginalRegenerationReviveTicksRemaining == 0 && actor.Health >= 1) {
    actor.State = VuldoAiState::DormantOrIdle;
    actor.AttackFrame = 0;
    actor.TargetAcquired = false;
    actor.ImpactCommitted = false;
    actor.StateSeconds = 0;
    result.Revived = true;
  }
  return result;
}

}  // namespace VuldoOriginalMonsterRegenerationRuntimeV01

namespace VuldoOriginalThrumvaldSecondaryRuntimeV01 {

std::uint8_t ThresholdFromEncodedWillpower(std::uint8_t encoded_willpower) {
  const std::int32_t percent =
      VuldoGlobalRpgMathV01::EncodedToPercentSigned(128 - std::int32_t{encoded_willpower});
  // Masking turns a negative percent into a large byte: -1 becomes 255, above every roll.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(percent) & 0xFFu);
}

bool SuppressesActions(const VuldoActorRuntimeStateV01& target, std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  // The deadline itself is free: a target struck at minute 100 is held through 109 and acts at
  // 110.
  return world_minutes < target.ThrumvaldSuppressedUntilWorldMinute;
}

VuldoOriginalThrumvaldSecondaryResultV01 Resolve(VuldoActorRuntimeStateV01& target,
                                                 std::uint8_t encoded_player_willpower,
                                                 std::int64_t world_minutes, std::int32_t percent_roll) {
  // The upper bound keeps the deadline sum below from overflowing.
  RequireInRange(
      world_minutes >= 0 && world_minutes <= std::numeric_limits<std::int64_t>::max() - DurationMinutes,
      "worldMinutes");
  RequireInRange(percent_roll >= 0 && percent_roll <= 99, "percentRoll");
  VuldoOriginalThrumvaldSecondaryResultV01 result;
  result.Threshold = ThresholdFromEncodedWillpower(encoded_player_willpower);
  result.PercentRoll = percent_roll;
  if (percent_roll < result.Threshold) {
    result.ProcSucceeded = true;
    // A second success during suppression still reports the proc but does not extend the deadline.
    if (!SuppressesActions(target, world_minutes)) {
      target.ThrumvaldSuppressedUntilWorldMinute = world_minutes + DurationMinutes;
      result.StatusApplied = true;
    }
  }
  result.SuppressedUntilWorldMinute = target.ThrumvaldSuppressedUntilWorldMinute;
  return result;
}

}  // namespace VuldoOriginalThrumvaldSecondaryRuntimeV01

}  // namespace vuldo
