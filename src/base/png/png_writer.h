// PNG writing of 8-bit RGBA pixels, always to the same bytes for the same pixels.
//
// The file holds these and nothing else:
//   the signature;
//   IHDR: width, height, bit depth 8, colour type 6 (truecolour with alpha), no interlacing;
//   one IDAT: the rows, each a filter byte 0 and the row's pixels, in the envelope of `CompressFastest`
//     (base/pack/portable_zlib.h);
//   an empty IEND.
// So its size is 57 bytes plus the envelope's. Safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// `rgba` holds the rows from the top, 4 bytes a pixel. Width and height must be at least 1 and `rgba` exactly
// width × height × 4 bytes: else argument error "PNG_RGBA_DIMENSIONS_INVALID" on "rgba". A row or image too
// large for the format's 31-bit lengths is an overflow error "PNG_IMAGE_TOO_LARGE".
std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        std::span<const std::uint8_t> rgba);

}  // namespace vuldo
