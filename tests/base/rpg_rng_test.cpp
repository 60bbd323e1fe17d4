/*
 * Pins the number sequence of VuldoRpgRngV01 and the ways a draw becomes a result. Each test
 * starts from a known seed, mostly 1, whose first draws are 109, 9810, 6816, 15746 and 304, and
 * the expected results follow from those by arithmetic. ConsumptionCount is checked beside the
 * results, since a call that took one draw more or less would shift all that follow. The last
 * tests go from the time of day through a tick count to the starting seed.
 */
#include "base/random/rpg_rng.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "base/error.h"
#include "base/time/clock.h"
#include "base/time/ticks.h"

namespace vuldo {
namespace {

TEST(RpgRng, SeedOneGivesTheClassicDraws) {
  VuldoRpgRngV01 rng{1};
  for (const std::uint16_t expected : {109, 9810, 6816, 15746, 304}) EXPECT_EQ(rng.NextUInt16(), expected);
  // The fifth draw is the high half of this state: 0x0130 is 304.
  EXPECT_EQ(rng.State, 0x0130ACFDu);
  EXPECT_EQ(rng.ConsumptionCount, 5u);
}

TEST(RpgRng, ZeroIsAFixedPointAndTwoDrawsAreOneMultiplicationBySquare) {
  VuldoRpgRngV01 zero{0};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zero.NextUInt16(), 0);

  static_assert(VuldoRpgRngV01::MultiplierSquared == 642910185u);
  VuldoRpgRngV01 rng{0xDEADBEEF};
  rng.NextUInt16();
  rng.NextUInt16();
  // Unsigned 32-bit multiplication wraps modulo 2^32, just as the state does, so one product
  // stands for both steps.
  EXPECT_EQ(rng.State, 0xDEADBEEFu * 642910185u);
}

TEST(RpgRng, ScalingAndModuloMappingsDifferForTheSameDraws) {
  VuldoRpgRngV01 scaled{1};
  VuldoRpgRngV01 modulo{1};
  // Scaling takes floor(draw * 100 / 65536): 9810 gives 14 and 6816 gives 10. The modulo form
  // takes the last two decimal digits instead, so 109 gives 9. Swapping one for the other changes
  // results without changing the draws taken.
  for (const int expected : {0, 14, 10}) EXPECT_EQ(scaled.NextBelow(100), expected);
  for (const int expected : {9, 10, 16}) EXPECT_EQ(modulo.NextOriginalRangeExclusive(0, 100), expected);
}

TEST(RpgRng, ScalingMappingWrapsAboveSixteenBitsAndStaysBelowTheMaximum) {
  // 109 * (2^31 - 1) modulo 2^32 is 2^31 - 109, whose high 16 bits are 32767.
  VuldoRpgRngV01 rng{1};
  EXPECT_EQ(rng.NextBelow(INT32_MAX), 32767);
}

TEST(RpgRng, InclusiveRangeAddsTheMinimum) {
  VuldoRpgRngV01 rng{1};
  // A range of one value still takes a draw, which keeps the count independent of the bounds.
  EXPECT_EQ(rng.NextInclusive(5, 5), 5);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  // Second draw 9810: floor(9810 * 11 / 65536) = 1.
  EXPECT_EQ(rng.NextInclusive(-5, 5), -4);
}

TEST(RpgRng, CappedRollUsesOneDieUpToEightAndRerollableDiceAbove) {
  // Up to 8 the result is the draw modulo the maximum: 109 mod 5 is 4 and 109 mod 8 is 5. Above
  // that several dice are summed, each a draw modulo its faces plus one. Maximum 9 takes two dice
  // of 5, so 109 mod 6 + 9810 mod 6 = 1 + 0. Maximum 30 takes five dice of 6: 4 + 3 + 5 + 3 + 3 =
  // 18.
  const struct {
    std::int32_t Maximum;
    std::int32_t Result;
    std::uint64_t Draws;
  } cases[] = {{5, 4, 1}, {8, 5, 1}, {9, 1, 2}, {12, 7, 2}, {25, 7, 5}, {30, 18, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Maximum);
    VuldoRpgRngV01 rng{1};
    EXPECT_EQ(rng.RollOriginalCapped(c.Maximum), c.Result);
    EXPECT_EQ(rng.ConsumptionCount, c.Draws);
  }
}

TEST(RpgRng, CappedRollRerollsATotalAboveTheMaximum) {
  // Maximum 11 takes two dice of 6, each showing 0..6: a total of 12 (one roll in 49) must be rolled again,
  // two draws at a time.
  VuldoRpgRngV01 rng{12345};
  bool rerolled = false;
  // At one reroll in 49, 2,000 rolls should meet about 40, and the fixed seed makes each run the
  // same.
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t before = rng.ConsumptionCount;
    const std::int32_t result = rng.RollOriginalCapped(11);
    ASSERT_GE(result, 0);
    ASSERT_LE(result, 11);
    const std::uint64_t taken = rng.ConsumptionCount - before;
    ASSERT_EQ(taken % 2, 0u);
    rerolled = rerolled || taken > 2;
  }
  EXPECT_TRUE(rerolled);
}

