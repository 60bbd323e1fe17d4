/*
 * Builds made-up byte files and pictures for the classic screens' tests, and checks drawn text.
 * ClassicSources fills its Bytes map in the constructor, MarkRegion can then set single mask bits
 * in it, and Source passes the entries to a memory picture source. Most contents follow simple
 * formulas, so an expected value can be worked out from its position or palette index. TextMisses
 * goes the other way and compares a drawn canvas with the font's own pixels.
 */
#include "classic_fixture.h"

#include "classic_ui/compositor.h"
#include "source/world/race_map_mask.h"

namespace vuldo::testing {

// Byte 0 is the height, bytes 1 to 95 are the widths of characters 33 to 127, and 100 glyphs of
// two bytes a row start at byte 95. That makes 95 + 200 * height bytes, or 1495 for height 7.
// Characters listed in widths get their own width, the others the common one.
std::vector<std::uint8_t> MakeFontBytes(std::int32_t height, std::int32_t width,
                                        const std::map<char, std::int32_t>& widths) {
  std::vector<std::uint8_t> bytes(200 * static_cast<std::size_t>(height) + 95);
  bytes[0] = static_cast<std::uint8_t>(height);
  for (std::int32_t c = 33; c <= 127; ++c) {
    const auto found = widths.find(static_cast<char>(c));
    bytes[static_cast<std::size_t>(c - 32)] =
        static_cast<std::uint8_t>(found != widths.end() ? found->second : width);
  }
  // Rows after the first of every glyph are solid over 16 columns; the first row of '!' shares its first byte
  // with the width of character 127.
  for (std::int32_t slot = 0; slot < 100; ++slot)
    for (std::int32_t row = 0; row < height; ++row) {
      const std::size_t at =
          95 + 2 * static_cast<std::size_t>(height) * slot + 2 * static_cast<std::size_t>(row);
      // Writing here would turn the width of character 127 into 255.
      if (at == 95) continue;
      bytes[at] = 0xFF;
      bytes[at + 1] = 0xFF;
    }
  return bytes;
}

// Red equals the index, so each index from 0 to 255 has its own colour and a drawn pixel tells
// which one it came from: 100 gives (100, 155, 50).
VuldoColor32 DefaultPaletteEntry(std::int32_t k) {
  return {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k / 2),
          255};
}

ClassicSources::ClassicSources() {
  for (const std::string_view id : VuldoClassicCompositorV01::FontIds)
    Bytes[std::string(id) + ".DAT"] = id == "TEENYFNT" ? MakeFontBytes(5, 3) : MakeFontBytes(7, 5);
  // All zero, so no region has a marked pixel until MarkRegion sets one.
  Bytes["VELMARRA.MNU"] = std::vector<std::uint8_t>(VuldoClassicRaceMapMaskV01::RequiredLength);
  std::vector<std::uint8_t> parch(3600);
  // Blocks of 400 bytes hold the values 1 to 9, so none is 0.
  for (std::size_t i = 0; i < parch.size(); ++i) parch[i] = static_cast<std::uint8_t>(1 + i / 400);
  Bytes["PARCH.CIF"] = parch;
  std::vector<std::uint8_t> dither(800);
  for (std::size_t i = 0; i < dither.size(); ++i) dither[i] = static_cast<std::uint8_t>(1 + i % 8);
  Bytes["DITHER.IMG"] = dither;
  // A 12-byte header whose data length is 4, four bytes of data, then the 6-bit palette.
  std::vector<std::uint8_t> startgam(12 + 4 + 768);
  startgam[10] = 4;
  for (std::int32_t k = 0; k < 256; ++k) {
    // The remainder keeps the values within 6 bits, and the third channel stays 0: entry 70 gets
    // 6, 57 and 0.
    startgam[static_cast<std::size_t>(16 + 3 * k)] = static_cast<std::uint8_t>(k % 64);
    startgam[static_cast<std::size_t>(16 + 3 * k + 1)] = static_cast<std::uint8_t>(63 - k % 64);
  }
  Bytes["STARTGAM.MNU"] = startgam;
  std::vector<std::uint8_t> pal(776);
  for (std::int32_t k = 0; k < 256; ++k) {
    const VuldoColor32 c = DefaultPaletteEntry(k);
    pal[static_cast<std::size_t>(8 + 3 * k)] = c.R;
    pal[static_cast<std::size_t>(8 + 3 * k + 1)] = c.G;
    pal[static_cast<std::size_t>(8 + 3 * k + 2)] = c.B;
  }
  Bytes["PAL.COL"] = pal;
  std::vector<std::uint8_t> compass(658, 0);
  for (std::size_t i = 12; i < compass.size(); ++i) compass[i] = (i - 12) % 38 < 3 ? 7 : 0;
  Bytes["COMPASS.IMG"] = compass;
  std::vector<std::uint8_t> slider(2023);
  // The second remainder keeps the value within a byte, as 1 + 288 would not fit: position 250
  // gives 1 + 50 = 51.
  for (std::size_t i = 0; i < slider.size(); ++i) slider[i] = static_cast<std::uint8_t>(1 + (i % 289) % 200);
  Bytes["SLIDER.IMG"] = slider;
  std::vector<std::uint8_t> cursor(256, 0);
  cursor[0] = 9;
  cursor[17] = 9;
  Bytes["VULDORW.IMG"] = cursor;
}

