// Writes a classic bitmap font (FONT*.DAT): the glyph height, the widths of characters 33 to 127, and 100
// glyph slots of `Height` rows of 16 pixels, the most significant bit leftmost.
//
// The width of character 127 and the first byte of the first row of '!' are the same byte in the file, so the
// two must agree. Refusals are argument errors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vuldo {

struct BitmapFontToWrite {
  std::uint8_t Height = 0;
  // Widths of characters 33 to 127.
  std::array<std::uint8_t, 95> Widths{};
  // Rows of characters 33 to 127, `Height` rows each, glyph after glyph.
  std::vector<std::uint16_t> Rows;
};

// Exactly 200 × `Height` + 95 bytes.
std::vector<std::uint8_t> WriteBitmapFont(const BitmapFontToWrite& font);

}  // namespace vuldo
