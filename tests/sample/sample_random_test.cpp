/*
 * Checks that a random stream is fixed by its seed and name together, and that the range helpers
 * respect their limits.
 */
#include "sample/sample_random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vuldo {
namespace {

std::vector<std::uint64_t> Draws(std::uint32_t seed, std::string_view name) {
  SampleRandom random(seed, name);
  std::vector<std::uint64_t> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(random.Next());
  return draws;
}

TEST(SampleRandom, EachSeedAndFileHasAStreamOfItsOwn) {
  EXPECT_EQ(Draws(1, "RAND.DAT"), Draws(1, "RAND.DAT"));
  EXPECT_NE(Draws(1, "RAND.DAT"), Draws(2, "RAND.DAT"));
  EXPECT_NE(Draws(1, "RAND.DAT"), Draws(1, "CITYDATA.65"));
}

TEST(SampleRandom, RangesHoldTheirEndsAndReachEveryValue) {
  SampleRandom random(1, "ranges");
  std::array<int, 5> seen{};
  for (int i = 0; i < 500; ++i) {
    const std::int64_t value = random.Between(-2, 2);
    ASSERT_GE(value, -2);
    ASSERT_LE(value, 2);
    // Adding 2 maps -2..2 to indexes 0..4; the fatal range checks come first. Over 500 draws each
    // value averages 100, so more than 50 leaves ample slack.
    ++seen[value + 2];
  }
  for (int count : seen) EXPECT_GT(count, 50);
  EXPECT_EQ(random.Below(1), 0u);
  EXPECT_FALSE(random.Chance(0));
  EXPECT_TRUE(random.Chance(100));
}

}  // namespace
}  // namespace vuldo
