/*
 * Checks the PNG files of the visual cache: encoding them, proving that a file holds the expected
 * pixels, undoing row filters, and writing files atomically. HandMadePng builds files the encoder
 * would not write, with split data, other header fields or bad filters, so the proof is tested
 * apart from the encoder. A proof succeeds when the decoded pixels match the normalised hash, and
 * returns their byte count. The writing tests look at the folder afterwards to see that only the
 * target remains.
 */
#include "visuals/png_files.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/files/files.h"
#include "base/hash/crc32.h"
#include "base/pack/portable_zlib.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "visuals/frame_composition.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value) {
  // PNG numbers have the high byte first: 258 is written as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> payload) {
  // The length counts the payload alone, while the checksum below covers the type and the payload.
  // Mixing the two up would make every chunk invalid.
  PutBigEndian(out, static_cast<std::uint32_t>(payload.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), payload.begin(), payload.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian(out, Crc32(typed));
}

// A PNG written by hand: the given header fields, the rows with their filter bytes, and the stream split
// over `pieces` data chunks, with a text chunk before them.
Bytes HandMadePng(std::uint32_t width, std::uint32_t height, const Bytes& filtered_rows, int pieces = 1,
                  std::uint8_t colour_type = 6, std::uint8_t interlace = 0) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  Bytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  // Bit depth 8, then the colour type, where 6 is RGB with alpha, then the compression and filter
  // methods, and last the interlace flag.
  header.insert(header.end(), {8, colour_type, 0, 0, interlace});
  PutChunk(out, "IHDR", header);
  const std::string text = "Comment";
  // An optional chunk that a reader has to skip on its way to the data.
  PutChunk(out, "tEXt", Bytes(text.begin(), text.end()));
  const Bytes stream = VuldoPortableZlibV01::CompressFastest(filtered_rows, 1 << 20);
  // The extra byte keeps the step above zero and the number of chunks at or below `pieces`. A
  // stream of 20 bytes in 3 pieces becomes 7, 7 and 6.
  const std::size_t piece = stream.size() / pieces + 1;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    PutChunk(out, "IDAT", std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
  }
  PutChunk(out, "IEND", {});
  return out;
}

const Bytes kPixels = {10, 20, 30, 255, 40, 50, 60, 0, 1, 2, 3, 4, 250, 251, 252, 253};  // 2 × 2

TEST(RgbaPngEncoder, WritesOneDataChunkOfUnfilteredRowsThatProvesItsPixels) {
  const Bytes png = VuldoRgbaPngEncoderV01::Encode(2, 2, kPixels);
  // Each row of eight bytes is led by filter byte 0, which makes 18 bytes in all.
  const Bytes rows = {0, 10, 20, 30, 255, 40, 50, 60, 0, 0, 1, 2, 3, 4, 250, 251, 252, 253};
  const Bytes stream = VuldoPortableZlibV01::CompressFastest(rows, 1 << 20);
  // The fixed part is 8 bytes of signature, 25 of header chunk, 12 around the data and 12 of end
  // chunk.
  EXPECT_EQ(png.size(), 57 + stream.size());
  // The data chunk's type follows the signature, the header chunk and the 4-byte length: 8 + 25 +
  // 4 = 37.
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  // The proof returns the number of pixel bytes, 2 × 2 × 4.
  EXPECT_EQ(TryProveRgbaPng(png, 2, 2, ComputeNormalizedRgbaHash(2, 2, kPixels)), 16);
  EXPECT_VULDO_ERROR(VuldoRgbaPngEncoderV01::Encode(2, 2, Bytes(15)), ErrorKind::InvalidData,
                     "VISUAL_PNG_RGBA_DIMENSIONS_INVALID");
  EXPECT_VULDO_ERROR(VuldoRgbaPngEncoderV01::Encode(0, 2, {}), ErrorKind::InvalidData,
                     "VISUAL_PNG_RGBA_DIMENSIONS_INVALID");
}

TEST(TryProveRgbaPng, AcceptsAnyChunkingAndFilteringOfTheSignedPixels) {
  const std::string hash = ComputeNormalizedRgbaHash(2, 2, kPixels);
  // Row 0 with the sub filter, row 1 with the up filter, worked by hand from the pixels above.
  const Bytes rows = {1, 10, 20, 30, 255, 30, 30, 30, 1, 2, 247, 238, 229, 5, 210, 201, 192, 253};
  // The filtered values wrap at 256: the second pixel's alpha is 0 − 255 = 1, and row 1 begins
  // with 1 − 10 = 247. The hash covers the decoded pixels, so neither the filters nor the three
  // data chunks affect it.
  EXPECT_EQ(TryProveRgbaPng(HandMadePng(2, 2, rows, 3), 2, 2, hash), 16);
}

