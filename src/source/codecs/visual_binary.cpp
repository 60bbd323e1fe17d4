/*
 * Tests each offset and size before it is used, so the codecs can pass header values straight in
 * as 64-bit numbers.
 */
#include "source/codecs/visual_binary.h"

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

bool Fits(std::span<const std::uint8_t> data, std::int64_t offset, std::int64_t width) {
  // The width is taken from the size, not added to the offset, so a huge offset cannot overflow.
  // Ten bytes allow a two-byte read up to offset 8; one byte gives a limit of -1, which no offset
  // meets.
  return offset >= 0 && offset <= static_cast<std::int64_t>(data.size()) - width;
}

}  // namespace

std::uint16_t U16(std::span<const std::uint8_t> data, std::int64_t offset) {
  RequireData(Fits(data, offset, 2), "VISUAL_BINARY_U16_RANGE_INVALID");
  return LoadLittleEndian<std::uint16_t>(data, static_cast<std::size_t>(offset));
}

std::int16_t I16(std::span<const std::uint8_t> data, std::int64_t offset) {
  RequireData(Fits(data, offset, 2), "VISUAL_BINARY_I16_RANGE_INVALID");
  return LoadLittleEndian<std::int16_t>(data, static_cast<std::size_t>(offset));
}

std::uint32_t U32(std::span<const std::uint8_t> data, std::int64_t offset) {
  RequireData(Fits(data, offset, 4), "VISUAL_BINARY_U32_RANGE_INVALID");
  return LoadLittleEndian<std::uint32_t>(data, static_cast<std::size_t>(offset));
}

std::int32_t CheckedPixels(std::int64_t width, std::int64_t height, std::string_view message) {
  if (width < 1 || width > 4096 || height < 1 || height > 4096)
    Throw(ErrorKind::InvalidData, std::string(message));
  // The largest product, 4096 × 4096 = 16777216, fits 32 bits.
  return static_cast<std::int32_t>(width * height);
}

void VisualDecodeBudget::Reserve(std::int64_t bytes) {
  // Comparing with the room left avoids overflow in `used_ + bytes`.
  RequireData(bytes >= 0 && bytes <= DecodedSizeLimitBytes - used_, "VISUAL_DECODED_SIZE_LIMIT_EXCEEDED");
  used_ += bytes;
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
