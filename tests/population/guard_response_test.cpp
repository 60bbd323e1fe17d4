#include "population/citizens/guard_response.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Guards = VuldoGuardResponseAuthorityV01;

TEST(GuardQueue, FiresOnTheFifteenthAdvanceAndThenStaysIdle) {
  VuldoGuardQueueStateV01 state = Guards::ArmQueue();
  EXPECT_EQ(state, (VuldoGuardQueueStateV01{15, true}));
  for (int i = 0; i < 14; ++i) {
    const auto tick = Guards::AdvanceQueue(state);
    EXPECT_FALSE(tick.InvokeCallback);
    state = tick.State;
  }
  EXPECT_EQ(state, (VuldoGuardQueueStateV01{1, true}));
  EXPECT_EQ(Guards::AdvanceQueue(state), (VuldoGuardQueueTickV01{{0, false}, true}));
  EXPECT_EQ(Guards::AdvanceQueue({0, false}), (VuldoGuardQueueTickV01{{0, false}, false}));
  for (const VuldoGuardQueueStateV01 bad :
       {VuldoGuardQueueStateV01{16, true}, VuldoGuardQueueStateV01{0, true},
        VuldoGuardQueueStateV01{3, false}}) {
    EXPECT_VULDO_ERROR(Guards::AdvanceQueue(bad), ErrorKind::Argument, "INVALID_GUARD_QUEUE_STATE");
  }
}

TEST(GuardRolls, ComeLessOftenForStrongerPlayersAndGrowWithTheCity) {
  const struct {
    std::int32_t Level, Roll, Chance;
    bool Appears;
  } appearances[] = {
      {0, 99, 100, true}, {3, 70, 70, false}, {3, 69, 70, true}, {5, 49, 50, true}, {30, 50, 50, false},
  };
  for (const auto& a : appearances) {
    SCOPED_TRACE(a.Level);
    EXPECT_EQ(Guards::EvaluateAppearance(a.Level, a.Roll),
              (VuldoGuardAppearanceDecisionV01{a.Chance, a.Appears}));
  }
  EXPECT_VULDO_ERROR(Guards::EvaluateAppearance(-1, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Guards::EvaluateAppearance(0, 100), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  EXPECT_EQ(Guards::SelectGuardType(0), 0);
  EXPECT_EQ(Guards::SelectGuardType(60), 0);
  EXPECT_EQ(Guards::SelectGuardType(61), 1);
  EXPECT_EQ(Guards::SelectGuardType(90), 1);
  EXPECT_EQ(Guards::SelectGuardType(91), 2);
  EXPECT_EQ(Guards::SelectGuardType(99), 2);
  EXPECT_EQ(Guards::GuardLevel(2, 0, 0), 4);
  EXPECT_EQ(Guards::GuardLevel(0, 2, 2), 10);
  EXPECT_VULDO_ERROR(Guards::GuardLevel(3, 0, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(Guards::RequestedGuardCount(2), 3);
  EXPECT_VULDO_ERROR(Guards::RequestedGuardCount(3), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(GuardRolls, DrawsTheBatchPlanInThreeDraws) {
  // 0x12345678 draws 1099, 33391, 58503: type 2 (roll 99), level 5 + 2 + 1 = 8, one guard.
  VuldoCitizenRngV01 rng(0x12345678, 0);
  EXPECT_EQ(Guards::CreateBatchPlan(1, rng), (VuldoGuardBatchPlanV01{2, 8, 1}));
  EXPECT_EQ(rng.State, 0xE48728D8u);
  EXPECT_EQ(rng.ConsumptionCount, 3u);

  VuldoCitizenRngV01 bad_city(0x12345678, 0);
  EXPECT_VULDO_ERROR(Guards::CreateBatchPlan(3, bad_city), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(bad_city.ConsumptionCount, 2u);
}

TEST(GuardPlacement, TakesTheFirstAcceptedCellAroundTheOrigin) {
  EXPECT_EQ(Guards::SelectPlacement(10, 20, [](std::int32_t, std::int32_t) { return true; }),
            (VuldoGuardPlacementResultV01{true, 0, 9, 19, 0}));
  EXPECT_EQ(
      Guards::SelectPlacement(10, 20, [](std::int32_t x, std::int32_t y) { return x == 10 && y == 20; }),
      (VuldoGuardPlacementResultV01{true, 4, 10, 20, 4}));
  EXPECT_EQ(
      Guards::SelectPlacement(10, 20, [](std::int32_t x, std::int32_t y) { return x == 11 && y == 21; }),
      (VuldoGuardPlacementResultV01{true, 8, 11, 21, 8}));
  EXPECT_EQ(Guards::SelectPlacement(10, 20, [](std::int32_t, std::int32_t) { return false; }),
            (VuldoGuardPlacementResultV01{false, -1, 0, 0, 9}));
}

}  // namespace
}  // namespace vuldo
