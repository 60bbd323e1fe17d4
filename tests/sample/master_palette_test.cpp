/*
 * Tests the palette, and the light table and daylight ring that go with it, mostly by relations
 * between colours and not by exact values. Brightness is compared as the plain sum of the
 * components, read through At(). Colours can thus be retuned freely as long as the order and the
 * gaps between them hold.
 */
#include "sample/pictures/master_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace vuldo {
namespace {

struct Colour {
  int R;
  int G;
  int B;
  // Unweighted, from 0 to 189 for six-bit components.
  int Sum() const { return R + G + B; }
};

Colour At(int index) {
  const auto& p = SampleMasterPalette();
  return {p[index * 3], p[index * 3 + 1], p[index * 3 + 2]};
}

TEST(SampleMasterPalette, HoldsDistinctSixBitColoursWithTheFixedIndexesInTheirRoles) {
  std::set<std::tuple<int, int, int>> seen;
  for (int i = 0; i < 256; ++i) {
    const Colour c = At(i);
    EXPECT_LE(std::max({c.R, c.G, c.B}), 63) << i;
    // The insert reports false for a colour already seen, which catches two indexes with the same
    // three components.
    EXPECT_TRUE(seen.insert({c.R, c.G, c.B}).second) << "index " << i << " repeats a colour";
  }
  EXPECT_EQ(At(0).Sum(), 0);
  // The meters: green, red and yellow, each its own channel strongest.
  EXPECT_GT(At(26).G, At(26).R);
  EXPECT_GT(At(159).R, 2 * At(159).G);
  EXPECT_GT(At(223).R + At(223).G, 4 * At(223).B);
  EXPECT_LT(At(158).Sum(), At(159).Sum());
  // Light text over the view, dark text on paper, and the paper lighter than its ink.
  for (int light : {252, 62}) EXPECT_GT(At(light).Sum(), 120) << light;
  for (int dark : {73, 16, 97, 15}) {
    EXPECT_LT(At(dark).Sum(), 60) << dark;
    EXPECT_GT(At(249).Sum(), At(dark).Sum() + 60) << dark;
  }
  EXPECT_LT(At(249).Sum(), At(250).Sum());
  EXPECT_LT(At(250).Sum(), At(251).Sum());
  // A dark box: a dark fill, a lit top, a shadowed bottom, and a right edge brighter on its bright side.
  EXPECT_LT(At(110).Sum(), 40);
  EXPECT_GT(At(41).Sum(), At(110).Sum() + 40);
  EXPECT_LT(At(112).Sum(), At(41).Sum());
  EXPECT_GT(At(86).Sum(), At(87).Sum());
  // The skin ramp runs from dark to light.
  for (int i = 224; i < 239; ++i) EXPECT_LT(At(i).Sum(), At(i + 1).Sum()) << i;
}

TEST(SampleMasterPalette, TheEightBitFormScalesEachComponent) {
  const std::vector<std::uint8_t> eight = SampleMasterPaletteEightBit();
  ASSERT_EQ(eight.size(), 768u);
  const auto& six = SampleMasterPalette();
  EXPECT_EQ(eight[0], 0);
  for (std::size_t i = 0; i < 768; ++i) {
    if (six[i] == 63) {
      EXPECT_EQ(eight[i], 255);
    }
    // Half a unit leaves only the nearest whole number: 32 scales to 129.52, so 130 passes and 129
    // does not. A plain shift by two bits would give 128 and fail.
    EXPECT_NEAR(eight[i], six[i] * 255.0 / 63.0, 0.5) << i;
  }
}

TEST(SampleLightTable, DarkensEachColourStepByStepToTheDarkest) {
  const std::vector<std::uint8_t> table = MakeSampleLightTable(SampleMasterPalette());
  // 13 rows of 256 entries, with row r, colour c at r * 256 + c.
  ASSERT_EQ(table.size(), 3'328u);
  for (int colour = 0; colour < 256; ++colour) {
    EXPECT_EQ(table[colour], colour) << "row 0 leaves every colour as it is";
    EXPECT_EQ(table[12 * 256 + colour], colour == 0 ? 0 : 1) << "row 12 is the darkest ink";
    for (int row = 1; row < 13; ++row) {
      // Entries are palette indexes, so brightness is compared only after looking them up. A step
      // may come out up to 3 brighter than the row before.
      EXPECT_LE(At(table[row * 256 + colour]).Sum(), At(table[(row - 1) * 256 + colour]).Sum() + 3)
          << colour << " row " << row;
    }
  }
}

TEST(SampleDaylight, TheSkyRingIsSmoothAllRoundAndBlueAtNoon) {
  for (const bool dreary : {false, true}) {
    const std::vector<std::uint8_t> ring = MakeSampleDaylightRing(dreary);
    ASSERT_EQ(ring.size(), 768u);
    for (int entry = 0; entry < 256; ++entry) {
      // The remainder joins entry 255 to entry 0, so the ring has no jump where it wraps.
      const int next = (entry + 1) % 256;
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(ring[entry * 3 + c] - ring[next * 3 + c]), 12) << entry;
    }
    if (!dreary) {
      // Entry 128 is noon: its blue must lead its red by more than 100.
      EXPECT_GT(ring[128 * 3 + 2], ring[128 * 3] + 100);
    } else {
      EXPECT_LE(std::abs(ring[128 * 3] - ring[128 * 3 + 1]), 8);
    }
  }
}

}  // namespace
}  // namespace vuldo