// Regions lie one after another, each with Height rows of whole bytes, so a region's start is
// found by adding up the sizes of those before it. A width of 10 takes (10 + 7) / 8 = 2 bytes a
// row. The point must lie inside the region's bounds, or the bit would land outside its row.
void ClassicSources::MarkRegion(std::int32_t region, std::int32_t x, std::int32_t y) {
  std::int32_t offset = VuldoClassicRaceMapMaskV01::DataOffset;
  for (std::int32_t r = 0; r < region; ++r) {
    const auto& bounds = VuldoClassicRaceMapMaskV01::Regions[static_cast<std::size_t>(r)].Bounds;
    offset += bounds.Height * ((bounds.Width + 7) / 8);
  }
  const auto& bounds = VuldoClassicRaceMapMaskV01::Regions[static_cast<std::size_t>(region)].Bounds;
  const std::int32_t dx = x - bounds.X;
  const std::int32_t dy = y - bounds.Y;
  // The leftmost pixel of a byte is its highest bit: dx 9 is byte 1 of the row with 0x80 >> 1 =
  // 0x40. Or-ing keeps the pixels marked earlier.
  Bytes["VELMARRA.MNU"][static_cast<std::size_t>(offset + dy * ((bounds.Width + 7) / 8) + dx / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (dx % 8));
}

// Each call builds a new source from the entries present at that moment, so a name added to Bytes
// later is not in it.
std::shared_ptr<VuldoMemoryPictureSourceV01> ClassicSources::Source() const {
  auto source = std::make_shared<VuldoMemoryPictureSourceV01>();
  for (const auto& [name, bytes] : Bytes) source->AddBytes(name, bytes);
  return source;
}

VuldoClassicPicture SolidPicture(std::string name, std::int32_t width, std::int32_t height,
                                 VuldoColor32 color) {
  // With one colour throughout, the bottom-up row order makes no difference.
  return VuldoClassicPictures::FromBottomUp(
      std::move(name), width, height,
      std::vector<VuldoColor32>(static_cast<std::size_t>(width) * height, color));
}

// Zero means that each set font pixel that counts has the colour. Pixels the font leaves clear are
// not looked at, so extra drawing goes unnoticed, and empty text or text wholly outside within
// gives 0 too.
std::int32_t TextMisses(const VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font,
                        std::string_view text, std::int32_t x, std::int32_t y, VuldoColor32 colour,
                        std::optional<VuldoNativeRectV01> within) {
  std::int32_t misses = 0;
  for (const char ch : text) {
    for (std::int32_t row = 0; row < font.Height(); ++row)
      for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
        if (font.Pixel(ch, column, row) && (!within || within->Contains(x + column, y + row)) &&
            canvas.LogicalPixel(x + column, y + row) != colour)
          ++misses;
    x += font.Advance(ch);
  }
  return misses;
}

}  // namespace vuldo::testing
