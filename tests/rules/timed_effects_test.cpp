/*
 * Checks how timed spell effects and intoxication change a character as minutes pass. The spell
 * tests put records into ActiveEffects, through an Add call that takes a spell slot or by pushing
 * one directly, then advance time and read health, attributes or the list itself. Two timing rules
 * shape the expected numbers: a record with MinutesUntilNextPulse at 1 acts in the first minute,
 * and no pulse falls in the minute that ends an effect.
 */
#include "rules/rpg/magic/timed_effects.h"

#include <gtest/gtest.h>

#include "rules/play/intoxication.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace magic = VuldoMagicRuntimeV01;

// Health starts at half its maximum so that healing and damage both have room to show. Attributes
// start at 128 on a scale where 256 is 100 %, so 10 % is 25.6, rounded to 26 units, and 2 % is
// 5.12, rounded to 5.
VuldoGlobalRpgStateV01 Character() {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = 7;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    state.AttributesEncoded.insert_or_assign(name, 128);
  state.Derived.MaximumHealth = 100;
  state.Health = 50;
  state.Derived.MaximumMagicka = 100;
  state.Derived.MaximumFatigueStored = 256 * 64;
  return state;
}

// The six numbers fill the slot by position and their meaning depends on the effect: regeneration
// has its duration in the fifth place, an attribute modifier in the sixth.
VuldoSpellEffectSlotV01 Slot(std::uint8_t effect, std::uint8_t subtype, std::array<std::uint16_t, 6> p) {
  return {0, effect, subtype, 0, p[0], p[1], p[2], p[3], p[4], p[5]};
}

TEST(TimedEffects, RegenerationPulsesFromItsFirstMinuteAndRunsOut) {
  auto state = Character();
  SeededIdSource ids(1);
  std::vector<Guid> instances;
  // 5 health every 10 minutes for 30 minutes.
  ASSERT_EQ(magic::AddRegeneration(Slot(20, 0, {5, 10, 0, 0, 30, 0}), {}, 0, state, instances, ids), 1);
  // An identical effect is not stacked: the call returns 0, and the three pulses below heal 15
  // points, not 30.
  EXPECT_EQ(magic::AddRegeneration(Slot(20, 0, {5, 10, 0, 0, 30, 0}), {}, 0, state, instances, ids), 0);
  EXPECT_EQ(magic::AdvanceEffectsUntilDeath(state, 60), 60);
  // Minutes 1, 11 and 21; not 31, where it has run out.
  EXPECT_EQ(state.Health, 65);
  EXPECT_TRUE(state.ActiveEffects.empty());
}

// Damage is passed as a positive number and stored negated. The countdown of 1 puts the first
// pulse in the first minute, whatever the interval.
VuldoActiveSpellEffectV01 Poison(std::int32_t damage, std::int32_t minutes, std::int32_t interval) {
  return {.EffectId = 0,
          .ResourceSubtype = 1,
          .ElementId = 1,
          .Magnitude = -damage,
          .RemainingTicks = minutes,
          .PeriodicIntervalMinutes = interval,
          .MinutesUntilNextPulse = 1,
          .SourceKind = "POISON"};
}

// Pulses are due in minutes 1 and 11, but the poison lasts 11 minutes, so the second is lost: 50 -
// 2 = 48, not 46.
TEST(TimedEffects, APoisonDoesNotPulseInTheMinuteItEnds) {
  auto state = Character();
  state.ActiveEffects.push_back(Poison(2, 11, 10));
  magic::AdvanceEffects(state, 20);
  EXPECT_EQ(state.Health, 48);
  EXPECT_TRUE(state.ActiveEffects.empty());
}

TEST(TimedEffects, StopsAtTheMinuteOfDeathAndClearsEveryEffect) {
  auto state = Character();
  state.Health = 65;
  state.ActiveEffects.push_back(Poison(10, 100, 1));
  state.ActiveEffects.push_back({.EffectId = 16, .RemainingTicks = 500});
  // Six pulses leave 5 health and the seventh stops at 0, not -5. The result is the 7 minutes that
  // passed, not the 60 asked for.
  EXPECT_EQ(magic::AdvanceEffectsUntilDeath(state, 60), 7);
  EXPECT_EQ(state.Health, 0);
  EXPECT_TRUE(state.ActiveEffects.empty());

  auto dead = Character();
  dead.Health = 0;
  dead.ActiveEffects.push_back(Poison(10, 100, 1));
  // A character already at 0 health does not die again, so all 60 minutes are counted.
  EXPECT_EQ(magic::AdvanceEffectsUntilDeath(dead, 60), 60);
  EXPECT_VULDO_ERROR(magic::AdvanceEffects(dead, -1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(TimedEffects, ADrainLowersOnceThenRecoversToTheCapturedValue) {
  auto state = Character();
  SeededIdSource ids(1);
  std::vector<Guid> instances;
  // Strength down 10 % for 3 minutes, then back 2 % a minute.
  ASSERT_EQ(magic::AddAttributeModifier(Slot(9, 0, {10, 2, 0, 0, 0, 3}), {}, 0, state, instances, ids), 1);
  magic::AdvanceEffects(state, 1);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 128 - 26);
  // Minutes 2 and 3 must not lower it again.
  magic::AdvanceEffects(state, 2);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 102);
  // Recovery: 5 encoded units a minute, 102 -> 107 -> ... -> 127 -> 128, never above.
  magic::AdvanceEffects(state, 1);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 107);
  magic::AdvanceEffects(state, 100);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 128);
  EXPECT_TRUE(state.ActiveEffects.empty());
}