TEST(RpgRng, FailedCallsTakeNoDraw) {
  // The inclusive form works out maximum - minimum + 1 first. For (6, 5) that is 0, refused as an
  // exclusive maximum, which is why the error names that parameter. For (-1, INT32_MAX) it is 2^31
  // + 1, too large for 32 bits, so the kind is Overflow; the far reversed pair overflows in the
  // same way before its order can matter.
  const struct {
    const char* Name;
    std::function<void(VuldoRpgRngV01&)> Call;
    ErrorKind Kind;
    const char* Parameter;
  } cases[] = {
      {"below zero", [](auto& r) { r.NextBelow(0); }, ErrorKind::ArgumentOutOfRange, "exclusiveMaximum"},
      {"inclusive reversed", [](auto& r) { r.NextInclusive(6, 5); }, ErrorKind::ArgumentOutOfRange,
       "exclusiveMaximum"},
      {"inclusive whole range", [](auto& r) { r.NextInclusive(INT32_MIN, INT32_MAX); }, ErrorKind::Overflow,
       ""},
      {"inclusive far reversed", [](auto& r) { r.NextInclusive(INT32_MAX, INT32_MIN); }, ErrorKind::Overflow,
       ""},
      {"inclusive one past", [](auto& r) { r.NextInclusive(-1, INT32_MAX); }, ErrorKind::Overflow, ""},
      {"modulo empty", [](auto& r) { r.NextOriginalRangeExclusive(3, 3); }, ErrorKind::ArgumentOutOfRange,
       "maximumExclusive"},
      {"capped zero", [](auto& r) { r.RollOriginalCapped(0); }, ErrorKind::ArgumentOutOfRange,
       "sourceMaximum"},
      {"capped search overflow", [](auto& r) { r.RollOriginalCapped(INT32_MAX); }, ErrorKind::Overflow, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoRpgRngV01 rng{1};
    try {
      c.Call(rng);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), c.Kind);
      EXPECT_EQ(error.Parameter(), c.Parameter);
    }
    // Compares the whole generator with a new one, so a refused call must fail before it changes
    // the state or the count.
    EXPECT_EQ(rng, VuldoRpgRngV01{1});
  }
}

TEST(RpgRng, BiosTickFollowsTheTimeOfDay) {
  EXPECT_EQ(VuldoRpgRngV01::EquivalentBiosTick(0), 0u);
  // The tick runs at about 18.2 a second and is rounded down: 18.2 gives 18, and ten seconds give
  // 182. A day holds 1,573,040 ticks, so its last instant falls in tick 1,573,039.
  EXPECT_EQ(VuldoRpgRngV01::EquivalentBiosTick(1 * TicksPerSecond), 18u);
  EXPECT_EQ(VuldoRpgRngV01::EquivalentBiosTick(10 * TicksPerSecond), 182u);
  EXPECT_EQ(VuldoRpgRngV01::EquivalentBiosTick(TicksPerDay - 1), 1573039u);
  // The valid times are half open: 0 is accepted, while -1 and a full day are refused.
  for (const std::int64_t outside : {std::int64_t{-1}, TicksPerDay}) {
    SCOPED_TRACE(outside);
    try {
      VuldoRpgRngV01::EquivalentBiosTick(outside);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::ArgumentOutOfRange);
      EXPECT_EQ(error.Parameter(), "localTime");
    }
  }
  // The seed is the tick plus one, so midnight gives 1 and not 0, a state from which each draw
  // would be 0.
  EXPECT_EQ(VuldoRpgRngV01::DeriveStartupSeed(182), 183u);
  EXPECT_EQ(VuldoRpgRngV01::DeriveStartupSeed(0), 1u);
}

TEST(RpgRng, ProductionStreamIsSeededFromTheLocalTimeOfDay) {
  // 2024-05-01T23:00:10 UTC at +01:00 is ten seconds past local midnight.
  const std::int64_t utc = FromCivil({.Year = 2024, .Month = 5, .Day = 1, .Hour = 23, .Second = 10});
  // The 60 is the offset from UTC in minutes. Ten seconds past local midnight is tick 182, hence
  // the seed 183 below; seeding itself takes no draw.
  const FixedWallClock clock{utc, 60};
  const VuldoRpgRngV01 rng = VuldoRpgRngV01::CreateProductionStream(clock);
  EXPECT_EQ(rng.State, 183u);
  EXPECT_EQ(rng.ConsumptionCount, 0u);
}

}  // namespace
}  // namespace vuldo
