// Pictures of the classic screens: RGBA arrays in memory, each with a serial number.
//
// Rows run from the BOTTOM, as the texture that shows them expects: pixel (x, y) with y counted from the top
// of a W × H picture is element x + W × (H − 1 − y). Decoded classic frames, PNG rows and indexed layers run
// from the top; `FromTopDownRgba` is the one place that turns them over. A picture is immutable once made
// and shared; "the same picture" is its serial number, never its address. The presenter uploads what it
// shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"

namespace vuldo {

struct VuldoClassicPictureV01 {
  std::string Name;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Width × Height colours, rows from the bottom.
  std::vector<VuldoColor32> Pixels;
  // Unique in the process and never reused.
  std::uint64_t Serial = 0;

  // The colour at (x, y), y counted from the top; the point must lie on the picture.
  VuldoColor32 At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(Width) * (Height - 1 - y)];
  }
};

using VuldoClassicPicture = std::shared_ptr<const VuldoClassicPictureV01>;

namespace VuldoClassicPictures {

// The largest picture that a PNG may decode to, in RGBA bytes: 4096 × 4096.
inline constexpr std::size_t MaximumPngRgbaBytes = std::size_t{4096} * 4096 * 4;

std::uint64_t NextSerial();

// From `rgba` of width × height × 4 bytes with rows from the top. Argument "rgba" when the length differs;
// "width" or "height" below 1.
VuldoClassicPicture FromTopDownRgba(std::string name, std::int32_t width, std::int32_t height,
                                    std::span<const std::uint8_t> rgba);
// From colours already bottom-up.
VuldoClassicPicture FromBottomUp(std::string name, std::int32_t width, std::int32_t height,
                                 std::vector<VuldoColor32> pixels);
// A PNG of any usual kind, within `MaximumPngRgbaBytes`. The PNG reader's invalid-data errors pass through.
VuldoClassicPicture DecodePng(std::string name, std::span<const std::uint8_t> png);

// The source name of a picture name: the name up to the first "__texture" (any case), or the whole name.
std::string_view SourceName(std::string_view picture_name);

}  // namespace VuldoClassicPictures
}  // namespace vuldo
