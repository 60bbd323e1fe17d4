/*
 * Checks how spawn points, level changes, doors and items are gathered into one navigation plan
 * per level structure. The helpers supply the inputs: an INF with its special textures and flats,
 * a 3x2 structure whose cells go through LayerCellResolver, and a MIF whose starting level is 1.
 * The planner combines the three, with start points coming from the MIF header, transitions and
 * items from the cells. ToSummary then condenses a finished plan into counts and its primary
 * spawn.
 */
#include "source/maps/navigation_planner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "source/maps/layer_reference_resolver.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Flats 0 and 1 carry item ids and flat 2 has none, so a cell showing flat 2 must not yield an
// item marker.
InfMetadata NavigationInf(std::int32_t up, std::int32_t down) {
  InfMetadata inf{.Filename = "NAV.INF"};
  inf.SpecialTextureIds = {{"*LEVELDOWN", down}, {"*LEVELUP", up}};
  inf.FlatEntries = {{.Index = 0, .Filename = "CHEST.IMG", .ItemId = 7},
                     {.Index = 1, .Filename = "BAG.IMG", .ItemId = 3},
                     {.Index = 2, .Filename = "TREE.IMG"}};
  return inf;
}

VuldoLevelStructureMetadata Structure(std::int32_t level, std::vector<std::uint16_t> map1,
                                      const InfMetadata* inf) {
  VuldoLevelStructureMetadata structure{.LevelIndex = level, .Width = 3, .Height = 2};
  structure.Map1Cells = LayerCellResolver::ResolveCells(level, "MAP1", 3, 2, map1, inf);
  structure.FlorCells =
      LayerCellResolver::ResolveCells(level, "FLOR", 3, 2, std::vector<std::uint16_t>(6, 1), inf);
  return structure;
}

MifMetadata Mif() {
  MifMetadata mif;
  mif.Header.StartingLevelIndex = 1;
  // The last two values are the raw coordinates divided by 128, the unit in which cells are
  // counted: 384 / 128 = 3.
  mif.Header.StartPoints = {{0, 0, 0, 0, 0}, {1, 256, 128, 2, 1}, {2, 384, 0, 3, 0}, {3, 0, 64, 0, 0.5}};
  mif.Levels = {{.Index = 0}, {.Index = 1}};
  return mif;
}