TEST(TryProveRgbaPng, RefusesOtherPixelsFormatsAndDamage) {
  const std::string hash = ComputeNormalizedRgbaHash(2, 2, kPixels);
  const Bytes rows = {0, 10, 20, 30, 255, 40, 50, 60, 0, 0, 1, 2, 3, 4, 250, 251, 252, 253};
  Bytes other = rows;
  // Byte 5 is the red of the second pixel and goes from 40 to 41. The file is still a valid PNG,
  // and only the hash is wrong.
  other[5] ^= 1;
  const Bytes good = HandMadePng(2, 2, rows);
  // Twelve bytes are the whole end chunk: length, type and checksum with no payload.
  Bytes truncated(good.begin(), good.end() - 12);
  Bytes bad_filter = rows;
  // Byte 9 is the filter byte of the second row, and PNG defines filters 0 to 4.
  bad_filter[9] = 5;
  const struct {
    const char* Name;
    Bytes Png;
  } cases[] = {
      {"other pixels", HandMadePng(2, 2, other)},
      {"interlaced", HandMadePng(2, 2, rows, 1, 6, 1)},
      {"truecolour without alpha", HandMadePng(2, 2, rows, 1, 2)},
      {"no end chunk", truncated},
      {"filter above 4", HandMadePng(2, 2, bad_filter)},
      {"another size", HandMadePng(4, 1, rows)},
      {"not a png", Bytes(60, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every refusal gives no value and not an exception, even for bytes that are no PNG at all.
    EXPECT_EQ(TryProveRgbaPng(c.Png, 2, 2, hash), std::nullopt);
  }
  // The same builder with nothing spoiled does prove, so the refusals above come from the changes
  // made.
  EXPECT_EQ(TryProveRgbaPng(good, 2, 2, hash), 16);
}

TEST(DecodePngRgbaFilters, UndoesEachFilterFromItsNeighbours) {
  // 1 × 2 images: the second row's filter works on the first row (5, 6, 7, 8).
  const struct {
    std::uint8_t Filter;
    Bytes Second;
  } cases[] = {
      {0, {1, 1, 1, 1}},
      {2, {6, 7, 8, 9}},
      {3, {3, 4, 4, 5}},  // (0 + up) / 2 rounded down, plus 1
      {4, {6, 7, 8, 9}},  // no left or upper-left: Paeth picks up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Filter));
    // Each row is its filter byte and one pixel. The first row is stored plain, so the second has
    // known bytes above it and nothing to its left.
    const Bytes filtered = {0, 5, 6, 7, 8, c.Filter, 1, 1, 1, 1};
    Bytes expected = {5, 6, 7, 8};
    expected.insert(expected.end(), c.Second.begin(), c.Second.end());
    EXPECT_EQ(DecodePngRgbaFilters(filtered, 1, 2), expected);
  }
  // Paeth takes left, up and upper left, and picks the one nearest to p = left + up − upper left.
  // Here p = 25, at distances 15, 5 and 20, so up wins.
  EXPECT_EQ(Paeth(10, 20, 5), 20);
  EXPECT_EQ(Paeth(1, 2, 3), 1);
  EXPECT_EQ(Paeth(9, 1, 8), 1);     // p = 2: up is nearest
  EXPECT_EQ(Paeth(3, 8, 10), 3);    // p = 1: left is nearest
  EXPECT_EQ(Paeth(5, 9, 9), 5);     // p = 5: left wins the tie with upper left
  EXPECT_EQ(Paeth(20, 0, 10), 10);  // p = 10: upper left
  // Called directly, the filter step throws on an unknown filter, whereas TryProveRgbaPng above
  // only gives no value.
  EXPECT_VULDO_ERROR(DecodePngRgbaFilters(Bytes{7, 1, 1, 1, 1}, 1, 1), ErrorKind::InvalidData,
                     "VISUAL_CACHED_PNG_FILTER_INVALID");
}

TEST(WriteAtomic, ReplacesTheTargetWholeAndLeavesNoPartialFile) {
  testing::TempDirectory cache;
  const std::string target = (cache / "v/ab/abcd.v").string();
  // The folders v/ab do not exist yet in the temporary directory, so the write has to create them.
  WriteAtomic(cache.Path().string(), target, Bytes{1, 2, 3});
  EXPECT_EQ(ReadFileBytes(target, 100), (Bytes{1, 2, 3}));
  // The new content is shorter, so any bytes left over from the old file would show.
  WriteAtomic(cache.Path().string(), target, Bytes{4});
  EXPECT_EQ(ReadFileBytes(target, 100), (Bytes{4}));
  // A second entry here would be a leftover temporary file.
  EXPECT_EQ(ListFolder(cache / "v/ab").size(), 1u);

  // A bare file name has no folder to write into. The next case has one, but it lies outside the
  // given root, and that is refused too.
  EXPECT_VULDO_ERROR(WriteAtomic(cache.Path().string(), "abcd.v", Bytes{1}), ErrorKind::InvalidData,
                     "VISUAL_OUTPUT_DIRECTORY_INVALID");
  EXPECT_THROW(
      WriteAtomic(cache.Path().string(), (cache.Path().parent_path() / "outside.v").string(), Bytes{1}),
      Error);
}

TEST(WriteAtomic, LetsTwoWritersOfOneTargetBothSucceed) {
  testing::TempDirectory cache;
  const std::string target = (cache / "v/cd/cdef.v").string();
  // Each content repeats one byte, so a file mixed from both writers would equal neither.
  const Bytes first(4096, 1);
  const Bytes second(4096, 2);
  std::thread one([&] {
    for (int i = 0; i < 50; ++i) WriteAtomic(cache.Path().string(), target, first);
  });
  std::thread two([&] {
    for (int i = 0; i < 50; ++i) WriteAtomic(cache.Path().string(), target, second);
  });
  // Both writers must have finished before the file is read and the folder listed, otherwise a
  // temporary file still in use could be counted.
  one.join();
  two.join();
  const Bytes written = ReadFileBytes(target, 1 << 20);
  // Either writer may come last, so both contents are accepted, but only whole.
  EXPECT_TRUE(written == first || written == second);
  EXPECT_EQ(ListFolder(cache / "v/cd").size(), 1u);
}

}  // namespace
}  // namespace vuldo
