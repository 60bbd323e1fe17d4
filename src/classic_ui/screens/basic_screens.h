// The pregame load menu, the save slot rows it shares with the save list of play, and the focus border
// that shows the focused control.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"

namespace vuldo {

struct VuldoClassicLoadMenuV01 {
  std::vector<std::string> SlotLabels;
  // −1 for none.
  std::int32_t SelectedSlot = -1;
  std::string PrimaryLabel;
  std::string SecondaryLabel;
  std::string LeftFooter;
  bool ShowDelete = false;
  bool DeletePending = false;
  std::string DeleteEntry;
  bool DeleteRejected = false;
};

namespace VuldoClassicBasicScreensV01 {

inline constexpr VuldoColor32 SheetText = VuldoClassicInks::SheetText;
inline constexpr VuldoColor32 SheetChoice = VuldoClassicInks::SheetChoice;
inline constexpr VuldoColor32 FocusHighlight = VuldoClassicInks::FocusHighlight;
inline constexpr VuldoNativeRectV01 LoadMenuDeleteRectangle{158, 169, 59, 24};
// Where the delete prompt and its entry are written.
inline constexpr VuldoNativeRectV01 DeleteConfirmationRectangle{6, 153, 308, 29};
// The width that a slot's label has in its row, in "VULDOFNT"; a wider label is cut at its end.
inline constexpr std::int32_t SaveSlotLabelWidth = 310;

// LOADSAVE with up to ten slot labels, then the delete prompt or the footer and the buttons' labels.
void ComposeLoadMenu(VuldoClassicScreenContextV01& context, const VuldoClassicLoadMenuV01& menu);
// The slot labels down the LOADSAVE list of the load menu, ten at most: each is written from the left of its
// row and cut to fit it, the selected one in the choice colour.
void DrawSaveSlotLabels(VuldoClassicScreenContextV01& context, std::span<const std::string> labels,
                        std::int32_t selected_slot);
// The typed confirmation of a delete: its prompt, and below it the entry so far and a caret.
void DrawDeleteConfirmation(VuldoClassicScreenContextV01& context, std::string_view entry, bool rejected);
// The focus border around a rectangle: top row, bottom row, left column, right column.
void HighlightControl(VuldoClassicScreenContextV01& context, const VuldoNativeRectV01& rect);
// Each line-feed separated line centred on x, without shadow, `LineHeight` apart.
void DrawCenteredLines(VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font,
                       std::string_view text, std::int32_t center_x, std::int32_t y,
                       const VuldoColor32& color);
inline std::int32_t CenteredTextOrigin(const VuldoNativeRectV01& rect, std::int32_t text_width) {
  return rect.X + (rect.Width - text_width) / 2;
}

}  // namespace VuldoClassicBasicScreensV01
}  // namespace vuldo
