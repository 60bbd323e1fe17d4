/*
 * Feeds frames of varied length into a clock of 14 steps a second, then checks the text names of
 * five AI states.
 */
#include "scene/actors/actor_simulation_clock.h"

#include <gtest/gtest.h>

namespace vuldo::testing {
namespace {

namespace Clock = VuldoActorSimulationClockV01;

TEST(ActorSimulationClockTest, ALongFrameRunsEveryWholeStepAndKeepsTheRest) {
  float accumulator = 0;
  EXPECT_EQ(Clock::TakeTicks(accumulator, 0.3f), 4);
  EXPECT_NEAR(accumulator, 0.3 - 4.0 / 14, 1e-6);  // about 0.0143
  // 0.3 s holds 4.2 steps of 1/14 s, so four ran. The rest plus 0.05 is 0.0643, still short of
  // 0.0714. The calls share one accumulator, so their order matters.
  EXPECT_EQ(Clock::TakeTicks(accumulator, 0.05f), 0);
  EXPECT_EQ(Clock::TakeTicks(accumulator, 0.01f), 1);  // 0.0743 now holds a step
  EXPECT_EQ(Clock::TakeTicks(accumulator, 0), 0);
}

TEST(ActorSimulationClockTest, StatesHaveTheirInspectionNames) {
  EXPECT_EQ(Clock::ToReviewState(VuldoAiState::DormantOrIdle), "DORMANT_OR_IDLE");
  EXPECT_EQ(Clock::ToReviewState(VuldoAiState::Pursue), "PURSUE");
  EXPECT_EQ(Clock::ToReviewState(VuldoAiState::AttackRecovery), "ATTACK_RECOVERY");
  EXPECT_EQ(Clock::ToReviewState(VuldoAiState::CorpseOrRemnant), "CORPSE_OR_REMNANT");
  EXPECT_EQ(Clock::ToReviewState(VuldoAiState::Removed), "REMOVED");
}

}  // namespace
}  // namespace vuldo::testing
