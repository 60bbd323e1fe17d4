// The small arithmetic that the classic rules share: encoded attributes and percent, experience thresholds
// and levels, casting costs and fatigue maxima.
//
// Every conversion of an attribute between its stored and its shown form goes through here, so that all
// callers round alike. An encoded value is the classic byte 0..255 (128 is 50 %, 255 is 100 %). Out-of-range
// arguments are overflow errors, and a negative candidate level an argument-out-of-range error; nothing else
// fails. Pure functions, safe from any thread.
#pragma once

#include <cstdint>

namespace vuldo::VuldoGlobalRpgMathV01 {

// x / 256 of x = value x 100, halves up: 128 gives 50, 255 gives 100. Values from 65536 up overflow.
std::int32_t EncodedToPercentUnsigned(std::int32_t value);
// value x 256 / 100, rounded: 100 % gives 256, which callers that store a byte clamp to 255.
std::int32_t PercentToEncodedUnsigned(std::int32_t value);
// The signed forms for modifiers, rounding halves away from zero.
std::int32_t EncodedToPercentSigned(std::int32_t value);
std::int32_t PercentToEncodedSigned(std::int32_t value);
// numerator / denominator for a positive denominator, halves away from zero.
std::int32_t RoundSignedDivision(std::int32_t numerator, std::int32_t denominator);

// The endurance bonus to health and rest: (Endurance - 116) / 25 toward zero, -4..5.
std::int32_t EnduranceHealModifier(std::uint8_t encoded_endurance);

// The experience for `candidate_level` (stored): the seed, then each step x 30 / 16 up to level 8 and x 24 /
// 16 after, in wrapping 32-bit arithmetic. The thresholds wrap from about level 26 and then stop rising.
std::uint32_t ExperienceThreshold(std::uint16_t seed, std::int32_t candidate_level);
// The number of consecutive thresholds from level 0 that `experience` reaches, at most 255.
std::uint8_t LevelForExperience(std::uint16_t seed, std::uint32_t experience);

// A spell's stored point cost divided by the caster's displayed level.
std::int32_t CastingCost(std::uint16_t stored_point_cost, std::uint8_t stored_level);

// The fatigue maximum in stored units, 64 an encoded point of Strength and Endurance.
std::int32_t FatigueStored(std::uint8_t strength, std::uint8_t endurance);
// The fatigue maximum shown: (Strength + Endurance) x 100 / 256, halves away from zero.
std::int32_t FatigueDisplay(std::uint8_t strength, std::uint8_t endurance);

}  // namespace vuldo::VuldoGlobalRpgMathV01
