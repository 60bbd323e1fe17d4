// The classic bitmap fonts, read from FONT*.DAT and their siblings.
//
// A font file is one byte of glyph height H (1 to 255), 95 width bytes for characters 33 to 127, and 100
// glyph slots of H rows, each row a little-endian 16-bit word whose most significant bit is the leftmost
// pixel; its length is exactly 200 × H + 95. Byte 95 is both the width of character 127 and the first byte
// of the first row of '!', as the classic files have it. A space draws nothing and is as wide as '!'; any
// character outside 33 to 127 (tab, line feed and every code above 127) is measured and drawn as '?'.
//
// Texts are UTF-8 and measured by character, so "é" is one '?', not two. There are three advances: glyph
// plus gap (`Measure`), the source draw (a space and a tab one pixel wider than their glyph, other glyphs
// packed), and packed (the glyph alone). Each drawing call names the one it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class VuldoClassicBitmapFontV01 {
 public:
  static constexpr std::int32_t FirstGlyph = 33;
  static constexpr std::int32_t LastGlyphWithWidth = 127;
  static constexpr std::int32_t RasterGlyphCount = 100;
  static constexpr std::int32_t HeaderBytes = 95;

  // Argument ("bytes") "Vuldo bitmap-font data is truncated." for 96 bytes or fewer, and
  // "<id> has invalid Vuldo font dimensions (<length>, expected <200 × H + 95>)." otherwise.
  VuldoClassicBitmapFontV01(std::string source_id, std::vector<std::uint8_t> bytes);

  const std::string& SourceId() const { return source_id_; }
  std::int32_t Height() const { return height_; }
  std::int32_t LineHeight() const { return height_ + 1; }

  std::int32_t RasterWidth(char32_t ch) const;
  std::int32_t Advance(char32_t ch) const { return RasterWidth(ch) + 1; }
  // Width of a space for a space or a tab, plus 1; the glyph's width alone for everything else.
  std::int32_t SourceDrawAdvance(char32_t ch) const;
  bool Pixel(char32_t ch, std::int32_t x, std::int32_t y) const;

  // A tab counts as '?' here.
  std::int32_t Measure(std::string_view text) const;
  std::int32_t Measure(std::u32string_view text) const;
  std::int32_t MeasureSourceDraw(std::string_view text) const;
  std::int32_t MeasureSourceDraw(std::u32string_view text) const;
  std::int32_t MeasurePacked(std::string_view text) const;
  std::int32_t MeasurePacked(std::u32string_view text) const;

 private:
  // The character whose glyph stands for `ch`: itself for 32 to 127, '?' otherwise.
  static char32_t Mapped(char32_t ch);

  std::string source_id_;
  std::vector<std::uint8_t> data_;
  std::int32_t height_ = 0;
};

// The characters of a UTF-8 text; malformed bytes become U+FFFD, which draws as '?'.
std::u32string DecodeCharacters(std::string_view text);
std::string EncodeCharacters(std::u32string_view characters);

}  // namespace vuldo