TEST(VuldoNavigationPlanner, FindsSpawnsLevelChangesDoorsAndItems) {
  // Texture 2 is up and 5 is down. The words hold the texture index plus one, so 0x0303 leads up
  // and 0x0606 down. The low byte of 0x8000 to 0x8002 picks the flat.
  const std::vector<InfMetadata> infs = {NavigationInf(2, 5)};
  // A door before the level-up wall still follows the level changes.
  const std::vector<VuldoLevelStructureMetadata> structures = {
      Structure(0, {0, 0, 0, 0, 0, 0}, &infs[0]),
      Structure(1, {0xB001, 0x0303, 0x0606, 0x8000, 0x8001, 0x8002}, &infs[0])};

  const std::vector<VuldoNavigationPlanMetadata> plans =
      VuldoNavigationPlanner::Build(Mif(), structures, infs);

  ASSERT_EQ(plans.size(), 2u);
  // Spawn markers belong to the starting level only, which is 1 here.
  EXPECT_TRUE(plans[0].SpawnMarkers.empty());
  const VuldoNavigationPlanMetadata& plan = plans[1];
  EXPECT_EQ(plan.StartingLevelIndex, 1);
  // The three flags are non-zero, in bounds and primary. Point 0 is primary although it lies at
  // the origin. Point 2 has x = 3 on a map 3 cells wide, so it is just out of bounds.
  EXPECT_THAT(plan.SpawnMarkers,
              ElementsAre(VuldoSpawnMarkerMetadata{1, 0, 0, 0, 0, 0, false, true, true},
                          VuldoSpawnMarkerMetadata{1, 1, 256, 128, 2, 1, true, true, false},
                          VuldoSpawnMarkerMetadata{1, 2, 384, 0, 3, 0, true, false, false},
                          VuldoSpawnMarkerMetadata{1, 3, 0, 64, 0, 0.5, true, true, false}));
  EXPECT_THAT(
      plan.TransitionMarkers,
      ElementsAre(VuldoTransitionMarkerMetadata{1, "LevelUp", 1, 0, "MAP1", "Wall", 0x0303, "0x0303"},
                  VuldoTransitionMarkerMetadata{1, "LevelDown", 2, 0, "MAP1", "Wall", 0x0606, "0x0606"},
                  VuldoTransitionMarkerMetadata{1, "Door", 0, 0, "MAP1", "Door", 0xB001, "0xB001"}));
  // Cells run row by row, so the fourth and fifth words lie at x 0 and 1 of row 1.
  EXPECT_THAT(plan.ItemMarkers,
              ElementsAre(VuldoItemMarkerMetadata{1, 0, 1, 0, 7}, VuldoItemMarkerMetadata{1, 1, 1, 1, 3}));

  const VuldoNavigationSummaryMetadata summary = plan.ToSummary();
  EXPECT_TRUE(summary.IsStartingLevel);
  EXPECT_EQ(summary.SpawnMarkerCount, 4);
  EXPECT_EQ(summary.NonZeroSpawnMarkerCount, 3);
  EXPECT_EQ(summary.PrimarySpawnIndex, 0);
  EXPECT_EQ(summary.PrimarySpawnPrismX, 0.0);
  EXPECT_EQ(summary.PrimarySpawnInBounds, true);
  EXPECT_EQ(std::tuple(summary.TransitionMarkerCount, summary.LevelUpTransitionCount,
                       summary.LevelDownTransitionCount, summary.DoorTransitionCandidateCount),
            std::tuple(3, 1, 1, 1));
  EXPECT_EQ(summary.ItemMarkerCount, 2);
  // Counts are ordered by item id, not by the order of the markers, where item 7 comes first.
  EXPECT_THAT(summary.ItemIdCounts,
              ElementsAre(VuldoItemIdCountMetadata{3, 1}, VuldoItemIdCountMetadata{7, 1}));
  EXPECT_THAT(summary.TransitionKindCounts,
              ElementsAre(Pair("Door", 1), Pair("LevelDown", 1), Pair("LevelUp", 1)));

  const VuldoNavigationSummaryMetadata other = plans[0].ToSummary();
  EXPECT_FALSE(other.IsStartingLevel);
  EXPECT_EQ(other.SpawnMarkerCount, 0);
  // With no spawn markers the primary values are absent instead of 0, which would look like a real
  // position.
  EXPECT_EQ(other.PrimarySpawnIndex, std::nullopt);
  EXPECT_EQ(other.PrimarySpawnInBounds, std::nullopt);
  EXPECT_TRUE(other.TransitionKindCounts.empty());
}

TEST(VuldoNavigationPlanner, LevelUpWinsWhenBothKeysNameOneTexture) {
  const std::vector<InfMetadata> infs = {NavigationInf(2, 2)};
  // 0x0303 shows texture 2, which both keys name, and must give one marker, not two. 0x0404 shows
  // texture 3, which no key names.
  const std::vector<VuldoLevelStructureMetadata> structures = {
      Structure(9, {0x0303, 0x0404, 0, 0, 0, 0}, &infs[0])};
  const std::vector<VuldoNavigationPlanMetadata> plans =
      VuldoNavigationPlanner::Build(Mif(), structures, infs);
  // Level 9 is not a level of the map: it takes the first INF, and no start point.
  EXPECT_TRUE(plans[0].SpawnMarkers.empty());
  ASSERT_EQ(plans[0].TransitionMarkers.size(), 1u);
  EXPECT_EQ(plans[0].TransitionMarkers[0].Kind, "LevelUp");
}

TEST(VuldoNavigationPlanner, WithoutAnInfOnlyDoorsRemain) {
  // Walls need the INF's texture ids to count as level changes and flats need its item ids, but a
  // door is known from its word alone. The second door is the sixth cell, hence x = 2.
  const std::vector<VuldoLevelStructureMetadata> structures = {
      Structure(1, {0xB001, 0x0303, 0x0606, 0x8000, 0x8001, 0xB041}, nullptr)};
  const std::vector<VuldoNavigationPlanMetadata> plans = VuldoNavigationPlanner::Build(Mif(), structures, {});
  ASSERT_EQ(plans[0].TransitionMarkers.size(), 2u);
  EXPECT_EQ(plans[0].TransitionMarkers[1].X, 2);
  EXPECT_TRUE(plans[0].ItemMarkers.empty());
  // Start points come from the MIF header, so they do not depend on an INF.
  EXPECT_EQ(plans[0].SpawnMarkers.size(), 4u);
}

}  // namespace
}  // namespace vuldo
