// Drunkenness as time passes: the window of recent drinks closes, and each drunk effect changes the
// attributes once its first minute is over and changes them back when it runs out.
//
// Buying drinks, inn menus and prices are the commerce rules'.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoIntoxicationRuntimeV01 {

inline constexpr std::array<std::string_view, 8> AttributeIds = {
    "Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"};
// Signed percent per unit of effect strength, in the order of `AttributeIds`.
inline constexpr std::array<std::int32_t, 8> AttributePercentCoefficients = {5, -5, 5, -5, -5, 5, -5, 5};

// Negative minutes are an argument-out-of-range error ("elapsedMinutes"); 0 changes nothing.
void Advance(VuldoGlobalRpgStateV01& state, std::int32_t elapsed_minutes);
void AdvanceCounters(VuldoIntoxicationStateV01& intoxication, std::int32_t elapsed_minutes);
// Adds `signed_strength` times each coefficient, in percent, to the attributes (clamped to a byte), then
// refreshes the derived statistics.
void ApplyAttributeCoefficients(VuldoGlobalRpgStateV01& state, std::int32_t signed_strength);

}  // namespace vuldo::VuldoIntoxicationRuntimeV01
