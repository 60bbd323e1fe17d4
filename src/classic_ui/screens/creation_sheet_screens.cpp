#include "classic_ui/screens/creation_sheet_screens.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {

using Screens = VuldoClassicCreationSheetScreensV01;

void Screens::DrawStatField(const VuldoClassicBitmapFontV01& font, std::string_view text,
                            const VuldoStatScreenFieldV01& field) {
  const std::string name = EnumToString(field.FieldId);
  RequireOperation(font.SourceId() == field.SourceBitmapFont, "{} requested {}, expected {}.", name,
                   font.SourceId(), field.SourceBitmapFont);
  const VuldoNativeRectV01& rect = field.ValueRectangle;
  const std::int32_t width = font.Measure(text);
  RequireOperation(width <= rect.Width, "{} text '{}' ({}px) exceeds its fixed {}px source rectangle.", name,
                   text, width, rect.Width);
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

std::int32_t Screens::ParsePortrait(std::string_view portrait_id) {
  const std::vector<std::string_view> parts = Split(portrait_id, '-');
  if (parts.size() < 2) return 0;
  const std::optional<std::int32_t> index = TryParseInteger<std::int32_t>(parts[parts.size() - 2]);
  return index ? std::clamp(*index, 0, 9) : 0;
}

void Screens::DrawStatisticsInstruction(std::string_view text, float open_progress) {
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  boxes.DrawDitheredLayer(StatisticsInstructionRectangle, open_progress, [&] {
    boxes.DrawSourceDarkPattern(StatisticsInstructionRectangle);
    context_.Canvas().DrawWrappedCentered(context_.Font("VULDOFNT"), text, StatisticsInstructionTextRectangle,
                                          SheetText, false);
  });
}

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
    std::int32_t y = 67;
    for (const std::string_view line : AppearanceInstructionLines) {
      context_.Canvas().DrawCenteredText(font, line, 160, y, SheetText, false);
      y += font.LineHeight();
    }
  });
}

}  // namespace vuldo
