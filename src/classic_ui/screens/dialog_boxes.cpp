/*
 * Paints the shared boxes from plain filled rectangles and shortens text to a pixel width. The
 * class methods draw on the compositor's canvas and hand the pattern and the border to free
 * functions that take any canvas. Dithered boxes work by saving the canvas, painting the finished
 * box and then bringing back part of the saved pixels. The clipping functions fall back on each
 * other, from list row to whole words to single characters, so a row that cannot be shortened
 * neatly is still cut.
 */
#include "classic_ui/screens/dialog_boxes.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

// Works by overpainting: the fill, then four strips two pixels thick, then single corner pixels.
// The left strip covers the start of the top strip, and the first corner entry gives one of those
// pixels back to the top colour, so the order of the fills shapes the bevel.
void DrawSourceDarkPattern(VuldoClassicLogicalCanvasV01& canvas, const VuldoNativeRectV01& bounds) {
  // Four pixels are the least that hold two opposite strips of two without overlap: at width 4 the
  // left strip takes columns 0 and 1, the right one 2 and 3.
  RequireInRange(bounds.Width >= 4 && bounds.Height >= 4, "bounds",
                 "Vuldo's source dark pattern requires at least 4x4 pixels.");
  const auto [x, y, w, h] = bounds;
  const std::int32_t right = std::max(x, x + w);
  const std::int32_t bottom = std::max(y, y + h);
  canvas.FillRect(bounds, VuldoClassicDialogBoxesV01::DarkModal);
  canvas.FillRect({x, y, w, 2}, VuldoClassicDialogBoxesV01::DarkModalTop);
  canvas.FillRect({x, bottom - 2, w, 2}, VuldoClassicDialogBoxesV01::DarkModalBottom);
  canvas.FillRect({x, y, 2, h}, VuldoClassicDialogBoxesV01::DarkModalBottom);
  canvas.FillRect({right - 2, y, 2, h}, VuldoClassicDialogBoxesV01::DarkModalRight);
  const struct {
    std::int32_t X, Y;
    VuldoColor32 Color;
  } corners[] = {{x + 1, y, VuldoClassicDialogBoxesV01::DarkModalTop},
                 {right - 2, y, VuldoClassicDialogBoxesV01::DarkModalTop},
                 {right - 1, y, VuldoClassicDialogBoxesV01::DarkModalTopRight},
                 {right - 2, y + 1, VuldoClassicDialogBoxesV01::DarkModalTopRight},
                 {right - 2, bottom - 2, VuldoClassicDialogBoxesV01::DarkModalBottomRight},
                 {right - 2, bottom - 1, VuldoClassicDialogBoxesV01::DarkModalBottom},
                 {right - 1, bottom - 1, VuldoClassicDialogBoxesV01::DarkModalBottomRight}};
  for (const auto& corner : corners) canvas.FillRect({corner.X, corner.Y, 1, 1}, corner.Color);
}

// The lines lie inside the rectangle: for {10, 10, 20, 8} they are rows 10 and 17 and columns 10
// and 29.
void DrawBorder(VuldoClassicLogicalCanvasV01& canvas, const VuldoNativeRectV01& rect,
                const VuldoColor32& color) {
  const std::int32_t right = std::max(rect.X, rect.XMax());
  const std::int32_t bottom = std::max(rect.Y, rect.YMax());
  canvas.FillRect({rect.X, rect.Y, rect.Width, 1}, color);
  canvas.FillRect({rect.X, bottom - 1, rect.Width, 1}, color);
  canvas.FillRect({rect.X, rect.Y, 1, rect.Height}, color);
  canvas.FillRect({right - 1, rect.Y, 1, rect.Height}, color);
}

// The `vuldo::` is needed, because inside the class the bare name finds the member and hides the
// free function.
void VuldoClassicDialogBoxesV01::DrawSourceDarkPattern(const VuldoNativeRectV01& bounds) {
  vuldo::DrawSourceDarkPattern(compositor_.Canvas(), bounds);
}

void VuldoClassicDialogBoxesV01::DrawBorder(const VuldoNativeRectV01& rect, const VuldoColor32& color) {
  vuldo::DrawBorder(compositor_.Canvas(), rect, color);
}

void VuldoClassicDialogBoxesV01::DrawDitheredLayer(const VuldoNativeRectV01& rect, float open_progress,
                                                   const std::function<void()>& content) {
  VuldoClassicLogicalCanvasV01& canvas = compositor_.Canvas();
  if (!pixelation_enabled_) {
    content();
    return;
  }
  // The snapshot must precede `content`, or there would be nothing old to show through. The buffer
  // is a single member, so `content` must not open another dithered layer on this object: that
  // would overwrite the outer one's snapshot.
  canvas.Snapshot(underlay_);
  content();
  // `content` runs in other events too, but only a render event blends the saved pixels back.
  if (!canvas.IsRenderEvent()) return;
  canvas.DitherRevealFrom(underlay_, compositor_.DitherThresholds(), std::clamp(open_progress, 0.0f, 1.0f),
                          rect);
}

void VuldoClassicDialogBoxesV01::DrawDitheredParchment(const VuldoNativeRectV01& rect, float open_progress,
                                                       const std::function<void()>& content) {
  // The parchment is part of the layer's content, so it dissolves in together with what stands on
  // it.
  DrawDitheredLayer(rect, open_progress, [&] {
    compositor_.DrawParchment(rect);
    content();
  });
}

