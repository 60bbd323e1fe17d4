/*
 * Checks the decoders for still pictures and palettes, first the compression steps alone and then
 * whole members through the entry that takes a file name and bytes. The name chooses the format by
 * its extension, and for some pictures the name or the exact size also overrides the header.
 * Members are put together from a 12-byte header, a payload and an optional palette. Error codes
 * are compared exactly, including the member name or the number some of them end with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "source/codecs/compression.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRuntimeVisualCodecsV01;
using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// The picture sits at offset (3, 4). The payload length is passed separately from the payload, so
// tests can make the two disagree.
Bytes ImgHeader(std::uint16_t width, std::uint16_t height, std::uint16_t flags, std::uint16_t payload) {
  return {3,
          0,
          4,
          0,
          static_cast<std::uint8_t>(width),
          static_cast<std::uint8_t>(width >> 8),
          static_cast<std::uint8_t>(height),
          static_cast<std::uint8_t>(height >> 8),
          static_cast<std::uint8_t>(flags),
          static_cast<std::uint8_t>(flags >> 8),
          static_cast<std::uint8_t>(payload),
          static_cast<std::uint8_t>(payload >> 8)};
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Type02, RepeatsAndCopiesAndCutsAtTheEndUnlessAskedToRefuse) {
  const Bytes stream{0x81, 0x07, 0x01, 0x0A, 0x0B};
  // A first byte with its top bit set repeats one value: 0x81 gives 2. Otherwise it copies
  // literals: 0x01 takes the next 2 bytes, for 4 in all.
  EXPECT_EQ(DecodeRleExact(stream, 4, true), (Bytes{7, 7, 0x0A, 0x0B}));
  EXPECT_EQ(DecodeRleExact(stream, 3, false), (Bytes{7, 7, 0x0A}));
  EXPECT_VULDO_ERROR(DecodeRleExact(stream, 3, true), ErrorKind::InvalidData,
                     "VISUAL_TYPE02_OUTPUT_OVERFLOW");
  const Bytes long_run{0xFF, 0x05};
  // The longest run, 0xFF, is 128 bytes, so it is cut at 100.
  EXPECT_EQ(DecodeRleExact(long_run, 100, false), Bytes(100, 5));

  const struct {
    Bytes Stream;
    const char* Code;
  } faults[] = {
      {{}, "VISUAL_TYPE02_STREAM_TRUNCATED"},
      {{0x81}, "VISUAL_TYPE02_REPEAT_TRUNCATED"},
      {{0x02, 1, 2}, "VISUAL_TYPE02_LITERAL_TRUNCATED"},
  };
  for (const auto& fault : faults)
    EXPECT_VULDO_ERROR(DecodeRleExact(fault.Stream, 3, false), ErrorKind::InvalidData, fault.Code);
}

TEST(Type04, ReferencesTheRingThatStartsAsSpaces) {
  // Ring slot 0 is stored as (0 − 18) mod 4096 = 0xFEE: bytes 0xEE and 0xF0 with length nibble 0 (3 bytes),
  // which copies the 'X' just written forwards over itself.
  const Bytes repeat{0x01, 'X', 0xEE, 0xF0};
  EXPECT_EQ(DecodeType04(repeat, 4), (Bytes{'X', 'X', 'X', 'X'}));
  // Slot 100 was never written: stored 82 with length nibble 1, it reads four spaces. The input then ends,
  // leaving zeros; a reference cut after its first byte fails.
  const Bytes cut{0x00, 82};
  EXPECT_VULDO_ERROR(DecodeType04(cut, 5), ErrorKind::InvalidData, "VISUAL_TYPE04_HISTORY_TOKEN_TRUNCATED");
  // The second reference byte 0x01 has length nibble 1, hence 1 + 3 = 4 spaces, and 2 of the 6
  // output bytes stay zero.
  const Bytes spaces_then_end{0x00, 82, 0x01};
  EXPECT_EQ(DecodeType04(spaces_then_end, 6), (Bytes{' ', ' ', ' ', ' ', 0, 0}));
}

TEST(SixBitPalette, ScalesByTwoFiftyFiveOverSixtyThree) {
  Bytes six(768, 0);
  // The division drops the fraction: 32 × 255 / 63 is 129.5 and becomes 129, and 62 gives 250. The
  // value 64 lies above the six-bit range and is held at 255.
  six[1] = 1, six[2] = 32, six[3] = 62, six[4] = 63, six[5] = 64;
  const Bytes scaled = ScaleSixBitPalette(six);
  EXPECT_EQ((Bytes{scaled[0], scaled[1], scaled[2], scaled[3], scaled[4], scaled[5]}),
            (Bytes{0, 4, 129, 250, 255, 255}));
  EXPECT_VULDO_ERROR(ScaleSixBitPalette(Bytes(767)), ErrorKind::InvalidData,
                     "VISUAL_EMBEDDED_PALETTE_TRUNCATED");
}

TEST(ImgDecoding, ReadsTheHeaderPayloadAndEmbeddedPalette) {
  const Bytes pixels{1, 2, 3, 4, 5, 6};
  Bytes palette(768, 63);
  const auto source = Decode("pics/x.img", Cat(Cat(ImgHeader(3, 2, 0x100, 6), pixels), palette));
  EXPECT_EQ(source.Format, "IMG");
  // The member name loses its folder and is put in upper case.
  EXPECT_EQ(source.SourceMember, "X.IMG");
  ASSERT_EQ(source.Frames->size(), 1u);
  const auto& frame = source.Frames->front();
  EXPECT_EQ((std::vector<int>{frame.Width, frame.Height, frame.XOffset, frame.YOffset}),
            (std::vector<int>{3, 2, 3, 4}));
  EXPECT_EQ(*frame.Indices, pixels);
  // Flag 0x100 means 768 palette bytes follow the payload. They are scaled from six bits, so 63
  // becomes 255.
  EXPECT_EQ(*frame.PaletteRgb, Bytes(768, 255));
  EXPECT_FALSE(frame.DefaultIndexZeroTransparent);
  EXPECT_EQ(Decode("A.MNU", Cat(ImgHeader(3, 2, 0, 6), pixels)).Format, "MNU");
}

TEST(ImgDecoding, TakesRawMembersBySizeOrName) {
  // The first 12 bytes form a valid 1 × 1 header, yet a length of 4096 takes precedence and the
  // whole member is read as 64 × 64 raw pixels, header bytes included.
  Bytes looks_like_header = ImgHeader(1, 1, 0, 1);
  looks_like_header.resize(4096, 9);
  const auto tile = Decode("ANY.IMG", looks_like_header).Frames->front();
  EXPECT_EQ(tile.Width, 64);
  EXPECT_EQ(*tile.Indices, looks_like_header);

  Bytes town(91, 7);
  // This name is read as 9 × 10 raw pixels with no header. Byte 91 differs from the rest to show
  // that anything after the 90th is ignored, while 89 bytes are too few.
  town[90] = 8;
  const auto raw = Decode("town.img", town).Frames->front();
  EXPECT_EQ(raw.Width, 9);
  EXPECT_EQ(raw.Height, 10);
  EXPECT_EQ(*raw.Indices, Bytes(90, 7));
  EXPECT_VULDO_ERROR(Decode("TOWN.IMG", Bytes(89)), ErrorKind::InvalidData,
                     "VISUAL_RAW_IMG_TRUNCATED:TOWN.IMG");

  Bytes half(32 * 34);
  // Every row gets its own value from 1 to 34, so a shifted row shows up and 0 can only be
  // background.
  for (std::size_t r = 0; r < 34; ++r)
    std::fill_n(half.begin() + r * 32, 32, static_cast<std::uint8_t>(r + 1));
  const auto placed = Decode("DZTTAV.IMG", half).Frames->front();
  ASSERT_EQ(placed.Width, 64);
  ASSERT_EQ(placed.Height, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The 32 × 34 block lands in the upper right of a 64 × 64 tile; everything else stays 0.
      const int expected = (y < 34 && x >= 32) ? y + 1 : 0;
      ASSERT_EQ((*placed.Indices)[y * 64 + x], expected) << x << "," << y;
    }
  }
}

TEST(ImgDecoding, NamesEveryDamageInOrder) {
  const struct {
    Bytes Member;
    std::string Code;
  } cases[] = {
      {Bytes(11), "VISUAL_IMG_HEADER_TRUNCATED:X.IMG"},
      {ImgHeader(0, 1, 0, 0), "VISUAL_IMG_DIMENSIONS_INVALID"},
      {ImgHeader(4097, 1, 0, 0), "VISUAL_IMG_DIMENSIONS_INVALID"},
      {ImgHeader(2, 1, 0, 3), "VISUAL_IMG_PAYLOAD_TRUNCATED:X.IMG"},
      {Cat(ImgHeader(2, 1, 0, 1), {1}), "VISUAL_IMG_RAW_LENGTH_MISMATCH"},
      {Cat(ImgHeader(2, 1, 3, 1), {1}), "VISUAL_IMG_COMPRESSION_UNSUPPORTED:3"},
      {Cat(ImgHeader(2, 1, 9, 1), {1}), "VISUAL_IMG_COMPRESSION_UNSUPPORTED:9"},
      {Cat(ImgHeader(2, 1, 8, 1), {1}), "VISUAL_IMG_COMPRESSION_UNSUPPORTED:8"},
      {Cat(Cat(ImgHeader(2, 1, 0x100, 2), {1, 2}), Bytes(767)),
       "VISUAL_IMG_EMBEDDED_PALETTE_TRUNCATED:X.IMG"},
      {{}, "VISUAL_IMG_HEADER_TRUNCATED:X.IMG"},
  };
  // A declared payload of 3 with none present must fail as truncated before its length is compared
  // with the 2 pixels. An empty member fails on its header instead of giving an empty result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_VULDO_ERROR(Decode("X.IMG", c.Member), ErrorKind::InvalidData, c.Code);
  }
  // Width 4096 is the largest allowed, since 4097 fails above. With its header the member is 4108
  // bytes long, so it does not count as a raw 4096-byte tile.
  Bytes widest = Cat(ImgHeader(4096, 1, 0, 4096), Bytes(4096, 1));
  EXPECT_EQ(Decode("X.IMG", widest).Frames->front().Width, 4096);
}

TEST(SetRciAndCol, SplitIntoFramesAndRefuseOddLengths) {
  // One byte short of four 4096-byte tiles. Only the name TBS2.SET is let through here, with the
  // missing last pixel filled as 0.
  Bytes set(16383, 4);
  const auto tiles = Decode("TBS2.SET", set);
  ASSERT_EQ(tiles.Frames->size(), 4u);
  EXPECT_EQ(tiles.Frames->back().Indices->back(), 0);
  EXPECT_VULDO_ERROR(Decode("OTHER.SET", set), ErrorKind::InvalidData, "VISUAL_SET_LENGTH_INVALID:16383");
  EXPECT_VULDO_ERROR(Decode("OTHER.SET", Bytes{}), ErrorKind::InvalidData, "VISUAL_SET_LENGTH_INVALID:0");
  // Each screen takes 320 × 100 = 32000 bytes, so 64000 gives two and 32001 is refused.
  const auto screens = Decode("A.RCI", Bytes(64000, 1));
  ASSERT_EQ(screens.Frames->size(), 2u);
  EXPECT_EQ(screens.Frames->front().Width, 320);
  EXPECT_EQ(screens.Frames->front().Height, 100);
  EXPECT_VULDO_ERROR(Decode("A.RCI", Bytes(32001)), ErrorKind::InvalidData,
                     "VISUAL_RCI_LENGTH_INVALID:32001");

  Bytes col(800, 0);
  for (std::size_t k = 0; k < col.size(); ++k) col[k] = static_cast<std::uint8_t>(k);
  const Bytes palette = DecodeColPalette(col);
  ASSERT_EQ(palette.size(), 768u);
  // The palette is bytes 8 to 775 of the member. The bytes count up from 0, so the last one is 775
  // mod 256 = 7, and a member needs at least 776 bytes.
  EXPECT_EQ(palette.front(), 8);
  EXPECT_EQ(palette.back(), static_cast<std::uint8_t>(775));
  EXPECT_VULDO_ERROR(DecodeColPalette(Bytes(775)), ErrorKind::InvalidData, "VISUAL_COL_PALETTE_TRUNCATED");
}

TEST(VisualDecodeEntry, RefusesUnknownExtensionsAndEmptyResults) {
  EXPECT_VULDO_ERROR(Decode("A.TXT", Bytes{1}), ErrorKind::InvalidData,
                     "VISUAL_SOURCE_FORMAT_UNSUPPORTED:.TXT");
  EXPECT_VULDO_ERROR(Decode("NOEXT", Bytes{1}), ErrorKind::InvalidData, "VISUAL_SOURCE_FORMAT_UNSUPPORTED:");
  // An empty CIF holds no frames and is not damaged in itself, so the entry point has to refuse
  // the empty result.
  EXPECT_VULDO_ERROR(Decode("E.CIF", Bytes{}), ErrorKind::InvalidData, "VISUAL_SOURCE_HAS_NO_FRAMES:E.CIF");
}

TEST(DecodedVisualSource, EstimatesIndicesPaletteAndSixtyFourBytesAFrame) {
  const auto tile = Decode("T.IMG", Bytes(4096));
  // 4096 indices plus 64 for the frame make 4160; the picture below adds a palette: 64000 + 768 +
  // 64 = 64832.
  EXPECT_EQ(tile.EstimatedBytes(), 4160);
  const Bytes raw = Cat(Cat(ImgHeader(320, 200, 0x100, 64000), Bytes(64000)), Bytes(768));
  EXPECT_EQ(Decode("S.IMG", raw).EstimatedBytes(), 64832);
  const auto copy = tile;
  EXPECT_EQ(copy, tile);
  // Decoding the same bytes again gives an unequal source, while a copy stays equal: comparison
  // does not go by pixel content.
  EXPECT_NE(Decode("T.IMG", Bytes(4096)), tile);
}

}  // namespace
}  // namespace vuldo
