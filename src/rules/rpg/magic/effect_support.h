// Routines that the spell effects share, and that combat, drinking and items call directly: the magical
// shield, the elemental adjustment of damage, the attribute keys and the refresh of derived statistics after
// an attribute changed.
#pragma once

#include <cstdint>
#include <string>

#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoMagicRuntimeV01 {

// The resistance subtype that protects against poison.
inline constexpr std::uint8_t PoisonResistanceSubtype = 4;

// The attribute key of id 0..7; an argument-out-of-range error ("attributeId") from 8 on.
std::string AttributeStableId(std::int32_t attribute_id);

// The shield absorbs up to its points of |damage|; returns what is left, with the damage's sign.
std::int32_t ConsumeMagicalShield(VuldoGlobalRpgStateV01& state, std::int32_t damage);

// The health change of `magnitude` damage of `element` after Willpower, the full-damage chance
// (`percent_roll` 0..99 against the element's byte), resistance effects, race and creature type: positive
// damages, negative heals. In 16-bit arithmetic, as the classic game.
std::int32_t AdjustElementalDamage(const VuldoGlobalRpgStateV01& target, std::int32_t element,
                                   std::int32_t magnitude, std::int32_t percent_roll);

// The resistance subtype of a spell element, if it has one.
std::optional<std::uint8_t> ResistanceSubtypeOf(std::int32_t element);
// An elemental resistance effect of `subtype` is on the state (time left or not).
bool HasResistance(const VuldoGlobalRpgStateV01& state, std::uint8_t subtype);

// Derived statistics from the current attributes (missing ones count 0), keeping maximum health; magicka and
// fatigue come down to their new maxima.
void RefreshDerivedFromEffectiveAttributes(VuldoGlobalRpgStateV01& state);

}  // namespace vuldo::VuldoMagicRuntimeV01
