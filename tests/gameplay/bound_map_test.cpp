// Which wilderness steps carry the street's citizens along.
#include <gtest/gtest.h>

#include "gameplay/controller/bound_map.h"
#include "maps/model/map_ids.h"

namespace vuldo {
namespace {

// The step comes from the two ids alone: both must name windows of one location, and their
// coordinates must differ by one on a single axis. From 10,10 to 9,10 is {-1, 0}, while 11,11
// differs on both axes and gives nothing.
TEST(WildernessStepTest, OnlyOrthogonalNeighboursOfOneLocationHandOver) {
  namespace Windows = VuldoWildernessProductRuntimeV01;
  const std::string from = Windows::BuildMapId("P03-S14", 10, 10);
  struct Case {
    std::string To;
    std::optional<WindowStep> Expected;
  };
  const Case cases[] = {
      {Windows::BuildMapId("P03-S14", 11, 10), WindowStep{1, 0}},
      {Windows::BuildMapId("P03-S14", 9, 10), WindowStep{-1, 0}},
      {Windows::BuildMapId("P03-S14", 10, 11), WindowStep{0, 1}},
      {Windows::BuildMapId("P03-S14", 11, 11), std::nullopt},  // diagonal
      {Windows::BuildMapId("P03-S14", 12, 10), std::nullopt},  // two windows on
      {Windows::BuildMapId("P03-S14", 10, 10), std::nullopt},  // the same window
      {Windows::BuildMapId("P03-S15", 11, 10), std::nullopt},  // another location
      {"VULDO-MAP-LOCATION-P03-S14", std::nullopt},            // not a window
  };
  for (const Case& c : cases) EXPECT_EQ(AdjacentWildernessWindowStep(from, c.To), c.Expected) << c.To;
  // The destination is the one accepted in the first case, so this refusal comes from the starting
  // id, which the table leaves unvaried.
  EXPECT_EQ(AdjacentWildernessWindowStep("VULDO-MAP-STARTING-DUNGEON-0001", cases[0].To), std::nullopt);
}

}  // namespace
}  // namespace vuldo
