/*
 * Pins the integer arithmetic behind actor movement: the random generator, distances, headings,
 * sine tables and displacements. A full turn has 512 heading units, 0 points along positive Y and
 * a quarter turn leads to positive X. Results are compared exactly, since a different rounding
 * would send actors along other paths.
 */
#include "rules/combat/ai_geometry.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

using Math = VuldoOriginalAiMath;

// A step multiplies the 32-bit state by 7143469 and returns its upper 16 bits. Two steps equal one
// multiplication by 642910185, the square of that factor modulo 2^32.
TEST(AiGeometry, TheGeneratorTakesTheClassicStepAndTwoDrawsAtOnceMatchTwoCalls) {
  VuldoRuntimeRng one(1);
  EXPECT_EQ(one.NextUInt16(), 109);  // 7143469 >> 16
  EXPECT_EQ(one.ConsumptionCount, 1u);
  // With no addend in the step, a state of 0 stays 0 for good.
  VuldoRuntimeRng zero(0);
  EXPECT_EQ(zero.NextUInt16(), 0);
  EXPECT_EQ(zero.NextUInt16(), 0);

  VuldoRuntimeRng stepped(0x13579BDF);
  const std::uint32_t s = stepped.State;
  const auto first = stepped.NextUInt16();
  const auto second = stepped.NextUInt16();
  EXPECT_EQ(first, static_cast<std::uint16_t>((s * 7143469u) >> 16));
  EXPECT_EQ(second, static_cast<std::uint16_t>((s * 642910185u) >> 16));
  EXPECT_EQ(stepped.State, s * 642910185u);
  EXPECT_EQ(stepped.ConsumptionCount, 2u);
}

// Distance is the larger difference plus a quarter of the smaller: 100 + 40 / 4 = 110, whatever
// the direction or the sign.
TEST(AiGeometry, DistanceHeadingAndStep) {
  EXPECT_EQ(Math::ApproximateDistance({0, 0}, {100, 40}), 110);
  EXPECT_EQ(Math::ApproximateDistance({100, 40}, {0, 0}), 110);
  EXPECT_EQ(Math::ApproximateDistance({-5, 7}, {-45, -93}), 100 + 10);
  EXPECT_EQ(Math::AbsoluteCoordinateMetric({-40, 100}), 110);

  struct Case {
    VuldoPoint2 target;
    std::int32_t heading;
  };
  // A target on the spot itself gives 0. Due positive X gives 127 and not 128, while due negative
  // X gives 384.
  const Case cases[] = {{{0, 0}, 0},       {{0, 10}, 0},    {{100, 1}, 127}, {{10, 0}, 127},
                        {{0, -10}, 255},   {{-10, 0}, 384}, {{10, 10}, 64},  {{10, -10}, 191},
                        {{-10, -10}, 320}, {{-10, 10}, 447}};
  for (const auto& c : cases)
    EXPECT_EQ(Math::Heading({0, 0}, c.target), c.heading) << c.target.X << "," << c.target.Y;
  // Far points do not overflow the 64-unit scaling.
  EXPECT_EQ(Math::Heading({0, 0}, {2'000'000'000, 1'000'000'000}), 127 - 32);

  // The results fit 20 plus argument * 20 / 256, rounded down: 217 * 20 / 256 is 16, which gives
  // 36.
  EXPECT_EQ(Math::StoredMovementStep(0), 20);
  EXPECT_EQ(Math::StoredMovementStep(255), 39);
  EXPECT_EQ(Math::StoredMovementStep(217), 36);
}

// Entry 128 is a quarter turn. Positive one is capped at 32767 to fit 16 bits, while negative one
// is a full -32768.
TEST(AiGeometry, Q15TablesAndDisplacement) {
  const auto& sin = Math::SinQ15();
  const auto& cos = Math::CosQ15();
  EXPECT_EQ(sin[1], 402);
  EXPECT_EQ(sin[64], 23170);
  EXPECT_EQ(sin[128], 32767);
  EXPECT_EQ(sin[256], 0);
  EXPECT_EQ(sin[384], -32768);
  EXPECT_EQ(cos[0], 32767);
  EXPECT_EQ(cos[100], 11039);
  EXPECT_EQ(cos[128], 0);
  EXPECT_EQ(cos[256], -32768);

  // That cap costs a unit: 20 * 32767 / 32768 rounds down to 19, but the opposite direction moves
  // a full -20.
  EXPECT_EQ(Math::Displacement(0, 20), (VuldoPoint2{0, 19}));
  EXPECT_EQ(Math::Displacement(128, 20), (VuldoPoint2{19, 0}));
  EXPECT_EQ(Math::Displacement(384, 20), (VuldoPoint2{-20, 0}));
  EXPECT_EQ(Math::Displacement(100, 31), (VuldoPoint2{29, 10}));
  // Headings wrap by whole turns, also from below zero.
  for (std::int32_t h : {0, 77, 300, 511}) {
    EXPECT_EQ(Math::Displacement(h + 512, 33), Math::Displacement(h, 33));
    EXPECT_EQ(Math::Displacement(h - 512, 33), Math::Displacement(h, 33));
  }
}

// The calls go through the interface, as a real map's would, with coordinates out to the 32-bit
// limits.
TEST(AiGeometry, OpenCollisionAnswersTheSameEverywhere) {
  VuldoOpenCollision open;
  IVuldoRuntimeCollision& world = open;
  for (VuldoPoint2 p : {VuldoPoint2{0, 0}, VuldoPoint2{-1'000'000, 5}, VuldoPoint2{INT32_MAX, INT32_MIN}}) {
    EXPECT_FALSE(world.Blocks(p));
    EXPECT_FALSE(world.IsDoor(p));
    world.RequestDoorOpen(p);
    EXPECT_TRUE(world.HasLineOfEffect(p, {3, 3}));
  }
}

}  // namespace
}  // namespace vuldo
