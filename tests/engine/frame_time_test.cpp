// Time as a frame sees it, and the general random source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/random_source.h"
#include "scene_fixture.h"

namespace vuldo::engine {
namespace {

using FrameTimes = testing::SceneTest;

// Each row holds a step and the readings expected after it. The step of 2.0 is cut to 0.3, so Time
// goes 0.25, 0.55, 0.675 while UnscaledTime goes 0.25, 2.25, 2.375.
TEST_F(FrameTimes, TheStepIsClampedWhileTheUnscaledStepAndRealTimeAreNot) {
  const struct {
    double Step, Delta, Time, UnscaledTime;
  } frames[] = {
      {0.25, 0.25, 0.25, 0.25},
      {2.0, 0.3, 0.55, 2.25},
      {0.125, 0.125, 0.675, 2.375},
  };
  std::uint64_t number = 0;
  for (const auto& f : frames) {
    Frame(f.Step);
    const FrameTime& t = scene.Time();
    EXPECT_EQ(t.Frame, ++number);
    EXPECT_DOUBLE_EQ(t.UnscaledDelta, f.Step);
    EXPECT_DOUBLE_EQ(t.Delta, f.Delta);
    EXPECT_DOUBLE_EQ(t.Time, f.Time);
    EXPECT_DOUBLE_EQ(t.UnscaledTime, f.UnscaledTime);
  }
  // The smoothed step starts at the first step and moves a fifth of the way each frame.
  EXPECT_DOUBLE_EQ(scene.Time().SmoothedDelta, (0.25 + (0.3 - 0.25) * 0.2) + (0.125 - 0.26) * 0.2);
  // Moves the clock without running a frame: RealTime follows at once to 7.375, while UnscaledTime
  // keeps the value of the last frame.
  Advance(5.0);
  EXPECT_DOUBLE_EQ(scene.RealTime(), 2.375 + 5.0);
  EXPECT_DOUBLE_EQ(scene.Time().UnscaledTime, 2.375);
}

TEST(RandomSources, DrawsStayInTheirRangeAndRepeatForTheSameSeed) {
  RandomSource a(42);
  RandomSource b(42);
  RandomSource c(43);
  int counts[3] = {};
  bool differs = false;
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t draw = a.Range(-1, 2);
    // Checked before the draw becomes an index: -1, 0 and 1 map to 0, 1 and 2, and a failed ASSERT
    // ends the test before a write outside counts.
    ASSERT_GE(draw, -1);
    ASSERT_LT(draw, 2);
    ++counts[draw + 1];
    ASSERT_EQ(b.Range(-1, 2), draw);
    differs = differs || c.Range(-1, 2) != draw;
  }
  EXPECT_TRUE(differs);
  for (const int count : counts) EXPECT_NEAR(count, 1000, 120);
  // An empty range gives back its bound instead of failing.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(INT64_MIN, INT64_MIN + 1), INT64_MIN);
}

}  // namespace
}  // namespace vuldo::engine
