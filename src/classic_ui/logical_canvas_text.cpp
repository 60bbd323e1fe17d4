// Text on the logical canvas: the three advances, the classic shadow, lines and word wrap.
#include <algorithm>

#include "classic_ui/logical_canvas.h"

namespace vuldo {
namespace {

// Dropping every '\r' lets SplitLines cut at '\n' alone: "a\r\nb" becomes two clean lines, with no
// stray character left to be measured or drawn.
std::u32string WithoutCarriageReturns(std::string_view text) {
  std::u32string characters = DecodeCharacters(text);
  std::erase(characters, U'\r');
  return characters;
}

// The views point into the caller's text, so that text must outlive them. There is always one more
// line than there are '\n' characters: an empty text gives one empty line, and "a\n" gives "a" and
// an empty line.
std::vector<std::u32string_view> SplitLines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  std::size_t start = 0;
  // The loop runs one step past the last character so that the final line, which no '\n' ends, is
  // pushed too. For "ab\ncd" it cuts at 2 and at 5, giving the ranges 0 to 2 and 3 to 5.
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == U'\n') {
      lines.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  return lines;
}

// Greedy word wrap. Each paragraph is cut into words at spaces, words are joined while the
// measured line still fits maximum_width, and a word too wide for a line of its own is broken
// between characters. A line may exceed the width only when it holds a single character that is
// itself too wide.
std::vector<std::u32string> WrapCharacters(const VuldoClassicBitmapFontV01& font, std::u32string_view text,
                                           std::int32_t maximum_width, bool source_advance) {
  // The measure must match the advance the lines are later drawn with, or lines that fit here
  // would run past the width on the canvas.
  const auto measure = [&](std::u32string_view part) {
    return source_advance ? font.MeasureSourceDraw(part) : font.Measure(part);
  };
  // Paragraphs and words below are views into this copy, so it has to stay alive and unchanged
  // until the function returns.
  std::u32string plain(text);
  std::erase(plain, U'\r');
  std::vector<std::u32string> lines;
  for (const std::u32string_view paragraph : SplitLines(plain)) {
    std::vector<std::u32string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= paragraph.size(); ++at) {
      if (at == paragraph.size() || paragraph[at] == U' ') {
        // Skipping empty ranges collapses runs of spaces and drops leading and trailing ones: "  a
        // b " yields the words "a" and "b", later joined by one space.
        if (at > start) words.push_back(paragraph.substr(start, at - start));
        start = at + 1;
      }
    }
    // A blank paragraph, or one of spaces only, still takes a line, so empty lines in the text
    // keep their height when drawn.
    if (words.empty()) {
      lines.emplace_back();
      continue;
    }
    std::u32string current;
    for (const std::u32string_view word : words) {
      if (measure(word) > maximum_width) {
        // The line built so far is closed first: an overlong word starts on a fresh line instead
        // of filling the rest of the current one.
        if (!current.empty()) lines.push_back(current);
        std::u32string piece;
        for (const char32_t ch : word) {
          std::u32string longer = piece + ch;
          // The check for an empty piece accepts the first character whatever its width, so no
          // empty line is pushed and the loop always advances. With characters that measure 6 and
          // a maximum of 15, "abcde" breaks into "ab", "cd" and "e".
          if (!piece.empty() && measure(longer) > maximum_width) {
            lines.push_back(piece);
            piece = std::u32string(1, ch);
          } else {
            piece = std::move(longer);
          }
        }
        // The tail of a broken word stays open as the current line, so the next word may still
        // join it: after "e" above, a following short word is tried on the same line.
        current = std::move(piece);
        continue;
      }
      std::u32string candidate =
          current.empty() ? std::u32string(word) : current + U' ' + std::u32string(word);
      if (measure(candidate) > maximum_width) {
        // The current line can't be empty here, since a word on its own has already passed the
        // width check above. The word that didn't fit opens the next line, and the space between
        // them is dropped.
        lines.push_back(current);
        current = std::u32string(word);
      } else {
        current = std::move(candidate);
      }
    }
    // The last line is still open when the words run out. It is never empty, because a paragraph
    // without words was handled earlier.
    lines.push_back(current);
  }
  return lines;
}

