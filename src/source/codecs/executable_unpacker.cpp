/*
 * Rebuilds a packed load image with one loop driven by single bits: a 0 bit brings a literal byte,
 * a 1 bit a length code and usually a distance into the output produced so far. Unpack checks the
 * size and passes on to UnpackInProcessPkliteLarge, which holds the loop. Bits and whole bytes
 * share the one position in PackedStream, so the reads must keep exactly the order of the stream;
 * moving one shifts all that follow.
 */
#include "source/codecs/executable_unpacker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo::PkliteExecutableUnpacker {

namespace {

// The two markers are values of the byte after an escape, which leaves 0 to 253 for real lengths.
constexpr std::uint8_t kSegmentMarker = 254;
constexpr std::uint8_t kEndMarker = 255;
// Negative, so it cannot be mistaken for a decoded length.
constexpr std::int32_t kEscape = -1;
// A real-mode program cannot load more than the 1 MiB address space; a stream that claims more is damaged.
constexpr std::size_t kMaxLoadImage = 0x100000;

// Bits come from a 16-bit word, least significant first; the next word is read the moment the 16th bit is
// taken, so words and literal bytes interleave in the stream in the order the decoder meets them.
class PackedStream {
 public:
  PackedStream(std::span<const std::uint8_t> data, std::size_t start) : data_(data), pos_(start) {
    if (start + 2 > data_.size()) Throw(ErrorKind::InvalidData, "PKLITE compressed stream truncated.");
    bit_buf_ = Word();
  }

  // A word of 0x0005 yields 1, 0, 1 and then thirteen zeros. Because the refill follows the 16th
  // bit at once, that bit fails if two more bytes are not there, even when no further bit is
  // wanted.
  std::int32_t GetBit() {
    const std::int32_t bit = bit_buf_ & 1;
    bit_buf_ >>= 1;
    if (--bits_left_ == 0) {
      // pos_ never passes the size, since each advance is checked beforehand, so this subtraction
      // cannot wrap.
      if (data_.size() - pos_ < 2) Throw(ErrorKind::InvalidData, "PKLITE bitstream truncated.");
      bit_buf_ = Word();
      bits_left_ = 16;
    }
    return bit;
  }

  std::uint8_t ReadByte() {
    if (pos_ >= data_.size()) Throw(ErrorKind::InvalidData, "PKLITE byte stream truncated.");
    return data_[pos_++];
  }

  // Looks at unread bytes only; bits still in the buffer do not count.
  bool AtEnd() const { return pos_ >= data_.size(); }
  // Between calls this is 1 to 16, never 0, because GetBit refills before it returns.
  std::int32_t BitsLeft() const { return bits_left_; }

