// The proving ground's rules bench on the sample world's rules.
#include "tools/dev_rooms/proving_ground_bench.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text/base64.h"
#include "sample/sample_rules.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The registry is built on the first call and kept for the whole run, so the tests share one
// constant copy. They also read list sizes from it, which keeps the expected numbers in step with
// the sample data.
const VuldoGlobalRpgRegistryV01& Rules() {
  static const VuldoGlobalRpgRegistryV01 rules = testing::SampleRules();
  return rules;
}

// Gives each test its own temporary folder and its own bench, already reset on the sample rules,
// so counters and save files never carry over from one test to another.
class ProvingGroundBenchTest : public ::testing::Test {
 protected:
  // The registry has to be set before the reset: a reset without one leaves the bench at
  // INITIALIZING, as the last test shows.
  ProvingGroundBenchTest() : bench(temp.Path()) {
    bench.SetRegistry(Rules());
    bench.ResetState();
  }

  // Counts the target's active effects with ids 22 to 24, both ends included. Other effects on the
  // target stay out of the count, so the tests can compare it with exactly 0 or 1.
  std::size_t DefenseCount() {
    return std::ranges::count_if(bench.Target()->ActiveEffects,
                                 [](const auto& e) { return e.EffectId >= 22 && e.EffectId <= 24; });
  }

  // Declared before the bench because members are built in this order: the folder's path is passed
  // to the bench's constructor, and the folder is destroyed after the bench.
  testing::TempDirectory temp;
  VuldoProvingGroundRulesBench bench;
};

TEST_F(ProvingGroundBenchTest, ResetMakesTheCasterTargetAndReviewItem) {
  EXPECT_EQ(bench.Status, VuldoProvingGroundRulesBench::ReadyStatus);
  // The one reset counted here is the fixture's own.
  EXPECT_EQ(bench.ResetCount, 1);
  EXPECT_EQ(bench.Caster()->StoredLevel, 9);
  // A lower bound, not an exact value, so the test holds when the caster has more.
  EXPECT_GE(bench.Caster()->Magicka, 4096);
  ASSERT_EQ(bench.Caster()->Items.size(), 1u);
  EXPECT_EQ(bench.Caster()->Items[0].ItemId, "REVIEW_EXPLICIT_ITEM");
  EXPECT_EQ(bench.Target()->ClassId, 16);
  EXPECT_GE(bench.Target()->Health, 5000);
  EXPECT_EQ(bench.Target()->Health, bench.Target()->Derived.MaximumHealth);
  // The size is asserted first, because the next check indexes the fourth line directly.
  ASSERT_EQ(bench.DescribeState().size(), 10u);
  EXPECT_THAT(bench.DescribeState()[3], StartsWith("SPELL 61: "));
}

TEST_F(ProvingGroundBenchTest, TheFirstSpellAndConditionPressesStepFromTheirStart) {
  bench.NextSpell();
  // The selection starts at 61 and wraps at the end of the spell list: with 100 spells the next id
  // is 62, with exactly 62 spells it is 0.
  EXPECT_EQ(bench.SpellId, 62 % static_cast<std::int32_t>(Rules().Spells.size()));
  bench.CycleCondition();
  // The first press lands on band 0 and does not skip to band 1. The band is also written to the
  // review item, where it gives condition 0.
  EXPECT_EQ(bench.ConditionBandIndex, 0);
  EXPECT_EQ(bench.Caster()->Items[0].CurrentCondition, 0);
  EXPECT_THAT(bench.Status, StartsWith("CONDITION: Broken (0/100)"));
}

