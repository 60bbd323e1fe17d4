/*
 * Answers width and pixel questions straight from the raw bytes of a font file, without unpacking
 * the glyphs. The constructor checks the length once, and the later lookups index without bounds
 * checks on the strength of that. Lookups of widths and pixels first pass through `Mapped`, which
 * keeps the index inside the tables. UTF-8 overloads decode first and hand over to the UTF-32
 * ones.
 */
#include "classic_ui/bitmap_font.h"

#include "base/error.h"
#include "base/text/utf.h"

namespace vuldo {

std::u32string DecodeCharacters(std::string_view text) {
  std::u32string characters;
  characters.reserve(text.size());
  // There is no increment in the loop header: `NextCodePoint` moves `position` past what it read.
  for (std::size_t position = 0; position < text.size();) characters.push_back(NextCodePoint(text, position));
  return characters;
}

std::string EncodeCharacters(std::u32string_view characters) {
  std::string text;
  text.reserve(characters.size());
  for (const char32_t ch : characters) AppendUtf8(text, ch);
  return text;
}

VuldoClassicBitmapFontV01::VuldoClassicBitmapFontV01(std::string source_id, std::vector<std::uint8_t> bytes)
    : source_id_(std::move(source_id)), data_(std::move(bytes)) {
  RequireArgument(data_.size() > 96, "bytes", "Vuldo bitmap-font data is truncated.");
  height_ = data_[0];
  // A height of 8 needs 200 × 8 + 95 = 1695 bytes.
  const std::size_t expected = 200 * static_cast<std::size_t>(height_) + HeaderBytes;
  if (height_ == 0 || data_.size() != expected) {
    Throw(ErrorKind::Argument,
          fmt::format("{} has invalid Vuldo font dimensions ({}, expected {}).", source_id_, data_.size(),
                      expected),
          "bytes");
  }
}

char32_t VuldoClassicBitmapFontV01::Mapped(char32_t ch) {
  return ch >= 32 && ch <= static_cast<char32_t>(LastGlyphWithWidth) ? ch : U'?';
}

std::int32_t VuldoClassicBitmapFontV01::RasterWidth(char32_t ch) const {
  // By the plain formula a space would read byte 0, which is the height, hence its own case.
  const char32_t mapped = Mapped(ch);
  // A space takes the width of '!'; character c of 33 to 127 has its width at byte c − 32.
  return data_[mapped == U' ' ? 1 : static_cast<std::size_t>(mapped - 32)];
}

std::int32_t VuldoClassicBitmapFontV01::SourceDrawAdvance(char32_t ch) const {
  // The tab is tested before any mapping, which would turn it into '?'.
  if (ch == U' ' || ch == U'\t') return RasterWidth(U' ') + 1;
  return RasterWidth(ch);
}

bool VuldoClassicBitmapFontV01::Pixel(char32_t ch, std::int32_t x, std::int32_t y) const {
  const char32_t mapped = Mapped(ch);
  // The limit of 16 matters because a width byte can be larger than a row has bits, and the shift
  // below would go negative.
  if (mapped == U' ' || x < 0 || y < 0 || y >= height_ || x >= RasterWidth(mapped) || x >= 16) return false;
  // With height 8, 'A' (65) is slot 32, so its rows start at 95 + 16 × 32 = 607.
  const std::size_t row = HeaderBytes + 2 * static_cast<std::size_t>(height_) * (mapped - FirstGlyph) +
                          2 * static_cast<std::size_t>(y);
  const std::uint32_t bits = data_[row] | (static_cast<std::uint32_t>(data_[row + 1]) << 8);
  return ((bits >> (15 - x)) & 1) != 0;
}

std::int32_t VuldoClassicBitmapFontV01::Measure(std::u32string_view text) const {
  std::int32_t width = 0;
  // The gap after the last character counts too: glyphs 5 and 6 wide measure 13.
  for (const char32_t ch : text) width += Advance(ch);
  return width;
}

std::int32_t VuldoClassicBitmapFontV01::MeasureSourceDraw(std::u32string_view text) const {
  std::int32_t width = 0;
  for (const char32_t ch : text) width += SourceDrawAdvance(ch);
  return width;
}

std::int32_t VuldoClassicBitmapFontV01::MeasurePacked(std::u32string_view text) const {
  std::int32_t width = 0;
  for (const char32_t ch : text) width += RasterWidth(ch);
  return width;
}

std::int32_t VuldoClassicBitmapFontV01::Measure(std::string_view text) const {
  return Measure(DecodeCharacters(text));
}
std::int32_t VuldoClassicBitmapFontV01::MeasureSourceDraw(std::string_view text) const {
  return MeasureSourceDraw(DecodeCharacters(text));
}
std::int32_t VuldoClassicBitmapFontV01::MeasurePacked(std::string_view text) const {
  return MeasurePacked(DecodeCharacters(text));
}

}  // namespace vuldo
