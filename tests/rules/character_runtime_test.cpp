/*
 * Checks how a player character is rolled, how its statistics follow from its attributes, and how
 * levels are gained. Experience is added first, TryBeginLevelUp then opens a pending allocation,
 * AdjustPendingLevelUp moves single points, and CommitPendingLevelUp closes it once none are left.
 * The character carries its own generator state and draw count, so tests can check both the
 * results and how many draws were spent. Attributes are stored as encoded bytes, but points are
 * counted in percent.
 */
#include "rules/rpg/character_runtime.h"

#include <gtest/gtest.h>

#include "rules/rpg/rule_math.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace runtime = VuldoCharacterRuntimeV01;
namespace math = VuldoGlobalRpgMathV01;
using testing::TestRuleRegistry;

// The names come from the registry, so the map holds exactly the attributes that the rules know.
EncodedAttributeMap Uniform(std::uint8_t value) {
  EncodedAttributeMap attributes;
  for (const auto& name : TestRuleRegistry().Attributes) attributes.insert_or_assign(name, value);
  return attributes;
}

// Goes through all 8 * 18 * 2 = 288 combinations and checks rules that hold whatever the dice
// show. The seed varies with the race.
TEST(CharacterRuntime, RollsAValidCharacterForEveryRaceClassAndSex) {
  const auto& registry = TestRuleRegistry();
  for (int race = 0; race < 8; ++race) {
    for (int character_class = 0; character_class < 18; ++character_class) {
      for (const bool female : {false, true}) {
        SCOPED_TRACE(std::to_string(race) + "/" + std::to_string(character_class) + "/" +
                     std::to_string(female));
        const auto state =
            runtime::CreateCharacterRpgState(registry, race, character_class, female, 77u + race, "portrait");
        ASSERT_EQ(state.AttributesEncoded.size(), 8u);
        const auto& baselines = registry.Race(race).VariantBaselines[female ? 1 : 0];
        // The difference is taken modulo 256, so the amount comes out right even if the sum of
        // baseline and roll had wrapped around in its byte.
        for (const auto& [name, value] : state.AttributesEncoded) {
          // Four faces 0..5 plus one is 1..21 %, that is 3..54 encoded.
          const int amount = static_cast<std::uint8_t>(value - baselines.at(name));
          EXPECT_GE(amount, 3);
          EXPECT_LE(amount, 54);
        }
        EXPECT_EQ(state.AttributeRecoveryCeilingsEncoded, state.AttributesEncoded);
        EXPECT_EQ(state.Health, state.Derived.MaximumHealth);
        EXPECT_GE(state.Health, 1);
        EXPECT_EQ(state.FatigueStored, state.Derived.MaximumFatigueStored);
        // A new character starts with full magicka, except in class 3, which starts with half,
        // rounded down.
        EXPECT_EQ(state.Magicka,
                  character_class == 3 ? state.Derived.MaximumMagicka / 2 : state.Derived.MaximumMagicka);
        // Classes 0 to 6 have magicka and the rest have none.
        EXPECT_EQ(state.Derived.MaximumMagicka > 0, character_class < 7);
        // Eight attributes take four draws each, and a small hit die takes one: 32 + 1 = 33.
        // Larger hit dice are made up of several smaller ones, so their count is not fixed.
        if (registry.Class(character_class).HitDie <= 8) {
          EXPECT_EQ(state.RngConsumptionCount, 33u);
        }
        EXPECT_EQ(state.PermanentConditionImmunities.contains(0), character_class == 15);
        EXPECT_EQ(state.PermanentConditionImmunities.contains(2), race == 4 || character_class == 17);
        // The same seed must give an equal state in all its fields, so nothing may be drawn from a
        // source outside the character.
        EXPECT_EQ(
            runtime::CreateCharacterRpgState(registry, race, character_class, female, 77u + race, "portrait"),
            state);
      }
    }
  }
}

// The baselines are changed before the registry is built. Since a roll adds 3 to 54 to them, the
// expected chances are computed from the rolled attributes. Willpower then lies above 128, so the
// last chance wraps around: 128 - 210 = -82 is stored as 174.
TEST(CharacterRuntime, DerivesTheElementChancesFromEnduranceAndWillpower) {
  testing::RuleRegistryBuilder builder;
  for (int sex = 0; sex < 2; ++sex) {
    auto& baselines = *builder.Race(0).Find("variants")->Items()[sex].Find("encoded_attribute_baselines");
    baselines.Set("Endurance", 100);
    baselines.Set("Willpower", 200);
  }
  const auto registry = builder.Build();
  const auto state = runtime::CreateCharacterRpgState(registry, 0, 0, false, 5u, "");
  const int endurance = state.AttributesEncoded.at("Endurance");
  const int willpower = state.AttributesEncoded.at("Willpower");
  EXPECT_EQ(state.ElementalFullDamageChance,
            (std::vector<std::uint8_t>{0, 0, static_cast<std::uint8_t>((endurance >> 2) & 63), 0,
                                       static_cast<std::uint8_t>(128 - willpower)}));
}

