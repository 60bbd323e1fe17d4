/*
 * Integer arithmetic behind encoded attributes, levels, costs and fatigue. The unsigned
 * conversions first reduce their input to 16 bits, while the signed ones check a range and share
 * one rounding division. The threshold lookup and its inverse step through the same recurrence, so
 * they agree on truncation and wrapping.
 */
#include "rules/rpg/rule_math.h"

#include <cmath>
#include <cstdlib>

#include "base/error.h"

namespace vuldo::VuldoGlobalRpgMathV01 {
namespace {

void RequireFits(bool ok) { Require(ok, ErrorKind::Overflow, "ARITHMETIC_OVERFLOW"); }

// Values below 65536 are taken modulo 65536, as the classic 16-bit registers held them.
std::int32_t Low16(std::int32_t value) {
  RequireFits(value < 65536);
  return static_cast<std::uint16_t>(value);
}

// The product wraps at 32 bits before the shift, and the shift drops the fraction at each step, so
// thresholds must be iterated: seed 100 gives 187, then 350.
std::uint32_t NextThreshold(std::uint32_t threshold, std::int32_t level) {
  const std::uint32_t factor = level <= 8 ? 30 : 24;
  return (threshold * factor) >> 4;
}

}  // namespace

std::int32_t EncodedToPercentUnsigned(std::int32_t value) {
  const std::int32_t x = Low16(value) * 100;
  // Bit 7 of x is the half: 255 gives 25500, which is 99 remainder 156, so 100.
  return (x >> 8) + ((x >> 7) & 1);
}

std::int32_t PercentToEncodedUnsigned(std::int32_t value) {
  const std::int32_t x = Low16(value) * 256;
  const std::int32_t q = x / 100;
  const std::int32_t r = x - 100 * q;
  return r > 49 ? q + 1 : q;
}

std::int32_t RoundSignedDivision(std::int32_t numerator, std::int32_t denominator) {
  const std::int32_t q = numerator / denominator;
  const std::int64_t r = std::int64_t{numerator} - std::int64_t{q} * denominator;
  if (2 * std::llabs(r) < denominator) return q;
  // The sign comes from the numerator because q may be 0: -50 / 100 gives -1.
  return numerator < 0 ? q - 1 : q + 1;
}

std::int32_t EncodedToPercentSigned(std::int32_t value) {
  // The bounds keep the product below within 32 bits.
  RequireFits(value >= -21474836 && value <= 21474836);
  return RoundSignedDivision(value * 100, 256);
}

std::int32_t PercentToEncodedSigned(std::int32_t value) {
  RequireFits(value >= -8388608 && value <= 8388607);
  return RoundSignedDivision(value * 256, 100);
}

std::int32_t EnduranceHealModifier(std::uint8_t encoded_endurance) {
  // Truncation makes 92..140 all give 0.
  return (std::int32_t{encoded_endurance} - 116) / 25;
}

std::uint32_t ExperienceThreshold(std::uint16_t seed, std::int32_t candidate_level) {
  RequireInRange(candidate_level >= 0, "candidateLevel");
  std::uint32_t threshold = seed;
  for (std::int32_t level = 1; level <= candidate_level; ++level) threshold = NextThreshold(threshold, level);
  return threshold;
}

std::uint8_t LevelForExperience(std::uint16_t seed, std::uint32_t experience) {
  std::uint32_t threshold = seed;
  if (threshold > experience) return 0;
  std::int32_t level = 1;
  threshold = NextThreshold(threshold, level);
  // Seed 100 with experience 187 returns 2. A zero seed keeps every threshold at 0, so only the
  // cap ends the loop.
  while (level < 255 && threshold <= experience) {
    ++level;
    threshold = NextThreshold(threshold, level);
  }
  return static_cast<std::uint8_t>(level);
}

std::int32_t CastingCost(std::uint16_t stored_point_cost, std::uint8_t stored_level) {
  return stored_point_cost / (std::int32_t{stored_level} + 1);
}

std::int32_t FatigueStored(std::uint8_t strength, std::uint8_t endurance) {
  return (std::int32_t{strength} + endurance) * 64;
}

std::int32_t FatigueDisplay(std::uint8_t strength, std::uint8_t endurance) {
  // Rounds the sum once: 1 and 1 show 1, though each alone would round to 0.
  return static_cast<std::int32_t>(std::round((std::int32_t{strength} + endurance) * 100.0 / 256.0));
}

}  // namespace vuldo::VuldoGlobalRpgMathV01