TEST_F(ProvingGroundBenchTest, ADamageSpellLowersTheTargetAndReflectionTurnsItBack) {
  const std::int32_t full = bench.Target()->Health;
  const auto hit = bench.CastSelectedSpell();
  // Stops the test when no cast came back, since reading through an empty optional below would be
  // undefined.
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->Result.Resolution, VuldoEffectResolutionV01::Applied);
  EXPECT_LT(bench.Target()->Health, full);
  EXPECT_THAT(bench.LastCast, HasSubstr(" | Applied | COST="));
  EXPECT_EQ(bench.CastCount, 1);

  // Reflection is a chance against the caster's level: within a few casts one comes back to the caster and
  // leaves the target as it was.
  bool reflected = false;
  // Ends at the first reflected cast or after twelve tries. A cast with another result is passed
  // over by the continue, so the checks below it run for a reflection alone.
  for (int attempt = 0; attempt < 12 && !reflected; ++attempt) {
    bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::ReflectionEffect);
    // Read anew in each round, after the defence is applied and right before the cast, so damage
    // from earlier casts that got through does not spoil the comparison.
    const std::int32_t before = bench.Target()->Health;
    const auto outcome = bench.CastSelectedSpell();
    ASSERT_TRUE(outcome.has_value());
    if (outcome->Result.Resolution != VuldoEffectResolutionV01::Reflected) continue;
    reflected = true;
    EXPECT_EQ(bench.Target()->Health, before);
    EXPECT_THAT(bench.LastCast, HasSubstr(" | Reflected | "));
  }
  EXPECT_TRUE(reflected);
}

TEST_F(ProvingGroundBenchTest, OneDefenseCaseAtATimeLastingThirtyTicks) {
  bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::SpellResistanceEffect);
  bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::AbsorptionEffect);
  // The second case took the place of the first; had they stacked, the count would be 2.
  EXPECT_EQ(DefenseCount(), 1u);
  EXPECT_EQ(bench.Status, "TARGET: ABSORPTION 100");
  // Checks both sides of the limit: after 29 ticks the effect is still there, and the 30th removes
  // it.
  for (int tick = 0; tick < 29; ++tick) bench.AdvanceEffects();
  EXPECT_EQ(DefenseCount(), 1u);
  bench.AdvanceEffects();
  EXPECT_EQ(DefenseCount(), 0u);
  bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::ReflectionEffect);
  // Clearing takes the effect off at once, without any ticks.
  bench.ClearDefenseCases();
  EXPECT_EQ(DefenseCount(), 0u);
}

TEST_F(ProvingGroundBenchTest, TheLumekinTargetIsImmuneToParalysis) {
  // This one call selects the spell, gives the target its race and casts, so the test sets up none
  // of them itself.
  const auto outcome = bench.ShowConditionImmunity();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(bench.SpellId, 42);
  EXPECT_EQ(bench.Target()->RaceId, 4);
  EXPECT_EQ(outcome->Result.Resolution, VuldoEffectResolutionV01::RejectedImmune);
  EXPECT_EQ(bench.Status, "LUMEKIN PARALYSIS IMMUNITY \u2014 RejectedImmune");
}

TEST_F(ProvingGroundBenchTest, ShieldsReplaceEachOtherAndArtifactsRegisterOnce) {
  // One press more than there are shields, so the cycle also runs past its end. The count is
  // checked after each press: a shield that was added without removing the last would make it 2.
  for (std::size_t i = 0; i < Rules().Shields.size() + 1; ++i) {
    bench.CycleShield();
    EXPECT_EQ(std::ranges::count_if(bench.Caster()->Items,
                                    [](const auto& item) { return item.ShieldType.has_value(); }),
              1);
  }
  EXPECT_THAT(bench.Status, HasSubstr(" | REGIONS="));
  bench.NextArtifact();
  EXPECT_THAT(bench.Status, HasSubstr(" | REGISTERED"));
  // After the first press, as many presses again as there are artifacts lead back to the first
  // one. With 3 artifacts that is 4 presses, and the fourth meets an artifact already registered.
  for (std::size_t i = 0; i < Rules().Artifacts.size(); ++i) bench.NextArtifact();
  EXPECT_THAT(bench.Status, HasSubstr(" | DUPLICATE PREVENTED"));
}

