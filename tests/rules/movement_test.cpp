/*
 * Pins the arithmetic of player movement: speed and direction, fatigue, carried load, levitation,
 * collision with flats, climbing, water and speed tiers. The rules are free functions that keep
 * nothing between calls. What must last from frame to frame is handed in again by the caller, as
 * with the fatigue remainder, passed by reference, and the levitation state, returned by value.
 * Many results depend on integer truncation, so the expected numbers sit right at the edges where
 * rounding shows.
 */
#include "rules/movement/movement.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace move = VuldoPlayerMovementRuntimeV02;
namespace fatigue = VuldoRunFatigueRuntimeV02;
namespace load = VuldoSourceMovementAuthorityV03;

VuldoPlayerMovementIntentV02 Walking(std::int32_t tier = 8) {
  return {.Strafe = 0, .Forward = 1, .SelectedSpeedTier = tier};
}

TEST(Movement, SpeedFollowsTierRunningWaterRaceAndLoad) {
  // Speed 128, no load: rate (256 * 10 >> 8) + 20 = 30, base 2.
  const auto walk = move::Resolve(Walking(), 50, 128, 0);
  EXPECT_EQ(walk.SourceMovementRate, 30);
  EXPECT_FLOAT_EQ(walk.Speed, 2.0f);
  EXPECT_FALSE(walk.Running);
  // Speed is linear in the tier, so 4 of 8 gives half of the 2.0 above.
  EXPECT_FLOAT_EQ(move::Resolve(Walking(4), 50, 128, 0).Speed, 1.0f);

  auto run = Walking(4);
  run.Run = true;
  EXPECT_TRUE(move::Resolve(run, 50, 128, 0).Running);
  // The tier still scales a run: 3.5 * 4 / 8 = 1.75. The override set below lifts that scaling and
  // gives the full 3.5.
  EXPECT_FLOAT_EQ(move::Resolve(run, 50, 128, 0).Speed, 1.75f);
  EXPECT_FALSE(move::Resolve(run, 0, 128, 0).Running);  // no fatigue left
  EXPECT_TRUE(move::Resolve(run, 0, 128, 0).Exhausted);
  run.MaximumSpeedOverride = true;
  EXPECT_FLOAT_EQ(move::Resolve(run, 50, 128, 0).Speed, 3.5f);

  auto swim = run;
  // The copy inherits the run request and the override, and water cancels the running all the
  // same. Race 7 then swims twice as fast as the default race, 1.0 against 0.5.
  swim.Wet = true;
  EXPECT_FALSE(move::Resolve(swim, 50, 128, 0).Running);
  EXPECT_FLOAT_EQ(move::Resolve(swim, 50, 128, 0).Speed, 0.5f);
  swim.RaceId = 7;
  EXPECT_FLOAT_EQ(move::Resolve(swim, 50, 128, 0).Speed, 1.0f);

  // Load 128 halves the speed share: (128 * 10 >> 8) + 20 = 25. Speed 255 with load 255: (1 * 19 >> 8) + 20.
  EXPECT_EQ(move::Resolve(Walking(), 50, 128, 128).SourceMovementRate, 25);
  // At load 255 the share of 19 shrinks to 19 >> 8 = 0, leaving the fixed 20 as the floor.
  // Unloaded, on the next line, the factor is 256 and the whole 19 comes through, giving 39.
  EXPECT_EQ(move::Resolve(Walking(), 50, 255, 255).SourceMovementRate, 20);
  EXPECT_EQ(move::Resolve(Walking(), 50, 255, 0).SourceMovementRate, 39);

  auto standing = Walking();
  // A run request without any movement input does not count as running.
  standing.Forward = 0;
  standing.Run = true;
  EXPECT_FALSE(move::Resolve(standing, 50, 128, 0).Running);

  // These are the neighbours of the valid range 1 to 8. Resolve throws here, whereas the tier
  // stepping functions stop at the ends.
  for (std::int32_t tier : {0, 9}) {
    EXPECT_VULDO_ERROR(move::Resolve(Walking(tier), 50, 128, 0), ErrorKind::ArgumentOutOfRange,
                       "Movement speed tier is outside the original linear profile.");
  }
}

