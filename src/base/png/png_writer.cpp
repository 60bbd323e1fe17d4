/*
 * Builds a PNG in memory in one pass: it checks the dimensions, copies the pixels into rows with a
 * leading filter byte, compresses them whole, and writes three chunks around the result. The size
 * checks come before any allocation, and the later narrowing casts rely on them.
 */
#include "base/png/png_writer.h"

#include <cstring>
#include <string_view>

#include "base/error.h"
#include "base/hash/crc32.h"
#include "base/io/byte_text.h"
#include "base/io/byte_writer.h"
#include "base/pack/portable_zlib.h"

namespace vuldo {
namespace {

constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
// Bit depth 8, truecolour with alpha, then the one compression and filter method, and no interlacing.
constexpr std::uint8_t kHeaderFormat[] = {8, 6, 0, 0, 0};
constexpr std::int64_t kMostLength = 0x7FFFFFFF;
// The envelope's limit, L + L / 8 + 1024, must itself be a 31-bit length.
constexpr std::int64_t kMostImageData = 2'147'482'624;

// The payload's length, the type, the payload, and the CRC-32 of type and payload.
void WriteChunk(ByteWriter& output, std::string_view type, std::span<const std::uint8_t> payload) {
  output.WriteBigEndian<std::uint32_t>(static_cast<std::uint32_t>(payload.size()));
  // Marks where the CRC's range starts: after the length, which it does not cover. The sum is
  // taken over the bytes already written, before the CRC itself is appended.
  const std::size_t type_at = output.Size();
  output.WriteBytes(AsBytes(type));
  output.WriteBytes(payload);
  output.WriteBigEndian<std::uint32_t>(Crc32(output.Bytes().subspan(type_at)));
}

}  // namespace

std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        std::span<const std::uint8_t> rgba) {
  const bool sized =
      width > 0 && height > 0 &&
      static_cast<std::uint64_t>(rgba.size()) == static_cast<std::uint64_t>(width) * height * 4;
  RequireArgument(sized, "rgba", "PNG_RGBA_DIMENSIONS_INVALID");
  const std::int64_t row_bytes = std::int64_t{width} * 4;
  // Bounding the row first keeps the product below within 64 signed bits, as both factors are then
  // under 2^31.
  Require(row_bytes + 1 <= kMostLength, ErrorKind::Overflow, "PNG_IMAGE_TOO_LARGE");
  const std::int64_t data_bytes = (row_bytes + 1) * height;
  // Being strictly below 2^31 - 1024 leaves room for the 1024 added to `limit`, which therefore
  // fits its 32-bit cast.
  Require(data_bytes + data_bytes / 8 < kMostImageData, ErrorKind::Overflow, "PNG_IMAGE_TOO_LARGE");

  std::vector<std::uint8_t> rows(static_cast<std::size_t>(data_bytes));
  // Source rows are `row_bytes` apart, target rows one byte more. For 2 x 2 pixels that is 8 and
  // 9: the second row's filter byte lands at 9 and its pixels at 10, `data_bytes` is 18 and
  // `limit` 18 + 2 + 1024 = 1044.
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + y * (row_bytes + 1);
    row[0] = 0;
    std::memcpy(row + 1, rgba.data() + y * row_bytes, static_cast<std::size_t>(row_bytes));
  }
  const auto limit = static_cast<std::int32_t>(data_bytes + data_bytes / 8 + 1024);
  const std::vector<std::uint8_t> image_data = VuldoPortableZlibV01::CompressFastest(rows, limit);

  // 57 is the 8-byte signature, 12 bytes of framing for each of three chunks, and the 13-byte
  // header payload.
  ByteWriter png(57 + image_data.size());
  png.WriteBytes(kSignature);
  ByteWriter header(13);
  header.WriteBigEndian<std::uint32_t>(static_cast<std::uint32_t>(width));
  header.WriteBigEndian<std::uint32_t>(static_cast<std::uint32_t>(height));
  header.WriteBytes(kHeaderFormat);
  WriteChunk(png, "IHDR", header.Bytes());
  WriteChunk(png, "IDAT", image_data);
  WriteChunk(png, "IEND", {});
  return std::move(png).Take();
}

}  // namespace vuldo