// A uniform 90 makes the results easy to follow by hand. The damage addend is -32 / 13, which
// integer division cuts toward zero to -2.
TEST(CharacterRuntime, DerivesStatisticsFromTheAttributes) {
  VuldoClassDefinitionV01 mage;
  mage.OriginalId = 0;
  mage.HitDie = 1;
  VuldoRpgRngV01 rng(1);
  // Endurance 90 gives a bonus of -1; hit die 1 rolls 0, so health is 25 - 1 + max(1, -1).
  const auto derived = runtime::CalculateDerivedStats(mage, Uniform(90), rng);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  EXPECT_EQ(derived.MaximumHealth, 25);
  // Intelligence 90 is 35 %: a mage has twice that.
  EXPECT_EQ(derived.MaximumMagicka, 70);
  EXPECT_EQ(derived.StrengthDamageAddend, (90 - 122) / 13);
  EXPECT_EQ(derived.Encumbrance, 5 * 35);
  EXPECT_EQ(derived.MaximumFatigueStored, 180 * 64);
  EXPECT_EQ(derived.MaximumFatigueDisplay, 70);

  // Shares of the 35 % are rounded down one at a time: class 2 gets 35 + 8 + 17 = 60, where 1.75 *
  // 35 in one go would give 61. Class 3 has three times the value, class 6 has it once and class 9
  // has nothing.
  const struct {
    int ClassId, Magicka;
  } classes[] = {{1, 35 + 17}, {2, 35 + 8 + 17}, {3, 105}, {6, 35}, {9, 0}};
  for (auto [class_id, magicka] : classes) {
    VuldoClassDefinitionV01 other = mage;
    other.OriginalId = class_id;
    // This variant takes no generator, so derived values can be renewed after an attribute changes
    // without rolling health again.
    EXPECT_EQ(runtime::RecalculateDerivedStatsKeepingHealth(other, Uniform(90), derived).MaximumMagicka,
              magicka);
  }
}

// The count is checked as a multiple of the number of dice, not as equal to it, because a total
// that leaves the bounds is rolled again with the full set.
TEST(CharacterRuntime, RollsLargeDiceOfSixFiveOrFourFaces) {
  // 16 is four dice of 4, 15 three of 5, 12 two of 6: one draw a die while the total stays in bounds.
  const struct {
    int Bound;
    std::uint64_t Dice;
  } cases[] = {{16, 4}, {15, 3}, {12, 2}, {10, 2}};
  for (auto [bound, dice] : cases) {
    VuldoRpgRngV01 rng(1);
    const int roll = runtime::RollLargeDie(bound, rng);
    EXPECT_LE(roll, bound);
    EXPECT_EQ(rng.ConsumptionCount % dice, 0u) << bound;
  }
}

// Health starts at 10 of 30, so a test can see whether a step heals. Attributes begin at their
// ceilings.
VuldoGlobalRpgStateV01 Character(std::uint8_t attribute_value) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = 7;
  state.AttributesEncoded = Uniform(attribute_value);
  state.AttributeRecoveryCeilingsEncoded = state.AttributesEncoded;
  state.Derived.MaximumHealth = 30;
  state.Health = 10;
  state.RngState = 1;
  return state;
}

