/*
 * Checks PNG writing and reading against bytes worked out by hand. EncodePngRgba is compared byte
 * for byte with a file assembled in the test, and its output then feeds the round-trip, size-limit
 * and damage tests of DecodePngRgba. PngBuilder makes the other files, chaining Header, extra
 * chunks and Data in file order and closing with End. Both sides use the same Crc32 and zlib code,
 * so fixed header and end bytes anchor the format independently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "allocation_probe.h"
#include "base/hash/crc32.h"
#include "base/pack/portable_zlib.h"
#include "base/png/png_reader.h"
#include "base/png/png_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::StartsWith;

// 1 GiB, far above the RGBA size of the images decoded with it, so the limit plays no part in
// those tests.
constexpr std::size_t kNoLimit = 1u << 30;

// The shift runs 24, 16, 8, 0 and the cast keeps the low byte, so 13 becomes 0, 0, 0, 13.
void AppendBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG put together chunk by chunk, for the forms the writer never makes.
class PngBuilder {
 public:
  PngBuilder() : bytes_{137, 80, 78, 71, 13, 10, 26, 10} {}

  // The payload is 13 bytes: two sizes of 4, then five single bytes. The two fixed zeros are the
  // compression and filter methods, for which PNG defines only 0. Colour is 0 for grey, 2 for
  // truecolour, 3 for palette, 4 for grey with alpha and 6 for truecolour with alpha. Nothing is
  // checked here, so a test can also write a depth of 7.
  PngBuilder& Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                     std::uint8_t interlace = 0) {
    Bytes payload;
    AppendBigEndian(payload, width);
    AppendBigEndian(payload, height);
    payload.insert(payload.end(), {depth, colour, 0, 0, interlace});
    return Chunk("IHDR", payload);
  }
  // Filtered rows, each with its filter byte.
  PngBuilder& Data(const Bytes& rows) {
    return Chunk("IDAT", VuldoPortableZlibV01::CompressFastest(rows, 1 << 20));
  }
  // A chunk is length, type, payload and CRC. The length counts the payload alone, while the CRC
  // covers type and payload, so type_at is taken after the length has been written.
  PngBuilder& Chunk(std::string_view type, const Bytes& payload) {
    AppendBigEndian(bytes_, static_cast<std::uint32_t>(payload.size()));
    const std::size_t type_at = bytes_.size();
    bytes_.insert(bytes_.end(), type.begin(), type.end());
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    // Crc32 has finished reading the span before AppendBigEndian starts to grow the vector, so a
    // reallocation cannot disturb it.
    AppendBigEndian(bytes_, Crc32(std::span(bytes_).subspan(type_at)));
    return *this;
  }
  // Returns a copy of the bytes but leaves the end chunk in the builder, so a second call would
  // append another one.
  Bytes End() {
    Chunk("IEND", {});
    return bytes_;
  }

 private:
  Bytes bytes_;
};

TEST(PngWriter, WritesTheSignatureHeaderOneDataChunkAndTheEnd) {
  const Bytes pixel = {0x11, 0x22, 0x33, 0x44};
  const Bytes png = EncodePngRgba(1, 1, pixel);
  // The leading 0 is the filter byte of the only row, meaning no filter; the four bytes after it
  // are the pixel.
  const Bytes envelope = VuldoPortableZlibV01::CompressFastest(Bytes{0, 0x11, 0x22, 0x33, 0x44}, 1 << 20);
  // 57 is 8 for the signature, 25 for the header chunk (12 + 13), 12 around the data and 12 for
  // the empty end chunk.
  ASSERT_EQ(png.size(), 57 + envelope.size());

  Bytes expected = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                    // IHDR of a 1 x 1 image, 8 bits, truecolour with alpha; its CRC is well known.
                    0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4,
                    0x89};
  AppendBigEndian(expected, static_cast<std::uint32_t>(envelope.size()));
  expected.insert(expected.end(), {'I', 'D', 'A', 'T'});
  expected.insert(expected.end(), envelope.begin(), envelope.end());
  // The CRC input is type plus data without the length, so it is gathered apart from the expected
  // file.
  Bytes typed = {'I', 'D', 'A', 'T'};
  typed.insert(typed.end(), envelope.begin(), envelope.end());
  AppendBigEndian(expected, Crc32(typed));
  // The end chunk has no payload, so its CRC covers the four type letters alone and is the same in
  // every PNG.
  expected.insert(expected.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  EXPECT_EQ(png, expected);
}

TEST(PngWriter, RefusesPixelsThatDoNotFitTheSize) {
  // A 2 x 2 image needs exactly 16 bytes, so 15 and 17 miss by one on either side. For -1 x -1 the
  // product is 1 and 4 bytes would match it, so the signs must be checked on their own.
  const struct {
    std::int32_t Width, Height;
    std::size_t Bytes;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {-1, -1, 4}, {2, 2, 15}, {2, 2, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    EXPECT_VULDO_ERROR(EncodePngRgba(c.Width, c.Height, Bytes(c.Bytes)), ErrorKind::Argument,
                       "PNG_RGBA_DIMENSIONS_INVALID");
  }
}

TEST(PngReader, GivesBackWhatTheWriterWrote) {
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {64, 17}}) {
    Bytes rgba(static_cast<std::size_t>(width * height * 4));
    // The cast wraps at 256, and as 7 is odd, 256 successive bytes are all different, so a shifted
    // or swapped byte shows up.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(DecodePngRgba(EncodePngRgba(width, height, rgba), kNoLimit), (RgbaImage{width, height, rgba}));
  }
}

TEST(PngReader, TurnsEveryColourTypeIntoRgba) {
  // Grey is copied to three channels, and alpha is 255 unless the file supplies it. One-bit
  // samples stretch to 0 or 255, and 16-bit samples keep their high byte, so 0x1234 gives 0x12.
  // The single tRNS byte covers palette entry 0 and leaves entry 1 opaque. In the filtered case,
  // sub turns 10, 5 into 10, 15, and up adds 1, 1 to that row for 11, 16.
  const struct {
    const char* Name;
    Bytes Png;
    RgbaImage Expected;
  } cases[] = {
      {"grey 8",
       PngBuilder().Header(2, 1, 8, 0).Data({0, 0x10, 0xF0}).End(),
       {2, 1, {0x10, 0x10, 0x10, 0xFF, 0xF0, 0xF0, 0xF0, 0xFF}}},
      {"grey 1, scaled to full range",
       PngBuilder().Header(3, 1, 1, 0).Data({0, 0b10100000}).End(),
       {3, 1, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}}},
      {"grey with alpha",
       PngBuilder().Header(1, 1, 8, 4).Data({0, 0x40, 0x80}).End(),
       {1, 1, {0x40, 0x40, 0x40, 0x80}}},
      {"palette with transparency",
       PngBuilder()
           .Header(2, 1, 8, 3)
           .Chunk("PLTE", {1, 2, 3, 4, 5, 6})
           .Chunk("tRNS", {0x80})
           .Data({0, 0, 1})
           .End(),
       {2, 1, {1, 2, 3, 0x80, 4, 5, 6, 0xFF}}},
      {"truecolour with a transparent colour",
       PngBuilder().Header(2, 1, 8, 2).Chunk("tRNS", {0, 1, 0, 2, 0, 3}).Data({0, 1, 2, 3, 9, 9, 9}).End(),
       {2, 1, {1, 2, 3, 0, 9, 9, 9, 0xFF}}},
      {"truecolour 16",
       PngBuilder().Header(1, 1, 16, 2).Data({0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}).End(),
       {1, 1, {0x12, 0x56, 0x9A, 0xFF}}},
      // Rows filtered with sub and up, which the reader must undo.
      {"filtered",
       PngBuilder().Header(2, 2, 8, 0).Data({1, 10, 5, 2, 1, 1}).End(),
       {2, 2, {10, 10, 10, 255, 15, 15, 15, 255, 11, 11, 11, 255, 16, 16, 16, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodePngRgba(c.Png, kNoLimit), c.Expected);
  }
}

TEST(PngReader, ReadsAnInterlacedImage) {
  // A 3 x 3 grey image whose pixel (x, y) is 10 y + x, laid out in the seven passes: (0,0); none; none;
  // (2,0); (0,2) (2,2); (1,0) then (1,2); and row 1 whole.
  const Bytes passes = {0, 0, 0, 2, 0, 20, 22, 0, 1, 0, 21, 0, 10, 11, 12};
  // Each pass row has its own filter byte and an empty pass adds nothing, so 9 pixels and 6 filter
  // bytes make 15 bytes.
  const Bytes png = PngBuilder().Header(3, 3, 8, 0, 1).Data(passes).End();
  Bytes expected;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const auto v = static_cast<std::uint8_t>(10 * y + x);
      expected.insert(expected.end(), {v, v, v, 255});
    }
  }
  EXPECT_EQ(DecodePngRgba(png, kNoLimit), (RgbaImage{3, 3, expected}));
}

TEST(PngReader, AnOversizedImageIsRefusedFromItsHeaderBeforeItsPixelsAreAllocated) {
  const Bytes small = EncodePngRgba(2, 2, Bytes(16, 7));
  // The limit is inclusive: 2 x 2 x 4 is 16 bytes, which 16 admits and 15 refuses.
  EXPECT_EQ(DecodePngRgba(small, 16).Rgba.size(), 16u);
  EXPECT_VULDO_ERROR(DecodePngRgba(small, 15), ErrorKind::InvalidData, "PNG_IMAGE_TOO_LARGE");

  // A header claiming 40,000 x 40,000 pixels, 6.4 GB of RGBA, over data for one row.
  const Bytes huge = PngBuilder().Header(40'000, 40'000, 8, 6).Data(Bytes(160'001)).End();
  // Made after the file is built, because the raw row alone takes 160,001 bytes (a filter byte and
  // 40,000 x 4), far above the bound checked below.
  const testing::LargestAllocationProbe probe;
  EXPECT_VULDO_ERROR(DecodePngRgba(huge, 256u << 20), ErrorKind::InvalidData, "PNG_IMAGE_TOO_LARGE");
  EXPECT_LE(probe.Largest(), 4096u);
}

TEST(PngReader, DamagedFilesAreInvalidData) {
  Bytes png = EncodePngRgba(4, 4, Bytes(64, 1));
  Bytes bad_signature = png;
  bad_signature[1] = 'Q';
  Bytes bad_crc = png;
  // Byte 29 is the first of the header's CRC: 8 of signature, 4 of length, 4 of type and 13 of
  // payload come before it.
  bad_crc[29] ^= 0x01;
  // Cutting 20 bytes removes the 12-byte end chunk and reaches 8 bytes into the data chunk. The
  // short data holds 5 raw bytes where two rows of 1 + 8 need 18.
  const struct {
    const char* Name;
    Bytes Png;
  } cases[] = {
      {"signature", bad_signature},
      {"header crc", bad_crc},
      {"truncated", Bytes(png.begin(), png.end() - 20)},
      {"empty", {}},
      {"no data", PngBuilder().Header(1, 1, 8, 6).End()},
      {"short data", PngBuilder().Header(2, 2, 8, 6).Data({0, 1, 2, 3, 4}).End()},
      {"bad depth", PngBuilder().Header(1, 1, 7, 6).Data({0, 1, 2, 3, 4}).End()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the prefix is compared, so the detail after the colon may differ from one kind of
    // damage to the next.
    EXPECT_VULDO_ERROR(DecodePngRgba(c.Png, kNoLimit), ErrorKind::InvalidData,
                       StartsWith("PNG_DATA_INVALID:"));
  }
}

}  // namespace
}  // namespace vuldo
