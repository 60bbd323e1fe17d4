/*
 * Exercises a codec that joins an adaptive symbol tree with a 4096-byte ring of earlier output.
 * Two decoders read the same kind of stream but treat damage differently: one reads missing bits
 * as zeros and refuses an overlong match, while the other refuses missing bits and cuts the match.
 * The remaining tests check the shared parts, distance codes and tree codes, apart from whole
 * streams.
 */
#include "source/codecs/type08.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/codecs/compression.h"
#include "source/codecs/type08_coding.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Under the fresh tree, eight 0 bits walk nodes 624, 620, 612, 596, 564, 500, 372 to leaf 116 ('t'); nine 1
// bits walk 625, 623, 619, 611, 595, 563, 499, 371 to leaf 115 ('s'); 10001100 reaches leaf 256, a match
// of 3.
constexpr std::uint8_t kMatchOfThree = 0x8C;

TEST(Type08Decompressor, DecodesCodesWorkedFromTheFreshTree) {
  const struct {
    Bytes Source;
    std::int32_t Length;
    Bytes Expected;
  } cases[] = {
      {{}, 0, {}},
      {{}, 1, {'t'}},
      {{0xFF, 0x80}, 1, {'s'}},
      // A match before any literal copies the spaces of the fresh ring; distance byte 0 and its one further
      // bit 0 are missing, and read as zero bits.
      {{kMatchOfThree}, 3, {' ', ' ', ' '}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Length);
    // The empty source still yields 't' because its eight missing bits read as zeros, which is the
    // code of 't'. The bytes 0xFF 0x80 supply the nine 1 bits of 's'.
    EXPECT_EQ(Type08Decompressor::Decode(c.Source, c.Length), c.Expected);
  }
}

TEST(Type08Decompressor, RefusesANegativeLengthAndAMatchPastTheEnd) {
  EXPECT_VULDO_ERROR(Type08Decompressor::Decode({}, -1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  const Bytes source{kMatchOfThree};
  EXPECT_VULDO_ERROR(Type08Decompressor::Decode(source, 2), ErrorKind::InvalidData,
                     "Type08 decode would exceed expected output length.");
}

TEST(Type08InPictures, FailsOnMissingBitsAndCutsAnOverlongMatch) {
  using namespace VuldoRuntimeVisualCodecsV01;
  // The match needs 17 bits: 8 for the symbol, 8 for the distance byte and 1 further bit. One byte
  // is too short, while three bytes are enough.
  const Bytes short_stream{kMatchOfThree};
  EXPECT_VULDO_ERROR(DecodeType08(short_stream, 3, 0), ErrorKind::InvalidData,
                     "VISUAL_TYPE08_BITSTREAM_TRUNCATED");
  const Bytes stream{kMatchOfThree, 0x00, 0x00};
  EXPECT_EQ(DecodeType08(stream, 3, 3), (Bytes{' ', ' ', ' '}));
  // A declared length of 0 is accepted for any of these outputs, whereas 4 against 3 is a
  // mismatch.
  EXPECT_EQ(DecodeType08(stream, 2, 0), (Bytes{' ', ' '}));
  EXPECT_VULDO_ERROR(DecodeType08(stream, 3, 4), ErrorKind::InvalidData,
                     "VISUAL_TYPE08_DECLARED_LENGTH_MISMATCH");
}

// The rows sit on both sides of each change in further bits. Bytes 32 to 79 take 2 further bits,
// so 48 × 4 = 192 distances, which is 64 for each of the high parts 1 to 3.
TEST(Type08Distance, EveryRowOfTheTableGivesItsHighPartAndFurtherBits) {
  const struct {
    std::uint8_t Byte;
    std::int32_t High;
    std::int32_t Further;
  } rows[] = {{31, 0, 1},   {32, 1, 2},   {79, 3, 2},   {80, 4, 3},   {143, 11, 3},
              {144, 12, 4}, {191, 23, 4}, {192, 24, 5}, {239, 47, 5}, {240, 48, 6}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int{row.Byte});
    const auto shape = type08::Type08OffsetShape(row.Byte);
    EXPECT_EQ(shape.High, row.High);
    EXPECT_EQ(shape.FurtherBits, row.Further);
  }
}

TEST(Type08Distance, EveryDistanceCodesAndReadsBack) {
  for (std::int32_t distance = 0; distance < 4096; ++distance) {
    const auto code = type08::CodeOfDistance(distance);
    // Joins the two parts in stream order, first byte on top, so that the reader below can take
    // bits from the highest down. Ending with none remaining shows it read exactly the code's
    // length.
    std::uint32_t bits = (static_cast<std::uint32_t>(code.FirstByte) << code.FurtherBits) | code.Further;
    std::int32_t remaining = 8 + code.FurtherBits;
    const std::int32_t read =
        type08::ReadDistance([&] { return static_cast<std::int32_t>((bits >> --remaining) & 1); });
    ASSERT_EQ(read, distance);
    ASSERT_EQ(remaining, 0);
  }
}

TEST(Type08Tree, CodesOfTheFreshTreeMatchTheWalksWorkedByHand) {
  const type08::AdaptiveSymbolTree tree;
  const auto t = tree.CodeOf('t');
  // The code is right-aligned, so eight 0 bits are told from other zero codes only by the length.
  EXPECT_EQ(t.Bits, 0u);
  EXPECT_EQ(t.Length, 8);
  const auto s = tree.CodeOf('s');
  EXPECT_EQ(s.Bits, 0x1FFu);
  EXPECT_EQ(s.Length, 9);
  const auto match = tree.CodeOf(256);
  EXPECT_EQ(match.Bits, kMatchOfThree);
  EXPECT_EQ(match.Length, 8);
}

}  // namespace
}  // namespace vuldo
