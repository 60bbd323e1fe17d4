/*
 * Checks the font's sizes, then lays out the height, the widths and the glyph rows in one
 * zero-filled buffer.
 */
#include "encoders/bitmap_font_writer.h"

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo {

namespace {

constexpr std::size_t kHeaderBytes = 95;
constexpr std::size_t kGlyphSlots = 100;

}  // namespace

std::vector<std::uint8_t> WriteBitmapFont(const BitmapFontToWrite& font) {
  RequireArgument(font.Height >= 1, "font", "BITMAP_FONT_HEIGHT_INVALID");
  RequireArgument(font.Rows.size() == font.Widths.size() * font.Height, "font",
                  "BITMAP_FONT_ROW_COUNT_INVALID");
  // The checks above guarantee that `Rows[0]` exists.
  RequireArgument((font.Rows[0] & 0xFF) == font.Widths[94], "font", "BITMAP_FONT_SHARED_BYTE_MISMATCH");

  std::vector<std::uint8_t> out(kHeaderBytes + 2 * kGlyphSlots * font.Height, 0);
  out[0] = font.Height;
  // Stops at 94 widths because the low byte of row 0 lands on the last one. The 5 glyph slots
  // after character 127 stay zero.
  for (std::size_t k = 0; k < 94; ++k) out[1 + k] = font.Widths[k];
  for (std::size_t row = 0; row < font.Rows.size(); ++row) {
    StoreLittleEndian<std::uint16_t>(out, kHeaderBytes + 2 * row, font.Rows[row]);
  }
  return out;
}

}  // namespace vuldo
