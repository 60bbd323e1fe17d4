/*
 * Turns glyph art into rows of 16-bit masks, derives two more faces from the two it reads, and
 * uses the results both to set text on pictures and to fill font files. SampleFaceOf is the way to
 * the faces: its first call reads and derives all four, whichever kind is asked for, and later
 * calls return the same objects. Character lookup goes through GlyphOf, with the space handled
 * before it when text is measured or drawn, so that the measured width and the drawn advance
 * agree.
 */
#include "sample/pictures/faces.h"

#include <string>

#include "base/text/strings.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

// Characters 33 to 127: 94 with art, and a last entry that ReadFace fills with blank rows.
constexpr int GlyphCount = 95;
// One column less than a row's 16 bits, so the blank column counted after the widest art still has
// a bit, always clear, and the drawing loops never shift past bit 0.
constexpr int MaximumArtWidth = 15;

SampleFace ReadFace(std::string_view file) {
  const std::vector<std::string_view> lines = Split(SampleDataText(file), '\n');
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with("height ")) ++at;
  RequireSampleData(at < lines.size(), file, "no height line");
  SampleFace face;
  face.Height = static_cast<std::uint8_t>(std::stoi(std::string(lines[at].substr(7))));
  RequireSampleData(face.Height >= 1 && face.Height <= 16, file, "height outside 1 to 16");
  ++at;
  for (int glyph = 0; glyph < GlyphCount - 1; ++glyph) {
    const char character = static_cast<char>(33 + glyph);
    const std::string_view name(&character, 1);
    RequireSampleData(at < lines.size() && (lines[at] == name || lines[at] == fmt::format("{} close", name)),
                      file, fmt::format("glyph '{}' missing or out of order", character));
    // A header such as "A" adds the blank column and "A close" does not: art of 5 columns gets
    // width 6 or 5.
    const bool close = lines[at] != name;
    ++at;
    RequireSampleData(at + face.Height <= lines.size(), file, fmt::format("glyph '{}' cut short", character));
    // The first row fixes the glyph's width, and the other rows must match it.
    const std::size_t art_width = lines[at].size();
    RequireSampleData(art_width >= 1 && art_width <= MaximumArtWidth, file,
                      fmt::format("glyph '{}' of width outside 1 to 15", character));
    face.ArtWidths[glyph] = static_cast<std::uint8_t>(art_width);
    face.Widths[glyph] = static_cast<std::uint8_t>(close ? art_width : art_width + 1);
    for (int row = 0; row < face.Height; ++row, ++at) {
      const std::string_view art = lines[at];
      RequireSampleData(art.size() == art_width && art.find_first_not_of("#.") == std::string_view::npos,
                        file, fmt::format("glyph '{}' has a ragged or foreign row", character));
      // Column 0 goes to the top bit, so "#.#" becomes 0x8000 | 0x2000 = 0xA000.
      std::uint16_t bits = 0;
      for (std::size_t column = 0; column < art.size(); ++column) {
        if (art[column] == '#') bits |= static_cast<std::uint16_t>(0x8000u >> column);
      }
      face.Rows[glyph].push_back(bits);
    }
  }
  // Character 127 has no glyph and width 0: its width byte is also the first raster byte of '!'.
  face.Rows[GlyphCount - 1].assign(face.Height, 0);
  return face;
}

// The text face drawn taller: its second and fourth rows doubled, in a face of ten rows.
SampleFace Heighten(const SampleFace& text) {
  // The entries are row indices up to 7, so `text` must have at least eight rows.
  constexpr std::array<int, 10> SourceRows = {0, 1, 1, 2, 3, 3, 4, 5, 6, 7};
  SampleFace tall;
  tall.Height = static_cast<std::uint8_t>(SourceRows.size());
  tall.Widths = text.Widths;
  tall.ArtWidths = text.ArtWidths;
  for (int glyph = 0; glyph < GlyphCount; ++glyph) {
    for (const int row : SourceRows) tall.Rows[glyph].push_back(text.Rows[glyph][row]);
  }
  return tall;
}

// The face with the blank column after each glyph's art left out of its width.
SampleFace SetClose(const SampleFace& face) {
  SampleFace close = face;
  close.Widths = face.ArtWidths;
  return close;
}

// 'A' (65) gives 32, and anything without art gives 30, the '?'. A space does so too, so callers
// that want its advance must test for it first. The cast keeps bytes above 127 from turning
// negative where char is signed.
int GlyphOf(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 33 && code <= 126 ? code - 33 : '?' - 33;
}

}  // namespace

