// The sample's magic as the player meets it: every standard spell reads as a sentence for each of its effects
// on the spell sheet, and every potion does what its name says when drunk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "base/ids/guid.h"
#include "rules/items/item_presentation.h"
#include "rules/items/loot_tables.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/magic/slot_application.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/spellbook_texts.h"
#include "rules/rpg/spellmaker/pricing.h"
#include "sample/steps.h"
#include "sample_rules.h"

namespace vuldo {
namespace {

namespace Conditions = VuldoConditionIdentityV01;

const VuldoGlobalRpgRegistryV01& Rules() {
  static const VuldoGlobalRpgRegistryV01 rules = testing::SampleRules();
  return rules;
}

TEST(SampleMagic, EveryEffectOfEverySpellReadsAsASentence) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  ASSERT_EQ(Rules().Spells.size(), 64u);
  for (const VuldoSpellDefinitionV01& spell : Rules().Spells) {
    SCOPED_TRACE(spell.OriginalName);
    int described = 0;
    for (const VuldoSpellEffectSlotV01& slot : spell.Effects) {
      if (!slot.Active()) continue;
      const std::string text = VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
      EXPECT_GE(text.size(), 12u) << text;
      // A token left in the text ("%1", "%e") is a parameter the sheet never filled; a percent sign stays.
      for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        EXPECT_TRUE(at + 1 == text.size() || !std::isalnum(static_cast<unsigned char>(text[at + 1]))) << text;
      ++described;
    }
    EXPECT_GE(described, 1);
  }
}

// Each sentence names every parameter that the spell maker offers for its subtype, and no other: a number
// the player sets that the sentence leaves out, or a token of a parameter that nobody sets, misreads the
// spell.
TEST(SampleMagic, EverySentenceNamesTheParametersItsFormulaOffers) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  int checked = 0;
  for (const VuldoEffectDefinitionV01& effect : Rules().Effects) {
    for (const VuldoSpellmakerSubtypeDefinitionV01& subtype : effect.Subtypes) {
      const std::string& text = templates.at(subtype.DescriptionTemplateId);
      std::set<std::int32_t> named;
      for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
           at = text.find('%', at + 2))
        if (text[at + 1] >= '0' && text[at + 1] <= '5') named.insert(text[at + 1] - '0');
      std::set<std::int32_t> offered;
      for (const auto& rule : VuldoSpellmakerRuntimeV01::FormulaProfile(subtype.FormulaId).Parameters)
        offered.insert(rule.ParameterIndex);
      EXPECT_EQ(named, offered) << "template " << subtype.DescriptionTemplateId << ": " << text;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 58);
}

// A standard spell never reads out a figure of nothing: no bonus of "0 to 0", no step of 0 levels, no loss or
// length of 0. A spell whose harm must not grow with a creature's level gets its growth past the creatures'
// levels instead.
TEST(SampleMagic, NoStandardSpellReadsAFigureOfNothing) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  const std::regex nothing(R"(\b0 to 0\b|every 0 |takes 0 |, 0 for each)");
  for (const VuldoSpellDefinitionV01& spell : Rules().Spells)
    for (const VuldoSpellEffectSlotV01& slot : spell.Effects)
      if (slot.Active()) {
        const std::string text =
            VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
        EXPECT_FALSE(std::regex_search(text, nothing)) << spell.OriginalName << ": " << text;
      }
}

