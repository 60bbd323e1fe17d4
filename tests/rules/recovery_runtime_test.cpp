/*
 * Checks what one call of Advance gives back to a resting character: health, fatigue, magicka and
 * drained attributes, along with the figures derived from them. Resting supplies a full character,
 * and each test lowers or raises the values it cares about before advancing. Expected numbers
 * follow integer division, so fractions are dropped.
 */
#include "rules/rpg/recovery_runtime.h"

#include <gtest/gtest.h>

#include "rules/rpg/magic/effect_support.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace recovery = VuldoRecoveryRuntimeV01;
using testing::TestRuleRegistry;

// A rested character of class `class_id` with every attribute at `value` (128: no endurance bonus).
VuldoGlobalRpgStateV01 Resting(int class_id, std::uint8_t value = 128) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = class_id;
  for (const auto& name : TestRuleRegistry().Attributes)
    state.AttributesEncoded.insert_or_assign(name, value);
  // Copied after the attributes are filled in, so nothing starts above or below its ceiling.
  state.AttributeRecoveryCeilingsEncoded = state.AttributesEncoded;
  state.Derived.MaximumHealth = 40;
  state.Health = 40;
  // For the default 128 this is 2 x 128 x 64 = 16384, the figure behind the fatigue expected in
  // the first test.
  state.Derived.MaximumFatigueStored = 2 * value * 64;
  state.FatigueStored = state.Derived.MaximumFatigueStored;
  state.Derived.MaximumMagicka = 80;
  state.Magicka = 80;
  return state;
}

TEST(RecoveryRuntime, RefillsHealthFatigueAndMagickaForOneHour) {
  auto state = Resting(0);
  state.Health = 10;
  state.FatigueStored = 0;
  state.Magicka = 0;
  recovery::Advance(TestRuleRegistry(), state, 1, 0);
  // 2.4 is cut to 2, so 10 becomes 12.
  EXPECT_EQ(state.Health, 12);              // 40 x 60 / 1000
  EXPECT_EQ(state.FatigueStored, 16 * 70);  // 16384 / 1000 full thousands, 70 units each
  EXPECT_EQ(state.Magicka, 10);             // an eighth
  EXPECT_TRUE(recovery::NeedsRestUntilHealed(TestRuleRegistry(), state));
}

TEST(RecoveryRuntime, GivesAtLeastOneHealthAndNeverMoreThanTheMaximum) {
  auto state = Resting(7);
  state.Health = 10;
  recovery::Advance(TestRuleRegistry(), state, 0, 0);
  // The gain has a floor of 1, so 10 becomes 11.
  EXPECT_EQ(state.Health, 11);
  state.Health = 45;
  recovery::Advance(TestRuleRegistry(), state, 1, 0);
  // Health above the maximum is pulled down to it, not just left without a gain.
  EXPECT_EQ(state.Health, 40);
}

TEST(RecoveryRuntime, HealersAndBarbariansHealFaster) {
  auto healer = Resting(4);
  healer.Derived.MaximumHealth = 100;
  healer.Health = 0;
  recovery::Advance(TestRuleRegistry(), healer, 1, 0);
  // The basic 60 per 1000 would give 6 of 100. Starting from 0 makes the asserted value the gain
  // itself.
  EXPECT_EQ(healer.Health, 8);

  // Endurance 141 gives a bonus of 1: 65 per 1000, and a Barbarian adds the bonus once more.
  const struct {
    std::uint8_t Endurance;
    int Health;
  } barbarian_cases[] = {{141, 7}, {140, 6}};
  // At 141, 100 x 65 / 1000 is 6, and the Barbarian's extra 1 makes 7. At 140 there is no bonus
  // yet, which leaves the plain 6.
  for (auto [endurance, health] : barbarian_cases) {
    auto barbarian = Resting(15);
    barbarian.AttributesEncoded.insert_or_assign("Endurance", endurance);
    // The ceilings have to follow the new Endurance, because Advance lowers an attribute that
    // stands above its ceiling.
    barbarian.AttributeRecoveryCeilingsEncoded = barbarian.AttributesEncoded;
    barbarian.Derived.MaximumHealth = 100;
    barbarian.Health = 0;
    recovery::Advance(TestRuleRegistry(), barbarian, 1, 0);
    // The cast prints a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(barbarian.Health, health) << int{endurance};
  }
}

TEST(RecoveryRuntime, RecoversAttributesTowardsTheirCeilings) {
  auto state = Resting(7, 150);
  state.AttributesEncoded.insert_or_assign("Luck", 100);
  state.AttributesEncoded.insert_or_assign("Speed", 140);
  state.AttributesEncoded.insert_or_assign("Agility", 200);
  recovery::Advance(TestRuleRegistry(), state, 1, 0);
  // Endurance 150 brings back 15 a call: Luck goes from 100 to 115, while Speed would reach 155
  // and stops at 150.
  EXPECT_EQ(state.AttributesEncoded.at("Luck"), 115);
  EXPECT_EQ(state.AttributesEncoded.at("Speed"), 150);
  // An attribute above its ceiling comes down to it.
  EXPECT_EQ(state.AttributesEncoded.at("Agility"), 150);
}

TEST(RecoveryRuntime, FiguresBuiltOnAttributesFollowTheirRecovery) {
  // Strength drained to 0 by a disease comes back 12 a call (Endurance 128) towards its ceiling of 102
  // (40 %); the damage bonus and the carrying capacity follow it.
  const struct {
    int Calls;
    std::uint8_t Strength;
    int Damage;
  } cases[] = {{0, 0, -9}, {1, 12, -8}, {5, 60, -4}, {9, 102, -1}, {12, 102, -1}};
  // Nine calls would make 9 x 12 = 108, so the ceiling of 102 takes over, and three more calls
  // change nothing.
  for (auto [calls, strength, damage] : cases) {
    auto state = Resting(0);
    state.AttributesEncoded.insert_or_assign("Strength", 0);
    state.AttributeRecoveryCeilingsEncoded.insert_or_assign("Strength", 102);
    // Needed for the case without calls, where nothing else would work out the damage of -9 from
    // the drained Strength.
    VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(state);
    for (int i = 0; i < calls; ++i) recovery::Advance(TestRuleRegistry(), state, 1, 0);
    EXPECT_EQ(state.AttributesEncoded.at("Strength"), strength) << calls;
    EXPECT_EQ(state.Derived.StrengthDamageAddend, damage) << calls;
    // Recalculating a copy gives the capacity that belongs to the current Strength. If Advance
    // left the old figure in place, the two would differ.
    auto fresh = state;
    VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(fresh);
    EXPECT_EQ(state.Derived.Encumbrance, fresh.Derived.Encumbrance) << calls;
  }
}

TEST(RecoveryRuntime, TheZuvivireRecoversNoMagickaByResting) {
  auto zuvivire = Resting(3);
  zuvivire.Magicka = 0;
  // Empty magicka must not count for this class. Since resting never restores it, a rest until
  // healed could not end.
  EXPECT_FALSE(recovery::NeedsRestUntilHealed(TestRuleRegistry(), zuvivire));
  recovery::Advance(TestRuleRegistry(), zuvivire, 1, 0);
  EXPECT_EQ(zuvivire.Magicka, 0);
  auto mage = Resting(0);
  mage.Magicka = 0;
  // The same empty magicka does keep a class 0 character resting.
  EXPECT_FALSE(recovery::IsRestComplete(TestRuleRegistry(), mage));
}

}  // namespace
}  // namespace vuldo
