/*
 * Draws the character sheet in two forms: the in-game one, which formats values from the rule
 * state, and a plainer one that lists texts the caller has already formatted. The in-game form
 * lays down the pictures, writes name, race and class, then sends each value through
 * `DrawSheetField`, which finds its rectangle, cuts the text to fit, draws it and adds a trace
 * record. The trace is cleared at the start of each in-game composition, so it describes the
 * latest one. The rectangle getters at the end read the stat screen's registry, not the in-game
 * table.
 */
#include "classic_ui/screens/character_sheet_screens.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/error.h"
#include "classic_ui/hud/hud_projection.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCharacterSheetScreensV01;
using SheetId = VuldoInGameCharacterSheetFieldIdV01;
namespace derived = VuldoDerivedStatPresentationV05;

VuldoNativeRectV01 StatValue(VuldoStatScreenFieldIdV01 id) {
  return VuldoStatScreenFixedFieldRegistryV01::ById(id).ValueRectangle;
}

}  // namespace

// A missing attribute is raised as an error, not shown as zero. During a composition this stops
// the sheet midway, with the values before it already drawn and traced.
std::int32_t RequireEncodedAttribute(const VuldoGlobalRpgStateV01& state, std::string_view attribute) {
  const auto found = state.AttributesEncoded.find(std::string(attribute));
  Require(found != state.AttributesEncoded.end(), ErrorKind::KeyNotFound, "CHARACTER_ATTRIBUTE_MISSING:{}",
          attribute);
  return found->second;
}

// Race and portrait are clamped once, and the body, head position and face all use the clamped
// numbers, so they match: race 9 is drawn as 7 throughout. A picture that cannot be found is
// skipped and the other layers are still drawn.
void Screens::ComposeCharacterComposite(bool female, std::int32_t race_id, std::int32_t portrait_index) {
  const std::int32_t race = std::clamp(race_id, 0, 7);
  const std::int32_t portrait = std::clamp(portrait_index, 0, 9);
  VuldoClassicUiResourcesV01& resources = context_.Resources();
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  context_.ComposeBlack();
  if (const VuldoClassicPicture body = resources.First(PaperDollBodySource(female, race)))
    canvas.Blit(body, 0, 0, false);
  if (const VuldoClassicPicture sheet = resources.First("CHARSTAT")) canvas.Blit(sheet, 0, 0, true);
  // The face comes last, so neither the body nor the sheet covers it.
  const VuldoClassicPointV01 head = VuldoClassicUiResourcesV01::HeadOrigin(female, race, portrait);
  if (const VuldoClassicPicture face = resources.HeadFrame(female, race, portrait))
    canvas.Blit(face, head.X, head.Y, false);
}

// `race_id` and the other appearance arguments only choose pictures, and are not used when a paper
// doll is given; the race and class names come from `state`. If validation throws, the static
// stays uninitialised and the next call validates again.
void Screens::ComposeInGameCharacterStatus(std::string_view name, bool female, std::int32_t race_id,
                                           std::int32_t portrait_index, const VuldoGlobalRpgStateV01& state,
                                           const VuldoGlobalRpgRegistryV01& registry,
                                           const VuldoPaperDollCompositionV01* paper_doll) {
  trace_.clear();
  // The table is constant: once it has passed, it stays valid.
  static const bool validated = (VuldoInGameCharacterSheetFieldRegistryV01::Validate(), true);
  (void)validated;
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // The doll takes the place of the plain body and face, but CHARSTAT still has to go on after it,
  // as in the composite.
  if (paper_doll) {
    VuldoClassicInventoryScreensV01(context_).ComposePaperDoll(*paper_doll);
    if (const VuldoClassicPicture sheet = context_.Resources().First("CHARSTAT"))
      canvas.Blit(sheet, 0, 0, true);
  } else {
    ComposeCharacterComposite(female, race_id, portrait_index);
  }
  // These three lines are drawn without clipping, unlike the values, so a long name is not cut
  // here.
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  canvas.DrawText(font, name, 10, 8, SheetText, false);
  canvas.DrawText(font, registry.Race(state.RaceId).OriginalName, 10, 17, SheetText, false);
  canvas.DrawText(font, registry.Class(state.ClassId).OriginalName, 10, 26, SheetText, false);

  // One row number is cast to both enums, so the attribute ids and the first eight sheet fields
  // must keep the same order. A change in only one of them would put values beside the wrong
  // labels.
  for (std::int32_t row = 0; row < 8; ++row) {
    const std::string attribute = AttributeKey(static_cast<VuldoAttributeIdV01>(row));
    DrawSheetField(static_cast<SheetId>(row), std::to_string(VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(
                                                  RequireEncodedAttribute(state, attribute))));
  }
  // The derived formulas take the encoded attribute, not the percentage drawn above. Two fields
  // show this modifier, so it is worked out once.
  const std::int32_t heal = derived::HealModifier(RequireEncodedAttribute(state, "Endurance"));
  DrawSheetField(SheetId::DerivedDamage, FormatSignedStatValue(state.Derived.StrengthDamageAddend));
  DrawSheetField(SheetId::DerivedMaxHits, std::to_string(state.Derived.MaximumHealth));
  // The current amount comes from the state and the maximum from its derived values; health below
  // is paired the same way.
  DrawSheetField(SheetId::DerivedSpellPoints,
                 fmt::format("{}/{}", state.Magicka, state.Derived.MaximumMagicka));
  DrawSheetField(SheetId::DerivedMagicDefense,
                 FormatSignedStatValue(derived::MagicDefense(RequireEncodedAttribute(state, "Willpower"))));
  // Agility feeds both this value and the defence value, through separate formulas.
  DrawSheetField(SheetId::DerivedToHit,
                 FormatSignedStatValue(derived::ToHit(RequireEncodedAttribute(state, "Agility"))));
  DrawSheetField(SheetId::DerivedToDefend,
                 FormatSignedStatValue(derived::ToDefend(RequireEncodedAttribute(state, "Agility"))));
  DrawSheetField(SheetId::DerivedHealthHeal, FormatSignedStatValue(heal));
  DrawSheetField(SheetId::DerivedHealModifier, FormatSignedStatValue(heal));
  DrawSheetField(SheetId::DerivedCharisma,
                 FormatSignedStatValue(derived::Charisma(RequireEncodedAttribute(state, "Personality"))));
  DrawSheetField(SheetId::Health, fmt::format("{}/{}", state.Health, state.Derived.MaximumHealth));
  // Fatigue is passed on in its stored form for the formatter to turn into text, whereas health is
  // printed directly.
  DrawSheetField(SheetId::Fatigue, VuldoFatiguePresentationV01::CurrentAndMaximum(
                                       state.FatigueStored, state.Derived.MaximumFatigueStored));
  DrawSheetField(SheetId::Gold, std::to_string(state.Gold));
  DrawSheetField(SheetId::Experience, std::to_string(state.Experience));
  DrawSheetField(SheetId::Level, std::to_string(state.DisplayLevel()));
}

