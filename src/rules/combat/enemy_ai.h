// One simulation step of a hostile actor against the player: activation, disengagement, creature spells,
// attack start, pursuit with sidesteps and door requests, and the attack animation with its single impact
// roll; with the pain, death and corpse transitions that other rules apply between steps.
//
// Deterministic: the same actor state, profile, player position, step, collision answers and generator
// state give the same result, changes and draws. The caller steps at 1/14 s in single precision
// (`StepSeconds`), advances regeneration just before each step and saves the generator into the actor
// afterwards.
#pragma once

#include <cstdint>
#include <optional>

#include "rules/combat/actor_state.h"
#include "rules/combat/ai_geometry.h"
#include "rules/combat/physical_hit.h"

namespace vuldo::VuldoDeterministicEnemyAiV01 {

// 1/14 in single precision, widened. The exact double would make every attack one step longer.
inline constexpr double StepSeconds = static_cast<double>(1.0f / 14.0f);
// Closer than this the actor's blow lands.
inline constexpr std::int32_t AttackRange = 171;
// Closer than this the actor stands and attacks; between this and the attack range it walks in first, so
// that it strikes from where it looks close enough to, not from more than a cell off (a cell is 128).
// One that cannot come nearer attacks from anywhere in range.
inline constexpr std::int32_t StrikingDistance = 96;
// Farther than this it gives up.
inline constexpr std::int32_t DisengageDistance = 799;
inline constexpr std::int32_t IdleActivationBoundary = 200;
inline constexpr std::int32_t ActiveActivationBoundary = 800;
// An attack is over after five frames.
inline constexpr double AttackSeconds = 5.0 / 14.0;

// A negative step is an argument-out-of-range error ("deltaSeconds"). `player_target_suppressed`: magic
// hides the player from this creature; `actor_spell_suppressed`: the actor is silenced.
VuldoAiTickResult Tick(VuldoActorRuntimeStateV01& actor, const VuldoActorProfileV01& profile,
                       VuldoPoint2 player, double delta_seconds, IVuldoRuntimeCollision& collision,
                       VuldoRuntimeRng& rng,
                       const std::optional<VuldoEnemyAttackDefenseV01>& player_defense = std::nullopt,
                       bool player_target_suppressed = false, bool actor_spell_suppressed = false);

// Damage below 1 and a dead actor are ignored; health 0 kills.
void ApplyPain(VuldoActorRuntimeStateV01& actor, std::int32_t damage);
// The player's damage word: health becomes max(0, the signed 16-bit value of health - word), so a word above
// the health's 16-bit range can heal.
void ApplyOriginalPhysicalPain(VuldoActorRuntimeStateV01& actor, std::uint16_t damage_word);
// A dead actor whose death animation has finished becomes a corpse; any other is an invalid-operation error.
void CommitCorpse(VuldoActorRuntimeStateV01& actor);

}  // namespace vuldo::VuldoDeterministicEnemyAiV01
