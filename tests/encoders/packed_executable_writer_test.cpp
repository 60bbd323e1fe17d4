/*
 * Packs synthetic images with WritePackedExecutable and unpacks them again, expecting the same
 * bytes back. The images come from LoadImage, which gives the same bytes for the same size on each
 * run. One test takes the full supported size, masked and unmasked, and also checks the closing
 * bytes of the packed file; the other takes small sizes down to zero.
 */
#include "encoders/packed_executable_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/io/byte_order.h"
#include "source/codecs/executable_unpacker.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tables and code-like bytes: long repeats, short repeats far back, and noise.
Bytes LoadImage(std::size_t size) {
  Bytes image(size);
  std::uint32_t state = 5;
  for (std::size_t k = 0; k < size; ++k) {
    state = state * 1103515245u + 12345u;
    if (k >= 6000 && (state >> 29) == 0) {
      // The copy distance is 5000 to 5511, since state is below 2^29 here and state >> 20 is
      // therefore below 512. From k = 6000 on, the source index is at least 489.
      image[k] = image[k - 5000 - (state >> 20) % 3000];
    } else if ((state >> 28) < 12) {
      image[k] = static_cast<std::uint8_t>(k / 300);
    } else {
      image[k] = static_cast<std::uint8_t>(state >> 16);
    }
  }
  return image;
}

TEST(PackedExecutableWriter, TheSupportedImageSizeUnpacksToItself) {
  const Bytes image = LoadImage(PkliteExecutableUnpacker::SupportedUnpackedLength);
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked);
    const Bytes packed = WritePackedExecutable(image, masked);
    EXPECT_EQ(packed[0], 'M');
    EXPECT_EQ(packed[1], 'Z');
    EXPECT_EQ((packed[29] & 0x10) != 0, masked);
    EXPECT_LT(packed.size(), image.size());
    const auto result =
        PkliteExecutableUnpacker::Unpack(packed, PkliteExecutableUnpacker::DefaultCompressedStartOffset);
    EXPECT_EQ(*result.DecompressedBytes, image);
    EXPECT_EQ(result.BytesWritten, PkliteExecutableUnpacker::SupportedUnpackedLength);
    EXPECT_EQ(result.CompressedBytesRead, static_cast<std::int32_t>(packed.size()));

    const std::size_t n = packed.size();
    EXPECT_EQ(LoadLittleEndian<std::uint16_t>(packed, n - 10), 0xFFFF);
    const std::uint32_t segment = LoadLittleEndian<std::uint16_t>(packed, n - 8);
    const std::uint32_t offset = LoadLittleEndian<std::uint16_t>(packed, n - 6);
    // The image length is split into segment and offset: segment 2 and offset 5 would stand for 37
    // bytes.
    EXPECT_EQ(segment * 16 + offset, image.size());
    EXPECT_EQ(LoadLittleEndian<std::uint32_t>(packed, n - 4), 0u);
    EXPECT_EQ(packed[n - 11], 255);
  }
}

TEST(PackedExecutableWriter, SmallImagesAndEmptyOnesRoundTrip) {
  // Only 9000 passes index 6000, where LoadImage starts its copies from far back.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{9000}}) {
    SCOPED_TRACE(size);
    const Bytes image = LoadImage(size);
    const Bytes packed = WritePackedExecutable(image, true);
    EXPECT_EQ(*PkliteExecutableUnpacker::Unpack(packed, 752).DecompressedBytes, image);
  }
}

}  // namespace
}  // namespace vuldo
