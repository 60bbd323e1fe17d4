/*
 * Checks three animation decoders on members built byte by byte: frames stored back to back,
 * packed scanlines seen through a lookup table, and a first frame followed by patches. Small
 * builders write valid headers, so each damaged member differs from a good one in few places. The
 * fault tables expect one code per member, which also fixes the order of the checks where a member
 * breaks more than one rule.
 */
#include "source/codecs/animations.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/codecs/visual_binary.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRuntimeVisualCodecsV01;
using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of the value, low byte first; higher bits are dropped.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The header is six words: x offset 5, y offset 6, width, height, flags and payload length. The
// length is taken from the payload, so a truncated member has to be cut afterwards.
Bytes CifFrame(std::uint16_t width, std::uint16_t height, std::uint16_t flags, const Bytes& payload) {
  Bytes out;
  for (std::uint32_t v : {5u, 6u, std::uint32_t{width}, std::uint32_t{height}, std::uint32_t{flags},
                          static_cast<std::uint32_t>(payload.size())}) {
    Put16(out, v);
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes CfaMember(std::uint16_t width, std::uint16_t height, std::uint16_t bytes_per_line, std::uint8_t bits,
                std::uint8_t frames, const Bytes& table, const Bytes& stream) {
  Bytes out;
  for (std::uint32_t v : {std::uint32_t{width}, std::uint32_t{height}, std::uint32_t{bytes_per_line}, 1u, 2u})
    Put16(out, v);
  out.push_back(bits);
  out.push_back(frames);
  // This word is where the compressed stream starts, right after the table. The header is then
  // filled with zeros up to byte 76, where the table begins.
  Put16(out, static_cast<std::uint32_t>(76 + table.size()));
  out.resize(76);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

TEST(CifDecoding, ReadsFramesBackToBackAndIgnoresThePaletteFlag) {
  Bytes member = CifFrame(2, 1, 0x100, {1, 2});
  // Flag value 2 selects run-length coding: 0x81 repeats the next byte (0x81 & 0x7F) + 1 = 2
  // times.
  const Bytes second = CifFrame(1, 2, 2, {0x81, 9});
  member.insert(member.end(), second.begin(), second.end());
  const auto frames = DecodeCif(member);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(*frames[0].Indices, (Bytes{1, 2}));
  EXPECT_EQ(frames[0].XOffset, 5);
  EXPECT_EQ(frames[0].YOffset, 6);
  EXPECT_TRUE(frames[0].DefaultIndexZeroTransparent);
  // Flag 0x100 brings no palette here. If the decoder tried to read one, it would run past the
  // second frame's header, which follows the payload directly.
  EXPECT_FALSE(frames[0].PaletteRgb);
  EXPECT_EQ(*frames[1].Indices, (Bytes{9, 9}));

  // Declares 2 payload bytes for a single pixel but keeps only 1. Truncation is expected, not a
  // raw length mismatch, so the bounds check comes first.
  Bytes cut = CifFrame(1, 1, 0, {1, 2});
  cut.pop_back();
  const struct {
    Bytes Member;
    const char* Code;
  } faults[] = {
      {Bytes(11), "VISUAL_CIF_HEADER_TRUNCATED"},
      {CifFrame(0, 1, 0, {}), "VISUAL_CIF_DIMENSIONS_INVALID"},
      {cut, "VISUAL_CIF_FRAME_TRUNCATED"},
      {CifFrame(1, 1, 0, {}), "VISUAL_CIF_RAW_LENGTH_MISMATCH"},
      {CifFrame(1, 1, 2, {}), "VISUAL_TYPE02_STREAM_TRUNCATED"},
  };
  for (const auto& fault : faults)
    EXPECT_VULDO_ERROR(DecodeCif(fault.Member), ErrorKind::InvalidData, fault.Code);
}

TEST(VisualDecodeBudget, CountsEveryBufferAgainstTheCap) {
  VisualDecodeBudget budget;
  budget.Reserve(DecodedSizeLimitBytes - 10);
  // Reaching the cap exactly is allowed; one more byte is refused.
  budget.Reserve(10);
  EXPECT_EQ(budget.Used(), DecodedSizeLimitBytes);
  EXPECT_VULDO_ERROR(budget.Reserve(1), ErrorKind::InvalidData, "VISUAL_DECODED_SIZE_LIMIT_EXCEEDED");
}

TEST(CfaDecoding, UnpacksBitsThroughTheLookupTable) {
  // Width 5 at 3 bits a pixel in 2 bytes a line: 15 of the 16 bits. Values 0..4 are 000 001 010 011 100 and a
  // pad bit: 0000 0101 0011 1000 = 0x05 0x38.
  const Bytes member = CfaMember(5, 1, 2, 3, 1, {10, 11, 12, 13, 14}, {0x01, 0x05, 0x38});
  // The leading 0x01 in the stream copies the next 2 bytes literally, and they form the packed
  // line.
  const auto frames = DecodeCfa(member);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(*frames[0].Indices, (Bytes{10, 11, 12, 13, 14}));
  EXPECT_TRUE(frames[0].DefaultIndexZeroTransparent);

  // With four table entries the indices 0 to 3 are valid, so the fifth pixel, value 4, has nothing
  // to look up.
  const Bytes short_table = CfaMember(5, 1, 2, 3, 1, {10, 11, 12, 13}, {0x01, 0x05, 0x38});
  EXPECT_VULDO_ERROR(DecodeCfa(short_table), ErrorKind::InvalidData, "VISUAL_CFA_LOOKUP_INDEX_INVALID");
}

TEST(CfaDecoding, NamesEveryDamage) {
  const struct {
    Bytes Member;
    const char* Code;
  } faults[] = {
      {Bytes(75), "VISUAL_CFA_HEADER_TRUNCATED"},
      {CfaMember(0, 1, 1, 8, 1, {}, {0, 0}), "VISUAL_CFA_DIMENSIONS_INVALID"},
      {CfaMember(1, 1, 0, 8, 1, {}, {0, 0}), "VISUAL_CFA_HEADER_INVALID"},
      {CfaMember(1, 1, 1, 8, 0, {}, {0, 0}), "VISUAL_CFA_HEADER_INVALID"},
      {CfaMember(1, 1, 1, 8, 1, {}, {0x81, 0}), "VISUAL_TYPE02_OUTPUT_OVERFLOW"},
      {CfaMember(1, 2, 1, 8, 1, {}, {0x00, 0}), "VISUAL_TYPE02_STREAM_TRUNCATED"},
      {CfaMember(3, 1, 2, 8, 1, {}, {0x81, 0}), "VISUAL_CFA_SCANLINE_TRUNCATED"},
      {CfaMember(1, 1, 1, 0, 1, {}, {0x00, 0}), "VISUAL_CFA_BITS_PER_PIXEL_INVALID"},
      {CfaMember(1, 1, 1, 9, 1, {}, {0x00, 0}), "VISUAL_CFA_BITS_PER_PIXEL_INVALID"},
      {CfaMember(3, 1, 1, 4, 1, {1, 2, 3}, {0x00, 0}), "VISUAL_CFA_PACKED_SCANLINE_TRUNCATED"},
  };
  // The stream is decoded before lines are checked: 0x81 gives 2 bytes, too many for a 1-byte
  // frame, and 0x00 gives 1, too few for two lines. Three 8-bit pixels do not fit in a 2-byte
  // line, nor three 4-bit pixels (12 bits) in 1 byte.
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Code);
    EXPECT_VULDO_ERROR(DecodeCfa(fault.Member), ErrorKind::InvalidData, fault.Code);
  }
  // 255 frames × 65,535 bytes a line × 4,096 lines passes 2^31.
  EXPECT_VULDO_ERROR(DecodeCfa(CfaMember(1, 4096, 65535, 8, 255, {}, {0x00, 0})), ErrorKind::Overflow,
                     ::testing::_);
  // Within 2^31 but past the cap: refused before anything is allocated.
  EXPECT_VULDO_ERROR(DecodeCfa(CfaMember(4096, 4096, 4096, 8, 20, {}, {0x00, 0})), ErrorKind::InvalidData,
                     "VISUAL_DECODED_SIZE_LIMIT_EXCEEDED");
}

// Writes the delta count, the x offset, three words of 2 that cover the 2 × 2 size, and the first
// frame's compressed length.
Bytes DfaMember(std::uint16_t deltas, std::uint16_t x, const Bytes& first, const Bytes& rest) {
  Bytes out;
  for (std::uint32_t v :
       {std::uint32_t{deltas}, std::uint32_t{x}, 2u, 2u, 2u, static_cast<std::uint32_t>(first.size())}) {
    Put16(out, v);
  }
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TEST(DfaDecoding, PatchesThePreviousFrame) {
  // 2 × 2 of 7s, then a patch of 2 bytes at index 1, then an empty delta.
  const Bytes first{0x83, 7};
  // A delta starts with the number of bytes after its length word: 2 for the patch count, 4 for
  // the patch's index and length, and 2 of data make 8. The empty delta needs only its count, so
  // its length is 2.
  const Bytes deltas{8, 0, 1, 0, 1, 0, 2, 0, 5, 6, /* */ 2, 0, 0, 0};
  const auto frames = DecodeDfa(DfaMember(2, 0xFFFF, first, deltas));
  ASSERT_EQ(frames.size(), 3u);
  // The offset is signed, so 0xFFFF reads as -1.
  EXPECT_EQ(frames[0].XOffset, -1);
  EXPECT_EQ(*frames[0].Indices, (Bytes{7, 7, 7, 7}));
  EXPECT_EQ(*frames[1].Indices, (Bytes{7, 5, 6, 7}));
  // Patches add up: the empty delta repeats the patched frame, not the first one.
  EXPECT_EQ(*frames[2].Indices, (Bytes{7, 5, 6, 7}));
  EXPECT_TRUE(frames[2].DefaultIndexZeroTransparent);
}

TEST(DfaDecoding, NamesEveryDamage) {
  const Bytes first{0x83, 7};
  const struct {
    Bytes Member;
    const char* Code;
  } faults[] = {
      {Bytes(11), "VISUAL_DFA_HEADER_TRUNCATED"},
      {DfaMember(0, 0, {}, {}), "VISUAL_DFA_FIRST_FRAME_INVALID"},
      {DfaMember(0, 0, first, {0}), "VISUAL_DFA_TRAILING_BYTES"},
      {DfaMember(1, 0, first, {2, 0, 0}), "VISUAL_DFA_DELTA_HEADER_TRUNCATED"},
      {DfaMember(1, 0, first, {1, 0, 0, 0}), "VISUAL_DFA_DELTA_LENGTH_INVALID"},
      {DfaMember(1, 0, first, {4, 0, 0, 0}), "VISUAL_DFA_DELTA_LENGTH_INVALID"},
      {DfaMember(1, 0, first, {4, 0, 1, 0, 0, 0}), "VISUAL_DFA_PATCH_HEADER_TRUNCATED"},
      {DfaMember(1, 0, first, {6, 0, 1, 0, 3, 0, 2, 0}), "VISUAL_DFA_PATCH_RANGE_INVALID"},
      {DfaMember(1, 0, first, {6, 0, 1, 0, 0, 0, 1, 0}), "VISUAL_DFA_PATCH_RANGE_INVALID"},
      {DfaMember(1, 0, first, {4, 0, 0, 0, 0, 0}), "VISUAL_DFA_DELTA_BOUNDARY_MISMATCH"},
      {DfaMember(0, 0, {0x02, 1}, {}), "VISUAL_TYPE02_LITERAL_TRUNCATED"},
  };
  // Length 1 cannot hold the patch count, and length 4 exceeds the 2 bytes left. A patch of 2 at
  // index 3 would end at 5 in a 4-pixel frame, while the patch at index 0 fits but has no data.
  // Bytes left over in a delta after its last patch are also an error.
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Code);
    EXPECT_VULDO_ERROR(DecodeDfa(fault.Member), ErrorKind::InvalidData, fault.Code);
  }
}

}  // namespace
}  // namespace vuldo
