/*
 * Tests the thieving rules themselves: the chance, the attempt with its draws, the lock messages
 * and the steal mode. Attempts are checked against a second generator that starts from the same
 * seed and repeats the expected draws in order, so both the results and the state left on the
 * character must match.
 */
#include "rules/play/thieving.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace thieving = VuldoOriginalThievingRuntimeV01;

TEST(Thieving, ChanceFromClassLevelAndAttributes) {
  EXPECT_EQ(thieving::Chance(60, 68, 10, 4, 5), 16);
  EXPECT_EQ(thieving::Chance(255, 255, 7, 20, 1), 100);
  EXPECT_EQ(thieving::Chance(0, 0, 0, 0, 1), 0);
  // 21474836 x 100 = 2147483600 still fits in a signed 32-bit number, whose limit is 2147483647;
  // one more gives 2147483700 and overflows.
  EXPECT_NO_THROW(thieving::Chance(0, 0, 0, 0, 21474836));
  EXPECT_VULDO_ERROR(thieving::Chance(0, 0, 0, 0, 21474837), ErrorKind::Overflow, ::testing::_);
  // Class numbers 18 and -1 are refused, and so is a difficulty of 0, whereas a level of 0 is
  // accepted.
  EXPECT_THROW(thieving::Chance(0, 0, 18, 0, 1), Error);
  EXPECT_THROW(thieving::Chance(0, 0, -1, 0, 1), Error);
  EXPECT_THROW(thieving::Chance(0, 0, 0, 0, 0), Error);
}

// These are the values of the first chance check, so difficulty 5 gives this thief 16 percent.
VuldoGlobalRpgStateV01 Thief(std::uint32_t seed) {
  VuldoGlobalRpgStateV01 character;
  character.ClassId = 10;
  character.StoredLevel = 4;
  character.AttributesEncoded["Intelligence"] = 60;
  character.AttributesEncoded["Agility"] = 68;
  character.RngState = seed;
  return character;
}

TEST(Thieving, AnAttemptDrawsOnceOnSuccessAndTwiceOnFailure) {
  int successes = 0;
  int failures = 0;
  // The 200 odd seeds from 1 to 399 give enough rolls to reach both branches, which the counters
  // confirm after the loop.
  for (std::uint32_t seed = 1; seed < 400; seed += 2) {
    auto character = Thief(seed);
    VuldoRpgRngV01 replay(seed);
    const auto attempt = thieving::Attempt(character, 5);
    EXPECT_EQ(attempt.ChancePercent, 16);
    EXPECT_EQ(attempt.RngPrestate, seed);
    const auto roll = replay.NextBelow(100);
    EXPECT_EQ(attempt.AttemptRoll, roll);
    // The limit is included: rolls 0 to 16 succeed, 17 values out of 100.
    EXPECT_EQ(attempt.Success, roll <= 16);
    if (attempt.Success) {
      ++successes;
      EXPECT_FALSE(attempt.NoticeRoll.has_value());
    } else {
      ++failures;
      const auto notice = replay.NextBelow(100);
      EXPECT_EQ(attempt.NoticeRoll, notice);
      // The limit is 100 - 16 = 84 and is not included, so 83 is noticed and 84 is not.
      EXPECT_EQ(attempt.Noticed, notice < 84);
    }
    EXPECT_EQ(attempt.RngConsumptionAfter, replay.ConsumptionCount);
    EXPECT_EQ(character.RngState, replay.State);
    EXPECT_EQ(attempt.RngPoststate, replay.State);
  }
  EXPECT_GT(successes, 0);
  EXPECT_GT(failures, 0);

  auto character = Thief(12345);
  VuldoRpgRngV01 replay(12345);
  // NextBelow(10) gives 0 to 9, so adding 1 keeps the difficulty between 1 and 10 and never at the
  // refused 0.
  EXPECT_EQ(thieving::RollBuildingLockDifficulty(character), replay.NextBelow(10) + 1);
  EXPECT_EQ(character.RngConsumptionCount, 1u);
}

TEST(Thieving, AppraisalsAndStealMode) {
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(0), "This lock has nothing to fear from you...");
  // The pairs 44 and 45, and 74 and 75, sit on either side of a change of message.
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(44), "It'd be a miracle if you picked this lock...");
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(45), "This lock looks to be beyond your skills...");
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(74), "You think you should be able to pick this lock...");
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(75), "This lock seems relatively easy...");
  EXPECT_EQ(thieving::LockAppraisalMessageForChance(100), "This lock is an insult to your abilities...");
  EXPECT_THROW(thieving::LockAppraisalMessageForChance(101), Error);
  const auto thief = Thief(1);
  EXPECT_EQ(thieving::LockAppraisalMessage(thief, 5, false), "This lock has nothing to fear from you...");
  // A magically held lock gets its own message whatever the chance.
  EXPECT_EQ(thieving::LockAppraisalMessage(thief, 5, true), "This is a magically held lock...");

  VuldoInteractionModeStateV01 mode;
  EXPECT_TRUE(mode.ToggleSteal());
  EXPECT_FALSE(mode.ToggleSteal());
  EXPECT_EQ(mode.Version, 2);
  mode.Reset();
  // Resetting a mode that is already normal changes nothing, so the version stays at 2. The toggle
  // and the real reset below raise it to 4.
  EXPECT_EQ(mode.Version, 2);
  mode.ToggleSteal();
  mode.Reset();
  EXPECT_EQ(mode.Mode, VuldoInteractionModeV01::Normal);
  EXPECT_EQ(mode.Version, 4);
}

}  // namespace
}  // namespace vuldo
