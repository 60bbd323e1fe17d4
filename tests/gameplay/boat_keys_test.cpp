/*
 * Pins the text under which boats are stored: keys that join a prefix, a map id and an anchor with
 * colons, and positions as three comma-separated numbers.
 */
#include "gameplay/body/boat_keys.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace Keys = VuldoBoatKeysV01;

TEST(BoatKeysTest, KeysNameTheMapAndTheAnchor) {
  EXPECT_EQ(Keys::BoatPositionKey("MAP-A", "MAP-A:L000:BOAT"), "PLAYER_BOAT_POSITION:MAP-A:MAP-A:L000:BOAT");
  EXPECT_EQ(Keys::BoatSideKey("MAP-A", "B"), "PLAYER_BOAT_SIDE:MAP-A:B");
  EXPECT_EQ(Keys::BoatOriginMapKey("B"), "PLAYER_BOAT_ORIGIN_MAP:B");
}

TEST(BoatKeysTest, PositionsReadBackToTheSameFloats) {
  const engine::Vec3 position{0.1f, -1.0f / 3.0f, 12345.678f};
  const std::string text = Keys::EncodeBoatPosition(position);
  const auto decoded = Keys::TryDecodeBoatPosition(text);
  ASSERT_TRUE(decoded);
  // Compared without a tolerance: neither 0.1 nor -1/3 is exact in decimal or binary form, so the
  // text must carry enough digits to give back the same float.
  EXPECT_EQ(*decoded, position) << text;
  EXPECT_EQ(Keys::EncodeBoatPosition({3.5f, 0.0f, -2.0f}), "3.5,0,-2");
}

TEST(BoatKeysTest, OnlyThreeNumbersDecode) {
  for (const char* text : {"1,2", "1,2,3,4", "1,x,3", "", "1,,3", "1,2,3 "}) {
    EXPECT_FALSE(Keys::TryDecodeBoatPosition(text)) << text;
  }
}

}  // namespace
}  // namespace vuldo
