// Small classic interface sources for the tests: fonts, palettes, masks and the rest of what the compositor
// reads, in a memory picture source.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classic_ui/logical_canvas.h"
#include "classic_ui/memory_picture_source.h"

namespace vuldo::testing {

// A font of glyph height `height` in which every character is `width` pixels wide and draws as a solid
// block, except those given in `widths`.
std::vector<std::uint8_t> MakeFontBytes(std::int32_t height, std::int32_t width,
                                        const std::map<char, std::int32_t>& widths = {});

// Palette entry k of the default palette (PAL.COL) is (k, 255 − k, k / 2); of the character palette
// (STARTGAM.MNU, 6-bit) it is (k mod 64, 63 − k mod 64, 0) before scaling.
VuldoColor32 DefaultPaletteEntry(std::int32_t k);

struct ClassicSources {
  // Every font 7 high and 5 wide, TEENYFNT 5 high and 3 wide.
  ClassicSources();

  // VELMARRA.MNU with region `region`'s bitmap set at (x, y) of the logical screen.
  void MarkRegion(std::int32_t region, std::int32_t x, std::int32_t y);
  // Writes the bytes into a fresh memory source.
  std::shared_ptr<VuldoMemoryPictureSourceV01> Source() const;

  std::map<std::string, std::vector<std::uint8_t>> Bytes;
};

// A picture of `width` × `height` in one colour, named `name`.
VuldoClassicPicture SolidPicture(std::string name, std::int32_t width, std::int32_t height,
                                 VuldoColor32 color);

// The pixels of a text drawn at (x, y) that are not in its colour: every set pixel of every glyph, one
// advance (its width and a gap) apart, or only those `within` a rectangle, as a name cut by the map's edge.
std::int32_t TextMisses(const VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font,
                        std::string_view text, std::int32_t x, std::int32_t y, VuldoColor32 colour,
                        std::optional<VuldoNativeRectV01> within = std::nullopt);

}  // namespace vuldo::testing
