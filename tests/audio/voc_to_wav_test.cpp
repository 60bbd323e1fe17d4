/*
 * Tests the VOC to WAV conversion on small files built byte by byte. Voc puts a header in front of
 * the given blocks, the decoder turns the result into a WAV, and Read checks the WAV header's
 * sizes and rates before handing back the channels, the rate and the samples for comparison. The
 * defaults, seen when no block says otherwise, are one channel at 11025 Hz and a single silent
 * sample.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "audio/conversion/voc_to_wav.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 26-byte header whose block offset field is `start`, then `blocks`.
Bytes Voc(std::uint16_t start, const Bytes& blocks) {
  Bytes voc(26, 0);
  // The offset is stored low byte first: 900 becomes 0x84, 0x03. The other header bytes stay zero.
  voc[20] = static_cast<std::uint8_t>(start & 0xFF);
  voc[21] = static_cast<std::uint8_t>(start >> 8);
  voc.insert(voc.end(), blocks.begin(), blocks.end());
  return voc;
}

struct Wav {
  std::uint16_t Channels;
  std::uint32_t Rate;
  Bytes Data;
};

Wav Read(const Bytes& wav) {
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(wav[at] | (wav[at + 1] << 8)); };
  const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  EXPECT_EQ(Bytes(wav.begin(), wav.begin() + 4), (Bytes{'R', 'I', 'F', 'F'}));
  // The two size fields leave out what precedes their data: 8 bytes here, and the 44-byte header
  // for the sample data below.
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(28), u32(24) * u16(22) * 2);
  EXPECT_EQ(u32(40), wav.size() - 44);
  return {u16(22), u32(24), Bytes(wav.begin() + 44, wav.end())};
}

TEST(VocToWavTest, HeaderOnlyGivesOneSilentSampleAndShortFilesFail) {
  EXPECT_VULDO_ERROR(DecodeVocToWavBytes(Bytes(25, 0)), ErrorKind::InvalidData, "VOC_HEADER_TRUNCATED");
  const Bytes wav = DecodeVocToWavBytes(Voc(26, {}));
  // 44 header bytes and one 16-bit sample.
  EXPECT_EQ(wav.size(), 46u);
  const Wav read = Read(wav);
  EXPECT_EQ(read.Channels, 1);
  EXPECT_EQ(read.Rate, 11025u);
  EXPECT_EQ(read.Data, (Bytes{0, 0}));
}

TEST(VocToWavTest, BlocksSetTheFormatAndGatherSamples) {
  // A block is a type byte, a three-byte size with the low byte first, and then its content.
  // Eight-bit samples are widened around 0x80: 0x70 becomes (112 - 128) * 256 = -4096, written as
  // 0x00, 0xF0. In the last case, offset 28 jumps over two filler bytes that would otherwise be
  // read as the start of a type 9 block.
  const struct {
    const char* Name;
    Bytes File;
    std::uint16_t Channels;
    std::uint32_t Rate;
    Bytes Data;
  } cases[] = {
      // 1000000 / (256 - 166) = 11111; sample 0x80 is silence, 0xFF is (255 - 128) * 256.
      {"sound block", Voc(26, {1, 4, 0, 0, 166, 0, 0x80, 0xFF}), 1, 11111, {0, 0, 0, 0x7F}},
      // 1000000 / 251 = 3984 is below 4000, so the first rate stays.
      {"rate out of range",
       Voc(26, {1, 3, 0, 0, 166, 0, 0x81, 1, 3, 0, 0, 5, 0, 0x00}),
       1,
       11111,
       {0, 0x01, 0, 0x80}},
      {"other codec adds no samples", Voc(26, {1, 3, 0, 0, 156, 4, 0x10}), 1, 10000, {0, 0}},
      {"continuation", Voc(26, {2, 2, 0, 0, 0x90, 0x70}), 1, 11025, {0, 0x10, 0, 0xF0}},
      // Mode 1 makes two channels: 256000000 / (2 * (65536 - 59536)) = 21333; the sound block's 11111 wins.
      {"extended then sound",
       Voc(26, {8, 4, 0, 0, 0x90, 0xE8, 0, 1, 1, 3, 0, 0, 166, 0, 0x80}),
       2,
       11111,
       {0, 0}},
      {"extended alone", Voc(26, {8, 4, 0, 0, 0x90, 0xE8, 0, 1}), 2, 21333, {0, 0}},
      // 22050 Hz, 16 bits, mono: the bytes are copied.
      {"new format 16 bits",
       Voc(26, {9, 16, 0, 0, 0x22, 0x56, 0, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0xCD, 0xAB}),
       1,
       22050,
       {0x34, 0x12, 0xCD, 0xAB}},
      {"new format 8 bits stereo",
       Voc(26, {9, 14, 0, 0, 0x22, 0x56, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0x80, 0x00}),
       2,
       22050,
       {0, 0, 0, 0x80}},
      {"block past the end is cut", Voc(26, {2, 0xFF, 0, 0, 0x81}), 1, 11025, {0, 0x01}},
      {"terminator ends the walk", Voc(26, {0, 2, 2, 0, 0, 0x81}), 1, 11025, {0, 0}},
      {"unknown block skipped", Voc(26, {5, 1, 0, 0, 'x', 2, 1, 0, 0, 0x81}), 1, 11025, {0, 0x01}},
      {"offset 0 starts at 26", Voc(0, {2, 1, 0, 0, 0x81}), 1, 11025, {0, 0x01}},
      {"offset past the file starts at 26", Voc(900, {2, 1, 0, 0, 0x81}), 1, 11025, {0, 0x01}},
      {"offset inside the file", Voc(28, {9, 9, 2, 1, 0, 0, 0x81}), 1, 11025, {0, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Wav wav = Read(DecodeVocToWavBytes(c.File));
    EXPECT_EQ(wav.Channels, c.Channels);
    EXPECT_EQ(wav.Rate, c.Rate);
    EXPECT_EQ(wav.Data, c.Data);
  }
}

TEST(VocToWavTest, CutBlocksAreSkippedWhenTooShortForTheirFields) {
  // Each block declares a size big enough for its fields, but the file ends first; nothing may be read
  // past the end, and the format stays the default.
  const Bytes cut[] = {
      Voc(26, {1, 10, 0, 0, 100}),
      Voc(26, {8, 10, 0, 0, 0x90, 0xE8, 0}),
      Voc(26, {9, 20, 0, 0, 0x22, 0x56, 0, 0, 16, 2, 0}),
  };
  for (const Bytes& file : cut) {
    // Byte 26 is the first one after the header, here the block's type, so the trace tells the
    // three files apart.
    SCOPED_TRACE(file[26]);
    const Wav wav = Read(DecodeVocToWavBytes(file));
    EXPECT_EQ(wav.Channels, 1);
    // The third file does hold a complete rate of 22050 and a channel count of 2 before it ends,
    // and they must still be ignored because the block as a whole is too short.
    EXPECT_EQ(wav.Rate, 11025u);
    EXPECT_EQ(wav.Data, (Bytes{0, 0}));
  }
}

}  // namespace
}  // namespace vuldo