 private:
  std::uint16_t Word() {
    const auto word = LoadLittleEndian<std::uint16_t>(data_, pos_);
    pos_ += 2;
    return word;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  std::uint32_t bit_buf_ = 0;
  std::int32_t bits_left_ = 16;
};

// Length is part of the key, as leading zeros vanish in Bits: 0b10 and 0b0010 are both the number
// 2, but stand for lengths 2 and 5.
struct PrefixCode {
  std::uint32_t Bits;
  std::int32_t Length;
  std::int32_t Value;
};

// Codes are written first bit first. Lengths 2 to 24, and the escape that introduces a length byte.
constexpr PrefixCode kLengthCodes[] = {
    {0b10, 2, 2},         {0b11, 2, 3},         {0b000, 3, 4},        {0b0010, 4, 5},
    {0b0011, 4, 6},       {0b0100, 4, 7},       {0b01010, 5, 8},      {0b01011, 5, 9},
    {0b01100, 5, 10},     {0b011010, 6, 11},    {0b011011, 6, 12},    {0b011100, 6, kEscape},
    {0b0111010, 7, 13},   {0b0111011, 7, 14},   {0b0111100, 7, 15},   {0b01111010, 8, 16},
    {0b01111011, 8, 17},  {0b01111100, 8, 18},  {0b011111010, 9, 19}, {0b011111011, 9, 20},
    {0b011111100, 9, 21}, {0b011111101, 9, 22}, {0b011111110, 9, 23}, {0b011111111, 9, 24},
};

// The upper part of a distance, in units of 256 bytes.
constexpr PrefixCode kOffsetHighCodes[] = {
    {0b1, 1, 0},        {0b0000, 4, 1},     {0b0001, 4, 2},     {0b00100, 5, 3},    {0b00101, 5, 4},
    {0b00110, 5, 5},    {0b00111, 5, 6},    {0b010000, 6, 7},   {0b010001, 6, 8},   {0b010010, 6, 9},
    {0b010011, 6, 10},  {0b010100, 6, 11},  {0b010101, 6, 12},  {0b010110, 6, 13},  {0b0101110, 7, 14},
    {0b0101111, 7, 15}, {0b0110000, 7, 16}, {0b0110001, 7, 17}, {0b0110010, 7, 18}, {0b0110011, 7, 19},
    {0b0110100, 7, 20}, {0b0110101, 7, 21}, {0b0110110, 7, 22}, {0b0110111, 7, 23}, {0b0111000, 7, 24},
    {0b0111001, 7, 25}, {0b0111010, 7, 26}, {0b0111011, 7, 27}, {0b0111100, 7, 28}, {0b0111101, 7, 29},
    {0b0111110, 7, 30}, {0b0111111, 7, 31},
};

// Adds one bit at a time and looks for a code of just that length; the bits 0, 1, 0, 1, 0 give
// length 8. No code begins another, so the first match is the right one. Both tables cover every
// bit pattern, so the failure is reached only if an edit leaves a gap or `max_length` falls below
// the longest code.
template <std::size_t N>
std::int32_t DecodePrefix(PackedStream& in, const PrefixCode (&codes)[N], std::int32_t max_length,
                          const char* failure) {
  std::uint32_t bits = 0;
  for (std::int32_t length = 1; length <= max_length; ++length) {
    bits = (bits << 1) | static_cast<std::uint32_t>(in.GetBit());
    for (const PrefixCode& code : codes) {
      if (code.Length == length && code.Bits == bits) return code.Value;
    }
  }
  Throw(ErrorKind::InvalidData, failure);
}

std::int32_t DecodeLength(PackedStream& in) {
  return DecodePrefix(in, kLengthCodes, 9, "Invalid PKLITE length Huffman code.");
}

std::int32_t DecodeOffsetHigh(PackedStream& in) {
  return DecodePrefix(in, kOffsetHighCodes, 7, "Invalid PKLITE offset-high Huffman code.");
}

}  // namespace

PkliteExecutableUnpackResult Unpack(std::span<const std::uint8_t> executable,
                                    std::int32_t compressed_start_offset) {
  // The sign is tested before the cast. An offset of 752 needs at least 762 bytes.
  if (compressed_start_offset < 0 ||
      executable.size() < static_cast<std::size_t>(compressed_start_offset) + 10) {
    Throw(ErrorKind::InvalidData, "Executable is too small for the supported compressed data window.");
  }
  return UnpackInProcessPkliteLarge(executable, compressed_start_offset);
}

PkliteExecutableUnpackResult UnpackInProcessPkliteLarge(std::span<const std::uint8_t> executable,
                                                        std::int32_t compressed_start_offset) {
  if (executable.size() < 38 || executable[0] != 'M' || executable[1] != 'Z') {
    Throw(ErrorKind::InvalidData, "Invalid DOS MZ header for PKLITE executable.");
  }
  // Needed for direct callers: as a size_t, −1 would wrap to 1 in the stream's `start + 2` test
  // and pass it.
  RequireInRange(compressed_start_offset >= 0, "compressedStartOffset");
  const bool masked_literals = (executable[29] & 0x10) != 0;
  PackedStream in(executable, static_cast<std::size_t>(compressed_start_offset));

  // The smallest reservation, 0x50000 or 327680 bytes, already exceeds SupportedUnpackedLength.
  std::vector<std::uint8_t> out;
  // Room for the supported image at once, and never more than a load image can hold.
  out.reserve(std::clamp<std::size_t>(2 * executable.size(), 0x50000, kMaxLoadImage));
  while (!in.AtEnd()) {
    if (in.GetBit() == 0) {
      std::uint8_t literal = in.ReadByte();
      // The key is the count of bits left after the flag bit, so BitsLeft must be read before
      // another GetBit. After the first bit of a word it is 15, and a stored 0x4E becomes 0x41;
      // after the 16th it is 16.
      if (masked_literals) literal ^= static_cast<std::uint8_t>(in.BitsLeft());
      RequireData(out.size() < kMaxLoadImage, "PKLITE output exceeds the DOS address space.");
      out.push_back(literal);
      continue;
    }
    std::int32_t length = DecodeLength(in);
    std::int32_t high = 0;
    if (length == kEscape) {
      const std::uint8_t b = in.ReadByte();
      // Produces no output; decoding goes on with the next flag bit.
      if (b == kSegmentMarker) continue;
      if (b == kEndMarker) break;
      // Continues where the table stops at 24: byte 0 means 25 and byte 253 means 278.
      length = b + 25;
      high = DecodeOffsetHigh(in);
    } else if (length != 2) {
      high = DecodeOffsetHigh(in);
    }
    // The low byte follows the high part: high 3 and low 32 give 800. A match of length 2 has no
    // high part, so it reaches back 255 bytes at most.
    const std::size_t distance = static_cast<std::size_t>(high) * 256 + in.ReadByte();
    // Distance 0 would read the byte not yet written, and one beyond the output would start before
    // its first byte.
    if (distance < 1 || distance > out.size()) {
      Throw(ErrorKind::InvalidData,
            fmt::format("Invalid PKLITE back-reference distance {} at {}.", distance, out.size()));
    }
    if (out.size() + static_cast<std::size_t>(length) > kMaxLoadImage) {
      Throw(ErrorKind::InvalidData, "PKLITE output exceeds the DOS address space.");
    }
    // Copies byte by byte because source and target may overlap: distance 1 with length 5 repeats
    // the last byte five times. The index moves on as `out` grows.
    for (std::int32_t k = 0; k < length; ++k) {
      const std::uint8_t b = out[out.size() - distance];
      out.push_back(b);
    }
  }

  PkliteExecutableUnpackResult result;
  result.Succeeded = true;
  // Taken before `out` is moved away below; the load-image limit keeps it within 32 bits.
  result.BytesWritten = static_cast<std::int32_t>(out.size());
  result.CompressedBytesRead = static_cast<std::int32_t>(executable.size());
  result.DecompressedBytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(out));
  result.StopReason = StopReasonInProcess;
  return result;
}

}  // namespace vuldo::PkliteExecutableUnpacker
