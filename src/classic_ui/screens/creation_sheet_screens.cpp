/*
 * Paints a creation draft from the back forward: the character picture and CHARSTAT, the names,
 * then the numbers of the rolled candidate. Attribute and derived values pass through one local
 * helper into DrawStatField, which refuses a misfit and adds to the trace that
 * ComposeCharacterSheet empties at its start. The remaining methods lay boxes or lines of text
 * over a sheet already on the canvas, so they belong after it in a pass, and they leave the trace
 * alone.
 */
#include "classic_ui/screens/creation_sheet_screens.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/error.h"
#include "classic_ui/hud/hud_projection.h"
#include "classic_ui/screens/character_sheet_screens.h"
#include "classic_ui/screens/inventory_screens.h"
#include "newgame/portrait.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

using Screens = VuldoClassicCreationSheetScreensV01;
namespace derived = VuldoDerivedStatPresentationV05;

// Later pieces cover earlier ones, so the order of drawing matters. The trace is emptied before
// anything that can fail: after an error it holds the fields drawn up to that point and nothing
// from an earlier composition.
void Screens::ComposeCharacterSheet(const VuldoCharacterCreationDraftV01& draft,
                                    const VuldoGlobalRpgRegistryV01& registry, bool show_arrows,
                                    std::int32_t active_row,
                                    const std::map<VuldoAttributeIdV01, std::int32_t>* attribute_override,
                                    const std::map<VuldoStatScreenFieldIdV01, std::string>* field_override,
                                    const VuldoPaperDollCompositionV01* paper_doll) {
  trace_.clear();
  const VuldoCharacterCreationChoiceV01& choice = draft.Choice;
  // The registry lookup below fails for an unknown race, so a RaceId of 9 is shown as race 7 and
  // -1 as race 0. ClassId is passed on as it is and must be known to the registry.
  const std::int32_t race = std::clamp(choice.RaceId, 0, 7);
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  VuldoClassicUiResourcesV01& resources = context_.Resources();
  // The doll is drawn first because the sheet has to lie over it. Without a CHARSTAT picture the
  // doll stays uncovered and the composition goes on.
  if (paper_doll) {
    VuldoClassicInventoryScreensV01(context_).ComposePaperDoll(*paper_doll);
    if (const VuldoClassicPicture sheet = resources.First("CHARSTAT")) canvas.Blit(sheet, 0, 0, true);
  } else {
    VuldoClassicCharacterSheetScreensV01(context_).ComposeCharacterComposite(
        choice.SexVariant, race, VuldoCharacterCreationRuntimeV01::PortraitIndex(choice.PortraitId));
  }
  const VuldoClassicBitmapFontV01& text_font = context_.Font("VULDOFNT");
  canvas.DrawText(text_font, choice.Name, 10, 8, SheetText, false);
  canvas.DrawText(text_font, registry.Race(race).OriginalName, 10, 17, SheetText, false);
  canvas.DrawText(text_font, registry.Class(choice.ClassId).OriginalName, 10, 26, SheetText, false);
  // A draft that has not been rolled yet ends here, with background and names but an empty trace.
  if (!draft.CandidateRpgState) return;
  const VuldoGlobalRpgStateV01& state = *draft.CandidateRpgState;

  VuldoStatScreenFixedFieldRegistryV01::Validate();
  VuldoAttributeNativeRowRegistryV03::Validate(registry.Attributes);
  const VuldoClassicBitmapFontV01& value_font =
      context_.Font(VuldoStatScreenFixedFieldRegistryV01::SourceFontId);
  // The replacement happens before the field check, so an overriding text must fit its field just
  // as a computed one must. `text` is taken by value so that it can be swapped here.
  const auto draw = [&](VuldoStatScreenFieldIdV01 id, std::string text) {
    if (field_override) {
      if (const auto found = field_override->find(id); found != field_override->end()) text = found->second;
    }
    DrawStatField(value_font, text, VuldoStatScreenFixedFieldRegistryV01::ById(id));
  };
  for (const VuldoAttributeNativeRowV03& row : VuldoAttributeNativeRowRegistryV03::Rows()) {
    std::int32_t value = 0;
    // With an override map these rows show its numbers as given, without the conversion to
    // percent. The derived values further down still come from the candidate, so an override of
    // Endurance does not move them.
    if (attribute_override) {
      if (const auto found = attribute_override->find(row.AttributeId); found != attribute_override->end())
        value = found->second;
    } else {
      value = VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(RequireEncodedAttribute(state, row.StableId));
    }
    draw(VuldoStatScreenFixedFieldRegistryV01::ByAttribute(row.AttributeId).FieldId, std::to_string(value));
  }
  // The arrow block starts at the top left of the row's plus control. An `active_row` of -1 lands
  // on row 0 and one of 9 on row 7.
  if (show_arrows) {
    const VuldoAttributeNativeRowV03& row =
        VuldoAttributeNativeRowRegistryV03::ByRow(std::clamp(active_row, 0, 7));
    if (const VuldoClassicPicture arrows = resources.First("UPDOWN"))
      canvas.Blit(arrows, row.PlusControlRectangle.X, row.PlusControlRectangle.Y, true);
  }
  // The picture goes down before the number so that it cannot cover it; the number is drawn even
  // when the picture is missing.
  if (const VuldoClassicPicture bonus = resources.First("BONUS"))
    canvas.Blit(bonus, BonusPicturePosition.X, BonusPicturePosition.Y, true);
  canvas.DrawText(text_font, std::to_string(draft.AttributePool), BonusPointsPosition.X,
                  BonusPointsPosition.Y, SheetText, false);

  using Id = VuldoStatScreenFieldIdV01;
  // One result fills both heal fields below. These lookups need the attributes in the candidate's
  // state even when an override map supplied the rows above.
  const std::int32_t heal = derived::HealModifier(RequireEncodedAttribute(state, "Endurance"));
  draw(Id::DerivedDamage, FormatSignedStatValue(state.Derived.StrengthDamageAddend));
  draw(Id::DerivedMaxHits, std::to_string(state.Derived.MaximumHealth));
  draw(Id::DerivedSpellPoints, fmt::format("{}/{}", state.Magicka, state.Derived.MaximumMagicka));
  draw(Id::DerivedMagicDefense,
       FormatSignedStatValue(derived::MagicDefense(RequireEncodedAttribute(state, "Willpower"))));
  draw(Id::DerivedToHit, FormatSignedStatValue(derived::ToHit(RequireEncodedAttribute(state, "Agility"))));
  draw(Id::DerivedToDefend,
       FormatSignedStatValue(derived::ToDefend(RequireEncodedAttribute(state, "Agility"))));
  draw(Id::DerivedHealthHeal, FormatSignedStatValue(heal));
  draw(Id::DerivedHealModifier, FormatSignedStatValue(heal));
  draw(Id::DerivedCharisma,
       FormatSignedStatValue(derived::Charisma(RequireEncodedAttribute(state, "Personality"))));

  // These texts bypass `draw`: no field override reaches them, they are not traced, and one that
  // is too wide is cut at its end instead of stopping the composition. Their order must match
  // StatusLineRectangles, which the loop reads by the same index, so a sixth text needs a sixth
  // rectangle.
  const std::string status[] = {
      fmt::format("{}/{}", state.Health, state.Derived.MaximumHealth),
      VuldoFatiguePresentationV01::CurrentAndMaximum(state.FatigueStored, state.Derived.MaximumFatigueStored),
      std::to_string(state.Gold), std::to_string(state.Experience), std::to_string(state.DisplayLevel())};
  for (std::size_t i = 0; i < std::size(status); ++i)
    context_.Boxes().DrawClippedText(text_font, status[i], StatusLineRectangles[i], SheetText, false, true);
}

