// Timed effects through game time, and the effects that recur: regeneration, continuous damage, attribute
// drain and boost, and the pulses of poison, disease and curse.
//
// Effects count game minutes. An advance takes as few steps as the pulses allow: a day of travel over plain
// timed effects is one step, and only a pulse or an attribute modifier's change forces a step at its minute.
// An effect whose time runs out in a step does not pulse in it; a character that dies in a step loses every
// effect; every advance of at least a minute ends the invisibility exposure and also advances drunkenness.
//
// An attribute modifier (drain 9, boost 11) changes its attribute once after its first minute, lasts its
// duration, then moves the attribute back to the value it found, a step a minute, and is finished when it is
// back or nothing changes. The periodic condition modifiers are thirteen values: slots 0..7 attribute
// percents, 8 health, 10 magicka, 12 fatigue in shown units.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/ids/guid.h"
#include "base/random/rpg_rng.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoMagicRuntimeV01 {

void AdvanceEffects(VuldoGlobalRpgStateV01& state, std::int32_t ticks);
// The minutes advanced: up to and including the step of death when the character dies, else `ticks`.
std::int32_t AdvanceEffectsUntilDeath(VuldoGlobalRpgStateV01& state, std::int32_t ticks);

// The creators return 1 when they added an effect (its id recorded in `instances`), else 0.
std::int32_t AddAttributeModifier(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                                  std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                                  std::vector<Guid>& instances, IdSource& ids);
std::int32_t AddRegeneration(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                             std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                             std::vector<Guid>& instances, IdSource& ids);
// Health damage meets the shield and the elements once, when the spell lands (one percent draw).
std::int32_t AddContinuousDamage(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                                 std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                                 std::int32_t magnitude, VuldoRpgRngV01& rng, std::vector<Guid>& instances,
                                 IdSource& ids);

void AdvanceAttributeModifier(VuldoGlobalRpgStateV01& state, VuldoActiveSpellEffectV01& effect,
                              std::int32_t ticks);
// Adds `delta` encoded units to an attribute, clamped to a byte, or with a recovery baseline only towards it.
// True when the attribute changed (the derived statistics are then refreshed).
bool ApplyAttributeDelta(VuldoGlobalRpgStateV01& state, std::int32_t attribute_id, std::int32_t delta,
                         std::optional<std::int32_t> baseline);
void ApplyRecurringPulse(VuldoGlobalRpgStateV01& state, const VuldoActiveSpellEffectV01& effect);
void ApplyDiseaseDeterioration(VuldoGlobalRpgStateV01& state, const std::vector<std::int32_t>& modifiers);
// Lowers Intelligence, Willpower, Personality and Luck by `points` percent.
void ApplyCurseDeterioration(VuldoGlobalRpgStateV01& state, std::int32_t points);

bool IsAttributeModifier(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringRegeneration(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringContinuousDamage(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringPoison(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringCurse(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringDisease(const VuldoActiveSpellEffectV01& effect);
bool IsRecurringEffect(const VuldoActiveSpellEffectV01& effect);
bool EffectFinished(const VuldoActiveSpellEffectV01& effect);

}  // namespace vuldo::VuldoMagicRuntimeV01
