/*
 * Pins the arithmetic that spell effects rest on: damage after willpower, element, resistance and
 * creature type, the magical shield, derived statistics, and the price of a custom spell. The
 * cases build a small state or registry by hand, call the rule directly and compare exact
 * integers, so rounding direction and 16-bit wrapping count as behaviour. Percentage rolls are
 * passed in as arguments, so no generator is involved.
 */
#include "rules/rpg/magic/effect_support.h"

#include <gtest/gtest.h>

#include "rules/rpg/spellmaker/pricing.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace magic = VuldoMagicRuntimeV01;

VuldoGlobalRpgStateV01 Target(std::uint8_t willpower, std::uint8_t fire_chance = 0) {
  VuldoGlobalRpgStateV01 target;
  target.AttributesEncoded.insert_or_assign("Willpower", willpower);
  target.ElementalFullDamageChance[0] = fire_chance;
  return target;
}

TEST(EffectSupport, AdjustsDamageForWillpowerChanceResistanceAndCreatures) {
  constexpr int kFire = 0, kShock = 3, kNone = 5;
  // Willpower 255 (9) cancels 9 of damage and 9 of healing.
  EXPECT_EQ(magic::AdjustElementalDamage(Target(255), kNone, 9, 0), 0);
  EXPECT_EQ(magic::AdjustElementalDamage(Target(255), kNone, -9, 0), 0);
  // Willpower 78 takes 3 off the 6, while willpower 0 leaves healing of 6 whole.
  EXPECT_EQ(magic::AdjustElementalDamage(Target(78), kNone, 6, 0), 3);
  EXPECT_EQ(magic::AdjustElementalDamage(Target(0), kNone, -6, 0), -6);
  // A full-damage chance of 0 halves fire, rounding towards more damage; a roll below the chance takes it
  // all.
  EXPECT_EQ(magic::AdjustElementalDamage(Target(0, 0), kFire, 7, 50), 4);
  EXPECT_EQ(magic::AdjustElementalDamage(Target(0, 60), kFire, 7, 50), 7);
  auto resisting = Target(0, 60);
  resisting.ActiveEffects.push_back({.EffectId = 10, .ElementId = 0});
  // Resistance to the element moves each outcome down a step. Roll 90 misses the chance of 60, so
  // half becomes nothing; roll 10 is under it, so full becomes half, 7 rounded up to 4.
  EXPECT_EQ(magic::AdjustElementalDamage(resisting, kFire, 7, 90), 0);
  EXPECT_EQ(magic::AdjustElementalDamage(resisting, kFire, 7, 10), 4);
  auto golem = Target(0, 0);
  golem.OriginalDynamicActorType = 19;
  // Type 19 turns shock into healing at half strength, so 8 becomes -4.
  EXPECT_EQ(magic::AdjustElementalDamage(golem, kShock, 8, 50), -4);
  golem.OriginalDynamicActorType = 17;
  // Type 17 takes fire in full, although a chance of 0 would otherwise halve it. The roll is still
  // checked: 100 is refused below.
  EXPECT_EQ(magic::AdjustElementalDamage(golem, kFire, 8, 50), 8);
  EXPECT_VULDO_ERROR(magic::AdjustElementalDamage(golem, kFire, 8, 100), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
}

TEST(EffectSupport, TheShieldAbsorbsDamageAndHealingAlike) {
  VuldoGlobalRpgStateV01 state;
  state.MagicalShieldPoints = 4;
  EXPECT_EQ(magic::ConsumeMagicalShield(state, 10), 6);
  EXPECT_EQ(state.MagicalShieldPoints, 0);
  state.MagicalShieldPoints = 4;
  // Healing of 3 is swallowed whole and uses up 3 of the 4 points.
  EXPECT_EQ(magic::ConsumeMagicalShield(state, -3), 0);
  EXPECT_EQ(state.MagicalShieldPoints, 1);
}

TEST(EffectSupport, RefreshesDerivedStatisticsAndLowersMagickaAndFatigue) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = 0;
  state.AttributesEncoded = {{"Strength", 100}, {"Endurance", 100}, {"Intelligence", 64}};
  state.Derived.MaximumHealth = 33;
  state.Magicka = 90;
  state.FatigueStored = 20000;
  magic::RefreshDerivedFromEffectiveAttributes(state);
  EXPECT_EQ(state.Derived.MaximumMagicka, 50);  // twice 25 %
  EXPECT_EQ(state.Magicka, 50);
  // Strength 100 plus Endurance 100, times 64, is 12800, and the stored 20000 is cut to it.
  EXPECT_EQ(state.Derived.MaximumFatigueStored, 200 * 64);
  EXPECT_EQ(state.FatigueStored, 200 * 64);
  EXPECT_EQ(state.Derived.MaximumHealth, 33);
  EXPECT_EQ(magic::AttributeStableId(6), "Personality");
  EXPECT_VULDO_ERROR(magic::AttributeStableId(8), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(SpellmakerPricing, TheDoubledCostWrapsAtSixteenBitsAndClassesScaleIt) {
  testing::RuleRegistryBuilder builder;
  // This reference reaches into the builder's data, so the edits must come before Build() for the
  // registry to carry them.
  auto& subtype = builder.Effect(0).Find("spellmaker_subtypes")->Items()[0];
  subtype.Set("formula_id", 7);
  subtype.Find("coefficient_triplet_C0_C1_C2")->Items()[0] = json::Value(400);
  const auto registry = builder.Build();
  VuldoCustomSpellSpecificationV01 specification;
  specification.Effects = {{0, 0, 0, 0, 100, 0, 0, 0, 0, 0}};
  // 40000 x 2 wraps to 14464 before the halving.
  EXPECT_EQ(VuldoSpellmakerRuntimeV01::CalculateStoredPointCost(registry, registry.Class(7), specification),
            7232);
  // Class code 34 (class 2 here) halves effect 0: 20000 x 2 / 2.
  EXPECT_EQ(VuldoSpellmakerRuntimeV01::CalculateStoredPointCost(registry, registry.Class(2), specification),
            20000);
}

}  // namespace
}  // namespace vuldo
