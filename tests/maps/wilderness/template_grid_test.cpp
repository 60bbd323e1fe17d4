/*
 * Checks the 64 x 64 grid of template numbers that a seed and a settlement's file name produce.
 * Generation draws a template for each cell, a wall mask may then fill one quadrant with template
 * 56, and the four central cells hold the settlement's quarters 1 to 4 in the end. Bucket counts
 * and the draw count describe the draws, while the template ids and final counts describe the
 * finished grid.
 */
#include "maps/wilderness/template_grid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoWildernessMapCompositorV01;
using ::testing::ElementsAre;

std::int32_t At(const VuldoWildernessTemplateGridV01& grid, std::int32_t x, std::int32_t y) {
  // The grid is stored row by row, so the first 64 entries are row 0.
  return grid.TemplateIds[static_cast<std::size_t>(x + 64 * y)];
}

std::vector<std::int32_t> FirstRow(const VuldoWildernessTemplateGridV01& grid, std::size_t count) {
  return {grid.TemplateIds.begin(), grid.TemplateIds.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<std::int32_t> BucketCounts(const VuldoWildernessTemplateGridV01& grid) {
  std::vector<std::int32_t> counts;
  for (const auto& bucket : grid.BucketSelectionCounts) counts.push_back(bucket.SelectionCount);
  return counts;
}

std::vector<std::int32_t> Central(const VuldoWildernessTemplateGridV01& grid) {
  // The settlement's quarters from north-west to south-east, around the middle of the grid.
  return {At(grid, 31, 31), At(grid, 32, 31), At(grid, 31, 32), At(grid, 32, 32)};
}

TEST(WildernessTemplateGrid, SeedZeroDrawsTemplateFiveEverywhereButTheSettlement) {
  const auto grid = Compositor::GenerateTemplateGrid(0, std::nullopt);
  EXPECT_EQ(grid.SettlementBaseMifContext, "NONE");
  // A state of zero stays zero, so each draw gives the same result and the grid is uniform.
  EXPECT_EQ(grid.PostRngState, 0u);
  // Two draws for each of the 4096 cells, the central ones included. That is why the first bucket
  // counts 4096 while template 5 ends up in 4092 cells.
  EXPECT_EQ(grid.RngDrawCount, 8192);
  EXPECT_THAT(BucketCounts(grid), ElementsAre(4096, 0, 0, 0, 0));
  EXPECT_THAT(Central(grid), ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(At(grid, 0, 0), 5);
  EXPECT_EQ(At(grid, 63, 63), 5);
  std::vector<std::pair<std::int32_t, std::int32_t>> counts;
  for (const auto& count : grid.FinalTemplateCounts)
    counts.emplace_back(count.TemplateId, count.SelectionCount);
  EXPECT_THAT(counts, ElementsAre(std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 1},
                                  std::pair{5, 4092}));
}

TEST(WildernessTemplateGrid, FollowsTheClassicDrawsOfAKnownSeed) {
  const auto grid = Compositor::GenerateTemplateGrid(1, "NONE");
  EXPECT_THAT(FirstRow(grid, 8), ElementsAre(29, 29, 49, 32, 61, 10, 65, 28));
  // The five counts add up to 4096, one selection per cell.
  EXPECT_THAT(BucketCounts(grid), ElementsAre(1656, 1049, 582, 412, 397));
  // The final state pins the whole sequence: a draw added, dropped or reordered would most likely
  // change it, even if the first row still matched.
  EXPECT_EQ(grid.PostRngState, 1057783809u);
  EXPECT_EQ(grid.InitialRngState, 1u);
  EXPECT_EQ(grid.WallMask, 0);
  EXPECT_EQ(grid.WallMaskedCellCount, 0);
  EXPECT_EQ(grid.TemplateIdsSha256.size(), 64u);
}

TEST(WildernessTemplateGrid, AWallMaskFillsItsQuadrantAroundTheForcedQuarter) {
  const auto walled = Compositor::GenerateTemplateGrid(12345, "CITYW1.MIF");
  // Row 0 lies outside the masked southern quadrant, so it still shows the plain draws.
  EXPECT_THAT(FirstRow(walled, 8), ElementsAre(63, 47, 13, 49, 60, 54, 24, 5));
  EXPECT_THAT(BucketCounts(walled), ElementsAre(1653, 1067, 573, 403, 400));
  EXPECT_EQ(walled.WallMask, 4);
  // 32 * 32 cells, counting (31, 32) as well, although the settlement's third quarter then
  // replaces 56 there.
  EXPECT_EQ(walled.WallMaskedCellCount, 1024);
  for (std::int32_t y = 32; y < 64; ++y)
    for (std::int32_t x = 0; x < 32; ++x)
      if (x != 31 || y != 32) {
        ASSERT_EQ(At(walled, x, y), 56) << x << "," << y;
      }
  EXPECT_EQ(At(walled, 31, 32), 3);

  // The south-east quadrant holds block (32, 32), which stays the settlement's fourth quarter.
  const auto town = Compositor::GenerateTemplateGrid(12345, "townw1");
  EXPECT_EQ(town.SettlementBaseMifContext, "TOWNW1.MIF");
  EXPECT_EQ(town.WallMaskedCellCount, 1024);
  EXPECT_EQ(At(town, 32, 32), 4);
  EXPECT_EQ(At(town, 63, 63), 56);
  EXPECT_NE(town.TemplateIdsSha256, walled.TemplateIdsSha256);
  // The bucket counts describe the draws, before the mask.
  EXPECT_EQ(BucketCounts(town), BucketCounts(walled));
}

TEST(WildernessTemplateGrid, NormalizesTheContextBeforeChoosingTheMask) {
  // Normalizing drops a folder written with either slash, puts the name in upper case and adds
  // .MIF if it is absent; a missing or blank context becomes NONE. Names without a listed wall
  // layout get mask 0, and different settlements can share one mask, as VILLAGW2 and CITYW3 do.
  const struct {
    std::optional<std::string_view> Context;
    std::string Normalized;
    std::int32_t Mask;
  } cases[] = {
      {std::nullopt, "NONE", 0},
      {"  ", "NONE", 0},
      {"cityw1", "CITYW1.MIF", 4},
      {"data/CityW1.mif", "CITYW1.MIF", 4},
      {"c:\\maps\\villagw2.MIF", "VILLAGW2.MIF", 2},
      {"townw2", "TOWNW2.MIF", 1},
      {"CITYW4.MIF", "CITYW4.MIF", 0},
      {"CITY1.MIF", "CITY1.MIF", 0},
      {"CITYW3.MIF", "CITYW3.MIF", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Normalized);
    EXPECT_EQ(Compositor::NormalizeContext(c.Context), c.Normalized);
    // The mask is looked up by the normalized name, so normalizing has to come first.
    EXPECT_EQ(Compositor::ResolveWallMask(c.Normalized), c.Mask);
  }
}

TEST(WildernessTemplateGrid, NeverPlacesTheTwoTemplatesOfNoPool) {
  for (const std::uint32_t seed : {1u, 7u, 12345u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    const auto grid = Compositor::GenerateTemplateGrid(seed, "NONE");
    EXPECT_EQ(std::count(grid.TemplateIds.begin(), grid.TemplateIds.end(), 41), 0) << seed;
    EXPECT_EQ(std::count(grid.TemplateIds.begin(), grid.TemplateIds.end(), 50), 0) << seed;
    // Comparing whole grids shows that generation keeps no state between calls.
    EXPECT_EQ(grid, Compositor::GenerateTemplateGrid(seed, "NONE")) << seed;
  }
}

TEST(WildernessTemplateGrid, ValidationRefusesAGridThatLostItsSettlementOrItsDraws) {
  const auto good = Compositor::GenerateTemplateGrid(1, "NONE");
  // Each copy has one fault: the north-west quarter is no longer 1, the two draws of one cell are
  // absent, or a cell names template 71 when the last is 70. All three give the same message.
  auto moved_quarter = good;
  moved_quarter.TemplateIds[static_cast<std::size_t>(31 + 64 * 31)] = 5;
  auto short_draws = good;
  short_draws.RngDrawCount = 8190;
  auto foreign_template = good;
  foreign_template.TemplateIds[0] = 71;
  for (const auto* grid : {&moved_quarter, &short_draws, &foreign_template})
    EXPECT_VULDO_ERROR(Compositor::ValidateGrid(*grid), ErrorKind::InvalidData,
                       "Wilderness template grid failed validation.");
}

}  // namespace
}  // namespace vuldo