std::int32_t SampleFace::ArtWidth(char c) const { return ArtWidths[GlyphOf(c)]; }

// The column after the last character is counted too. Two ordinary glyphs with 5 columns of art
// measure 2 * (6 + 1) = 14.
std::int32_t SampleFace::Measure(std::string_view text) const {
  std::int32_t width = 0;
  for (char c : text) width += (c == ' ' ? Widths[0] : Widths[GlyphOf(c)]) + 1;
  return width;
}

const SampleFace& SampleFaceOf(SampleFaceKind kind) {
  static const SampleFace small = ReadFace("small_face.txt");
  static const SampleFace text = ReadFace("text_face.txt");
  // Must stay below `text`, as `close` must stay below `small`, because each is built from the
  // other's finished value.
  static const SampleFace display = Heighten(text);
  static const SampleFace close = SetClose(small);
  switch (kind) {
    case SampleFaceKind::Small:
      return small;
    case SampleFaceKind::Text:
      return text;
    case SampleFaceKind::Display:
      return display;
    case SampleFaceKind::Close:
      return close;
  }
  return text;
}

// Rows are joined in glyph order, `Height` to a glyph, so glyph g starts at g * Height: with 8
// rows, 'A' starts at 256. The blank rows of the last entry keep the count at 95 * Height.
BitmapFontToWrite ToBitmapFont(const SampleFace& face) {
  BitmapFontToWrite font{.Height = face.Height, .Widths = face.Widths};
  for (const std::vector<std::uint16_t>& rows : face.Rows)
    font.Rows.insert(font.Rows.end(), rows.begin(), rows.end());
  return font;
}

std::int32_t DrawFaceText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                          std::int32_t x, std::int32_t y, std::uint8_t index, std::int32_t shadow_index) {
  for (char c : text) {
    const int glyph = GlyphOf(c);
    const std::int32_t width = c == ' ' ? face.Widths[0] : face.Widths[glyph];
    if (c != ' ') {
      // The whole shadow goes down before the glyph, or a shadow pixel could cover a glyph pixel
      // to its lower right. It reaches at most column x + width, and the next glyph starts one
      // further, so neighbours don't overwrite each other.
      for (int row = 0; row < face.Height; ++row) {
        const std::uint16_t bits = face.Rows[glyph][row];
        for (std::int32_t column = 0; column < width; ++column) {
          if ((bits & (0x8000u >> column)) == 0) continue;
          if (shadow_index >= 0)
            canvas.Set(x + column + 1, y + row + 1, static_cast<std::uint8_t>(shadow_index));
        }
      }
      for (int row = 0; row < face.Height; ++row) {
        const std::uint16_t bits = face.Rows[glyph][row];
        for (std::int32_t column = 0; column < width; ++column) {
          if ((bits & (0x8000u >> column)) != 0) canvas.Set(x + column, y + row, index);
        }
      }
    }
    x += width + 1;
  }
  return x;
}

void DrawCentredFaceText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                         std::int32_t centre_x, std::int32_t y, std::uint8_t index,
                         std::int32_t shadow_index) {
  // The measure includes the blank columns at the end, so the visible text sits slightly left: one
  // glyph of 5 columns measures 7 and covers centre_x - 3 to centre_x + 1.
  DrawFaceText(canvas, face, text, centre_x - face.Measure(text) / 2, y, index, shadow_index);
}

void AddSampleFonts(SampleContext& context) {
  struct FontFile {
    const char* Name;
    SampleFaceKind Face;
  };
  // Keep the count equal to the entries: a larger one would leave an entry with a null Name, which
  // the loop would still add.
  constexpr std::array<FontFile, 9> Files = {{
      {"CHARFNT.DAT", SampleFaceKind::Close},
      {"TEENYFNT.DAT", SampleFaceKind::Small},
      {"FONT4.DAT", SampleFaceKind::Small},
      {"FONT_S.DAT", SampleFaceKind::Small},
      {"VULDOFNT.DAT", SampleFaceKind::Text},
      {"FONT_D.DAT", SampleFaceKind::Text},
      {"FONT_A.DAT", SampleFaceKind::Display},
      {"FONT_B.DAT", SampleFaceKind::Display},
      {"FONT_C.DAT", SampleFaceKind::Display},
  }};
  for (const FontFile& file : Files) {
    context.Files.Add(file.Name, WriteBitmapFont(ToBitmapFont(SampleFaceOf(file.Face))));
  }
}

}  // namespace vuldo
