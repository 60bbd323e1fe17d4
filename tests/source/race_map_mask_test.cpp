/*
 * Checks how a block of packed region bitmaps answers point lookups. Two tests set single bits in
 * a zeroed block, build the mask from it and probe those points and their neighbours, so their
 * byte offsets hold only for this layout.
 */
#include "source/world/race_map_mask.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

std::shared_ptr<std::vector<std::uint8_t>> Bytes(std::size_t length = 41329) {
  return std::make_shared<std::vector<std::uint8_t>>(length);
}

TEST(RaceMapMask, NeedsEveryRegionBitmap) {
  // The last byte needed has index 41328, so a length of 41328 is one short.
  EXPECT_VULDO_ERROR(VuldoClassicRaceMapMaskV01(Bytes(41328)), ErrorKind::Argument,
                     "VELMARRA.MNU race masks are truncated.");
  EXPECT_VULDO_ERROR(VuldoClassicRaceMapMaskV01(nullptr), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
  EXPECT_NO_THROW(VuldoClassicRaceMapMaskV01{Bytes()});
}

TEST(RaceMapMask, ReadsTheMostSignificantBitFirst) {
  auto bytes = Bytes();
  (*bytes)[34773] = 0x01;  // region 0, row 0: x 44
  (*bytes)[34774] = 0x40;  // x 46
  const VuldoClassicRaceMapMaskV01 mask(bytes);
  // Byte 34773 covers x 37 to 44, lowest bit last; the next byte starts at 45, so 0x40 is 46.
  EXPECT_FALSE(mask.Contains(0, 37, 32));
  EXPECT_TRUE(mask.Contains(0, 44, 32));
  EXPECT_TRUE(mask.Contains(0, 46, 32));
  EXPECT_FALSE(mask.Contains(0, 45, 32));
  EXPECT_EQ(mask.RaceAt(44, 32), 0);
}

TEST(RaceMapMask, TellsRacesFromProvincesAndSkipsTheCorner) {
  auto bytes = Bytes();
  (*bytes)[39846] = 0x80;  // region 8 at (103, 72), inside region 1's bounds too
  (*bytes)[41274] = 0x80;  // region 9 at (279, 188)
  const VuldoClassicRaceMapMaskV01 mask(bytes);
  EXPECT_EQ(mask.RaceAt(103, 72), -1);
  EXPECT_EQ(mask.ProvinceAt(103, 72), 8);
  // Region 9 contains the point, yet neither lookup may report it.
  EXPECT_TRUE(mask.Contains(9, 279, 188));
  EXPECT_EQ(mask.RaceAt(279, 188), -1);
  EXPECT_EQ(mask.ProvinceAt(279, 188), -1);
  EXPECT_FALSE(mask.Contains(-1, 103, 72));
  EXPECT_FALSE(mask.Contains(10, 103, 72));
  EXPECT_EQ(mask.ProvinceAt(-5, 72), -1);
}

}  // namespace
}  // namespace vuldo