std::vector<std::string> Encoded(const std::vector<std::u32string>& lines) {
  std::vector<std::string> encoded;
  encoded.reserve(lines.size());
  for (const auto& line : lines) encoded.push_back(EncodeCharacters(line));
  return encoded;
}

// The lines of a text wrapped at the rectangle's width, each at its left and top: at the rectangle's left, or
// centred in it. After the first, only those that end within the rectangle's bottom.
struct PlacedLine {
  std::string Text;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
};
// Shared by the plain, centred and backed drawing, so all three agree on where lines break and
// which ones are shown. Lines that don't fit the height are left out without any sign to the
// caller.
std::vector<PlacedLine> PlacedLines(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                    const VuldoNativeRectV01& rect, bool centred) {
  std::vector<PlacedLine> placed;
  const std::vector<std::string> lines = VuldoClassicLogicalCanvasV01::WrappedLines(font, text, rect.Width);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::int32_t y = rect.Y + static_cast<std::int32_t>(k) * font.LineHeight();
    // A line has to fit with its full glyph height. With a top of 0, a bottom of 20, a line height
    // of 8 and a glyph height of 7, the lines at 0 and 8 are placed, while the one at 16 would end
    // at 23 and stops the loop.
    if (k > 0 && y + font.Height() > rect.Bottom()) break;
    // Both halves are integer divisions: a width of 101 and a line measuring 41 give an offset of
    // 50 - 20 = 30.
    const std::int32_t x = centred ? rect.X + rect.Width / 2 - font.Measure(lines[k]) / 2 : rect.X;
    placed.push_back({lines[k], x, y});
  }
  return placed;
}

}  // namespace

// Only the set pixels of the glyph are written, so whatever lies behind the text shows between its
// strokes.
void VuldoClassicLogicalCanvasV01::DrawGlyph(const VuldoClassicBitmapFontV01& font, char32_t ch,
                                             std::int32_t x, std::int32_t y, const VuldoColor32& color) {
  const std::int32_t width = font.RasterWidth(ch);
  for (std::int32_t row = 0; row < font.Height(); ++row)
    for (std::int32_t column = 0; column < width; ++column)
      if (font.Pixel(ch, column, row)) SetLogicalPixel(x + column, y + row, color);
}

// All the single-line drawing ends up here. The pen moves the same way whether or not the event is
// a render event, so a caller gets the same end position for layout in other events, with no pixel
// touched.
std::int32_t VuldoClassicLogicalCanvasV01::DrawWithAdvance(const VuldoClassicBitmapFontV01& font,
                                                           std::string_view text, std::int32_t x,
                                                           std::int32_t y, const VuldoColor32& color,
                                                           bool shadow, Advance advance) {
  const bool draw = IsRenderEvent();
  const bool black_shadow = shadow && ShouldDrawBlackShadow(color);
  // The shadow takes the alpha of the text, so both fade together.
  const VuldoColor32 shadow_color{0, 0, 0, color.A};
  std::int32_t pen = x;
  for (char32_t ch : DecodeCharacters(text)) {
    // A tab becomes a plain space before anything else, so it advances by one space and draws
    // nothing.
    if (ch == U'\t') ch = U' ';
    if (draw && ch != U' ') {
      // The shadow lies one pixel right and down and goes first, so that the glyph covers it where
      // the two overlap.
      if (black_shadow) DrawGlyph(font, ch, pen + 1, y + 1, shadow_color);
      DrawGlyph(font, ch, pen, y, color);
    }
    // The advance chosen here has to be the one the matching measure uses, or the centred variants
    // would miss their middle.
    switch (advance) {
      case Advance::GlyphAndGap:
        pen += font.Advance(ch);
        break;
      case Advance::SourceDraw:
        pen += font.SourceDrawAdvance(ch);
        break;
      case Advance::Packed:
        pen += font.RasterWidth(ch);
        break;
    }
  }
  if (draw) Touch();
  return pen;
}