// What the spell sheet says of a few spells and effects, whole.
TEST(SampleMagic, TheSheetReadsTheseEffectsSo) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  const auto spell = [](std::string_view name) {
    for (const VuldoSpellDefinitionV01& spell : Rules().Spells)
      if (spell.OriginalName == name) return spell;
    ADD_FAILURE() << name;
    return VuldoSpellDefinitionV01{};
  };
  const struct {
    const char* Spell;
    const char* Sentence;
  } cases[] = {
      {"Ember Spray", "Strikes for 6 to 10 harm, and 1 to 2 more each time the caster's level grows by 25."},
      // The wards read alike; the spell maker calls the fire ward's figure a resistance, the others' a
      // chance.
      {"Ashward",
       "Resists fire by 30%, and 5% more each time the caster's level grows by 2, for a number of rounds, 20 "
       "and 20 more each time the caster's level grows by 2."},
      {"Frostward",
       "Resists cold with a 30% chance, and 5% more each time the caster's level grows by 2, for a number "
       "of rounds, 20 and 20 more each time the caster's level grows by 2."},
      {"Stormward",
       "Resists shock with a 30% chance, and 5% more each time the caster's level grows by 2, for a "
       "number of rounds, 20 and 20 more each time the caster's level grows by 2."},
      {"Hush",
       "Silences the target with a 40% chance, and 5% more each time the caster's level grows by 2, for a "
       "number of rounds, 10 and 10 more each time the caster's level grows by 1."},
      {"Sour Luck",
       "Lays a curse on the target with a 40% chance, and 4% more each time the caster's level "
       "grows by 2; it takes 4 from intelligence, willpower, personality and luck, for a number of "
       "rounds, 10 for each of the caster's levels."},
  };
  for (const auto& c : cases) {
    const VuldoSpellDefinitionV01 standard = spell(c.Spell);
    ASSERT_FALSE(standard.Effects.empty()) << c.Spell;
    EXPECT_EQ(
        VuldoSpellbookPresentationV01::DescribeEffect(Rules(), standard, standard.Effects[0], templates),
        c.Sentence);
  }
  // A restore of an attribute names what took the attribute away, as the spell maker first offers it.
  VuldoSpellEffectSlotV01 restore = VuldoSpellmakerRuntimeV01::CreateDefaultEffectSlot(Rules(), 0, 12, 3);
  restore.AuxiliarySelector = 3;
  restore.P0 = restore.P1 = restore.P2 = restore.P3 = restore.P4 = 1;
  EXPECT_EQ(
      VuldoSpellbookPresentationV01::DescribeEffect(Rules(), VuldoSpellDefinitionV01{}, restore, templates),
      "Restores 1 to 1 of what Drain Agility takes, and 1 to 1 more each time the caster's level grows by "
      "1.");
}

// The character sheet and creation call the caster's pool spell points, so the spell maker's effects and
// sentences name it so too, and none says another word for it.
TEST(SampleMagic, EffectsCallThePoolSpellPoints) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  std::set<std::string> pool_subtypes;
  for (const VuldoEffectDefinitionV01& effect : Rules().Effects)
    for (const VuldoSpellmakerSubtypeDefinitionV01& subtype : effect.Subtypes) {
      EXPECT_EQ(lower(subtype.OriginalName).find("magicka"), std::string::npos) << subtype.OriginalName;
      if (subtype.OriginalName.ends_with("Spell Points")) pool_subtypes.insert(subtype.OriginalName);
      const std::string& text = templates.at(subtype.DescriptionTemplateId);
      EXPECT_EQ(lower(text).find("magicka"), std::string::npos) << text;
    }
  EXPECT_EQ(pool_subtypes, (std::set<std::string>{"Damage Spell Points", "Restore Spell Points"}));
}

// What a spell that harms gives a caster of the first level for its point cost: its average harm, whether it
// reaches more than one foe, and whether the harm falls on health or on something else.
struct Harm {
  std::uint16_t Cost = 0;
  double Average = 0;
  bool Area = false;
  bool Health = true;
};