// Both checks run before the canvas or the trace is touched, so a refused field leaves neither a
// drawn text nor a record.
void Screens::DrawStatField(const VuldoClassicBitmapFontV01& font, std::string_view text,
                            const VuldoStatScreenFieldV01& field) {
  const std::string name = EnumToString(field.FieldId);
  RequireOperation(font.SourceId() == field.SourceBitmapFont, "{} requested {}, expected {}.", name,
                   font.SourceId(), field.SourceBitmapFont);
  const VuldoNativeRectV01& rect = field.ValueRectangle;
  const std::int32_t width = font.Measure(text);
  RequireOperation(width <= rect.Width, "{} text '{}' ({}px) exceeds its fixed {}px source rectangle.", name,
                   text, width, rect.Width);
  // The width check above keeps right-aligned text from starting left of its field: 12 pixels of
  // text in a field at X 100, 20 wide, start at 120 - 12 = 108.
  const std::int32_t x = field.HorizontalAlignment == VuldoStatScreenTextAlignmentV01::Right
                             ? std::max(rect.X, rect.XMax()) - width
                             : rect.X;
  context_.Canvas().DrawText(font, text, x, rect.Y, SheetText, false);
  trace_.push_back({field.FieldId,
                    std::string(text),
                    font.SourceId(),
                    rect,
                    {x, rect.Y},
                    width,
                    {x, rect.Y, width, font.Height()}});
}

