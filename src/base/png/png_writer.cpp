#include "base/png/png_writer.h"

#include <cstring>
#include <string_view>

#include "base/error.h"
#include "base/hash/crc32.h"
#include "base/pack/portable_zlib.h"

namespace vuldo {
namespace {

constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::int64_t kMostLength = 0x7FFFFFFF;
// The envelope's limit, L + L / 8 + 1024, must itself be a 31-bit length.
constexpr std::int64_t kMostImageData = 2'147'482'624;

void AppendBigEndian(std::vector<std::uint8_t>& output, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) output.push_back(static_cast<std::uint8_t>(value >> shift));
}

void WriteChunk(std::vector<std::uint8_t>& output, std::string_view type,
                std::span<const std::uint8_t> payload) {
  AppendBigEndian(output, static_cast<std::uint32_t>(payload.size()));
  const std::size_t type_at = output.size();
  output.insert(output.end(), type.begin(), type.end());
  output.insert(output.end(), payload.begin(), payload.end());
  AppendBigEndian(output, Crc32(std::span(output).subspan(type_at)));
}

}  // namespace

std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        std::span<const std::uint8_t> rgba) {
  const bool sized =
      width > 0 && height > 0 &&
      static_cast<std::uint64_t>(rgba.size()) == static_cast<std::uint64_t>(width) * height * 4;
  RequireArgument(sized, "rgba", "PNG_RGBA_DIMENSIONS_INVALID");
  const std::int64_t row_bytes = std::int64_t{width} * 4;
  Require(row_bytes + 1 <= kMostLength, ErrorKind::Overflow, "PNG_IMAGE_TOO_LARGE");
  const std::int64_t data_bytes = (row_bytes + 1) * height;
  Require(data_bytes + data_bytes / 8 < kMostImageData, ErrorKind::Overflow, "PNG_IMAGE_TOO_LARGE");

  std::vector<std::uint8_t> rows(static_cast<std::size_t>(data_bytes));
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + y * (row_bytes + 1);
    row[0] = 0;
    std::memcpy(row + 1, rgba.data() + y * row_bytes, static_cast<std::size_t>(row_bytes));
  }
  const auto limit = static_cast<std::int32_t>(data_bytes + data_bytes / 8 + 1024);
  const std::vector<std::uint8_t> image_data = VuldoPortableZlibV01::CompressFastest(rows, limit);

  std::vector<std::uint8_t> png(std::begin(kSignature), std::end(kSignature));
  png.reserve(57 + image_data.size());
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  WriteChunk(png, "IHDR", header);
  WriteChunk(png, "IDAT", image_data);
  WriteChunk(png, "IEND", {});
  return png;
}

}  // namespace vuldo
