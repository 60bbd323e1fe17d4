#include "encoders/packed_executable_writer.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "encoders/match_finder.h"
#include "source/codecs/executable_unpacker.h"

namespace vuldo {

namespace {

constexpr std::size_t kHeaderLength = PkliteExecutableUnpacker::DefaultCompressedStartOffset;
constexpr std::int32_t kWindow = 8191;
constexpr std::int32_t kMaxLength = 278;

// Bits go into 16-bit words from bit 0. The reader fetches the next word the moment it takes a word's 16th
// bit, so the writer reserves that word at the same moment, before any literal byte that follows.
class PackedStreamWriter {
 public:
  explicit PackedStreamWriter(std::vector<std::uint8_t>& out) : out_(out) { Reserve(); }

  void Bit(std::uint32_t bit) {
    if (bit) out_[word_at_ + used_ / 8] |= static_cast<std::uint8_t>(1u << (used_ % 8));
    if (++used_ == 16) Reserve();
  }
  // A code written first bit first.
  void Code(std::uint32_t bits, std::int32_t length) {
    for (std::int32_t k = length - 1; k >= 0; --k) Bit((bits >> k) & 1u);
  }
  void Byte(std::uint8_t b) { out_.push_back(b); }
  // What the reader's `BitsLeft` is now.
  std::uint8_t BitsLeft() const { return static_cast<std::uint8_t>(16 - used_); }

 private:
  void Reserve() {
    word_at_ = out_.size();
    out_.push_back(0);
    out_.push_back(0);
    used_ = 0;
  }

  std::vector<std::uint8_t>& out_;
  std::size_t word_at_ = 0;
  std::int32_t used_ = 0;
};

struct Code {
  std::uint32_t Bits;
  std::int32_t Length;
};

Code LengthCode(std::int32_t length) {
  static constexpr Code kCodes[] = {
      {0b10, 2},        {0b11, 2},        {0b000, 3},       {0b0010, 4},      {0b0011, 4},
      {0b0100, 4},      {0b01010, 5},     {0b01011, 5},     {0b01100, 5},     {0b011010, 6},
      {0b011011, 6},    {0b0111010, 7},   {0b0111011, 7},   {0b0111100, 7},   {0b01111010, 8},
      {0b01111011, 8},  {0b01111100, 8},  {0b011111010, 9}, {0b011111011, 9}, {0b011111100, 9},
      {0b011111101, 9}, {0b011111110, 9}, {0b011111111, 9},
  };
  return kCodes[length - 2];
}

constexpr Code kEscape{0b011100, 6};

Code OffsetHighCode(std::uint32_t high) {
  if (high == 0) return {0b1, 1};
  if (high <= 2) return {high - 1, 4};
  if (high <= 6) return {0b00100 + (high - 3), 5};
  if (high <= 13) return {0b010000 + (high - 7), 6};
  if (high <= 15) return {0b0101110 + (high - 14), 7};
  return {0b0110000 + (high - 16), 7};
}

void WriteMatch(PackedStreamWriter& stream, std::int32_t length, std::uint32_t distance) {
  stream.Bit(1);
  if (length <= 24) {
    const Code code = LengthCode(length);
    stream.Code(code.Bits, code.Length);
  } else {
    stream.Code(kEscape.Bits, kEscape.Length);
    stream.Byte(static_cast<std::uint8_t>(length - 25));
  }
  if (length != 2) {
    const Code high = OffsetHighCode(distance >> 8);
    stream.Code(high.Bits, high.Length);
  }
  stream.Byte(static_cast<std::uint8_t>(distance & 0xFF));
}

std::vector<std::uint8_t> MzHeader(std::size_t file_length, bool masked_literals) {
  ByteWriter header(kHeaderLength);
  header.WriteU8('M');
  header.WriteU8('Z');
  header.WriteU16(static_cast<std::uint16_t>(file_length % 512));
  header.WriteU16(static_cast<std::uint16_t>((file_length + 511) / 512));
  header.WriteU16(0);  // relocations
  header.WriteU16(static_cast<std::uint16_t>(kHeaderLength / 16));
  while (header.Size() < 29) header.WriteU8(0);
  header.WriteU8(masked_literals ? 0x10 : 0x00);
  while (header.Size() < kHeaderLength) header.WriteU8(0);
  return std::move(header).Take();
}

}  // namespace

std::vector<std::uint8_t> WritePackedExecutable(std::span<const std::uint8_t> load_image,
                                                bool masked_literals) {
  RequireArgument(load_image.size() < 0xFFFF * 16, "load_image", "PACKED_EXECUTABLE_IMAGE_TOO_LARGE");
  std::vector<std::uint8_t> stream;
  {
    PackedStreamWriter writer(stream);
    LzMatchFinder finder(load_image, kWindow, kMaxLength);
    std::size_t i = 0;
    while (i < load_image.size()) {
      // Lengths stop at 278, so an escaped length byte never reads as a marker (254, 255).
      const LzMatch match = finder.Find(i);
      if (match.Length >= 3) {
        WriteMatch(writer, match.Length, static_cast<std::uint32_t>(match.Distance));
        for (std::int32_t k = 0; k < match.Length; ++k) finder.Add(i++);
        continue;
      }
      writer.Bit(0);
      const std::uint8_t literal = load_image[i];
      writer.Byte(masked_literals ? static_cast<std::uint8_t>(literal ^ writer.BitsLeft()) : literal);
      finder.Add(i++);
    }
    writer.Bit(1);
    writer.Code(kEscape.Bits, kEscape.Length);
    writer.Byte(255);
  }

  ByteWriter out(kHeaderLength + stream.size() + 10);
  const std::size_t file_length = kHeaderLength + stream.size() + 10;
  out.WriteBytes(MzHeader(file_length, masked_literals));
  out.WriteBytes(stream);
  out.WriteU16(0xFFFF);
  out.WriteU16(static_cast<std::uint16_t>(load_image.size() / 16));
  out.WriteU16(static_cast<std::uint16_t>(load_image.size() % 16));
  out.WriteU32(0);
  return std::move(out).Take();
}

}  // namespace vuldo
