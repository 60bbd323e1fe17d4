/*
 * Pins the exact wording and starting values that the spellmaker authority hands to the panel: the
 * blank draft, the player's text for a service code, and the target and parameter labels. Its
 * functions are called directly with plain values, so no panel, guild or rule registry is set up.
 * Texts are compared whole, carriage returns included, so a reworded label must change here too.
 */
#include "shell/panels/spellmaker_authority.h"

#include <gtest/gtest.h>

#include <string>

namespace vuldo {
namespace {

using Authority = VuldoSourceSpellmakerAuthorityV01;

// The panel goes back to this draft after a purchase. Element starts at None and turns to Magic in
// the editor once an effect needs an element.
TEST(SpellmakerAuthority, TheBlankDraftHasNoElementAndNoEffects) {
  const VuldoCustomSpellSpecificationV01 draft = Authority::CreateBlankDraft();
  EXPECT_TRUE(draft.Name.empty());
  EXPECT_EQ(draft.Target, VuldoSpellTargetV01::Caster);
  EXPECT_EQ(draft.Element, VuldoSpellElementV01::None);
  EXPECT_TRUE(draft.Effects.empty());
  EXPECT_EQ(draft.StoredPointCost, 0);
}

TEST(SpellmakerAuthority, PlayerTextsTakeTheFirstMatchingCode) {
  const struct {
    std::string Code, Text;
  } cases[] = {
      // Validation codes travel inside failure messages; the name comes first.
      {"CUSTOM_SPELL_INVALID: NAME_REQUIRED,EFFECT_COUNT_OUT_OF_RANGE", "You must name this spell!\r"},
      {"CUSTOM_SPELL_INVALID: EFFECT_COUNT_OUT_OF_RANGE", "You must choose an effect first!\r"},
      {"CUSTOM_SPELL_CREATED", "The spell has been inscribed\rin your spellbook.\r"},
      {"INSUFFICIENT_GOLD", "You do not have enough money\rto purchase this spell\r"},
      {"CUSTOM_SPELL_CAPACITY_REACHED", "Not enough room to store spell.\r"},
      {"CUSTOM_SPELL_CAPACITY_EXCEEDED", "Not enough room to store spell.\r"},
      // Exact codes only: a longer code falls through to the service texts.
      {"INSUFFICIENT_GOLD_X", "That service could not be completed."},
  };
  for (const auto& c : cases) EXPECT_EQ(Authority::PlayerVisibleStatus(c.Code), c.Text) << c.Code;
}

TEST(SpellmakerAuthority, TargetLabels) {
  EXPECT_EQ(Authority::SpellmakerTargetLabel(VuldoSpellTargetV01::Caster), "Caster only");
  EXPECT_EQ(Authority::SpellmakerTargetLabel(VuldoSpellTargetV01::AreaRanged), "Area - at Range, Explosion");
  // This value has no player wording: its label is the enumerator's own name.
  EXPECT_EQ(Authority::SpellmakerTargetLabel(VuldoSpellTargetV01::DestroySentinel), "DestroySentinel");
}

// The parameter number alone doesn't settle a label: parameter 0 is "Minimum amount" under
// template 6 but "Floors" under 11, and parameter 6 is "Amount" under 7 but "Rounds per level"
// under 27.
TEST(SpellmakerAuthority, ParameterLabelsFollowTheDescriptionTemplate) {
  const struct {
    std::int32_t Template, Parameter;
    // Compact labels are not unique: "Amount" and "Amount transferred" both shorten to "Amt", so
    // one can't be turned back into its long form.
    std::string_view Long, Compact;
  } cases[] = {
      {6, 0, "Minimum amount", "Min"},
      {30, 5, "Duration (rounds)", "Dur"},
      {7, 6, "Amount", "Amt"},
      {9, 1, "Bonus hit points", "+HP"},
      {32, 4, "Levels per bonus", "/Lvls"},
      {22, 3, "Walls", "Walls"},
      {11, 0, "Floors", "Floors"},
      {29, 4, "Recovery interval (rounds)", "RecInt"},
      {27, 6, "Rounds per level", "Rnds/lvl"},
      {31, 2, "Amount transferred", "Amt"},
      {34, 1, "Bonus rounds", "+Rnds"},
      {35, 0, "Light intensity", "Light"},
      {35, 3, "Rounds per level", "Rnds/lvl"},
      {38, 1, "Rounds per pulse", "Rnds/pulse"},
      {28, 0, "Resistance (%)", "Res%"},
      {2, 0, "Chance (%)", "Chance%"},
      {4, 2, "Attribute loss", "Loss"},
      {1, 2, "Damage per pulse", "Dmg/pulse"},
      {5, 2, "Levels per duration", "Lvls/dur"},
      {1, 5, "Rounds per level", "Rnds/lvl"},
      {26, 5, "Radius (meters)", "Rad"},
      {3, 5, "Duration (rounds)", "Dur"},
      {3, 7, "Amount", "Amt"},
  };
  // EXPECT rather than ASSERT lets one run report every wrong row, each tagged as
  // template/parameter, such as 35/3.
  for (const auto& c : cases) {
    EXPECT_EQ(Authority::SpellmakerParameterLabel(c.Template, c.Parameter), c.Long)
        << c.Template << "/" << c.Parameter;
    EXPECT_EQ(Authority::SpellmakerCompactParameterLabel(c.Template, c.Parameter), c.Compact)
        << c.Template << "/" << c.Parameter;
  }
}

}  // namespace
}  // namespace vuldo