std::optional<Harm> HarmOf(const VuldoSpellDefinitionV01& spell) {
  Harm harm{.Cost = spell.StoredPointCost,
            .Area = spell.Target == VuldoSpellTargetV01::AreaCaster ||
                    spell.Target == VuldoSpellTargetV01::AreaRanged};
  bool any = false;
  for (const VuldoSpellEffectSlotV01& slot : spell.Effects) {
    if (!slot.Active()) continue;
    if (slot.EffectId != 4 && slot.EffectId != 1) return std::nullopt;
    any = true;
    harm.Health = harm.Health && !(slot.EffectId == 4 && slot.Subtype != 0);
    const int steps = 1 / std::max<int>(1, slot.P4);
    // A lasting harm strikes once a round for its P5 rounds.
    const int rounds = slot.EffectId == 1 ? std::max<int>(1, slot.P5) : 1;
    harm.Average += rounds * ((slot.P0 + slot.P1) / 2.0 + steps * (slot.P2 + slot.P3) / 2.0);
  }
  return any ? std::optional<Harm>(harm) : std::nullopt;
}

// Every spell that harms costs a fifth of what the spell maker asks for the same effects, and each one that
// a guild sells does more than Spark Bolt at the first level, or reaches every foe in a blast with at least
// half its harm, or wears down something other than health: none is a weaker Spark Bolt at a higher price.
TEST(SampleMagic, EverySpellThatHarmsIsWorthItsPrice) {
  VuldoClassDefinitionV01 no_coefficients;
  const VuldoSpellDefinitionV01& spark_bolt = Rules().Spell(61);
  const std::optional<Harm> starting = HarmOf(spark_bolt);
  ASSERT_TRUE(starting.has_value());
  int harmful = 0;
  for (const VuldoSpellDefinitionV01& spell : Rules().Spells) {
    const std::optional<Harm> harm = HarmOf(spell);
    if (!harm || spell.OriginalId == spark_bolt.OriginalId) continue;
    SCOPED_TRACE(spell.OriginalName);
    ++harmful;
    VuldoCustomSpellSpecificationV01 made{.Name = spell.OriginalName,
                                          .Target = spell.Target,
                                          .Element = spell.Element,
                                          .BehaviorFlagsLow = spell.BehaviorFlagsLow,
                                          .BehaviorFlagsHigh = spell.BehaviorFlagsHigh};
    for (const VuldoSpellEffectSlotV01& slot : spell.Effects)
      if (slot.Active()) made.Effects.push_back(slot);
    EXPECT_EQ(harm->Cost,
              VuldoSpellmakerRuntimeV01::CalculateStoredPointCost(Rules(), no_coefficients, made) / 5);
    const bool wide = harm->Area && harm->Average * 2 >= starting->Average;
    EXPECT_TRUE(harm->Average > starting->Average || wide || !harm->Health)
        << "harms " << harm->Average << " at the first level, Spark Bolt " << starting->Average;
  }
  EXPECT_GE(harmful, 15);
}

// A count of caster levels reads with its noun in agreement, "1 level" and "3 levels", whatever step the
// spell's maker chose.
TEST(SampleMagic, EveryStepOfCasterLevelsReadsInTheRightNumber) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  const std::regex count(R"((\d+) (levels?)\b)");
  for (const std::uint16_t step : {1, 2, 5}) {
    int counted = 0;
    for (const VuldoSpellDefinitionV01& spell : Rules().Spells) {
      for (VuldoSpellEffectSlotV01 slot : spell.Effects) {
        if (!slot.Active()) continue;
        slot.P4 = static_cast<std::uint16_t>(step + 1);
        const std::string next =
            VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
        slot.P4 = step;
        const std::string text =
            VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
        if (text != next) ++counted;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), count); it != std::sregex_iterator();
             ++it)
          EXPECT_EQ((*it)[1] == "1", (*it)[2] == "level") << spell.OriginalName << ": " << text;
      }
    }
    EXPECT_GT(counted, 0) << "no spell shows its step of caster levels";
  }
}