TEST(Movement, DiagonalInputIsScaledToLengthOne) {
  // Each axis is limited to 1 before the length is scaled, so (3, -1) becomes (1, -1) and then
  // 0.707 on both axes. Scaling alone would give about 0.95 and -0.32.
  const auto step = move::Resolve({.Strafe = 3, .Forward = -1, .SelectedSpeedTier = 8}, 50, 128, 0);
  EXPECT_FLOAT_EQ(step.LocalX, 1.0f / std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(step.LocalZ, -1.0f / std::sqrt(2.0f));
  // The length is about 0.56, already below 1, so it is left alone. Normalising it would turn a
  // gentle push into full speed.
  const auto slow = move::Resolve({.Strafe = 0.5f, .Forward = 0.25f, .SelectedSpeedTier = 8}, 50, 128, 0);
  EXPECT_FLOAT_EQ(slow.LocalX, 0.5f);
  EXPECT_FLOAT_EQ(slow.LocalZ, 0.25f);
}

TEST(Movement, TenSecondsOfRunningCostTheSameHoweverTheyAreCut) {
  for (std::int32_t extra : {0, 2}) {
    for (int frames : {1, 7, 60, 600, 1000}) {
      // Must live outside the frame loop. It carries time that has not yet been charged, and
      // resetting it for each frame would make short frames free.
      double remainder = 0;
      std::int32_t value = 100;
      for (int i = 0; i < frames; ++i)
        value = fatigue::Advance(value, 100, true, true, 10.0 / frames, remainder, extra);
      // Ten seconds cost 11, times 1 + extra while running, so 11 or 33. Slices such as 0.01 do
      // not add up to exactly 10 in doubles, so the charge must not hinge on an exact comparison.
      EXPECT_EQ(value, 100 - 11 * (1 + extra)) << frames << " frames, extra " << extra;
    }
  }
  // Standing still or walking costs the base 11; the remainder carries over.
  double remainder = 0;
  EXPECT_EQ(fatigue::Advance(100, 100, true, false, 9.5, remainder, 4), 100);
  EXPECT_DOUBLE_EQ(remainder, 9.5);
  // 9.5 + 21 = 30.5 seconds, which is three whole intervals at 11 with 0.5 left over. The extra of
  // 4 is ignored because the player is not running.
  EXPECT_EQ(fatigue::Advance(100, 100, true, false, 21.0, remainder, 4), 100 - 33);
  EXPECT_NEAR(remainder, 0.5, 1e-9);
  // One interval would take 5 to -6, and the value stops at 0.
  EXPECT_EQ(fatigue::Advance(5, 100, true, true, 10.0, remainder, 0), 0);

  // Each tuple breaks one precondition: current above the maximum, then a negative current, time
  // step, remainder and extra.
  for (auto [current, maximum, delta, rem, extra] :
       {std::tuple{101, 100, 1.0, 0.0, 0}, std::tuple{-1, 100, 1.0, 0.0, 0},
        std::tuple{50, 100, -1.0, 0.0, 0}, std::tuple{50, 100, 1.0, -1.0, 0},
        std::tuple{50, 100, 1.0, 0.0, -1}}) {
    double r = rem;
    EXPECT_THROW(fatigue::Advance(current, maximum, true, true, delta, r, extra), Error);
  }
}

TEST(Movement, LoadModifierCasesInOrder) {
  // Strength 128 is 50 %: free up to 75, full above 100, between them (w - 75) * 256 / 37. Strength 255
  // is 100 %: (w - 150) * 256 / 75.
  struct Case {
    std::uint8_t strength;
    std::int32_t weight;
    std::uint8_t modifier;
  };
  const Case cases[] = {{128, 0, 0},     {128, 75, 0},    {128, 76, 6}, {128, 90, 103},
                        {128, 100, 172}, {128, 101, 255}, {0, 0, 0},    {0, 1, 255},
                        {255, 150, 0},   {255, 175, 85},  {3, 2, 255},  {3, 1, 0}};
  // Division truncates: at strength 128, weight 76 gives 256 / 37 = 6. Strength 3 is about 1 %, so
  // weight 1 is free. Half of that limit rounds to 0 as a divisor, which is why weight 2 must give
  // 255 without dividing.
  for (const auto& c : cases)
    EXPECT_EQ(load::EncumbranceModifier(c.strength, c.weight), c.modifier)
        << int{c.strength} << " " << c.weight;
  EXPECT_THROW(load::EncumbranceModifier(128, -1), Error);

  // The fraction is dropped before multiplying: 1023 / 256 is 3, times 4 is 12. Multiplying first
  // would give 15.
  EXPECT_EQ(load::SourceWholeWeightUnits(256 * 3 + 255, 4), 12);
  EXPECT_EQ(load::SourceWholeWeightUnits(-500, 4), 0);
  EXPECT_THROW(load::SourceWholeWeightUnits(256, -1), Error);
  // 1000 * 3,000,000 exceeds a signed 32-bit value, and this is reported as an error, not wrapped.
  EXPECT_VULDO_ERROR(load::SourceWholeWeightUnits(256 * 1000, 3'000'000), ErrorKind::Overflow, ::testing::_);
}

TEST(Movement, LevitationBobsWithinItsBounds) {
  namespace levitation = VuldoOriginalLevitationTraversalV01;
  auto state = levitation::Reconstruct(true);
  EXPECT_EQ(state, VuldoOriginalLevitationTraversalStateV01{});
  // The first five heights are a lead-in. From the sixth tick on, the pattern 67, 67, 68, 70, 71,
  // 71, 70, 68 repeats every eight ticks.
  const std::int32_t first_heights[] = {62, 63, 63, 62, 60, 67, 67, 68, 70, 71, 71, 70, 68, 67, 67};
  for (std::int32_t expected : first_heights) {
    state = levitation::Advance(state, true);
    EXPECT_EQ(state.VerticalVuldoUnits, expected);
    EXPECT_TRUE(state.MovementDirty);
    EXPECT_TRUE(state.CollisionDescentLatch);
  }
  for (int tick = 0; tick < 10'000; ++tick) {
    state = levitation::Advance(state, true);
    ASSERT_GE(state.VerticalVuldoUnits, 67);
    ASSERT_LE(state.VerticalVuldoUnits, 71);
    // The phase counts all ticks modulo 8, and the loop above has already used 15 of them.
    ASSERT_EQ(state.Phase, (15 + tick + 1) % 8);
  }
  // Switching levitation off discards phase and height together, so the next use starts from the
  // beginning.
  EXPECT_EQ(levitation::Advance(state, false), VuldoOriginalLevitationTraversalStateV01{});
  // Valid phases are 0 to 7. A state from outside is checked, not wrapped.
  state.Phase = 8;
  EXPECT_THROW(levitation::Advance(state, true), Error);
}

TEST(Movement, FlatsClimbingWaterAndTiers) {
  // A flat in cell (1, 1) covers the middle of its own cell; its neighbours' edges reach 11 units of 8 in.
  EXPECT_TRUE(move::SourceFlatBlocksPlayerPoint(1, 1, 192, 192));
  // Cells are 128 units wide, so 130 is only 2 units into the cell, near its corner, where the
  // flat does not reach. The 192 above is the centre.
  EXPECT_FALSE(move::SourceFlatBlocksPlayerPoint(1, 1, 130, 130));
  EXPECT_FALSE(move::SourceFlatBlocksPlayerPoint(3, 1, 192, 192));
  EXPECT_TRUE(move::SourceFlatBlocksPlayerPoint(2, 1, 255, 192));   // sx = 15 - 11 = 4, sy = 8: 7 + 1 < 10
  EXPECT_FALSE(move::SourceFlatBlocksPlayerPoint(2, 1, 128, 192));  // sx = 0 - 11 < 0

  // Either argument is enough alone to give 24: 201 in the first or 6 in the second. With 200 and
  // 5 both fall short and the allowance is 6.
  EXPECT_EQ(VuldoOriginalClimbCapabilityV01::VerticalAllowanceVuldoUnits(201, 0), 24);
  EXPECT_EQ(VuldoOriginalClimbCapabilityV01::VerticalAllowanceVuldoUnits(0, 6), 24);
  EXPECT_EQ(VuldoOriginalClimbCapabilityV01::VerticalAllowanceVuldoUnits(200, 5), 6);

  namespace water = VuldoWaterPlayerAuthorityV01;
  // In water the classic multipliers are twice the analog ones, and a second argument of 7 doubles
  // either. Out of water there is no slowdown.
  EXPECT_FLOAT_EQ(water::AnalogTurnMultiplier(false, 7), 1.0f);
  EXPECT_FLOAT_EQ(water::AnalogTurnMultiplier(true, 7), 0.5f);
  EXPECT_FLOAT_EQ(water::AnalogTurnMultiplier(true, 1), 0.25f);
  EXPECT_FLOAT_EQ(water::ClassicTurnMultiplier(true, 1), 0.5f);
  EXPECT_FLOAT_EQ(water::ClassicTurnMultiplier(true, 7), 1.0f);
  EXPECT_TRUE(water::CanBeginPlayerOffense(true, true));
  EXPECT_FALSE(water::CanBeginPlayerOffense(true, false));
  EXPECT_FALSE(water::IsOffensiveSpellTarget(0));
  EXPECT_TRUE(water::IsOffensiveSpellTarget(4));
  EXPECT_FALSE(water::IsOffensiveSpellTarget(5));

  namespace tiers = VuldoMovementSpeedTierRuntimeV01;
  // Steps stop at 8 and 1. A true second argument swaps the directions, so Increase takes 3 to 2
  // and Decrease takes 1 to 2.
  EXPECT_EQ(tiers::Increase(8, false), 8);
  EXPECT_EQ(tiers::Increase(3, false), 4);
  EXPECT_EQ(tiers::Increase(3, true), 2);
  EXPECT_EQ(tiers::Decrease(1, false), 1);
  EXPECT_EQ(tiers::Decrease(1, true), 2);
}

}  // namespace
}  // namespace vuldo
