/*
 * Checks how the next wilderness windows to prepare are chosen from the player's position and
 * heading. The static functions turn a position into a preferred direction and order the
 * neighbouring offsets by it. A predictor object adds what it has observed: the heading, which
 * builds up over successive positions, and the last stored selection. Predictions walk the ordered
 * offsets and leave out those that fall off the grid. Each test makes its own predictor, since the
 * order of calls on one object decides its heading.
 */
#include "shell/wilderness/wilderness_predictor.h"

#include <gtest/gtest.h>

#include "maps/model/map_ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
using P = VuldoPoint2;

constexpr std::string_view Location = "VULDO-LOCATION-P08-S00";

std::string Window(std::int32_t x, std::int32_t y) { return wild::BuildMapId(Location, x, y); }

TEST(WildernessPredictor, OrdersTheOffsetsByPreferenceRingDistanceHeadingAndRow) {
  struct Case {
    P Preferred;
    P Heading;
    std::vector<P> First;
  };
  // In the third row the preferred step is west and the heading east: west comes first, then east,
  // then north before south. The diagonals that follow are the eastern ones, because the heading
  // decides among offsets at the same distance. With neither given, the lower row and then the
  // lower column goes first.
  const Case cases[] = {
      {{0, 0}, {0, 0}, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}}},
      {{1, 0}, {1, 0}, {{1, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}}},
      {{-1, 0}, {1, 0}, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}}},
      {{0, 1}, {0, 0}, {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}}},
      {{0, 0}, {0, -1}, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}}},
  };
  for (const Case& c : cases) {
    const auto offsets = WildernessPredictor::WildernessPreloadOffsets(c.Preferred, c.Heading);
    // The square of five by five without its centre gives 24 offsets; a heading adds two far
    // steps, which makes 26.
    ASSERT_EQ(offsets.size(), c.Heading == P{} ? 24u : 26u);
    EXPECT_EQ(std::vector<P>(offsets.begin(), offsets.begin() + 6), c.First)
        << c.Preferred.X << "," << c.Preferred.Y << " / " << c.Heading.X << "," << c.Heading.Y;
  }
  // The far steps along the heading come last, after the whole ring of two.
  const auto east = WildernessPredictor::WildernessPreloadOffsets({1, 0}, {1, 0});
  EXPECT_EQ(east[24], (P{3, 0}));
  EXPECT_EQ(east[25], (P{4, 0}));
  // A preferred direction has to lie along one axis or be zero; a diagonal one is refused with an
  // error.
  EXPECT_VULDO_ERROR(WildernessPredictor::WildernessPreloadOffsets({1, 1}, {0, 0}),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(WildernessPredictor, PrefersTheNearestShiftLineWithinTheLeadAndTheHeadingOverIt) {
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8192, 8192}), (P{0, 0}));
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8000, 8192}), (P{-1, 0}));
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8200, 8192}), (P{1, 0}));
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8192, 12000}), (P{0, 1}));
  // Both axes call for a step here: x lies 92 below 8192 and y 3192 below it, so north wins over
  // west.
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8100, 5000}), (P{0, -1}));
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8000, 8192}, {0, 1}), (P{0, 1}));
  // Only a heading along one axis overrides the position. The diagonal is ignored, and x at 8000
  // still gives west.
  EXPECT_EQ(WildernessPredictor::PreferredWildernessRuntimeDirection({8000, 8192}, {1, 1}), (P{-1, 0}));
  EXPECT_EQ(WildernessPredictor::WildernessBoundaryDirection("W"), (P{-1, 0}));
  EXPECT_VULDO_ERROR(WildernessPredictor::WildernessBoundaryDirection("X"), ErrorKind::Argument,
                     "ARGUMENT_INVALID");
}

TEST(WildernessPredictor, TheHeadingTurnsOnlyAfterThirtyTwoUnitsAndTiesGoToTheXAxis) {
  WildernessPredictor predictor;
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading("VULDO-MAP-LOCATION-P08-S00", {100, 100}), (P{0, 0}));
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading(Window(31, 31), {8000, 8000}), (P{0, 0}));
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading(Window(31, 31), {8010, 8020}),
            (P{0, 0}));  // 30 units
  // Measured from the first sample at 8000, 8000, as the short move before did not replace it;
  // from 8010, 8020 the move would be 10 east and 40 north and would turn north. The two axes are
  // added, so 20 and 20 make 40 and pass the limit, and the tie goes to x.
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading(Window(31, 31), {8020, 7980}),
            (P{1, 0}));  // 20 east, 20 north
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading(Window(31, 31), {8020, 7940}), (P{0, -1}));
  // Another window starts a new sample and keeps the heading.
  EXPECT_EQ(predictor.ObserveWildernessTraversalHeading(Window(31, 30), {8020, 15000}), (P{0, -1}));
  // Only the reset clears the heading; the change of window above left it alone.
  predictor.ResetForSession();
  EXPECT_EQ(predictor.Heading(), (P{0, 0}));
}

TEST(WildernessPredictor, PredictsOneNeighbourOnTheGridAndQueuesTheFirstFiveOffsets) {
  WildernessPredictor predictor;
  // At the centre with no heading the northern neighbour comes first.
  EXPECT_EQ(predictor.PredictInWindow(Window(31, 31), {8192, 8192}),
            std::vector<std::string>{Window(31, 30)});
  EXPECT_EQ(predictor.PrewarmCandidates(Window(31, 31), {8192, 8192}),
            (std::vector<std::string>{Window(31, 30), Window(30, 31), Window(32, 31), Window(31, 32),
                                      Window(30, 30)}));
  // At the eastern edge of the grid heading east the neighbour beyond is skipped.
  predictor.Seed({1, 0}, Window(62, 31), {12000, 8192});
  EXPECT_EQ(predictor.PredictInWindow(Window(62, 31), {12000, 8192}),
            std::vector<std::string>{Window(62, 30)});
  // The first five offsets are east, north, south, west and north-east. East and north-east would
  // both lie in column 63, off the grid, so three candidates remain and no later offset takes
  // their place.
  const auto queued = predictor.PrewarmCandidates(Window(62, 31), {12000, 8192});
  EXPECT_EQ(queued, (std::vector<std::string>{Window(62, 30), Window(62, 32), Window(61, 31)}));
  // A step off the grid, here from column 0 to the west, gives no id instead of an error.
  EXPECT_EQ(WildernessPredictor::TryResolveWildernessNeighborMapId(Location, 0, 5, {-1, 0}), std::nullopt);
}

TEST(WildernessPredictor, TheSelectionIsKeptForTheSameMapCellAndHeading) {
  WildernessPredictor predictor;
  // The selection belongs to a cell and not to a point: x 250 still finds what was stored at 130,
  // while 260 is in the next cell and finds nothing.
  predictor.StoreSelection("M", {130, 260}, {1, 0}, "T");
  EXPECT_EQ(predictor.CachedSelection("M", {250, 300}, {1, 0}), "T");
  EXPECT_EQ(predictor.CachedSelection("M", {260, 300}, {1, 0}), std::nullopt);
  EXPECT_EQ(predictor.CachedSelection("M", {250, 300}, {0, 1}), std::nullopt);
  predictor.ResetForSession();
  EXPECT_EQ(predictor.CachedSelection("M", {250, 300}, {1, 0}), std::nullopt);
}

}  // namespace
}  // namespace vuldo
