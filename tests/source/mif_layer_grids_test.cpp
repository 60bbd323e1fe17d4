/*
 * Checks how the size of a layer grid is settled from the header and the decoded word count, and
 * how the extractor reacts to damaged files. Extraction depends on that size rule, so a layer with
 * an impossible word count makes it fail.
 */
#include "source/maps/mif_layer_grids.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mif_bytes.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

TEST(MifLayerDimensionResolver, TakesTheHeaderSizeOrTheOversizedGridOfLaterLevels) {
  using Size = std::pair<std::int32_t, std::int32_t>;
  EXPECT_EQ(MifLayerDimensionResolver::Resolve(64, 32, 0, 2048), (Size{64, 32}));
  // The header gives 64 * 64 = 4096 words, so 10000 is accepted only as the 100x100 grid of a
  // level after the first.
  EXPECT_EQ(MifLayerDimensionResolver::Resolve(64, 64, 1, 10000), (Size{100, 100}));
  EXPECT_EQ(MifLayerDimensionResolver::Resolve(100, 100, 3, 10000), (Size{100, 100}));
}

TEST(MifLayerDimensionResolver, RefusesCountsThatFitNoRule) {
  using enum ErrorKind;
  EXPECT_VULDO_ERROR(
      MifLayerDimensionResolver::Resolve(64, 64, 0, 10000), InvalidData,
      "No source-authorized MIF layer dimensions for level 0: header 64x64, decoded words 10000.");
  // A 128x128 header needs 16384 words, more than 10000, so the larger-grid rule does not apply
  // even on level 1.
  EXPECT_VULDO_ERROR(MifLayerDimensionResolver::Resolve(128, 128, 1, 10000), InvalidData,
                     HasSubstr("header 128x128, decoded words 10000."));
  EXPECT_VULDO_ERROR(MifLayerDimensionResolver::Resolve(0, 64, 1, 0), InvalidData,
                     "Invalid MIF header dimensions 0x64.");
  // 65535 * 65535 exceeds a signed 32-bit integer, and this is reported instead of wrapping.
  EXPECT_VULDO_ERROR(MifLayerDimensionResolver::Resolve(65535, 65535, 1, 1), Overflow, ::testing::_);
}

TEST(MifLayerGridExtractor, StopsQuietlyAtWalkFaultsAndRefusesShortHeaders) {
  using testing::Bytes;
  const Bytes file = testing::Join({testing::MifHeader(1, 1), testing::Level({testing::EmptyLayer("FLOR")}),
                                    Bytes{'J', 'U', 'N', 'K', 0, 0}});
  // The empty layer decodes to no words, which a 1 x 1 header cannot hold.
  EXPECT_VULDO_ERROR(MifLayerGridExtractor::Extract(file), ErrorKind::InvalidData,
                     HasSubstr("header 1x1, decoded words 0."));
  const Bytes no_layers =
      testing::Join({testing::MifHeader(1, 1), testing::Level({testing::Tag("NUMF", {1})}), Bytes{'J', 'U'}});
  EXPECT_TRUE(MifLayerGridExtractor::Extract(no_layers).empty());
  // One byte short of the 31-byte header.
  EXPECT_VULDO_ERROR(MifLayerGridExtractor::Extract(Bytes(30, 0)), ErrorKind::IndexOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo
