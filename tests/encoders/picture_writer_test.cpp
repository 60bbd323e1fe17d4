/*
 * Writes indexed pictures in the still and animation formats and decodes them again, comparing
 * size, offsets, pixels and the transparency flag. Picture makes repeatable test pixels, and
 * ExpectFrame does the comparison for the decoded frames. The file name passed to Decode is part
 * of the input, as it selects how the bytes are read. Refusals are checked by their message codes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "encoders/animation_writers.h"
#include "encoders/still_writers.h"
#include "source/codecs/compression.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRuntimeVisualCodecsV01;
using Bytes = std::vector<std::uint8_t>;

IndexedPictureToWrite Picture(std::int32_t width, std::int32_t height, std::uint32_t seed, std::int32_t x = 0,
                              std::int32_t y = 0, std::uint8_t colours = 255) {
  IndexedPictureToWrite picture{width, height, x, y, {}};
  std::uint32_t state = seed;
  for (std::int32_t k = 0; k < width * height; ++k) {
    // Bands with some noise: runs for the run-length schemes, repeats for the others.
    state = state * 1664525u + 1013904223u;
    // Bands are seven pixels wide and move on with the seed: with seed 1, pixel 15 gets 15 / 7 + 1
    // = 3. The default of 255 colours gives indices 0 to 254.
    const std::uint8_t band = static_cast<std::uint8_t>((k / 7 + seed) % colours);
    // About one pixel in 16 is noise; state is below 2^28 there, so state >> 20 fits in a byte.
    picture.Indices.push_back((state >> 28) == 0 ? static_cast<std::uint8_t>((state >> 20) % colours) : band);
  }
  return picture;
}

// Stills are expected with transparent false, CIF, CFA and DFA frames with true.
void ExpectFrame(const VuldoIndexedVisualFrameV01& frame, const IndexedPictureToWrite& picture,
                 bool transparent) {
  EXPECT_EQ(frame.Width, picture.Width);
  EXPECT_EQ(frame.Height, picture.Height);
  EXPECT_EQ(frame.XOffset, picture.XOffset);
  EXPECT_EQ(frame.YOffset, picture.YOffset);
  EXPECT_EQ(*frame.Indices, picture.Indices);
  EXPECT_EQ(frame.DefaultIndexZeroTransparent, transparent);
}

TEST(StillWriters, ImgUnderEveryCompressionWithAndWithoutPalette) {
  const IndexedPictureToWrite picture = Picture(57, 31, 1, 5, 9);
  Bytes six_bit(768);
  for (std::size_t k = 0; k < six_bit.size(); ++k) six_bit[k] = static_cast<std::uint8_t>(k % 64);
  for (const std::int32_t type : {0, 2, 4, 8}) {
    for (const bool with_palette : {false, true}) {
      // The trace number joins both loop values: 81 is type 8 with a palette.
      SCOPED_TRACE(type * 10 + with_palette);
      const auto bytes = WriteImg(picture, type, with_palette ? std::optional(six_bit) : std::nullopt);
      const auto source = Decode(with_palette ? "P.MNU" : "P.IMG", bytes);
      ExpectFrame(source.Frames->front(), picture, false);
      EXPECT_EQ(source.Frames->front().PaletteRgb != nullptr, with_palette);
      if (with_palette) {
        EXPECT_EQ(*source.Frames->front().PaletteRgb, ScaleSixBitPalette(six_bit));
      }
    }
  }
}

TEST(StillWriters, PadAnImgThatWouldLookLikeARawTile) {
  // 12 + 4084 = 4096 bytes would read as a raw 64 × 64 tile.
  const IndexedPictureToWrite picture = Picture(4084, 1, 2);
  const auto bytes = WriteImg(picture, 0);
  // The writer adds one byte to get off 4096, and the decoder still finds the 4084 by 1 picture.
  EXPECT_EQ(bytes.size(), 4097u);
  ExpectFrame(Decode("W.IMG", bytes).Frames->front(), picture, false);
}

TEST(StillWriters, RawImgSetRciAndCol) {
  // The name bears on the size: TOWN.IMG takes 9 by 10, even when spelled in lower case, and
  // refuses the 64 by 64 that T.IMG accepts.
  const IndexedPictureToWrite town = Picture(9, 10, 3);
  ExpectFrame(Decode("TOWN.IMG", WriteRawImg("town.img", town)).Frames->front(), town, false);
  EXPECT_VULDO_ERROR(WriteRawImg("TOWN.IMG", Picture(64, 64, 3)), ErrorKind::Argument,
                     "RAW_IMG_SIZE_INVALID");
  const IndexedPictureToWrite tile = Picture(64, 64, 4);
  ExpectFrame(Decode("T.IMG", WriteRawImg("T.IMG", tile)).Frames->front(), tile, false);

  const std::vector<IndexedPictureToWrite> tiles{Picture(64, 64, 5), Picture(64, 64, 6)};
  const auto set = Decode("A.SET", WriteSet(tiles));
  ASSERT_EQ(set.Frames->size(), 2u);
  ExpectFrame((*set.Frames)[1], tiles[1], false);
  const std::vector<IndexedPictureToWrite> screens{Picture(320, 100, 7)};
  ExpectFrame(Decode("A.RCI", WriteRci(screens)).Frames->front(), screens[0], false);
  EXPECT_VULDO_ERROR(WriteRci(tiles), ErrorKind::Argument, "RCI_SCREENS_INVALID");

  Bytes palette(768);
  // k * 7 wraps at 256, so these are full eight-bit values, unlike the six-bit palette of an IMG,
  // and they come back unscaled.
  for (std::size_t k = 0; k < palette.size(); ++k) palette[k] = static_cast<std::uint8_t>(k * 7);
  const Bytes col = WriteCol(palette);
  ASSERT_EQ(col.size(), 776u);
  // 0x08, 0x03 is 0x0308 = 776, the length of the whole file: 8 header bytes and 768 of palette.
  EXPECT_EQ((Bytes(col.begin(), col.begin() + 8)), (Bytes{0x08, 0x03, 0, 0, 0x23, 0xB1, 0, 0}));
  EXPECT_EQ(DecodeColPalette(col), palette);
}

TEST(StillWriters, RefuseWhatTheFormatCannotHold) {
  IndexedPictureToWrite wrong_count = Picture(4, 4, 1);
  wrong_count.Indices.pop_back();
  EXPECT_VULDO_ERROR(WriteImg(wrong_count, 0), ErrorKind::Argument, "PICTURE_INDEX_COUNT_INVALID");
  EXPECT_VULDO_ERROR(WriteImg(IndexedPictureToWrite{0, 1, 0, 0, {}}, 0), ErrorKind::Argument,
                     "PICTURE_DIMENSIONS_INVALID");
  // 300 × 300 = 90000 bytes, more than a 16-bit length can state.
  EXPECT_VULDO_ERROR(WriteImg(Picture(300, 300, 1), 0), ErrorKind::Argument, "IMG_PAYLOAD_TOO_LARGE");
  // 64 is the first value past the six-bit range.
  EXPECT_VULDO_ERROR(WriteImg(Picture(2, 2, 1), 0, Bytes(768, 64)), ErrorKind::Argument,
                     "IMG_PALETTE_INVALID");
}

TEST(AnimationWriters, CifUnderEveryCompression) {
  // The second frame reads back right only if the end of the first was found.
  const std::vector<IndexedPictureToWrite> frames{Picture(20, 10, 1, 3, 4), Picture(7, 33, 2, 1, 0)};
  for (const std::int32_t type : {0, 2, 4, 8}) {
    SCOPED_TRACE(type);
    const auto source = Decode("A.CIF", WriteCif(frames, type));
    ASSERT_EQ(source.Frames->size(), 2u);
    ExpectFrame((*source.Frames)[0], frames[0], true);
    ExpectFrame((*source.Frames)[1], frames[1], true);
  }
}

TEST(AnimationWriters, CfaAtEveryDepth) {
  for (std::int32_t bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(bits);
    // 1 << 8 would become 0 in a byte and make Picture divide by zero, so a depth of eight uses
    // 255 colours.
    const auto colours = static_cast<std::uint8_t>(bits == 8 ? 255 : 1 << bits);
    std::vector<IndexedPictureToWrite> frames;
    for (std::uint32_t f = 0; f < 3; ++f) frames.push_back(Picture(13, 6, f + 1, 2, 3, colours));
    const auto source = Decode("A.CFA", WriteCfa(frames, bits));
    ASSERT_EQ(source.Frames->size(), 3u);
    for (std::size_t f = 0; f < 3; ++f) ExpectFrame((*source.Frames)[f], frames[f], true);
  }
  // Nine colours, one more than the 8 that three bits can tell apart.
  std::vector<IndexedPictureToWrite> too_colourful{{9, 1, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  EXPECT_VULDO_ERROR(WriteCfa(too_colourful, 3), ErrorKind::Argument, "CFA_TOO_MANY_COLOURS");
}

TEST(AnimationWriters, DfaPatchesEachFrame) {
  std::vector<IndexedPictureToWrite> frames{Picture(40, 30, 1, 6, 2)};
  for (std::uint32_t f = 1; f < 5; ++f) {
    IndexedPictureToWrite next = frames.back();
    // Frame 1 changes pixels 37, 91, 145 and so on. XOR with a nonzero f alters each touched
    // pixel, so every frame of this loop differs from the one before.
    for (std::size_t k = f * 37; k < next.Indices.size(); k += 53 + f)
      next.Indices[k] ^= static_cast<std::uint8_t>(f);
    frames.push_back(next);
  }
  // A repeat of the last frame covers the case with no changed pixels.
  frames.push_back(frames.back());
  const auto source = Decode("A.DFA", WriteDfa(frames));
  ASSERT_EQ(source.Frames->size(), frames.size());
  for (std::size_t f = 0; f < frames.size(); ++f) ExpectFrame((*source.Frames)[f], frames[f], true);
  std::vector<IndexedPictureToWrite> mismatched{Picture(4, 4, 1), Picture(4, 5, 1)};
  EXPECT_VULDO_ERROR(WriteDfa(mismatched), ErrorKind::Argument, "ANIMATION_FRAME_SHAPE_MISMATCH");
}

}  // namespace
}  // namespace vuldo
