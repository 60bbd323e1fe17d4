// Rest recovery: drained attributes come back towards their ceilings, and health, fatigue and magicka refill
// by amounts that follow the period rested, the maxima, Endurance and class.
//
// One call is one recovery step of `ticks` rest periods (the rest camp passes 1 for each hour, the simple
// rest the whole duration); the caller advances the clock and the timed effects alongside. Nothing is drawn.
// An attribute above its ceiling is brought down to it. Class codes: 15 the Barbarian, 35 the Zuvivire (who
// recovers no magicka by resting), 36 the Healer.
#pragma once

#include <cstdint>

#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoRecoveryRuntimeV01 {

void Advance(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state, std::uint16_t ticks,
             std::int8_t environment_recovery_modifier);

// True while health, fatigue or, for a class that recovers magicka, magicka is below its maximum.
bool NeedsRestUntilHealed(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state);
bool IsRestComplete(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state);

}  // namespace vuldo::VuldoRecoveryRuntimeV01
