/*
 * Turns indexed frames into RGBA pixels, with index 0 left transparent. HandPicture and
 * PalettePicture check their palettes, wrap them in a colour lookup and leave the pixel loop to
 * Paint. Neither scales colours, so a palette of small values must go through
 * PrepareClassicPalette first.
 */
#include "scene/actors/player/player_pictures.h"

#include <algorithm>
#include <functional>

#include "base/error.h"

namespace vuldo::VuldoPlayerPicturesV01 {
namespace {

// 256 colours of three bytes: index 255 reads bytes 765 to 767, so the lookups need no bounds
// check.
constexpr std::size_t PaletteBytes = 768;

using Colour = std::function<const std::uint8_t*(std::uint8_t index)>;

// Paints every pixel but index 0 into a canvas of `width` × `height`, `dx` and `dy` added to its place, rows
// of the frame from the top turned bottom first.
std::vector<std::uint8_t> Paint(const VuldoIndexedVisualFrameV01& frame, std::int32_t width,
                                std::int32_t height, std::int32_t dx, std::int32_t dy, const Colour& colour) {
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 0);
  if (frame.Indices == nullptr) return rgba;
  const std::vector<std::uint8_t>& indices = *frame.Indices;
  for (std::int32_t y = 0; y < frame.Height; ++y) {
    const std::int32_t cy = y + dy;
    if (cy < 0 || cy >= height) continue;
    for (std::int32_t x = 0; x < frame.Width; ++x) {
      const std::int32_t cx = x + dx;
      if (cx < 0 || cx >= width) continue;
      const std::size_t at = std::size_t(y) * std::size_t(frame.Width) + std::size_t(x);
      // Pixels beyond the end of a short index buffer stay transparent, like index 0.
      if (at >= indices.size() || indices[at] == 0) continue;
      const std::uint8_t* rgb = colour(indices[at]);
      // Flips the rows: in a canvas 200 high, row 0 goes to row 199.
      std::uint8_t* out =
          rgba.data() + (std::size_t(height - 1 - cy) * std::size_t(width) + std::size_t(cx)) * 4;
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

std::vector<std::uint8_t> PrepareClassicPalette(std::vector<std::uint8_t> palette) {
  // A peak of 63 or less marks a palette to be scaled, 63 becoming 252. Call it once: a peak of 15
  // becomes 60 and would be scaled again.
  if (palette.empty() || *std::ranges::max_element(palette) > 63) return palette;
  for (std::uint8_t& byte : palette) byte = static_cast<std::uint8_t>(std::min(255, byte * 4));
  return palette;
}

std::vector<std::uint8_t> HandPicture(const VuldoIndexedVisualFrameV01& frame,
                                      std::span<const std::uint8_t> skin_palette,
                                      std::span<const std::uint8_t> palette) {
  RequireArgument(skin_palette.size() == PaletteBytes, "skinPalette");
  RequireArgument(palette.size() == PaletteBytes, "palette");
  return Paint(frame, ScreenWidth, ScreenHeight, frame.XOffset, frame.YOffset, [&](std::uint8_t index) {
    // The shift must not exceed the first skin index, or the unsigned offset would wrap.
    if (index >= FirstSkinIndex && index <= LastSkinIndex)
      return skin_palette.data() + std::size_t(index - SkinPaletteShift) * 3;
    return palette.data() + std::size_t(index) * 3;
  });
}

std::vector<std::uint8_t> PalettePicture(const VuldoIndexedVisualFrameV01& frame,
                                         std::span<const std::uint8_t> palette, bool on_screen) {
  RequireArgument(palette.size() == PaletteBytes, "palette");
  const Colour colour = [&](std::uint8_t index) { return palette.data() + std::size_t(index) * 3; };
  if (on_screen) return Paint(frame, ScreenWidth, ScreenHeight, frame.XOffset, frame.YOffset, colour);
  return Paint(frame, frame.Width, frame.Height, 0, 0, colour);
}

}  // namespace vuldo::VuldoPlayerPicturesV01
