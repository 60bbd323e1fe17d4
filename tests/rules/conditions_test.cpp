/*
 * Checks how conditions are recognised, rolled, stored, repaired and put into words. Most random
 * results come from a generator with a fixed seed and are compared with draws worked out by hand
 * or replayed on a second generator, so both the values and the number of draws are pinned down. A
 * caught disease lands in ActiveEffects with its daily modifiers, negative for a loss, and the
 * text functions read those same slots back. One draw more or fewer in the rules shifts the later
 * results for a seed, hence the many checks of ConsumptionCount.
 */
#include "rules/rpg/magic/conditions.h"

#include <array>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace identity = VuldoConditionIdentityV01;
namespace creature = VuldoCreatureConditionRuntimeV01;

TEST(Conditions, RecognisesConditionsByNameOrByElement) {
  // The name is compared without regard to case and is enough by itself: EffectId 7 does not stop
  // the match on "poison".
  EXPECT_TRUE(identity::Matches({.EffectId = 7, .SourceKind = "poison"}, identity::Poison));
  EXPECT_TRUE(identity::Matches({.EffectId = 0, .ElementId = 2, .SourceKind = "SPELL"}, identity::Paralysis));
  // Element 2 stands for paralysis only while EffectId is 0, so EffectId 4 rules it out. The case
  // after this one has EffectId 0 but no SPELL source kind, and its element is not considered
  // either.
  EXPECT_FALSE(
      identity::Matches({.EffectId = 4, .ElementId = 2, .SourceKind = "SPELL"}, identity::Paralysis));
  EXPECT_FALSE(identity::Matches({.EffectId = 0, .ElementId = 4}, 4));
  // The name matches, but an effect with zero ticks left already counts as inactive.
  EXPECT_FALSE(identity::IsActive({.RemainingTicks = 0, .SourceKind = "CURSE"}, identity::Curse));
  EXPECT_EQ(identity::SourceKindFor(2), "PARALYSIS");
  // A code with no condition name of its own falls back to SPELL.
  EXPECT_EQ(identity::SourceKindFor(9), "SPELL");
}

