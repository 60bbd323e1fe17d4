/*
 * Feeds the shared Type08 decoder from a bit reader over a byte span; the requested length, not
 * the end of the source, stops the decoding.
 */
#include "source/codecs/type08.h"

#include "base/error.h"
#include "source/codecs/type08_coding.h"

namespace vuldo::Type08Decompressor {

namespace {

// Most significant bit of each byte first; past the end every bit is 0.
class MsbBitReader {
 public:
  explicit MsbBitReader(std::span<const std::uint8_t> source) : source_(source) {}

  // Byte 0x80 gives a 1 and then seven zeros.
  std::int32_t ReadBit() {
    const std::size_t cursor = bit_cursor_++;
    if (cursor >= source_.size() * 8) return 0;
    return (source_[cursor / 8] >> (7 - cursor % 8)) & 1;
  }

 private:
  std::span<const std::uint8_t> source_;
  std::size_t bit_cursor_ = 0;
};

}  // namespace

// A length of 0 returns an empty vector without reading a bit. The lambda must throw, as the
// decoder relies on it.
std::vector<std::uint8_t> Decode(std::span<const std::uint8_t> source, std::int32_t output_length) {
  RequireInRange(output_length >= 0, "outputLength");
  std::vector<std::uint8_t> output(static_cast<std::size_t>(output_length));
  MsbBitReader reader(source);
  type08::DecodeType08Stream(
      [&reader] { return reader.ReadBit(); }, output, type08::Overrun::Fail,
      [] { Throw(ErrorKind::InvalidData, "Type08 decode would exceed expected output length."); });
  return output;
}

}  // namespace vuldo::Type08Decompressor
