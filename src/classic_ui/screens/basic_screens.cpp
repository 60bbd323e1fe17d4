/*
 * Draws the load menu onto the shared canvas in layers: the LOADSAVE picture, the slot rows, then
 * either the delete prompt or the footer and buttons. The functions keep no state and place text
 * at fixed logical pixels. The row and prompt functions draw no background, so a caller must
 * compose one first.
 */
#include "classic_ui/screens/basic_screens.h"

#include <algorithm>

#include "base/text/strings.h"

namespace vuldo::VuldoClassicBasicScreensV01 {

void ComposeLoadMenu(VuldoClassicScreenContextV01& context, const VuldoClassicLoadMenuV01& menu) {
  context.ComposeSource("LOADSAVE");
  VuldoClassicLogicalCanvasV01& canvas = context.Canvas();
  VuldoClassicDialogBoxesV01& boxes = context.Boxes();
  const VuldoClassicBitmapFontV01& font = context.Font("VULDOFNT");
  DrawSaveSlotLabels(context, menu.SlotLabels, menu.SelectedSlot);
  // The prompt's area covers rows 153 to 181 and the footer and buttons start at 178, so only one
  // of the two may be drawn.
  if (menu.DeletePending) {
    DrawDeleteConfirmation(context, menu.DeleteEntry, menu.DeleteRejected);
    return;
  }
  // The footer stops short of its right neighbour: at x 154 before the delete button at 158, or at
  // 214 before the primary label at 225.
  if (!IsBlank(menu.LeftFooter))
    boxes.DrawClippedText(font, menu.LeftFooter, {4, 178, menu.ShowDelete ? 150 : 210, font.Height()},
                          SheetChoice, true);
  if (menu.ShowDelete)
    canvas.DrawCenteredText(font, "Delete", LoadMenuDeleteRectangle.X + LoadMenuDeleteRectangle.Width / 2,
                            178, SheetChoice, true);
  canvas.DrawText(font, menu.PrimaryLabel, 225, 178, SheetChoice, true);
  canvas.DrawText(font, menu.SecondaryLabel, 268, 178, SheetChoice, true);
}

void DrawSaveSlotLabels(VuldoClassicScreenContextV01& context, std::span<const std::string> labels,
                        std::int32_t selected_slot) {
  const VuldoClassicBitmapFontV01& font = context.Font("VULDOFNT");
  const std::int32_t h = font.Height();
  // Labels past the tenth are ignored, and with fewer the remaining rows keep the background.
  const std::int32_t slots = std::min<std::int32_t>(10, static_cast<std::int32_t>(labels.size()));
  // Slot k's row is (2, 2 + 14k, 316, 13); its label keeps 3 pixels from either end and is centred on its
  // middle line, 8 + 14k.
  for (std::int32_t k = 0; k < slots; ++k)
    context.Boxes().DrawClippedText(font, labels[static_cast<std::size_t>(k)],
                                    {5, 8 + 14 * k - h / 2, SaveSlotLabelWidth, h},
                                    k == selected_slot ? SheetChoice : SheetText, true);
}

void DrawDeleteConfirmation(VuldoClassicScreenContextV01& context, std::string_view entry, bool rejected) {
  const VuldoClassicBitmapFontV01& font = context.Font("VULDOFNT");
  context.Boxes().DrawClippedText(font, rejected ? "Type DELETE exactly:" : "Type DELETE to remove save:",
                                  {6, 153, 308, 10}, SheetChoice, true);
  // The caret is part of the centred text, so the line stays centred as the entry grows, and an
  // empty entry still shows a caret.
  context.Canvas().DrawCenteredText(font, std::string(entry) + "_", 160, 172, SheetChoice, true);
}

void HighlightControl(VuldoClassicScreenContextV01& context, const VuldoNativeRectV01& rect) {
  context.Boxes().DrawBorder(rect, FocusHighlight);
}

void DrawCenteredLines(VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font,
                       std::string_view text, std::int32_t center_x, std::int32_t y,
                       const VuldoColor32& color) {
  std::int32_t line_y = y;
  std::size_t start = 0;
  // The `<=` lets an empty text, or the part after a final line feed, count as a line. For "ab\nc"
  // the starts are 0 and 3; the next, 5, is past the size of 4 and ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    canvas.DrawCenteredText(font, text.substr(start, end - start), center_x, line_y, color, false);
    line_y += font.LineHeight();
    start = end + 1;
  }
}

}  // namespace vuldo::VuldoClassicBasicScreensV01