TEST(TimedEffects, AOneMinuteModifierNeverChangesItsAttribute) {
  auto state = Character();
  SeededIdSource ids(1);
  std::vector<Guid> instances;
  // Subtype 3 picks Agility, as 0 picks Strength above. With a duration of 1, the minute that
  // would apply the change also ends it.
  magic::AddAttributeModifier(Slot(11, 3, {10, 2, 0, 0, 0, 1}), {}, 0, state, instances, ids);
  magic::AdvanceEffects(state, 1);
  EXPECT_EQ(state.AttributesEncoded.at("Agility"), 128);
  magic::AdvanceEffects(state, 1);
  EXPECT_TRUE(state.ActiveEffects.empty());
}

TEST(TimedEffects, SilenceEndsWithTheLastSilenceEffect) {
  auto state = Character();
  state.Silenced = true;
  // Advancing by zero minutes still recomputes the flag, so one with no effect 21 behind it is
  // cleared.
  magic::AdvanceEffects(state, 0);
  EXPECT_FALSE(state.Silenced);
  state.Silenced = true;
  state.ActiveEffects.push_back({.EffectId = 21, .RemainingTicks = 5});
  magic::AdvanceEffects(state, 4);
  EXPECT_TRUE(state.Silenced);
  magic::AdvanceEffects(state, 1);
  EXPECT_FALSE(state.Silenced);
}

TEST(TimedEffects, ADiseaseUntilCuredNeverExpiresAndWearsDownDaily) {
  auto state = Character();
  // Index 0 is Strength and index 8 is health. Three pulses take 3 * 3 = 9 health and 3 * 5 = 15
  // units of Strength.
  std::vector<std::int32_t> modifiers(13, 0);
  modifiers[8] = -3;
  modifiers[0] = -2;  // 2 % of Strength is 5 encoded units
  state.ActiveEffects.push_back({.EffectId = 0,
                                 .RemainingTicks = 2147483647,
                                 .PeriodicIntervalMinutes = 1440,
                                 .MinutesUntilNextPulse = 1,
                                 .OriginalConditionId = 13,
                                 .ConditionPeriodicModifiers = modifiers,
                                 .SourceKind = "DISEASE"});
  magic::AdvanceEffects(state, 3 * 1440);
  // Minutes 1, 1441 and 2881.
  EXPECT_EQ(state.Health, 41);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 128 - 15);
  ASSERT_EQ(state.ActiveEffects.size(), 1u);
  // The largest 32-bit value means no end and is not counted down, even after 4320 minutes.
  EXPECT_EQ(state.ActiveEffects[0].RemainingTicks, 2147483647);
}

TEST(TimedEffects, ContinuousDamageMeetsTheShieldEachPulse) {
  auto state = Character();
  state.MagicalShieldPoints = 3;
  // Damage is a positive magnitude here, unlike the poison's.
  state.ActiveEffects.push_back({.EffectId = 1,
                                 .ResourceSubtype = 0,
                                 .Magnitude = 2,
                                 .RemainingTicks = 3,
                                 .PeriodicIntervalMinutes = 1,
                                 .MinutesUntilNextPulse = 1});
  magic::AdvanceEffects(state, 3);
  // Minute 1: 2 absorbed; minute 2: 1 absorbed, 1 taken; minute 3 ends it without a pulse.
  EXPECT_EQ(state.Health, 49);
  EXPECT_EQ(state.MagicalShieldPoints, 0);
}

TEST(Intoxication, ChangesAttributesAfterTheFirstMinuteAndBackWhenItEnds) {
  auto state = Character();
  state.Intoxication.ActiveEffects.push_back({"DRUNK:1", 4, 2, 30, 1, false});
  VuldoIntoxicationRuntimeV01::Advance(state, 1);
  // Strength 2 makes 10 %: 26 encoded units up for Strength, down for Intelligence.
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 154);
  EXPECT_EQ(state.AttributesEncoded.at("Intelligence"), 102);
  VuldoIntoxicationRuntimeV01::Advance(state, 29);
  EXPECT_EQ(state.AttributesEncoded.at("Strength"), 128);
  EXPECT_TRUE(state.Intoxication.ActiveEffects.empty());
}

TEST(Intoxication, ClosesTheWindowOfRecentDrinks) {
  VuldoIntoxicationStateV01 intoxication{.RecentDrinkTimerMinutes = 2, .RecentDrinkCount = 5};
  VuldoIntoxicationRuntimeV01::AdvanceCounters(intoxication, 1);
  EXPECT_EQ(intoxication.RecentDrinkTimerMinutes, 1);
  EXPECT_EQ(intoxication.RecentDrinkCount, 4);
  // Minute two closes the timer (count 3) and drops one more (2); then one a minute.
  VuldoIntoxicationRuntimeV01::AdvanceCounters(intoxication, 100);
  // The count reaches 0 in minute four, and the minutes after it must not take it lower.
  EXPECT_EQ(intoxication.RecentDrinkTimerMinutes, 0);
  EXPECT_EQ(intoxication.RecentDrinkCount, 0);
}

}  // namespace
}  // namespace vuldo