// The thresholds fit a growth of 15/8 with the fraction dropped: 1250, 2343, 4393, 8236. One call
// takes all the levels that the experience allows and merges their points into a single
// allocation, 4 to 6 for a level.
TEST(CharacterRuntime, OpensOneLevelUpForEveryThresholdReached) {
  auto pathfinder = TestRuleRegistry().Class(7);  // seed 1250
  // A hit die of 1 rolls 0 and still gives the minimum of one health a level, so the new maximum
  // is exactly 30 + 3.
  pathfinder.HitDie = 1;
  auto state = Character(128);
  EXPECT_EQ(runtime::TryBeginLevelUp(state, pathfinder).Code, "LEVEL_THRESHOLD_NOT_REACHED");
  // A refused attempt draws nothing, so asking early does not change later rolls.
  EXPECT_EQ(state.RngConsumptionCount, 0u);

  // 1250, 2343 and 4393 are reached, 8236 is not: three levels.
  runtime::AddExperience(state, 5000);
  const auto begun = runtime::TryBeginLevelUp(state, pathfinder);
  EXPECT_TRUE(begun.Advanced);
  EXPECT_TRUE(begun.AllocationRequired);
  EXPECT_EQ(begun.Code, "LEVEL_ADVANCED_ALLOCATION_REQUIRED");
  EXPECT_EQ(begun.DisplayLevelBefore, 1);
  EXPECT_EQ(begun.DisplayLevelAfter, 4);
  EXPECT_EQ(begun.LevelsGained, 3);
  EXPECT_GE(begun.AllocationPoints, 12);
  EXPECT_LE(begun.AllocationPoints, 18);
  // One hit-die draw a level (die 1 rolls 0, Endurance 128 has no bonus) and one pool draw a level.
  EXPECT_EQ(state.RngConsumptionCount, 6u);
  EXPECT_EQ(state.Derived.MaximumHealth, 33);
  // The higher maximum does not heal the character while the allocation is open.
  EXPECT_EQ(state.Health, 10);
  ASSERT_TRUE(state.PendingLevelUp);
  EXPECT_EQ(state.PendingLevelUp->TransactionId, "LEVELUP:1:4:5000");
  // A second call must not open another allocation or roll for more points.
  EXPECT_EQ(runtime::TryBeginLevelUp(state, pathfinder).Code, "ALLOCATION_ALREADY_PENDING");
  EXPECT_EQ(state.RngConsumptionCount, 6u);
}

// At 255 no attribute can take a point, so an allocation could never be brought to zero and
// committed. The level is finished on the spot, with full health and nothing pending.
TEST(CharacterRuntime, CompletesALevelUpAtOnceWhenEveryAttributeIsFull) {
  auto state = Character(255);
  runtime::AddExperience(state, 1250);
  const auto begun = runtime::TryBeginLevelUp(state, TestRuleRegistry().Class(7));
  EXPECT_EQ(begun.Code, "LEVEL_ADVANCED_ALL_ATTRIBUTES_MAXIMUM");
  EXPECT_FALSE(state.PendingLevelUp);
  EXPECT_EQ(state.Health, state.Derived.MaximumHealth);
}

TEST(CharacterRuntime, SpendsAndTakesBackBonusPointsUntilTheCommit) {
  const auto& mage = TestRuleRegistry().Class(0);
  auto state = Character(128);
  state.ClassId = 0;
  // The allocation is written by hand with two points. The attributes at its end are the entry
  // values, below which no point can be taken back.
  state.PendingLevelUp =
      VuldoLevelUpAllocationStateV01{"LEVELUP:1:2:900", 0, 1, 1, 2, 2, 900, state.AttributesEncoded};
  using A = VuldoAttributeIdV01;
  // Points move one at a time, so a step of 2 is refused even though two are available.
  EXPECT_EQ(runtime::AdjustPendingLevelUp(state, mage, A::Strength, 2).Code, "INVALID_LEVEL_UP_ADJUSTMENT");
  EXPECT_EQ(runtime::AdjustPendingLevelUp(state, mage, A::Strength, -1).Code, "ATTRIBUTE_ENTRY_BASELINE");
  EXPECT_EQ(runtime::CommitPendingLevelUp(state).Code, "LEVEL_UP_POINTS_REMAINING");

  // The step is made in percent and encoded afterwards: 50 % becomes 51 %, so the byte goes from
  // 128 to 131 and not to 129.
  const auto first = runtime::AdjustPendingLevelUp(state, mage, A::Intelligence, 1);
  EXPECT_EQ(first.Code, "LEVEL_UP_POINT_ALLOCATED");
  EXPECT_EQ(first.DisplayValue, 51);
  EXPECT_EQ(state.AttributesEncoded.at("Intelligence"), 131);  // 51 % encoded
  EXPECT_EQ(state.AttributeRecoveryCeilingsEncoded.at("Intelligence"), 131);
  // Raising Intelligence refills magicka to the new maximum, twice 51 % for a mage.
  EXPECT_EQ(state.Magicka, 102);

  EXPECT_EQ(runtime::AdjustPendingLevelUp(state, mage, A::Intelligence, -1).RemainingPoints, 2);
  runtime::AdjustPendingLevelUp(state, mage, A::Luck, 1);
  // Spending the last point makes the allocation ready but does not close it. It stays pending
  // until the commit, and a second commit finds nothing left to do.
  const auto last = runtime::AdjustPendingLevelUp(state, mage, A::Luck, 1);
  EXPECT_TRUE(last.Completed);
  EXPECT_EQ(last.Code, "LEVEL_UP_ALLOCATION_READY_TO_COMMIT");
  EXPECT_EQ(runtime::AdjustPendingLevelUp(state, mage, A::Luck, 1).Code, "ATTRIBUTE_OR_POOL_MAXIMUM");
  EXPECT_EQ(runtime::CommitPendingLevelUp(state).Code, "LEVEL_UP_ALLOCATION_COMMITTED");
  EXPECT_FALSE(state.PendingLevelUp);
  EXPECT_EQ(runtime::CommitPendingLevelUp(state).Code, "NO_LEVEL_UP_PENDING");
}

