/*
 * Encodes RGBA pixels as PNG, checks that a stored PNG still holds the expected pixels, and
 * replaces files in one step. The check in TryProveRgbaPng walks the chunks, joins the compressed
 * data, inflates it, undoes the row filters with DecodePngRgbaFilters and compares the pixel hash.
 * WriteAtomic is independent of the format: it fills a partial file first and then renames it onto
 * the target. No state is kept between calls.
 */
#include "visuals/png_files.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "base/error.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/io/byte_order.h"
#include "base/numbers/checked.h"
#include "base/pack/portable_zlib.h"
#include "base/png/png_writer.h"
#include "base/text/hex.h"
#include "content/runtime/content_roots.h"
#include "visuals/frame_composition.h"

namespace vuldo {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// The caller must make sure that four bytes exist at `offset`; the chunk loop's own condition does
// so.
bool IsType(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view type) {
  return std::equal(type.begin(), type.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The partial name of one write: unique per write, so that two writers never share one.
std::string PartialPath(const std::string& target) {
  const Guid id = RandomIdSource().NewId();
  // The suffix is added to the full path, so the partial file lies in the target's folder and the
  // rename stays within it.
  return target + ".partial-" + ToHex(id.Bytes);
}

}  // namespace

std::vector<std::uint8_t> VuldoRgbaPngEncoderV01::Encode(std::int32_t width, std::int32_t height,
                                                         std::span<const std::uint8_t> rgba) {
  RequireData(width > 0 && height > 0 &&
                  static_cast<std::int64_t>(rgba.size()) == static_cast<std::int64_t>(width) * height * 4,
              "VISUAL_PNG_RGBA_DIMENSIONS_INVALID");
  return EncodePngRgba(width, height, rgba);
}

std::uint8_t Paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upper_left) {
  // Computed as `int`, since the estimate can leave the byte range. For left 10, up 20 and upper
  // left 12 it is 18, the distances are 8, 2 and 6, and the result is 20.
  const int p = left + up - upper_left;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - upper_left);
  // Ties go to left, then up, then upper left. The PNG format fixes this order, and another one
  // would decode wrong pixels.
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upper_left;
}

std::vector<std::uint8_t> DecodePngRgbaFilters(std::span<const std::uint8_t> filtered, std::int32_t width,
                                               std::int32_t height) {
  const std::size_t row = static_cast<std::size_t>(CheckedMultiply<std::int64_t>(width, 4));
  const auto total = CheckedMultiply<std::int64_t>(static_cast<std::int64_t>(row), height);
  // Each row has one filter byte in front of its pixels. A 2 × 2 image has rows of 8 bytes, so 16
  // bytes of pixels come from 18 filtered ones.
  RequireData(filtered.size() == static_cast<std::size_t>(total) + static_cast<std::size_t>(height),
              "VISUAL_CACHED_PNG_DATA_LENGTH_INVALID");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(total));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t filter = filtered[y * (row + 1)];
    RequireData(filter <= 4, "VISUAL_CACHED_PNG_FILTER_INVALID");
    const std::uint8_t* in = filtered.data() + y * (row + 1) + 1;
    std::uint8_t* line = out.data() + y * row;
    const std::uint8_t* previous = y > 0 ? line - row : nullptr;
    for (std::size_t k = 0; k < row; ++k) {
      // The neighbours are taken from the output, which is already decoded: `a` is the same
      // channel one pixel to the left, `b` the one above, `c` the one above left. Those outside
      // the image count as 0.
      const std::uint8_t a = k >= 4 ? line[k - 4] : 0;
      const std::uint8_t b = previous ? previous[k] : 0;
      const std::uint8_t c = previous && k >= 4 ? previous[k - 4] : 0;
      std::uint8_t predictor = 0;
      switch (filter) {
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          // The sum is an `int` and keeps its ninth bit: (200 + 100) / 2 = 150.
          predictor = static_cast<std::uint8_t>((a + b) / 2);
          break;
        case 4:
          predictor = Paeth(a, b, c);
          break;
        default:
          break;
      }
      // The addition wraps modulo 256, as the filters require: 250 + 10 gives 4.
      line[k] = static_cast<std::uint8_t>(in[k] + predictor);
    }
  }
  return out;
}