std::int32_t VuldoClassicLogicalCanvasV01::DrawText(const VuldoClassicBitmapFontV01& font,
                                                    std::string_view text, std::int32_t x, std::int32_t y,
                                                    const VuldoColor32& color, bool shadow) {
  return DrawWithAdvance(font, text, x, y, color, shadow, Advance::GlyphAndGap);
}

// The text starts half its measure left of center_x: a measure of 41 around 160 starts at 160 - 20
// = 140. The return value is the pen after the last character, not the width.
std::int32_t VuldoClassicLogicalCanvasV01::DrawCenteredText(const VuldoClassicBitmapFontV01& font,
                                                            std::string_view text, std::int32_t center_x,
                                                            std::int32_t y, const VuldoColor32& color,
                                                            bool shadow) {
  return DrawText(font, text, center_x - font.Measure(text) / 2, y, color, shadow);
}

std::int32_t VuldoClassicLogicalCanvasV01::DrawSourceText(const VuldoClassicBitmapFontV01& font,
                                                          std::string_view text, std::int32_t x,
                                                          std::int32_t y, const VuldoColor32& color,
                                                          bool shadow) {
  return DrawWithAdvance(font, text, x, y, color, shadow, Advance::SourceDraw);
}

// Centres with MeasureSourceDraw because DrawSourceText moves the pen by the source advance;
// Measure would give the width of a different spacing.
std::int32_t VuldoClassicLogicalCanvasV01::DrawCenteredSourceText(const VuldoClassicBitmapFontV01& font,
                                                                  std::string_view text,
                                                                  std::int32_t center_x, std::int32_t y,
                                                                  const VuldoColor32& color, bool shadow) {
  return DrawSourceText(font, text, center_x - font.MeasureSourceDraw(text) / 2, y, color, shadow);
}

std::int32_t VuldoClassicLogicalCanvasV01::DrawPackedText(const VuldoClassicBitmapFontV01& font,
                                                          std::string_view text, std::int32_t x,
                                                          std::int32_t y, const VuldoColor32& color,
                                                          bool shadow) {
  return DrawWithAdvance(font, text, x, y, color, shadow, Advance::Packed);
}

// MeasurePacked goes with the packed advance, which is the raster width alone with no gap added.
std::int32_t VuldoClassicLogicalCanvasV01::DrawCenteredPackedText(const VuldoClassicBitmapFontV01& font,
                                                                  std::string_view text,
                                                                  std::int32_t center_x, std::int32_t y,
                                                                  const VuldoColor32& color, bool shadow) {
  return DrawPackedText(font, text, center_x - font.MeasurePacked(text) / 2, y, color, shadow);
}

// Breaks only at '\n', with no wrapping and no limit at the bottom. A blank line draws nothing but
// still moves down by one line height.
void VuldoClassicLogicalCanvasV01::DrawMultiline(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                                 std::int32_t x, std::int32_t y, const VuldoColor32& color,
                                                 bool shadow) {
  // Keeps the decoded text alive for the whole loop, as the lines are views into it.
  const std::u32string plain = WithoutCarriageReturns(text);
  std::int32_t line_y = y;
  for (const std::u32string_view line : SplitLines(plain)) {
    DrawText(font, EncodeCharacters(line), x, line_y, color, shadow);
    line_y += font.LineHeight();
  }
}

// Wraps at the rectangle's width and stops at its bottom, but the first line is drawn even when
// the rectangle is too low for it. The shadow isn't counted in that fit.
void VuldoClassicLogicalCanvasV01::DrawWrapped(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                               const VuldoNativeRectV01& rect, const VuldoColor32& color,
                                               bool shadow) {
  for (const PlacedLine& line : PlacedLines(font, text, rect, false))
    DrawText(font, line.Text, line.Left, line.Top, color, shadow);
}

