#include "scene/actors/player/player_pictures.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace Pictures = VuldoPlayerPicturesV01;

// A palette whose entry n is (n, 255 − n, 7).
std::vector<std::uint8_t> Ramp() {
  std::vector<std::uint8_t> palette;
  for (int n = 0; n < 256; ++n) palette.insert(palette.end(), {std::uint8_t(n), std::uint8_t(255 - n), 7});
  return palette;
}

VuldoIndexedVisualFrameV01 Frame(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                                 std::vector<std::uint8_t> indices) {
  return {width,   height, x, y, std::make_shared<const std::vector<std::uint8_t>>(std::move(indices)),
          nullptr, true};
}

// The RGBA of picture pixel (x, y), y from the top, in a picture stored bottom row first.
std::array<int, 4> At(const std::vector<std::uint8_t>& rgba, int width, int height, int x, int y) {
  const std::uint8_t* p = rgba.data() + (std::size_t(height - 1 - y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(PlayerPictures, ScalesAPaletteOnlyWhileItsBytesFitSixBits) {
  EXPECT_EQ(Pictures::PrepareClassicPalette({0, 1, 63}), (std::vector<std::uint8_t>{0, 4, 252}));
  EXPECT_EQ(Pictures::PrepareClassicPalette({0, 1, 64}), (std::vector<std::uint8_t>{0, 1, 64}));
  EXPECT_TRUE(Pictures::PrepareClassicPalette({}).empty());
}

TEST(PlayerPictures, ColoursAHandsSkinFromTheBackgroundAndTheRestFromThePalette) {
  std::vector<std::uint8_t> skin(768, 0);
  skin[150 * 3] = 11;
  skin[150 * 3 + 1] = 22;
  skin[150 * 3 + 2] = 33;
  // A 3 × 2 hand at (318, 198): only its top-left pixels fall on the screen.
  const auto hand = Pictures::HandPicture(Frame(3, 2, 318, 198, {230, 240, 9, 0, 0, 0}), skin, Ramp());
  ASSERT_EQ(hand.size(), 320u * 200 * 4);
  EXPECT_EQ(At(hand, 320, 200, 318, 198), (std::array{11, 22, 33, 255}));
  EXPECT_EQ(At(hand, 320, 200, 319, 198), (std::array{240, 15, 7, 255}));
  EXPECT_EQ(At(hand, 320, 200, 319, 199), (std::array{0, 0, 0, 0}));
  EXPECT_EQ(At(hand, 320, 200, 0, 0), (std::array{0, 0, 0, 0}));
}

TEST(PlayerPictures, PlacesAFrameOnTheScreenOrKeepsItsOwnSize) {
  const auto frame = Frame(2, 2, 5, 7, {0, 3, 4, 5});
  const auto screen = Pictures::PalettePicture(frame, Ramp(), true);
  EXPECT_EQ(At(screen, 320, 200, 5, 7), (std::array{0, 0, 0, 0}));
  EXPECT_EQ(At(screen, 320, 200, 6, 7), (std::array{3, 252, 7, 255}));
  EXPECT_EQ(At(screen, 320, 200, 5, 8), (std::array{4, 251, 7, 255}));
  const auto own = Pictures::PalettePicture(frame, Ramp(), false);
  ASSERT_EQ(own.size(), 2u * 2 * 4);
  // Bottom row first: the frame's lower row (4, 5) comes first.
  EXPECT_EQ(own[0], 4);
  EXPECT_EQ(own[4], 5);
  EXPECT_EQ(own[7], 255);
  // Then the upper row, whose index 0 stays clear.
  EXPECT_EQ(own[11], 0);
  EXPECT_EQ(own[12], 3);
}

}  // namespace
}  // namespace vuldo