TEST_F(ProvingGroundBenchTest, QualitiesGoOnTheReviewItemAndADirectItemSpendsACharge) {
  bench.NextQuality();
  EXPECT_EQ(bench.QualityId, 1);
  // The chosen quality is written to the item itself as well as kept as the bench's selection.
  EXPECT_EQ(bench.Caster()->Items[0].ExplicitQualityId, 1);
  EXPECT_THAT(bench.Status, HasSubstr(" \u2014 RANDOM SELECTION DISABLED"));
  const auto use = bench.UseDirectMagicItem();
  ASSERT_TRUE(use.has_value());
  EXPECT_TRUE(use->Used);
  EXPECT_EQ(use->RemainingCharges, 2);
  EXPECT_THAT(bench.Status, StartsWith("DIRECT MAGIC ITEM: "));
  EXPECT_THAT(bench.Status, HasSubstr(" \u2014 CHARGES 2"));
  // The one-off item never joins the caster's items.
  EXPECT_EQ(bench.Caster()->Items.size(), 1u);
}

TEST_F(ProvingGroundBenchTest, TheCustomSpellComesBackThroughSaveResetAndLoad) {
  // Before any save of this run, an earlier run's file loads with no hash of its own.
  EXPECT_FALSE(bench.ReviewSavePath().empty());
  bench.LoadReviewState();
  EXPECT_EQ(bench.Status, "NO TEMP REVIEW SAVE");
  // Two more benches on the same folder stand in for separate runs: one writes the file, the other
  // reads it without ever having saved, so its status shows NONE in place of a hash.
  VuldoProvingGroundRulesBench later(temp.Path());
  later.SetRegistry(Rules());
  later.ResetState();
  later.SaveReviewState();
  VuldoProvingGroundRulesBench fresh(temp.Path());
  fresh.SetRegistry(Rules());
  fresh.ResetState();
  fresh.LoadReviewState();
  EXPECT_EQ(fresh.Status, "FRESH LOAD PASS: NONE");

  bench.CreateReviewCustomSpell();
  EXPECT_THAT(bench.Status, StartsWith("CUSTOM SPELL: REVIEW EMBER | 85-BYTE ROUNDTRIP PASS | COST="));
  ASSERT_EQ(bench.Caster()->CustomSpellRecordsBase64.size(), 1u);
  // The record is held as Base64 text, so it is decoded before its length is compared with 85
  // bytes.
  EXPECT_EQ(TryParseBase64(bench.Caster()->CustomSpellRecordsBase64[0])->size(), 85u);
  bench.SaveReviewState();
  EXPECT_EQ(bench.LastSaveHash.size(), 32u);
  // The reset empties the caster's custom spells, so the one found after the load must have come
  // from the file. The hash of the last save outlives the reset and is compared below.
  bench.ResetState();
  EXPECT_TRUE(bench.Caster()->CustomSpellRecordsBase64.empty());
  bench.LoadReviewState();
  EXPECT_EQ(bench.Status, "FRESH LOAD PASS: " + bench.LastSaveHash);
  EXPECT_EQ(bench.Caster()->CustomSpellRecordsBase64.size(), 1u);
  // The first attempt, which found no file, does not show in this count.
  EXPECT_EQ(bench.LoadCount, 1);
}

TEST_F(ProvingGroundBenchTest, TheCustomSpellCapacityStopsTheSave) {
  // Creating is not what fails: all 33 spells are counted, and the save refuses them by throwing.
  // The save count stays at 0, so a refused save is not counted.
  for (int i = 0; i < 33; ++i) bench.CreateReviewCustomSpell();
  EXPECT_EQ(bench.CustomSpellCount, 33);
  EXPECT_THROW(bench.SaveReviewState(), Error);
  EXPECT_EQ(bench.SaveCount, 0);
}

// Uses a bench of its own because the fixture would set a registry. The calls must return quietly:
// no throw, empty optionals, no custom spell counted and the status unchanged.
TEST(ProvingGroundBench, WithoutARegistryNothingRunsButTheSpecification) {
  testing::TempDirectory temp;
  VuldoProvingGroundRulesBench bench(temp.Path());
  bench.ResetState();
  bench.NextRace();
  bench.CreateReviewCustomSpell();
  EXPECT_FALSE(bench.CastSelectedSpell().has_value());
  EXPECT_FALSE(bench.UseDirectMagicItem().has_value());
  EXPECT_EQ(bench.Status, "INITIALIZING");
  EXPECT_EQ(bench.CustomSpellCount, 0);
  EXPECT_TRUE(bench.DescribeState().empty());
}

}  // namespace
}  // namespace vuldo