// A count in an effect's sentence reads with its noun in agreement, "1 point" and "2 points", whatever
// number the spell maker's player types into each of its parameters: every subtype's sentence is read with
// each parameter in turn at 1, then at 2.
TEST(SampleMagic, EveryCountOfAnEffectReadsInTheRightNumber) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  // A number, then a noun that counts: singular after exactly 1, plural after any other number. A count
  // after "every" reads only when it is more than 1: "every 1 of its rounds" does not.
  const std::regex every_one(R"(\bevery 1\b)");
  const std::regex count(
      R"((^|[^\d.])(\d+) (point|round|wall|floor|level|day|hour|time|pit|breach)(e?s?)\b)");
  const VuldoSpellDefinitionV01 spell;
  int read = 0;
  for (const VuldoEffectDefinitionV01& effect : Rules().Effects) {
    for (const VuldoSpellmakerSubtypeDefinitionV01& subtype : effect.Subtypes) {
      for (const std::uint16_t value : {1, 2}) {
        for (int parameter = 0; parameter < 6; ++parameter) {
          VuldoSpellEffectSlotV01 slot = VuldoSpellmakerRuntimeV01::CreateDefaultEffectSlot(
              Rules(), 0, effect.OriginalId, subtype.OriginalId);
          std::uint16_t* p[] = {&slot.P0, &slot.P1, &slot.P2, &slot.P3, &slot.P4, &slot.P5};
          for (std::uint16_t* other : p) *other = 3;
          *p[parameter] = value;
          const std::string text =
              VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
          ++read;
          for (auto it = std::sregex_iterator(text.begin(), text.end(), count); it != std::sregex_iterator();
               ++it)
            EXPECT_EQ((*it)[2] == "1", (*it)[4].length() == 0)
                << effect.OriginalName << " / " << subtype.OriginalName << ": " << text;
          EXPECT_FALSE(std::regex_search(text, every_one))
              << effect.OriginalName << " / " << subtype.OriginalName << ": " << text;
        }
      }
    }
  }
  EXPECT_GT(read, 0);
}

// A transfer of an attribute, as the spell maker first offers it and with each attribute chosen, names in
// its sentence the attribute that the cast takes from the target.
TEST(SampleMagic, ATransferNamesTheAttributeItMoves) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* file = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(file, nullptr);
  const auto templates = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      std::string(file->Bytes.begin(), file->Bytes.end()));
  const VuldoSpellDefinitionV01 spell;
  for (std::uint8_t attribute = 0; attribute < 8; ++attribute) {
    VuldoSpellEffectSlotV01 slot = VuldoSpellmakerRuntimeV01::CreateDefaultEffectSlot(Rules(), 0, 13, 0);
    slot.AuxiliarySelector = attribute;
    slot.P0 = 5;
    VuldoGlobalRpgStateV01 caster;
    VuldoGlobalRpgStateV01 target;
    for (const auto& name : Rules().Attributes) {
      caster.AttributesEncoded.insert({name, 50});
      caster.AttributeRecoveryCeilingsEncoded.insert({name, 100});
      target.AttributesEncoded.insert({name, 50});
    }
    std::int32_t health = 0;
    ASSERT_TRUE(VuldoMagicRuntimeV01::ApplyTransfer(slot, caster, target, health));
    std::string moved;
    for (const auto& [name, value] : target.AttributesEncoded)
      if (value != 50) moved = name;
    const std::string text = VuldoSpellbookPresentationV01::DescribeEffect(Rules(), spell, slot, templates);
    EXPECT_EQ(text, "Takes 5 from the target's " + moved + " and gives it to the caster.");
  }
}

// A worn-out character of level 3 who is diseased, poisoned, paralysed and cursed, with its dice at `dice`.
VuldoGlobalRpgStateV01 WornOutCharacter(std::uint32_t dice) {
  VuldoGlobalRpgStateV01 state;
  for (const auto& name : Rules().Attributes) state.AttributesEncoded.insert({name, 100});
  state.StoredLevel = 2;
  state.Derived.MaximumHealth = 60;
  state.Derived.MaximumMagicka = 80;
  state.Derived.MaximumFatigueStored = 64 * 200;
  state.Health = 5;
  state.Magicka = 5;
  state.FatigueStored = 64;
  state.RngState = dice;
  for (std::uint8_t condition = 0; condition < Conditions::Names.size(); ++condition) {
    VuldoActiveSpellEffectV01 effect;
    effect.EffectId = 0;
    effect.ResourceSubtype = condition;
    effect.ElementId = condition;
    effect.RemainingTicks = 1000;
    effect.SourceKind = std::string(Conditions::Names[condition]);
    state.ActiveEffects.push_back(effect);
  }
  return state;
}

