// The PNG files that the provider puts into the on-demand cache: the encoder, the check that a cached file
// still holds the signed pixels, and the crash-safe write of any cached file.
//
// A cached PNG is proved by its pixels, not its bytes: any file of 8-bit RGBA, not interlaced, whose pixels
// hash to the route's normalized RGBA hash passes, however it was compressed or chunked, and its CRCs are not
// read. Everything here is safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {
namespace VuldoRgbaPngEncoderV01 {

// The signature, an IHDR of 8-bit RGBA, one IDAT of unfiltered rows and an empty IEND; 57 bytes plus the
// zlib stream. Invalid data "VISUAL_PNG_RGBA_DIMENSIONS_INVALID" unless both sizes are positive and `rgba`
// holds width × height × 4 bytes; an overflow error for an image beyond the format's 31-bit lengths.
std::vector<std::uint8_t> Encode(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba);

}  // namespace VuldoRgbaPngEncoderV01

// The predictor of filter 4.
std::uint8_t Paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upper_left);

// Undoes the five row filters of 4-byte pixels. Invalid data "VISUAL_CACHED_PNG_FILTER_INVALID" for a filter
// byte above 4, "VISUAL_CACHED_PNG_DATA_LENGTH_INVALID" when `filtered` is not height × (width × 4 + 1)
// bytes.
std::vector<std::uint8_t> DecodePngRgbaFilters(std::span<const std::uint8_t> filtered, std::int32_t width,
                                               std::int32_t height);

// The RGBA byte count when `png` is an 8-bit RGBA file whose pixels hash to `normalized_rgba_sha256`; none
// for any other or damaged file. The inflate buffer is sized from the file's own header, so a header whose
// size is not `expected_width` × `expected_height` is refused before anything is inflated.
std::optional<std::int64_t> TryProveRgbaPng(std::span<const std::uint8_t> png, std::int32_t expected_width,
                                            std::int32_t expected_height,
                                            std::string_view normalized_rgba_sha256);

// Puts `bytes` at `target`, which must lie below `cache_root`: written to a fresh partial file beside it
// (".partial-" and 32 hex digits), then moved over it. A reader sees the old file or the new one, never a
// part. Invalid data "VISUAL_OUTPUT_DIRECTORY_INVALID" for a target without a folder; the content roots'
// error for one outside the cache; the file error of a failed write, after the partial file is removed.
void WriteAtomic(std::string_view cache_root, const std::string& target, std::span<const std::uint8_t> bytes);

}  // namespace vuldo
