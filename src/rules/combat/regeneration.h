// Creatures that heal themselves (troll, vampire, lich), the death hook every pain rule calls, magical pain
// that burns a regenerator's maximum health away, and the hammer artifact's secondary effect that stops a
// struck enemy for ten world minutes.
#pragma once

#include <cstdint>

#include "rules/combat/actor_state.h"

namespace vuldo {

struct VuldoOriginalMonsterRegenerationAdvanceV01 {
  bool HealPulse = false;
  std::int32_t HealthRestored = 0;
  // The creature stood up on this call.
  bool Revived = false;

  bool operator==(const VuldoOriginalMonsterRegenerationAdvanceV01&) const = default;
};

namespace VuldoOriginalMonsterRegenerationRuntimeV01 {

inline constexpr std::uint8_t TrollType = 13;
inline constexpr std::uint8_t VampireType = 21;
inline constexpr std::uint8_t LichType = 22;
// Calls between the pulse that revives a creature and its standing up.
inline constexpr std::int32_t ReviveAnimationTicks = 3;

constexpr bool IsRegenerator(std::uint8_t type) {
  return type == TrollType || type == VampireType || type == LichType;
}
constexpr bool RevivesAfterKnockdown(std::uint8_t type) { return type == TrollType || type == VampireType; }
constexpr std::int32_t HealthPerPulse(std::uint8_t type) {
  return type == LichType ? 2 : RevivesAfterKnockdown(type) ? 1 : 0;
}

// Once per actor: a regenerator with health to lose pulses every `MaximumHealth` seconds, the first after
// one second.
void Initialize(VuldoActorRuntimeStateV01& actor);
void Reset(VuldoActorRuntimeStateV01& actor);
// Called by every rule that sets `Dead`: a lich stops healing, and a troll or vampire without maximum health
// stays dead.
void OnDeath(VuldoActorRuntimeStateV01& actor);
// Spell damage; it also lowers an active regenerator's maximum health.
void ApplyMagicalPain(VuldoActorRuntimeStateV01& actor, std::int32_t damage);
// Heals by whole seconds; a dead troll or vampire that regains health stands up three calls later. Negative
// or non-finite seconds are an argument-out-of-range error ("seconds").
VuldoOriginalMonsterRegenerationAdvanceV01 Advance(VuldoActorRuntimeStateV01& actor, double seconds);

}  // namespace VuldoOriginalMonsterRegenerationRuntimeV01

struct VuldoOriginalThrumvaldSecondaryResultV01 {
  bool ProcSucceeded = false;
  bool StatusApplied = false;
  std::int32_t Threshold = 0;
  std::int32_t PercentRoll = 0;
  std::int64_t SuppressedUntilWorldMinute = 0;

  bool operator==(const VuldoOriginalThrumvaldSecondaryResultV01&) const = default;
};

namespace VuldoOriginalThrumvaldSecondaryRuntimeV01 {

inline constexpr std::int64_t DurationMinutes = 10;
// Condition the hammer loses on that path; the equipment rules apply it.
inline constexpr std::int32_t FixedConditionLoss = 800;

// False only for a non-creature of full class code 17.
constexpr bool IsTargetEligible(std::uint8_t original_full_class_code, bool original_creature) {
  return original_creature || original_full_class_code != 17;
}
// The percent of (128 - willpower) as a byte: 50 down to 0 for willpower 0..129, then wrapping to 255..206,
// so a player of great willpower always triggers the effect.
std::uint8_t ThresholdFromEncodedWillpower(std::uint8_t encoded_willpower);
// A roll below the threshold suppresses the target for ten minutes, unless it is suppressed already.
// `world_minutes` must lie in 0..2^63 - 11 and `percent_roll` in 0..99.
VuldoOriginalThrumvaldSecondaryResultV01 Resolve(VuldoActorRuntimeStateV01& target,
                                                 std::uint8_t encoded_player_willpower,
                                                 std::int64_t world_minutes, std::int32_t percent_roll);
bool SuppressesActions(const VuldoActorRuntimeStateV01& target, std::int64_t world_minutes);

}  // namespace VuldoOriginalThrumvaldSecondaryRuntimeV01

}  // namespace vuldo