// Pattern and text are painted inside the layer so that they open together. The layer runs the
// callback before it returns, which is why capturing locals by reference works here.
void Screens::DrawStatisticsInstruction(std::string_view text, float open_progress) {
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  boxes.DrawDitheredLayer(StatisticsInstructionRectangle, open_progress, [&] {
    boxes.DrawSourceDarkPattern(StatisticsInstructionRectangle);
    context_.Canvas().DrawWrappedCentered(context_.Font("VULDOFNT"), text, StatisticsInstructionTextRectangle,
                                          SheetText, false);
  });
}

void Screens::DrawDoneRefusal(std::string_view text) {
  context_.Canvas().DrawWrappedCentered(context_.Font("VULDOFNT"), text, DoneRefusalRectangle, SheetChoice,
                                        false);
}

// Shares its rectangle with DrawDoneRefusal, and neither clears what is under it, so a pass should
// draw only one of the two.
void Screens::DrawDoneKeys(std::string_view text) {
  context_.Canvas().DrawWrappedCentered(context_.Font("VULDOFNT"), text, DoneRefusalRectangle, SheetText,
                                        false);
}

// The texts are centred on x 160, the middle of the box: 55 + 210 / 2. Moving the rectangle means
// moving these fixed positions too.
void Screens::DrawStatisticsChoice(float open_progress) {
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  boxes.DrawDitheredLayer(StatisticsChoiceRectangle, open_progress, [&] {
    boxes.DrawSourceDarkPattern(StatisticsChoiceRectangle);
    const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
    VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
    canvas.DrawCenteredText(font, "Which dost thou choose?", 160, 78, SheetText, false);
    canvas.DrawCenteredText(font, "Save stats", 160, 99, SheetChoice, false);
    canvas.DrawCenteredText(font, "Reroll stats", 160, 119, SheetChoice, false);
  });
}

void Screens::DrawAppearanceInstructions(float open_progress) {
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  boxes.DrawDitheredLayer(AppearanceInstructionsRectangle, open_progress, [&] {
    boxes.DrawSourceDarkPattern(AppearanceInstructionsRectangle);
    const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
    // The first line sits 14 pixels below the box's top at 53, and the font sets the step: with a
    // line height of 8 the four lines fall at 67, 75, 83 and 91.
    std::int32_t y = 67;
    for (const std::string_view line : AppearanceInstructionLines) {
      context_.Canvas().DrawCenteredText(font, line, 160, y, SheetText, false);
      y += font.LineHeight();
    }
  });
}

}  // namespace vuldo