std::optional<std::int64_t> TryProveRgbaPng(std::span<const std::uint8_t> png, std::int32_t expected_width,
                                            std::int32_t expected_height,
                                            std::string_view normalized_rgba_sha256) {
  // A signature of 8 bytes, a header chunk of 25 and an empty end chunk of 12 already make 45
  // bytes.
  if (png.size() <= 44 || !std::equal(kSignature.begin(), kSignature.end(), png.begin())) return std::nullopt;
  std::optional<std::pair<std::int32_t, std::int32_t>> size;
  std::vector<std::uint8_t> compressed;
  // A chunk has 12 bytes besides its payload: length, type and CRC. The condition also keeps the
  // subtraction in the length check from wrapping.
  for (std::size_t offset = 8; offset + 12 <= png.size();) {
    const std::uint32_t length = LoadBigEndian<std::uint32_t>(png, offset);
    if (length > png.size() - offset - 12) return std::nullopt;
    const std::span<const std::uint8_t> payload = png.subspan(offset + 8, length);
    if (IsType(png, offset + 4, "IHDR")) {
      // The exact length makes the payload reads up to index 12 valid, and a second header is
      // refused.
      if (length != 13 || size) return std::nullopt;
      const std::uint32_t width = LoadBigEndian<std::uint32_t>(payload, 0);
      const std::uint32_t height = LoadBigEndian<std::uint32_t>(payload, 4);
      const bool rgba8 =
          payload[8] == 8 && payload[9] == 6 && payload[10] == 0 && payload[11] == 0 && payload[12] == 0;
      if (width < 1 || height < 1 || width > 0x7fffffffu || height > 0x7fffffffu || !rgba8)
        return std::nullopt;
      size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    } else if (IsType(png, offset + 4, "IDAT")) {
      // The compressed stream may be split across several chunks, so the parts are joined in file
      // order before inflating.
      compressed.insert(compressed.end(), payload.begin(), payload.end());
    } else if (IsType(png, offset + 4, "IEND")) {
      // The verdict falls at the end chunk, so bytes after it are not looked at.
      if (length != 0 || !size || compressed.empty()) return std::nullopt;
      const auto [width, height] = *size;
      // The hash covers the size, so a file of another size could never pass: refuse it before inflating.
      if (width != expected_width || height != expected_height || width >= (1 << 29)) return std::nullopt;
      // One filter byte plus four bytes per pixel for each row: 320 × 200 gives 1281 * 200 =
      // 256200. The width limit above keeps this product within 64 bits.
      const std::int64_t expected = (static_cast<std::int64_t>(width) * 4 + 1) * height;
      if (expected > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
      try {
        const auto filtered = VuldoPortableZlibV01::DecompressBounded(
            compressed, static_cast<std::int32_t>(expected), static_cast<std::int32_t>(expected));
        const auto rgba = DecodePngRgbaFilters(filtered, width, height);
        if (ComputeNormalizedRgbaHash(width, height, rgba) != normalized_rgba_sha256) return std::nullopt;
        return static_cast<std::int64_t>(rgba.size());
      } catch (const Error& error) {
        // Damaged data means that the file is not proved; errors of other kinds go on to the
        // caller.
        if (error.Kind() == ErrorKind::InvalidData || error.Kind() == ErrorKind::Overflow)
          return std::nullopt;
        throw;
      }
    }
    // Chunks of other types are stepped over.
    offset += static_cast<std::size_t>(length) + 12;
  }
  // The chunks ran out before an end chunk, as in a truncated file.
  return std::nullopt;
}

void WriteAtomic(std::string_view cache_root, const std::string& target,
                 std::span<const std::uint8_t> bytes) {
  RequireData(!std::filesystem::path(target).parent_path().empty(), "VISUAL_OUTPUT_DIRECTORY_INVALID");
  // Must run before the partial file is created, so that a refused target leaves nothing behind.
  VuldoRuntimeContentRootV01::RequireAddressedArtifactParent(cache_root, target);
  const std::string partial = PartialPath(target);
  try {
    CreateFileExclusive(partial, bytes);
    // The answer can be out of date by the time of the rename, which is why the other branch has
    // its own fallback.
    if (IsFile(target)) {
      RenameReplacing(partial, target);
    } else {
      try {
        RenameNoReplace(partial, target);
      } catch (const Error& error) {
        // Another writer finished first: the last one to finish wins.
        if (!error.IsInputOutput() && error.Kind() != ErrorKind::AccessDenied) throw;
        // Without a file at the target, the failure was no race with another writer, so the
        // original error is passed on.
        if (!IsFile(target)) throw;
        RenameReplacing(partial, target);
      }
    }
  } catch (...) {
    // Reached on any failure above, so the partial file is removed before the caller sees the
    // error.
    RemoveFile(partial);
    throw;
  }
}

}  // namespace vuldo