bool HasEffect(const VuldoGlobalRpgStateV01& state, std::uint8_t effect_id) {
  for (const VuldoActiveSpellEffectV01& effect : state.ActiveEffects)
    if (effect.EffectId == effect_id && effect.RemainingTicks > 0) return true;
  return false;
}

TEST(SampleMagic, EveryPotionDoesWhatItsNameSays) {
  using Check =
      std::function<bool(const VuldoGlobalRpgStateV01& before, const VuldoGlobalRpgStateV01& after)>;
  const auto resists = [](std::uint8_t subtype) {
    return [subtype](const auto&, const auto& after) {
      return VuldoMagicRuntimeV01::HasResistance(after, subtype);
    };
  };
  const auto cures = [](std::uint8_t condition) {
    return [condition](const auto& before, const auto& after) {
      return Conditions::HasActive(before, condition) && !Conditions::HasActive(after, condition);
    };
  };
  const auto heals = [](const auto& before, const auto& after) { return after.Health > before.Health; };
  const std::string strength = AttributeKey(VuldoAttributeIdV01::Strength);
  const Check checks[] = {
      [](const auto& before, const auto& after) { return after.FatigueStored > before.FatigueStored; },
      [&](const auto& before, const auto& after) {
        return EncodedAttributeOr(after.AttributesEncoded, strength) >
               EncodedAttributeOr(before.AttributesEncoded, strength);
      },
      heals,
      [](const auto& before, const auto& after) { return after.Magicka > before.Magicka; },
      resists(0),
      resists(1),
      resists(2),
      cures(Conditions::Disease),
      heals,
      [](const auto&, const auto& after) { return HasEffect(after, 16); },
      resists(VuldoMagicRuntimeV01::PoisonResistanceSubtype),
      cures(Conditions::Paralysis),
      cures(Conditions::Poison),
      [](const auto&, const auto& after) { return HasEffect(after, 15); },
      [&](const auto& before, const auto& after) {
        return cures(Conditions::Disease)(before, after) && cures(Conditions::Poison)(before, after) &&
               cures(Conditions::Curse)(before, after);
      },
  };
  ASSERT_EQ(std::size(checks), VuldoSourceItemPresentationV01::PotionNames.size());
  // A potion works whatever the dice say: a cure that a draw can fail does not do what its name says.
  for (std::uint32_t dice = 1; dice <= 256; ++dice) {
    for (std::size_t potion = 0; potion < std::size(checks); ++potion) {
      SCOPED_TRACE(::testing::Message()
                   << VuldoSourceItemPresentationV01::PotionNames[potion] << ", dice " << dice);
      const VuldoGlobalRpgStateV01 before = WornOutCharacter(dice * 2654435761u);
      VuldoGlobalRpgStateV01 after = before;
      SeededIdSource ids(7);
      const VuldoMagicItemUseResultV01 result = VuldoEquipmentRuntimeV01::ApplyPotionEffect(
          Rules(), after, VuldoSourceLootTablesV01::OriginalPotionEffectId(static_cast<std::int32_t>(potion)),
          ids);
      EXPECT_TRUE(result.Used);
      // A boost takes hold after its first minute.
      VuldoMagicRuntimeV01::AdvanceEffects(after, 1);
      EXPECT_TRUE(checks[potion](before, after)) << result.Telemetry;
      // Drinking is never paid with magicka.
      if (potion != 3) {
        EXPECT_EQ(after.Magicka, before.Magicka);
      }
    }
  }
}

}  // namespace
}  // namespace vuldo