// Strength is 7 below its ceiling, and that gap has to survive points in both directions. The
// steps share one character, so their order matters: 48 under 55 becomes 49 under 56, then 50
// under 57, then 49 under 56 again.
TEST(CharacterRuntime, KeepsTheRecoveryRoomOfAnAttributeWornDownWhenAPointIsSpent) {
  const auto& mage = TestRuleRegistry().Class(0);
  auto state = Character(128);
  state.ClassId = 0;
  // A disease has worn Strength from 55 % (its ceiling) down to 48 %.
  state.AttributeRecoveryCeilingsEncoded.insert_or_assign("Strength", std::uint8_t{141});
  state.AttributesEncoded.insert_or_assign("Strength", std::uint8_t{123});
  state.PendingLevelUp = VuldoLevelUpAllocationStateV01{"x", 0, 1, 1, 3, 3, 0, state.AttributesEncoded};
  using A = VuldoAttributeIdV01;
  struct Step {
    std::int32_t Delta;
    std::int32_t Attribute;
    std::int32_t Ceiling;
  };
  for (const Step& step : {Step{1, 49, 56}, Step{1, 50, 57}, Step{-1, 49, 56}}) {
    SCOPED_TRACE(step.Delta);
    EXPECT_EQ(runtime::AdjustPendingLevelUp(state, mage, A::Strength, step.Delta).DisplayValue,
              step.Attribute);
    EXPECT_EQ(math::EncodedToPercentUnsigned(state.AttributeRecoveryCeilingsEncoded.at("Strength")),
              step.Ceiling);
  }
  // An attribute at its ceiling moves its ceiling with it.
  runtime::AdjustPendingLevelUp(state, mage, A::Luck, 1);
  EXPECT_EQ(state.AttributeRecoveryCeilingsEncoded.at("Luck"), state.AttributesEncoded.at("Luck"));
}

// A rise in Intelligence fills the magicka of a mage, but for class 3 the 40 points held before
// are lost.
TEST(CharacterRuntime, EmptiesTheMagickaOfClassThreeWhenIntelligenceRises) {
  auto state = Character(128);
  state.ClassId = 3;
  state.Magicka = 40;
  state.PendingLevelUp = VuldoLevelUpAllocationStateV01{"x", 0, 1, 1, 1, 1, 0, state.AttributesEncoded};
  runtime::AdjustPendingLevelUp(state, TestRuleRegistry().Class(3), VuldoAttributeIdV01::Intelligence, 1);
  EXPECT_EQ(state.Magicka, 0);
}

// This works on the numbers as they are, without percent encoding: 99 and a pool of 1 become 100
// and 0. A step of 0, a name in the wrong case and an empty pool are refused, and so is -101,
// which would take 100 below zero.
TEST(CharacterRuntime, MovesPointsBetweenAPoolAndAnAttribute) {
  EncodedAttributeMap attributes{{"Strength", 99}};
  std::int32_t pool = 1;
  EXPECT_FALSE(runtime::AllocateAttributes(attributes, "Strength", 0, pool));
  EXPECT_FALSE(runtime::AllocateAttributes(attributes, "strength", 1, pool));
  EXPECT_TRUE(runtime::AllocateAttributes(attributes, "Strength", 1, pool));
  EXPECT_EQ(attributes.at("Strength"), 100);
  EXPECT_EQ(pool, 0);
  EXPECT_FALSE(runtime::AllocateAttributes(attributes, "Strength", 1, pool));
  EXPECT_FALSE(runtime::AllocateAttributes(attributes, "Strength", -101, pool));
}

// Races run from 0 to 7 and classes from 0 to 17. Each of the refused pairs has one number just
// past its end and the other valid, so both limits are tested separately.
TEST(CharacterRuntime, KnowsWhichRacesAndClassesExist) {
  EXPECT_TRUE(runtime::ValidateRaceClassCombination(TestRuleRegistry(), 7, 17));
  EXPECT_FALSE(runtime::ValidateRaceClassCombination(TestRuleRegistry(), 8, 0));
  EXPECT_FALSE(runtime::ValidateRaceClassCombination(TestRuleRegistry(), 0, 18));
}

}  // namespace
}  // namespace vuldo