TEST(Conditions, DrawsTheDailyModifiersOfAClassicDisease) {
  // Disease 13: slot 8 alone, 2 + draw mod 8. Seed 1 draws 109, so 2 + 5 = 7.
  VuldoRpgRngV01 rng(1);
  EXPECT_EQ(creature::RollDiseaseModifiers(13, rng)[8], -7);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  // Disease 11 draws eleven times, twice for health, and keeps the second of the two.
  VuldoRpgRngV01 eleven(1);
  const auto modifiers = creature::RollDiseaseModifiers(11, eleven);
  EXPECT_EQ(eleven.ConsumptionCount, 11u);
  VuldoRpgRngV01 replay(1);
  // Eight draws are thrown away so that the next one is the ninth, the second of the two for
  // health. Slot 8 must come from that draw alone, not from the sum of both.
  for (int i = 0; i < 8; ++i) replay.NextUInt16();
  EXPECT_EQ(modifiers[8], -(2 + replay.NextUInt16() % 8));
  EXPECT_VULDO_ERROR(creature::RollDiseaseModifiers(27, rng), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(Conditions, AClassicDiseaseOnlyWearsAttributesDown) {
  // Each attribute slot loses a value from its two boundaries in rising order: 2..9, 5..9, 5..29, 5..29,
  // 5..9, 1..9, 1..4, 2..4. The odd slots' boundaries run downwards and once wrapped into gains.
  constexpr std::array<std::pair<std::int32_t, std::int32_t>, 8> losses = {
      {{2, 9}, {5, 9}, {5, 29}, {5, 29}, {5, 9}, {1, 9}, {1, 4}, {2, 4}}};
  for (std::int32_t disease = creature::FirstDisease; disease <= creature::LastDisease; ++disease) {
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
      VuldoRpgRngV01 rng(seed);
      const auto modifiers = creature::RollDiseaseModifiers(disease, rng);
      // One draw is taken per listed slot, so a slot that is rolled twice has to stand in the list
      // twice.
      EXPECT_EQ(rng.ConsumptionCount, creature::DiseaseAffectedSlots(disease).size());
      for (std::uint8_t slot : creature::DiseaseAffectedSlots(disease)) {
        // The table above has bounds for the eight attributes only; a resource slot such as 8
        // would index past its end.
        if (slot >= 8) continue;
        const auto [least, most] = losses[slot];
        // Losses are stored as negative numbers, so the sign is turned before comparing. A gain of
        // 41 becomes -41 and falls below the least loss.
        EXPECT_TRUE(-modifiers[slot] >= least && -modifiers[slot] <= most)
            << "disease " << disease << " seed " << seed << " slot " << int{slot} << ": " << modifiers[slot];
      }
    }
  }
}

TEST(Conditions, ALoadedDiseaseThatRaisedAnAttributeIsDrawnAgain) {
  // Disease 18 wears every attribute; a save made before the windows were ordered holds +41 agility.
  const auto loaded = [](std::int32_t agility) {
    // Only slot 3, agility, differs between the two states built here, so whatever the upgrade
    // does differently is due to that value.
    VuldoGlobalRpgStateV01 state;
    state.RngState = 5;
    VuldoActiveSpellEffectV01 disease{.EffectId = 0,
                                      .ElementId = identity::Disease,
                                      .RemainingTicks = creature::UntilCured,
                                      .PeriodicIntervalMinutes = creature::DiseaseIntervalMinutes,
                                      .SourceKind = "DISEASE"};
    disease.OriginalConditionId = 18;
    disease.ConditionPeriodicModifiers = {-4, -5, -26, agility, -8, -3, -2, -3, -5, 0, -2, 0, -3};
    state.ActiveEffects.push_back(disease);
    return state;
  };
  VuldoGlobalRpgStateV01 sound = loaded(-7);
  creature::UpgradeLegacyDiseaseEffects(sound);
  EXPECT_EQ(sound.ActiveEffects.back().ConditionPeriodicModifiers[3], -7);
  // A disease whose attributes all go down is left as it was, and no draw is spent on it.
  // Otherwise just loading a save would move the player's random sequence.
  EXPECT_EQ(sound.RngConsumptionCount, 0u);

  VuldoGlobalRpgStateV01 raised = loaded(41);
  creature::UpgradeLegacyDiseaseEffects(raised);
  const auto& modifiers = raised.ActiveEffects.back().ConditionPeriodicModifiers;
  // The size is asserted first because the loop below indexes the list without a check.
  ASSERT_EQ(modifiers.size(), VuldoActiveSpellEffectV01::ConditionModifierCount);
  for (std::int32_t slot = 0; slot < 8; ++slot) EXPECT_LT(modifiers[slot], 0) << "slot " << slot;
  // The new roll draws from the player's own generator in the state, so its count has to rise.
  EXPECT_GT(raised.RngConsumptionCount, 0u);
}

TEST(Conditions, WrapsAWindowWhoseBoundLiesBelowItsStart) {
  // [10, 5) is 65531 wide: the draw 109 gives 119.
  VuldoRpgRngV01 rng(1);
  // The width is taken in 16 bits: 5 - 10 = -5 becomes 65536 - 5 = 65531. Then 109 mod 65531 is
  // still 109, and the start 10 is added.
  EXPECT_EQ(creature::NextOriginalWordRangeExclusive(rng, 10, 5), 119);
}

TEST(Conditions, CatchesOneClassicDiseaseAtATime) {
  SeededIdSource ids(3);
  VuldoGlobalRpgStateV01 state;
  VuldoRpgRngV01 rng(1);
  // Number 9 is turned down before the generator is touched. A refusal because of a disease
  // already carried comes later and does cost a draw, as the end of this test shows.
  EXPECT_FALSE(creature::TryApplyOriginalDisease(state, 9, rng, ids));
  EXPECT_EQ(rng.ConsumptionCount, 0u);
  ASSERT_TRUE(creature::TryApplyOriginalDisease(state, 17, rng, ids));
  // This reference points into the vector and holds only as long as nothing is added to
  // ActiveEffects.
  const auto& disease = state.ActiveEffects.back();
  // One duration draw (109 mod 15 = 4: 4 days + 3 days), then three modifier draws.
  EXPECT_EQ(disease.RemainingTicks, 4 * 1440 + 4320);
  EXPECT_EQ(rng.ConsumptionCount, 4u);
  EXPECT_EQ(disease.OriginalConditionId, 17);
  EXPECT_EQ(disease.PeriodicIntervalMinutes, 1440);
  state.ActiveEffects.back().RemainingTicks = 0;
  // Even an expired disease keeps a second away; the duration draw is still taken.
  EXPECT_FALSE(creature::TryApplyOriginalDisease(state, 22, rng, ids));
  EXPECT_EQ(rng.ConsumptionCount, 5u);
}

TEST(Conditions, ADiseaseNamesWhatItWearsDown) {
  // Slots 0..7 are the attributes in the sheet's order, then 8 health, 10 spell points and 12 fatigue; only a
  // loss is named.
  const auto worn = [](std::vector<std::pair<std::size_t, std::int32_t>> changes) {
    // Thirteen zeros are needed because slot 12, fatigue, is the highest one written; an untouched
    // slot stays at zero and is not named.
    VuldoActiveSpellEffectV01 effect{.ConditionPeriodicModifiers = std::vector<std::int32_t>(13, 0)};
    for (const auto& [slot, change] : changes) effect.ConditionPeriodicModifiers[slot] = change;
    return creature::DiseaseWearText(effect);
  };
  EXPECT_EQ(worn({{8, -4}}), "It wears down your health each day.");
  // Names follow the slot order, not the size of the loss or the order given here: 0, 2, 3 reads
  // Strength, Willpower, Agility. Three names bring a line break before the last, while the two in
  // a later case stay on one line.
  EXPECT_EQ(worn({{2, -9}, {3, -6}, {0, -3}}),
            "It wears down your Strength, Willpower\nand Agility each day.");
  EXPECT_EQ(worn({{7, -2}, {12, -5}, {10, -1}}),
            "It wears down your Luck, spell points\nand fatigue each day.");
  EXPECT_EQ(worn({{10, -1}, {12, -5}}), "It wears down your spell points and fatigue each day.");
  // Slot 1 is the one attribute left out, so naming the exception is shorter than listing seven.
  // Resources are still named one by one after it.
  EXPECT_EQ(worn({{0, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}, {8, -3}, {10, -1}}),
            "It wears down every attribute but Intelligence,\nand your health and spell points, each day.");
  EXPECT_EQ(worn({{0, -2}, {1, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}}),
            "It wears down every attribute each day.");
  // A gain is no wear, so an effect with nothing but a gain yields empty text, not a sentence
  // without a subject.
  EXPECT_EQ(worn({{5, 3}}), "");
  EXPECT_EQ(creature::DiseaseWearText(VuldoActiveSpellEffectV01{}), "");

  // The message box's few words use the sheet's labels for attributes and words for resources; "all" takes
  // in the resources only when all are worn.
  const struct {
    std::vector<std::pair<std::size_t, std::int32_t>> Changes;
    std::string_view Brief;
  } briefs[] = {
      {{{8, -4}}, "It saps health daily."},
      {{{2, -9}, {3, -6}, {0, -3}}, "It saps Str, Wil and Agi daily."},
      {{{7, -2}, {12, -5}, {10, -1}}, "It saps Luc, spell points and fatigue daily."},
      {{{0, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}, {8, -3}, {10, -1}, {12, -4}},
       "It saps all but Int daily."},
      {{{0, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}, {8, -3}},
       "It saps all attributes but Int, and health, daily."},
      {{{0, -2}, {1, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}},
       "It saps all attributes daily."},
      {{{0, -2}, {1, -2}, {2, -2}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {7, -2}, {8, -1}, {10, -1}, {12, -1}},
       "It saps everything daily."},
      {{{5, 3}}, ""},
  };
  for (const auto& c : briefs) {
    VuldoActiveSpellEffectV01 effect{.ConditionPeriodicModifiers = std::vector<std::int32_t>(13, 0)};
    for (const auto& [slot, change] : c.Changes) effect.ConditionPeriodicModifiers[slot] = change;
    EXPECT_EQ(creature::DiseaseWearBrief(effect), c.Brief);
  }

  // Of the character's effects, the disease with time left speaks; a caught one names what its rolls took.
  SeededIdSource ids(3);
  VuldoGlobalRpgStateV01 state;
  EXPECT_EQ(creature::DiseaseWearText(state), "");
  VuldoRpgRngV01 rng(1);
  ASSERT_TRUE(creature::TryApplyOriginalDisease(state, 13, rng, ids));
  // The poison has time left too but adds nothing to the text. It goes in behind the disease,
  // which keeps the disease at the front for the change below.
  state.ActiveEffects.push_back({.EffectId = 0, .RemainingTicks = 9, .SourceKind = "POISON"});
  EXPECT_EQ(creature::DiseaseWearText(state), "It wears down your health each day.");
  EXPECT_EQ(creature::DiseaseWearBrief(state), "It saps health daily.");
  // With the disease run out, the poison is the only active effect, and the text is empty again.
  state.ActiveEffects.front().RemainingTicks = 0;
  EXPECT_EQ(creature::DiseaseWearText(state), "");
  EXPECT_EQ(creature::DiseaseWearBrief(state), "");
}

}  // namespace
}  // namespace vuldo