void VuldoClassicDialogBoxesV01::DrawSourceDialogueRow(const VuldoNativeRectV01& menu, std::int32_t row,
                                                       std::string_view text,
                                                       const VuldoClassicBitmapFontV01& font) {
  // Row 2 of a menu at Y 50 starts at 50 + 48 = 98, and a font 8 pixels high is then drawn at 98 +
  // 8 = 106. The menu's own height is not consulted.
  const std::int32_t top = menu.Y + DialogueMenuRowHeight * row;
  DrawSourceDarkPattern({menu.X, top, menu.Width, DialogueMenuRowHeight});
  compositor_.Canvas().DrawCenteredText(font, text, menu.X + menu.Width / 2,
                                        top + (DialogueMenuRowHeight - font.Height()) / 2, SheetChoice, true);
}

void VuldoClassicDialogBoxesV01::DrawClippedText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                                 const VuldoNativeRectV01& rect, const VuldoColor32& color,
                                                 bool shadow, bool right_aligned) {
  const std::string clipped = ClipTextToWidth(font, text, rect.Width);
  // Measured after clipping, so the right edge holds for the shortened text: 30 pixels in a box at
  // X 39, 43 wide, start at 82 - 30 = 52.
  const std::int32_t x = right_aligned ? std::max(rect.X, rect.XMax()) - font.Measure(clipped) : rect.X;
  compositor_.Canvas().DrawText(font, clipped, x, rect.Y, color, shadow);
}

std::string ClipTextToWidth(const VuldoClassicBitmapFontV01& font, std::string_view text,
                            std::int32_t width) {
  // Decoded first so that each step drops a whole character and not one byte of a longer sequence.
  // The result is empty when not even the first character fits.
  std::u32string characters = DecodeCharacters(text);
  while (!characters.empty() && font.Measure(characters) > width) characters.pop_back();
  return EncodeCharacters(characters);
}

std::string ClipTextToWholeWords(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                 std::int32_t width) {
  if (font.Measure(text) <= width) return std::string(text);
  // A row may open with a mark and a blank ("*" for what is worn), which is no word of its own.
  for (std::size_t end = text.rfind(' '); end != std::string_view::npos && end > 0;
       end = text.rfind(' ', end - 1)) {
    // The cut falls before the blank, and the search moves back one blank at a time: "Iron Helm
    // 30/40" is tried as "Iron Helm", then as "Iron".
    const std::string_view kept = text.substr(0, end);
    const std::string_view words = Trim(kept);
    if (!words.empty() && words != "*" && font.Measure(kept) <= width) return std::string(kept);
  }
  return ClipTextToWidth(font, text, width);
}

std::string ClipListRow(const VuldoClassicBitmapFontV01& font, std::string_view text,
                        const std::optional<std::string>& figures, std::int32_t width) {
  if (font.Measure(text) <= width) return std::string(text);
  // Figures that do not end the text cannot be split off by length, so such a row is cut by words.
  if (!figures || !text.ends_with(*figures)) return ClipTextToWholeWords(font, text, width);
  std::u32string name = DecodeCharacters(text.substr(0, text.size() - figures->size()));
  // Counts the leading star or blank, which the loops below never remove.
  const std::size_t mark = !name.empty() && (name.front() == U'*' || name.front() == U' ') ? 1 : 0;
  // What is left for the name once the figures and the closing "." are paid for. It may be
  // negative; the name then shrinks to its mark and the row is cut by words.
  const std::int32_t room = width - font.Measure(*figures) - font.Measure(".");
  const auto blank = [](char32_t ch) { return ch == U' ' || ch == U'*'; };
  // `name` stays a prefix of this copy, so an index into one holds in the other and the dropped
  // letters can still be read.
  const std::u32string whole = name;
  while (name.size() > mark && font.Measure(name) > room) name.pop_back();
  while (name.size() > mark && blank(name.back())) name.pop_back();
  if (name.size() == mark) return ClipTextToWholeWords(font, text, width);
  // A cut between words reads as the kept words alone, and "Plate." is Plate Greaves and Plate Gauntlets
  // both: the next word keeps its first letter, and the word before gives up letters for it ("Plat. G.").
  std::size_t next = name.size();
  if (next < whole.size() && whole[next] == U' ') {
    while (next < whole.size() && blank(whole[next])) ++next;
    // Walks back to the start of the last word kept, since only that word gives up letters.
    std::size_t word = name.size();
    while (word > mark && whole[word - 1] != U' ') --word;
    while (word < name.size() && blank(whole[word])) ++word;
    if (next < whole.size() && word < name.size()) {
      // For "Plate Gauntlets" cut to "Plate" this is ". G": the mark, the blank and the next
      // word's first letter.
      const std::u32string initial = U"." + whole.substr(name.size(), next + 1 - name.size());
      // At one unit a character and a width of 13, " 30/40" leaves a room of 6, so "Plate" shrinks
      // to "Pla" and the row reads "Pla. G. 30/40". The last word keeps at least one letter.
      std::u32string kept = name;
      while (kept.size() > word + 1 && font.Measure(kept + initial) > room) kept.pop_back();
      if (font.Measure(kept + initial) <= room) return EncodeCharacters(kept + initial) + "." + *figures;
    }
  }
  // Reached when the cut fell inside a word, when no further word follows, or when the initial
  // found no room. `figures` must bring its own leading blank, as none is added.
  return EncodeCharacters(name) + "." + *figures;
}

}  // namespace vuldo