// An id that the table lacks or repeats raises an error in `ById` before anything is drawn or
// traced.
void Screens::DrawSheetField(VuldoInGameCharacterSheetFieldIdV01 field_id, const std::string& text) {
  const VuldoInGameCharacterSheetFieldV01& field = VuldoInGameCharacterSheetFieldRegistryV01::ById(field_id);
  const VuldoClassicBitmapFontV01& font =
      context_.Font(VuldoInGameCharacterSheetFieldRegistryV01::SourceFontId);
  const VuldoNativeRectV01& rect = field.ValueRectangle;
  // The full width is measured before the cut because the trace records the whole text and its
  // uncut width, even when less is shown.
  const std::int32_t measured = font.Measure(text);
  const std::string clipped = ClipTextToWidth(font, text, rect.Width);
  const bool right = field.HorizontalAlignment == VuldoInGameCharacterSheetTextAlignmentV01::Right;
  // The right edge is never allowed to lie left of the rectangle's own left edge.
  const std::int32_t right_edge = std::max(rect.X, rect.XMax());
  // The cut text is measured again, as it may be narrower than the rectangle; using the
  // rectangle's width would leave a gap at the right.
  const std::int32_t x = right ? right_edge - font.Measure(clipped) : rect.X;
  context_.Canvas().DrawText(font, clipped, x, rect.Y, SheetText, false);
  // The traced start uses the uncut width limited to the rectangle: a text 30 wide in a field 22
  // wide counts as 22, one 14 wide as 14.
  const std::int32_t origin = right ? right_edge - std::min(measured, rect.Width) : rect.X;
  trace_.push_back({field_id, text, rect, {origin, rect.Y}, measured});
}

// Uses neither the field table nor the trace, so records from an earlier in-game composition stay
// in place.
void Screens::ComposeCharacterStatus(std::string_view name, std::string_view race_and_class,
                                     std::span<const std::string> value_texts) {
  context_.ComposeSource("CHARSTAT");
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  boxes.DrawClippedText(font, name, {10, 8, 94, 9}, SheetText, false);
  boxes.DrawClippedText(font, race_and_class, {10, 18, 150, 9}, SheetText, false);
  std::int32_t y = 48;
  // Texts after the fifteenth are dropped, and an empty list leaves just the two heading lines.
  // With a line height of 9, the fifteenth would start at 48 + 14 * 9 = 174.
  for (std::size_t i = 0; i < value_texts.size() && i < 15; ++i) {
    boxes.DrawClippedText(font, value_texts[i], {10, y, 154, font.Height()}, SheetText, false);
    y += font.LineHeight();
  }
}

// The in-game sheet takes its damage rectangle from its own table, so moving a field there does
// not change what this and the getters below return.
VuldoNativeRectV01 Screens::CharacterDamageValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedDamage);
}
VuldoNativeRectV01 Screens::CharacterMaxHitsValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedMaxHits);
}
VuldoNativeRectV01 Screens::CharacterSpellPointsValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedSpellPoints);
}
VuldoNativeRectV01 Screens::CharacterMagicDefenseValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedMagicDefense);
}
VuldoNativeRectV01 Screens::CharacterToHitValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedToHit);
}
VuldoNativeRectV01 Screens::CharacterToDefendValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedToDefend);
}
VuldoNativeRectV01 Screens::CharacterHealthHealValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedHealthHeal);
}
// Kept apart from the health heal rectangle: the two are separate fields, even though the in-game
// sheet writes the same number in both.
VuldoNativeRectV01 Screens::CharacterHealModifierValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedHealModifier);
}
VuldoNativeRectV01 Screens::CharacterCharismaValueRectangle() {
  return StatValue(VuldoStatScreenFieldIdV01::DerivedCharisma);
}

}  // namespace vuldo
