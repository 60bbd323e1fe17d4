// PNG reading of any colour type into 8-bit RGBA, against a size limit.
//
// Greyscale, palette and truecolour images, with or without alpha, of any bit depth and interlaced or not,
// all come out as rows from the top, 4 bytes a pixel: transparency chunks become alpha, 16-bit samples keep
// their high byte, and no gamma is applied. The header is read first: an image whose RGBA would pass
// `max_rgba_bytes` is refused with invalid-data "PNG_IMAGE_TOO_LARGE" before its pixels are allocated or
// inflated. Damaged data (a wrong signature or chunk CRC, a truncated stream) is invalid-data
// "PNG_DATA_INVALID:<reason>". Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

struct RgbaImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Rgba;

  bool operator==(const RgbaImage&) const = default;
};

RgbaImage DecodePngRgba(std::span<const std::uint8_t> png, std::size_t max_rgba_bytes);

}  // namespace vuldo
