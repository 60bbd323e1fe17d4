#include "source/codecs/executable_unpacker.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Unpacker = PkliteExecutableUnpacker;

constexpr std::int32_t kStart = 40;

// An MZ header of 40 bytes, the stream, and 10 bytes of footer that the decoder never reads.
Bytes Executable(const Bytes& stream, bool masked = false) {
  Bytes out(kStart, 0);
  out[0] = 'M';
  out[1] = 'Z';
  if (masked) out[29] = 0x10;
  out.insert(out.end(), stream.begin(), stream.end());
  out.insert(out.end(), 10, 0);
  return out;
}

Bytes Unpacked(const Bytes& stream, bool masked = false) {
  const auto result = Unpacker::Unpack(Executable(stream, masked), kStart);
  EXPECT_TRUE(result.Succeeded);
  EXPECT_EQ(result.BytesWritten, static_cast<std::int32_t>(result.DecompressedBytes->size()));
  EXPECT_EQ(result.StopReason, "in-process-pklite-large");
  return *result.DecompressedBytes;
}

// Lays out bits and bytes in the order the decoder takes them: a word is reserved when the stream begins and
// again the moment its sixteenth bit is written, and each byte follows whatever was reserved before it.
class StreamBuilder {
 public:
  StreamBuilder() { Reserve(); }
  void Bits(std::initializer_list<int> bits) {
    for (const int bit : bits) {
      if (bit != 0) stream_[word_] |= static_cast<std::uint8_t>(1 << (used_ % 8));
      if (++used_ == 8) ++word_;
      if (used_ == 16) Reserve();
    }
  }
  void Byte(std::uint8_t value) { stream_.push_back(value); }
  Bytes Take() && { return std::move(stream_); }

 private:
  void Reserve() {
    word_ = stream_.size();
    used_ = 0;
    stream_.insert(stream_.end(), 2, 0);
  }
  Bytes stream_;
  std::size_t word_ = 0;
  int used_ = 0;
};

// One literal, then `copies` copies of 278 bytes at distance 1, then the end marker.
Bytes LongCopies(int copies) {
  StreamBuilder stream;
  stream.Bits({0});
  stream.Byte('A');
  for (int k = 0; k < copies; ++k) {
    stream.Bits({1, 0, 1, 1, 1, 0, 0});  // the escape
    stream.Byte(253);                    // length 253 + 25, the longest
    stream.Bits({1});                    // high part 0
    stream.Byte(1);                      // distance 1
  }
  stream.Bits({1, 0, 1, 1, 1, 0, 0});
  stream.Byte(255);
  return std::move(stream).Take();
}

TEST(ExecutableUnpacker, DecodesStreamsWorkedByHand) {
  // Bits, first taken first: 0 (literal), then 1 011100 (escape) and the byte 255 (end). As a word read from
  // bit 0: 0b00111010. The literal byte follows the word in the order the decoder takes them.
  EXPECT_EQ(Unpacked({0x3A, 0x00, 'A', 0xFF}), (Bytes{'A'}));
  // Masked: the literal is stored XOR the 15 bits left after its flag bit.
  EXPECT_EQ(Unpacked({0x3A, 0x00, 'A' ^ 15, 0xFF}, true), (Bytes{'A'}));
  // 0 (literal A), 1 11 (length 3) 1 (high part 0) and the byte 1 (distance 1), then the end: 12 bits,
  // 0x03BE.
  EXPECT_EQ(Unpacked({0xBE, 0x03, 'A', 0x01, 0xFF}), (Bytes{'A', 'A', 'A', 'A'}));
  // 1 011100 with the byte 254 is a segment marker: nothing is written and the stream goes on.
  // Bits: 1 011100 (marker), 0 (literal), 1 011100 (end): 15 bits, 0x1D1D.
  EXPECT_EQ(Unpacked({0x1D, 0x1D, 0xFE, 'B', 0xFF}), (Bytes{'B'}));
}

TEST(ExecutableUnpacker, RefillsTheWordAsSoonAsItsSixteenthBitIsTaken) {
  // Sixteen literal flags fill the first word. The decoder reads the second word the moment it takes the
  // sixteenth flag, so the sixteenth literal follows that word, and under the mask it is XORed with 16, not
  // 0. The second word holds the end marker, 1 011100: 0x1D.
  Bytes stream{0x00, 0x00};
  for (int k = 1; k <= 15; ++k) stream.push_back(static_cast<std::uint8_t>(('a' + k - 1) ^ (16 - k)));
  stream.insert(stream.end(), {0x1D, 0x00, static_cast<std::uint8_t>('p' ^ 16), 0xFF});
  EXPECT_EQ(Unpacked(stream, true),
            (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}));
}

TEST(ExecutableUnpacker, RefusesDamagedInput) {
  Bytes tiny(37, 0);
  tiny[0] = 'M';
  tiny[1] = 'Z';
  EXPECT_VULDO_ERROR(Unpacker::Unpack(tiny, 20), ErrorKind::InvalidData,
                     "Invalid DOS MZ header for PKLITE executable.");
  EXPECT_VULDO_ERROR(Unpacker::Unpack(tiny, 28), ErrorKind::InvalidData,
                     "Executable is too small for the supported compressed data window.");
  EXPECT_VULDO_ERROR(Unpacker::Unpack(tiny, -1), ErrorKind::InvalidData,
                     "Executable is too small for the supported compressed data window.");
  Bytes not_mz = Executable({0x3A, 0x00, 'A', 0xFF});
  not_mz[1] = 'X';
  EXPECT_VULDO_ERROR(Unpacker::Unpack(not_mz, kStart), ErrorKind::InvalidData,
                     "Invalid DOS MZ header for PKLITE executable.");
  // First token a copy: 1 11 1 and the byte 1, at output length 0.
  EXPECT_VULDO_ERROR(Unpacker::Unpack(Executable({0x0F, 0x00, 0x01}), kStart), ErrorKind::InvalidData,
                     "Invalid PKLITE back-reference distance 1 at 0.");
  // The sixteenth flag needs a refill, and only one byte is left.
  Bytes cut(kStart, 0);
  cut[0] = 'M';
  cut[1] = 'Z';
  cut.insert(cut.end(), 2 + 15 + 1, 0);
  EXPECT_VULDO_ERROR(Unpacker::Unpack(cut, kStart), ErrorKind::InvalidData, "PKLITE bitstream truncated.");
}

TEST(ExecutableUnpacker, StopsAStreamThatPassesTheRealModeAddressSpace) {
  // 1 + 3,771 × 278 = 1,048,339 bytes fit in 1 MiB; one copy more makes 1,048,617.
  const Bytes fits = Unpacked(LongCopies(3771));
  EXPECT_EQ(fits.size(), 1'048'339u);
  EXPECT_EQ(fits, Bytes(fits.size(), 'A'));
  EXPECT_VULDO_ERROR(Unpacker::Unpack(Executable(LongCopies(3772)), kStart), ErrorKind::InvalidData,
                     "PKLITE output exceeds the DOS address space.");
}

}  // namespace
}  // namespace vuldo
