#include "maps/model/transitions.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

using Cells = std::vector<VuldoSourceApproachCellV01>;

TEST(Transitions, AdditionalApproachesAreUniqueCardinalNeighbours) {
  // The special wall stands at (10, 10); its primary approach is (10, 11), to the south.
  const struct {
    std::optional<Cells> Additional;
    bool Valid;
  } cases[] = {
      {std::nullopt, true},
      {Cells{}, true},
      {Cells{{9, 10}, {11, 10}, {10, 9}}, true},
      {Cells{{10, 11}}, false},          // the primary approach again
      {Cells{{9, 10}, {9, 10}}, false},  // a repeat
      {Cells{{9, 9}}, false},            // diagonal
      {Cells{{10, 12}}, false},          // two steps away
      {Cells{{10, 10}}, false},          // the wall itself
  };
  for (const auto& [additional, valid] : cases) {
    EXPECT_EQ(VuldoSourceApproachCellV01::AreValidAdditionalApproaches(10, 10, 10, 11, additional), valid);
  }
  const Cells far{{INT32_MIN, 0}};
  EXPECT_FALSE(VuldoSourceApproachCellV01::AreValidAdditionalApproaches(INT32_MAX, 0, 0, 0, far));
}

TEST(Transitions, DirectionsStepOneCellInTheirOrder) {
  namespace Vocabulary = VuldoMapTransitionVocabularyV01;
  const auto* west = Vocabulary::FindDirection("W");
  ASSERT_NE(west, nullptr);
  EXPECT_EQ(west->DeltaX, -1);
  EXPECT_EQ(west->DeltaY, 0);
  EXPECT_EQ(Vocabulary::FindDirection("S")->DeltaY, 1);
  EXPECT_EQ(Vocabulary::FindDirection("n"), nullptr);
  EXPECT_EQ(Vocabulary::Directions[1].Direction, "E");
}

}  // namespace
}  // namespace vuldo
