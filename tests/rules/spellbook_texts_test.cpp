/*
 * Checks the path from the template text to a spellbook line: the text is parsed into numbered
 * templates, an effect slot picks one by effect and subtype, and its tokens are filled from the
 * spell, the slot and the registry. A separate case covers the radius of the player's light. The
 * last test takes each spell of the registry through description, casting, running out and saving.
 */
#include "rules/rpg/spellbook_texts.h"

#include <gtest/gtest.h>

#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/persistence.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace presentation = VuldoSpellbookPresentationV01;
namespace light = VuldoLightRuntimeV01;

// A complete text: every template from 0 to 42 reads "Works %0 to %1 on %c for %e.".
std::string CompleteText(std::string extra = "") {
  std::string text = "lines before the first header are ignored\n" + extra;
  // Each template is split over two lines with an indent, so the parser has to join them with a
  // single space.
  for (int id = 0; id <= 42; ++id) text += "#" + std::to_string(id) + "\nWorks %0 to %1\n  on %c for %e.\n";
  return text;
}

TEST(SpellbookTexts, JoinsTemplateLinesAndRefusesGapsAndRepeats) {
  // A header without a number opens no template, so the line under it must not end up in any.
  const auto templates = presentation::ParseEffectTemplates(CompleteText("#x\nbelongs to nothing\n"));
  EXPECT_EQ(templates.at(7), "Works %0 to %1 on %c for %e.");
  EXPECT_VULDO_ERROR(presentation::ParseEffectTemplates("#3\na\n#3\nb\n"), ErrorKind::InvalidData,
                     "DUPLICATE_SPELL_DESCRIPTION_TEMPLATE");
  std::string short_text = CompleteText();
  // Cutting the text at #42 leaves templates 0 to 41, and one missing number is enough to refuse
  // the whole text.
  short_text.resize(short_text.find("#42"));
  EXPECT_VULDO_ERROR(presentation::ParseEffectTemplates(short_text), ErrorKind::InvalidData,
                     "INCOMPLETE_ORIGINAL_SPELL_DESCRIPTION_TEXT");
}

TEST(SpellbookTexts, FillsTheTokensOfTheSlotsTemplate) {
  const auto& registry = testing::TestRuleRegistry();
  auto templates = presentation::ParseEffectTemplates(CompleteText());
  VuldoSpellDefinitionV01 spell;
  // The 5 and 10 are the numbers that %0 and %1 show.
  const VuldoSpellEffectSlotV01 slot{0, 4, 2, 0, 5, 10, 0, 0, 0, 0};  // effect 4 subtype 2: template 6
  templates[6] = "Heals %0 to %1 points on %e.";
  EXPECT_EQ(presentation::DescribeEffect(registry, spell, slot, templates),
            "Heals 5 to 10 points on caster.");
  spell.BehaviorFlagsLow = 0x40;
  spell.BehaviorFlagsHigh = 0x01;
  // Covers the edges of the token syntax: a doubled percent sign gives one, a lone one at the end
  // stays, and the double space shrinks to one.
  templates[6] = "%% %b  %f %a %c %";
  EXPECT_EQ(presentation::DescribeEffect(registry, spell, slot, templates),
            "% not follows the caster 1 Subject 4.2 %");
  // An unknown letter is an error that names the letter, so a faulty text cannot show up as a
  // half-filled line.
  templates[6] = "%z";
  EXPECT_VULDO_ERROR(presentation::DescribeEffect(registry, spell, slot, templates), ErrorKind::InvalidData,
                     "UNKNOWN_ORIGINAL_SPELL_DESCRIPTION_TOKEN:z");
}

