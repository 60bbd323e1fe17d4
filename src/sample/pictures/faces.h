// The three type faces of the sample world, drawn as text art in data/: the small face (numbers and labels),
// the text face (subtitles, lists and books) and the display face (headings on parchment), which is the text
// face drawn taller; and the small face set close, for the character's name.
//
// A glyph's width counts one blank column after its art, since some texts are set with no gap between
// letters; the close face leaves it out, and so does the small face for the few glyphs whose shapes stand
// apart from the next letter on their own, so that the HUD's longest tooltip fits its box. The faces are
// written as the game's nine font files, and the kit sets text in them on pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encoders/bitmap_font_writer.h"
#include "sample/pictures/kit.h"

namespace vuldo {

struct SampleFace {
  std::uint8_t Height = 0;
  // Characters 33 to 126; the width of 127 is 0.
  std::array<std::uint8_t, 95> Widths{};
  // The columns of each glyph's art, without the blank column that most widths count after it.
  std::array<std::uint8_t, 95> ArtWidths{};
  // `Height` rows a glyph, the most significant bit leftmost.
  std::array<std::vector<std::uint16_t>, 95> Rows;

  // The art's columns of `c`, measured as the game measures: a character outside 33 to 126 is a '?'.
  std::int32_t ArtWidth(char c) const;

  // The advance of the game's measure: the width and one more column; a space takes the width of '!'.
  std::int32_t Measure(std::string_view text) const;
};

// `Close` is the small face set one column closer, with no blank column in its widths: the face of the
// character's name and figures, which the game draws a column apart, so that a name of two words stands
// whole in the HUD's name box.
enum class SampleFaceKind : std::uint8_t { Small, Text, Display, Close };

// The face, read once from its text art. Invalid data "SAMPLE_DATA_INVALID:<file>: <rule>" for a glyph that
// is missing, out of order, of the wrong height or wider than 15 columns.
const SampleFace& SampleFaceOf(SampleFaceKind kind);

BitmapFontToWrite ToBitmapFont(const SampleFace& face);

// Sets `text` at (x, y) in `index`, with the game's advance; with `shadow`, first one pixel right and down
// in `shadow_index`. Returns the x after the text.
std::int32_t DrawFaceText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                          std::int32_t x, std::int32_t y, std::uint8_t index, std::int32_t shadow_index = -1);
// The same, centred on `centre_x`.
void DrawCentredFaceText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                         std::int32_t centre_x, std::int32_t y, std::uint8_t index,
                         std::int32_t shadow_index = -1);

}  // namespace vuldo
