#include "classic_ui/screens/basic_screens.h"

#include <algorithm>

#include "base/text/strings.h"

namespace vuldo::VuldoClassicBasicScreensV01 {

void ComposeLoadMenu(VuldoClassicScreenContextV01& context, const VuldoClassicLoadMenuV01& menu) {
  context.ComposeSource("LOADSAVE");
  VuldoClassicLogicalCanvasV01& canvas = context.Canvas();
  VuldoClassicDialogBoxesV01& boxes = context.Boxes();
  const VuldoClassicBitmapFontV01& font = context.Font("VULDOFNT");
  const std::int32_t h = font.Height();
  const std::int32_t slots = std::min<std::int32_t>(10, static_cast<std::int32_t>(menu.SlotLabels.size()));
  for (std::int32_t k = 0; k < slots; ++k) {
    boxes.DrawClippedText(font, menu.SlotLabels[static_cast<std::size_t>(k)], {5, 8 + 14 * k - h / 2, 310, h},
                          k == menu.SelectedSlot ? SheetChoice : SheetText, true);
  }
  if (menu.DeletePending) {
    boxes.DrawClippedText(font, menu.DeleteRejected ? "Type DELETE exactly:" : "Type DELETE to remove save:",
                          {6, 153, 308, 10}, SheetChoice, true);
    canvas.DrawCenteredText(font, menu.DeleteEntry + "_", 160, 172, SheetChoice, true);
    return;
  }
  if (!IsBlank(menu.LeftFooter))
    boxes.DrawClippedText(font, menu.LeftFooter, {4, 178, menu.ShowDelete ? 150 : 210, h}, SheetChoice, true);
  if (menu.ShowDelete)
    canvas.DrawCenteredText(font, "Delete", LoadMenuDeleteRectangle.X + LoadMenuDeleteRectangle.Width / 2,
                            178, SheetChoice, true);
  canvas.DrawText(font, menu.PrimaryLabel, 225, 178, SheetChoice, true);
  canvas.DrawText(font, menu.SecondaryLabel, 268, 178, SheetChoice, true);
}

void HighlightControl(VuldoClassicScreenContextV01& context, const VuldoNativeRectV01& rect) {
  context.Boxes().DrawBorder(rect, FocusHighlight);
}

void DrawCenteredLines(VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font,
                       std::string_view text, std::int32_t center_x, std::int32_t y,
                       const VuldoColor32& color) {
  std::int32_t line_y = y;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    canvas.DrawCenteredText(font, text.substr(start, end - start), center_x, line_y, color, false);
    line_y += font.LineHeight();
    start = end + 1;
  }
}

}  // namespace vuldo::VuldoClassicBasicScreensV01