// Restoring an attribute names the attribute's drain subtype. A transfer picks effect and subtype by the
// selector's nibbles; without a chosen effect it names what the cast moves, the attribute of the low bits.
TEST(SpellbookTexts, NamesTheSubjectTheSelectorPicks) {
  const auto& registry = testing::TestRuleRegistry();
  // For effect 13 subtype 0 a high nibble of 2 picks effect 12 and 3 picks effect 9, with the low
  // nibble as subtype: 0x35 gives 9.5. A high nibble of 0 or 1 names an attribute, so 0x17 is
  // Luck, the eighth. 0x08 lies past the last attribute and falls back to the effect's own
  // subject. Subtype 1 keeps its own subject for both selectors tried.
  const struct {
    std::uint8_t Effect;
    std::uint8_t Subtype;
    std::uint8_t Selector;
    const char* Subject;
  } cases[] = {
      {12, 3, 0x05, "Subject 9.5"},  {13, 0, 0x21, "Subject 12.1"}, {13, 0, 0x35, "Subject 9.5"},
      {13, 0, 0x00, "Strength"},     {13, 0, 0x06, "Personality"},  {13, 0, 0x17, "Luck"},
      {13, 0, 0x08, "Subject 13.0"}, {13, 1, 0x00, "Subject 13.1"}, {13, 1, 0x02, "Subject 13.1"},
      {10, 0, 0x00, "Subject 10.0"},
  };
  for (const auto& c : cases) {
    const VuldoSpellEffectSlotV01 slot{0, c.Effect, c.Subtype, c.Selector, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(presentation::SelectedSubject(registry, slot, presentation::EffectSubtype(registry, slot)),
              c.Subject)
        << int{c.Effect} << "/" << int{c.Subtype} << " selector " << int{c.Selector};
  }
}

TEST(SpellbookTexts, TakesSubtypeZeroForAnEffectWithOneSubtype) {
  testing::RuleRegistryBuilder builder;
  // With a single subtype left there is nothing to choose, so the slot's 255 is read as subtype 0.
  // Effect 4 still has several, and there 255 is an error.
  builder.Effect(5).Find("spellmaker_subtypes")->Items().resize(1);
  const auto registry = builder.Build();
  EXPECT_EQ(presentation::EffectSubtype(registry, {0, 5, 255, 0, 0, 0, 0, 0, 0, 0}).OriginalId, 0);
  EXPECT_THROW(presentation::EffectSubtype(registry, {0, 4, 255, 0, 0, 0, 0, 0, 0, 0}), Error);
}

TEST(PlayerLight, ReachesFurtherWithTheLastRunningLight) {
  VuldoGlobalRpgStateV01 state;
  EXPECT_EQ(light::EndRadiusSourceUnits(&state), 320);
  EXPECT_EQ(light::EndRadiusSourceUnits(nullptr), 320);
  // A light with no ticks left is ignored, so the radius stays at the plain 320.
  state.ActiveEffects.push_back(
      {.EffectId = 17, .Magnitude = 3, .RemainingTicks = 0, .SourceKind = "ORIGINAL_PLAYER_LIGHT"});
  EXPECT_EQ(light::EndRadiusSourceUnits(&state), 320);
  state.ActiveEffects[0].RemainingTicks = 5;
  // The radii fit 256 x (magnitude + 2): 5 x 256 = 1280 here. For the magnitude of 254 below, the
  // sum of 256 wraps to 0.
  EXPECT_EQ(light::EndRadiusSourceUnits(&state), 1280);
  state.ActiveEffects.push_back(
      {.EffectId = 17, .Magnitude = 254, .RemainingTicks = 5, .SourceKind = "ORIGINAL_PLAYER_LIGHT"});
  // The light added last decides alone, though the first one is still running with a larger
  // radius.
  EXPECT_EQ(light::EndRadiusSourceUnits(&state), 0);
}

// Spells that between them use every effect and every target: each has a spellbook line and can be cast, its
// effects run out over game time, and the state saves and loads afterwards.
TEST(SpellbookTexts, EverySpellOfTheRegistryDescribesCastsAndRunsOut) {
  const auto& registry = testing::TestRuleRegistry();
  const auto templates = presentation::ParseEffectTemplates(CompleteText());
  SeededIdSource ids(8);
  std::set<int> effects;
  std::set<int> targets;
  for (const auto& spell : registry.Spells) {
    SCOPED_TRACE(spell.OriginalName);
    // Both states are made anew for each spell with the same random state, so no spell is affected
    // by the ones before it.
    VuldoGlobalRpgStateV01 caster;
    VuldoGlobalRpgStateV01 target;
    for (auto* state : {&caster, &target}) {
      for (const auto& name : registry.Attributes) state->AttributesEncoded.insert_or_assign(name, 128);
      state->Derived.MaximumHealth = state->Health = 60;
      state->Derived.MaximumMagicka = state->Magicka = 400;
      state->RngState = 7;
    }
    for (const auto& slot : spell.Effects) {
      if (!slot.Active()) continue;
      effects.insert(slot.EffectId);
      EXPECT_FALSE(presentation::DescribeEffect(registry, spell, slot, templates).empty());
    }
    targets.insert(static_cast<int>(spell.Target));
    // The ranged area spell is kept out of this branch because it goes through CastArea with a
    // list of actors instead of one target.
    if (VuldoMagicRuntimeV01::NeedsTargetState(spell.Target) &&
        spell.Target != VuldoSpellTargetV01::AreaRanged) {
      VuldoMagicRuntimeV01::Cast(registry, caster, spell, &target, true, ids);
    } else if (spell.Target == VuldoSpellTargetV01::AreaCaster ||
               spell.Target == VuldoSpellTargetV01::AreaRanged) {
      // The target stands on the very point the spell is cast at, 100, 100, so that it lies within
      // the area.
      const VuldoAreaActorV01 actors[] = {{&target, 100, 100, false, true, 1}};
      VuldoMagicRuntimeV01::CastArea(registry, caster, spell, 100, 100, actors, true, ids);
    } else {
      VuldoMagicRuntimeV01::Cast(registry, caster, spell, nullptr, true, ids);
    }
    EXPECT_LT(caster.Magicka, 400);
    for (auto* state : {&caster, &target}) {
      VuldoMagicRuntimeV01::AdvanceEffects(*state, 100000);
      // Effects still listed after 100000 minutes must carry the largest 32-bit count, unchanged,
      // which sets them apart from those that run down.
      for (const auto& effect : state->ActiveEffects) EXPECT_EQ(effect.RemainingTicks, 2147483647);
      EXPECT_EQ(VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(*state)), *state);
    }
  }
  // Inactive slots were skipped, so 25 different ids mean that each one from 0 to 24 was used. A
  // registry that lost an effect or a target kind fails here.
  EXPECT_EQ(effects.size(), 25u);
  EXPECT_EQ(targets.size(), 5u);
}

}  // namespace
}  // namespace vuldo