void VuldoClassicLogicalCanvasV01::DrawWrappedCentered(const VuldoClassicBitmapFontV01& font,
                                                       std::string_view text, const VuldoNativeRectV01& rect,
                                                       const VuldoColor32& color, bool shadow) {
  for (const PlacedLine& line : PlacedLines(font, text, rect, true))
    DrawText(font, line.Text, line.Left, line.Top, color, shadow);
}

namespace {

// The band `BackText` sets behind a line: this many pixels beside its glyphs, above them, and below them with
// their shadow's row.
constexpr std::int32_t kBandBeside = 2;
constexpr std::int32_t kBandAbove = 1;
constexpr std::int32_t kBandBelow = 2;

}  // namespace

// The band starts two pixels left of the text and is the measure plus three wide. For a measure of
// 10 at x, the glyphs end at x + 8, the shadow at x + 9 and the band at x + 10. It is cut to the
// given rectangle, so it never spills outside.
void VuldoClassicLogicalCanvasV01::BackText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                            std::int32_t x, std::int32_t y, const VuldoNativeRectV01& within,
                                            const VuldoColor32& backing) {
  // A line's glyphs end a pixel before its measure, which counts the gap after the last one; the shadow
  // takes that pixel and the row under the glyphs.
  FillRect(Intersect({x - kBandBeside, y - kBandAbove, font.Measure(text) + kBandBeside + 1,
                      font.Height() + kBandAbove + kBandBelow},
                     within),
           backing);
}

// The text area is the box less the margins of the band, so that bands of lines that fit stay
// inside it: a box of 100 by 20 leaves 96 by 17 for the text, starting 2 right and 1 down.
// BackText still cuts each band to the whole box, which matters for a first line that is placed
// even when it doesn't fit.
void VuldoClassicLogicalCanvasV01::DrawWrappedOnBacking(const VuldoClassicBitmapFontV01& font,
                                                        std::string_view text, const VuldoNativeRectV01& box,
                                                        const VuldoColor32& color,
                                                        const VuldoColor32& backing, bool centred) {
  const VuldoNativeRectV01 lines_area{box.X + kBandBeside, box.Y + kBandAbove, box.Width - 2 * kBandBeside,
                                      box.Height - kBandAbove - kBandBelow};
  const std::vector<PlacedLine> lines = PlacedLines(font, text, lines_area, centred);
  // Every band first: a line's band may reach up over the shadow of the line above it.
  for (const PlacedLine& line : lines) BackText(font, line.Text, line.Left, line.Top, box, backing);
  // The shadow is always asked for here, since the band is sized to hold it.
  for (const PlacedLine& line : lines) DrawText(font, line.Text, line.Left, line.Top, color, true);
}

std::vector<std::string> VuldoClassicLogicalCanvasV01::Wrap(const VuldoClassicBitmapFontV01& font,
                                                            std::string_view text, std::int32_t maximum_width,
                                                            bool source_advance) {
  return Encoded(WrapCharacters(font, DecodeCharacters(text), maximum_width, source_advance));
}

// Wraps the text in full just to count, with the same measure as WrappedLines, so the two agree.
// An empty text counts as one line.
std::int32_t VuldoClassicLogicalCanvasV01::WrappedLineCount(const VuldoClassicBitmapFontV01& font,
                                                            std::string_view text,
                                                            std::int32_t maximum_width) {
  return static_cast<std::int32_t>(WrapCharacters(font, DecodeCharacters(text), maximum_width, false).size());
}

std::vector<std::string> VuldoClassicLogicalCanvasV01::WrappedLines(const VuldoClassicBitmapFontV01& font,
                                                                    std::string_view text,
                                                                    std::int32_t maximum_width) {
  return Wrap(font, text, maximum_width, false);
}

// Breaks by the source advance, so these lines suit DrawSourceText; those of WrappedLines suit
// DrawText.
std::vector<std::string> VuldoClassicLogicalCanvasV01::SourceWrappedLines(
    const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t maximum_width) {
  return Wrap(font, text, maximum_width, true);
}

}  // namespace vuldo
