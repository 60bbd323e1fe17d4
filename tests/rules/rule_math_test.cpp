/*
 * Pins the integer arithmetic of the character rules with tables of inputs and exact results,
 * chosen around rounding steps, range ends and overflow. Encoded values take 256 as the whole, and
 * the percent conversions are checked in both directions. The later cases cover the endurance
 * bonus, experience levels, spell costs and fatigue.
 */
#include "rules/rpg/rule_math.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/error.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace math = VuldoGlobalRpgMathV01;

TEST(RuleMath, ConvertsEncodedAttributesAndPercents) {
  // Rounded to the nearest whole: 127 x 100 / 256 = 49.6 gives 50, and 1 x 100 / 256 = 0.39 gives
  // 0.
  const struct {
    int Encoded, Percent;
  } to_percent[] = {{0, 0}, {1, 0}, {2, 1}, {64, 25}, {127, 50}, {128, 50}, {192, 75}, {254, 99}, {255, 100}};
  for (auto [encoded, percent] : to_percent)
    EXPECT_EQ(math::EncodedToPercentUnsigned(encoded), percent) << encoded;
  const struct {
    int Percent, Encoded;
  } to_encoded[] = {{0, 0}, {1, 3}, {25, 64}, {50, 128}, {99, 253}, {100, 256}};
  for (auto [percent, encoded] : to_encoded)
    EXPECT_EQ(math::PercentToEncodedUnsigned(percent), encoded) << percent;
  for (int percent = 0; percent <= 100; ++percent) {
    // 100 percent encodes as 256, one more than a byte holds. Capped to 255 it still reads back as
    // 100.
    const int encoded = std::min(255, math::PercentToEncodedUnsigned(percent));
    EXPECT_EQ(math::EncodedToPercentUnsigned(encoded), percent);
  }
  // The other way loses detail: 129 reads as 50 percent, which encodes as 128.
  EXPECT_EQ(math::PercentToEncodedUnsigned(math::EncodedToPercentUnsigned(129)), 128);
  EXPECT_VULDO_ERROR(math::EncodedToPercentUnsigned(65536), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
}

TEST(RuleMath, ConvertsSignedModifiersRoundingAwayFromZero) {
  const struct { int Encoded, Percent; } to_percent[] = {{-128, -50}, {-1, 0}, {2, 1}, {255, 100}};
  for (auto [encoded, percent] : to_percent)
    EXPECT_EQ(math::EncodedToPercentSigned(encoded), percent) << encoded;
  const struct { int Percent, Encoded; } to_encoded[] = {{-1, -3}, {1, 3}, {21, 54}, {-50, -128}};
  for (auto [percent, encoded] : to_encoded)
    EXPECT_EQ(math::PercentToEncodedSigned(percent), encoded) << percent;
  // A half goes away from zero, -1.5 to -2, while 1.25 goes to the nearer 1.
  EXPECT_EQ(math::RoundSignedDivision(-3, 2), -2);
  EXPECT_EQ(math::RoundSignedDivision(5, 4), 1);
  // 8388608 x 256 is 2^31, and -21474837 x 100 lies below -2^31: neither product fits in 32 signed
  // bits.
  EXPECT_VULDO_ERROR(math::PercentToEncodedSigned(8388608), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(math::EncodedToPercentSigned(-21474837), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
}

TEST(RuleMath, GivesTheEnduranceBonus) {
  const struct {
    int Endurance, Bonus;
  } cases[] = {{0, -4}, {90, -1}, {115, 0}, {140, 0}, {141, 1}, {255, 5}};
  for (auto [endurance, bonus] : cases)
    EXPECT_EQ(math::EnduranceHealModifier(static_cast<std::uint8_t>(endurance)), bonus) << endurance;
}

TEST(RuleMath, CountsTheThresholdsThatExperienceReaches) {
  // Each step is x 30 / 16, cut to a whole number before the next: 1875 x 30 / 16 = 3515.6 gives
  // 3515.
  const std::uint32_t thresholds[] = {1000, 1875, 3515, 6590, 12356, 23167, 43438};
  for (int level = 0; level < 7; ++level)
    EXPECT_EQ(math::ExperienceThreshold(1000, level), thresholds[level]);
  // From level 9 on each step is x 24 / 16: 43438 -> 81446 -> 152711 -> 229066.
  EXPECT_EQ(math::ExperienceThreshold(1000, 9), 229066u);
  // The level is the number of thresholds reached: 100000 is past the eighth, 81446, but short of
  // 152711.
  const struct {
    std::uint32_t Experience;
    int Level;
  } levels[] = {{999, 0}, {1000, 1}, {1875, 2}, {100000, 8}};
  for (auto [experience, level] : levels)
    EXPECT_EQ(math::LevelForExperience(1000, experience), level) << experience;
  // The thresholds wrap and stop rising, so the top of the range reaches every level.
  EXPECT_EQ(math::LevelForExperience(1000, 0xFFFFFFFFu), 255);
  EXPECT_VULDO_ERROR(math::ExperienceThreshold(1000, -1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(RuleMath, PricesSpellsAndFatigue) {
  EXPECT_EQ(math::CastingCost(130, 0), 130);
  EXPECT_EQ(math::CastingCost(130, 4), 26);
  EXPECT_EQ(math::CastingCost(130, 255), 0);
  EXPECT_EQ(math::FatigueStored(100, 28), 8192);
  EXPECT_EQ(math::FatigueDisplay(1, 1), 1);
  // The sum is converted at once: 32 x 100 / 256 = 12.5 shows 13, where converting each 16
  // separately would give 6 + 6 = 12.
  EXPECT_EQ(math::FatigueDisplay(16, 16), 13);
  EXPECT_EQ(math::FatigueDisplay(255, 255), 199);
}

}  // namespace
}  // namespace vuldo
