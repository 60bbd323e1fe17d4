/*
 * Expands the compressed pixel data of pictures into buffers of a size that the caller fixes in
 * advance. DecodeCompression picks the method from the type number; the run-length decoder is also
 * called directly by the animation decoders. Output never grows past the expected size, but the
 * methods differ when input runs short: run-length data raises an error, while type 04 leaves the
 * remaining pixels at 0.
 */
#include "source/codecs/compression.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/error.h"
#include "source/codecs/type08_coding.h"
#include "source/codecs/visual_binary.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

// Most significant bit of each byte first; reading past the end is an error in pictures.
class MsbBitReader {
 public:
  explicit MsbBitReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::int32_t ReadBit() {
    RequireData(bit_position_ < data_.size() * 8, "VISUAL_TYPE08_BITSTREAM_TRUNCATED");
    const std::size_t at = bit_position_++;
    // Bit 10, for example, is in byte 1 and is shifted down by 5.
    return (data_[at / 8] >> (7 - at % 8)) & 1;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t bit_position_ = 0;
};

}  // namespace

std::vector<std::uint8_t> DecodeCompression(std::int32_t type, std::span<const std::uint8_t> encoded,
                                            std::int32_t expected, std::string_view owner) {
  switch (type) {
    case CompressionNone:
      // Raw data must match the picture exactly; both shorter and longer input is refused.
      RequireData(encoded.size() == static_cast<std::size_t>(expected), "VISUAL_{}_RAW_LENGTH_MISMATCH",
                  owner);
      return {encoded.begin(), encoded.end()};
    case CompressionType02:
      return DecodeRleExact(encoded, expected, false);
    case CompressionType04:
      return DecodeType04(encoded, expected);
    case CompressionType08:
      // The first two bytes are the declared length and are not part of the bit stream. Input too
      // short to hold them ends in the unsupported error below.
      if (encoded.size() >= 2) return DecodeType08(encoded.subspan(2), expected, U16(encoded, 0));
      break;
    default:
      break;
  }
  Throw(ErrorKind::InvalidData,
        "VISUAL_" + std::string(owner) + "_COMPRESSION_UNSUPPORTED:" + std::to_string(type));
}

// A control byte from 0x80 up repeats the next byte c − 127 times, and a lower one copies the next
// c + 1 bytes: 0x83 repeats 4 times, 0x03 copies 4. Decoding stops once the output is full, so
// later input is ignored. An expected size of 0 or less gives an empty result.
std::vector<std::uint8_t> DecodeRleExact(std::span<const std::uint8_t> encoded, std::int32_t expected,
                                         bool reject_overflow) {
  const std::size_t end = static_cast<std::size_t>(std::max(expected, 0));
  std::vector<std::uint8_t> output(end);
  std::size_t o = 0;
  std::size_t i = 0;
  while (o < end) {
    RequireData(i < encoded.size(), "VISUAL_TYPE02_STREAM_TRUNCATED");
    const std::uint8_t c = encoded[i];
    if (c >= 0x80) {
      const std::size_t count = c - 127u;
      RequireData(i + 1 < encoded.size(), "VISUAL_TYPE02_REPEAT_TRUNCATED");
      RequireData(!reject_overflow || o + count <= end, "VISUAL_TYPE02_OUTPUT_OVERFLOW");
      // When overflow is tolerated, the last run is cut to the space left.
      const std::size_t written = std::min(count, end - o);
      std::fill_n(output.begin() + static_cast<std::ptrdiff_t>(o), written, encoded[i + 1]);
      o += written;
      i += 2;
    } else {
      const std::size_t count = c + 1u;
      // The whole literal must be present in the input, even if only part of it will be written.
      RequireData(i + 1 + count <= encoded.size(), "VISUAL_TYPE02_LITERAL_TRUNCATED");
      RequireData(!reject_overflow || o + count <= end, "VISUAL_TYPE02_OUTPUT_OVERFLOW");
      const std::size_t written = std::min(count, end - o);
      std::copy_n(encoded.begin() + static_cast<std::ptrdiff_t>(i + 1), written,
                  output.begin() + static_cast<std::ptrdiff_t>(o));
      o += written;
      i += count + 1;
    }
  }
  return output;
}

// Each flag byte governs up to eight items, lowest bit first: a set bit is one literal byte, a
// clear bit a two-byte reference into the 4096-byte history. Input that ends between items is
// accepted.
std::vector<std::uint8_t> DecodeType04(std::span<const std::uint8_t> encoded, std::int32_t expected) {
  const std::size_t end = static_cast<std::size_t>(std::max(expected, 0));
  std::vector<std::uint8_t> output(end);
  std::array<std::uint8_t, 4096> ring;
  // References may reach history that was never written, so its initial value shows up in the
  // output.
  ring.fill(0x20);
  std::uint32_t w = 0;
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < encoded.size() && o < end) {
    const std::uint8_t flags = encoded[i++];
    for (int bit = 0; bit < 8 && i < encoded.size() && o < end; ++bit) {
      if (flags & (1u << bit)) {
        output[o++] = encoded[i];
        ring[w++ & 4095] = encoded[i++];
        continue;
      }
      RequireData(i + 1 < encoded.size(), "VISUAL_TYPE04_HISTORY_TOKEN_TRUNCATED");
      const std::uint32_t b0 = encoded[i];
      const std::uint32_t b1 = encoded[i + 1];
      // The high half of b1 extends the position and the low half gives the length. For 0x10 0x21
      // the position is 16 + 512 + 18 = 546 and the length 1 + 3 = 4.
      const std::uint32_t source = b0 + 256 * (b1 >> 4) + 18;
      const std::uint32_t length = (b1 & 15) + 3;
      std::uint32_t k = 0;
      for (; k < length && o < end; ++k) {
        const std::uint8_t b = ring[(source + k) & 4095];
        // Each byte is stored before the next is read, so a reference may overlap its own output:
        // starting one byte behind w, it repeats the last byte.
        ring[(w + k) & 4095] = b;
        output[o++] = b;
      }
      // w stays fixed during the copy, because the loop adds k itself.
      w += k;
      i += 2;
    }
  }
  return output;
}

std::vector<std::uint8_t> DecodeType08(std::span<const std::uint8_t> encoded, std::int32_t expected,
                                       std::uint16_t declared) {
  // The declared length holds only the low 16 bits of the size: 70,000 pixels are declared as
  // 4464. A declared 0 skips the check.
  RequireData(declared == 0 || declared == static_cast<std::uint32_t>(expected) % 65536,
              "VISUAL_TYPE08_DECLARED_LENGTH_MISMATCH");
  std::vector<std::uint8_t> output(static_cast<std::size_t>(std::max(expected, 0)));
  MsbBitReader reader(encoded);
  type08::DecodeType08Stream([&reader] { return reader.ReadBit(); }, output, type08::Overrun::Cut, [] {});
  return output;
}

std::vector<std::uint8_t> ScaleSixBitPalette(std::span<const std::uint8_t> six_bit) {
  RequireData(six_bit.size() >= 768, "VISUAL_EMBEDDED_PALETTE_TRUNCATED");
  std::vector<std::uint8_t> scaled(768);
  for (std::size_t k = 0; k < 768; ++k) {
    // Values above 63 are clamped first, so the result stays within a byte. 63 becomes 255, and 32
    // becomes 129 because the division rounds down.
    scaled[k] = static_cast<std::uint8_t>(std::min<std::uint32_t>(six_bit[k], 63) * 255 / 63);
  }
  return scaled;
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
