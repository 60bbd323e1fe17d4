/*
 * Checks the steps that turn an indexed frame into RGBA pixels: choosing the frame from the asset
 * key, choosing how index 0 is treated, composing the pixels, and hashing them. Frame and
 * RampPalette build inputs whose result can be worked out by hand. The key is more than a label,
 * since markers in it change both the frame number and the placement, so most cases pair a key
 * with the expected outcome.
 */
#include "visuals/frame_composition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

// PaletteRgb stays unset, because ComposeRgba is given its palette separately.
VuldoIndexedVisualFrameV01 Frame(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> indices,
                                 std::int32_t x = 0, std::int32_t y = 0) {
  VuldoIndexedVisualFrameV01 frame;
  frame.Width = width;
  frame.Height = height;
  frame.XOffset = x;
  frame.YOffset = y;
  frame.Indices = std::make_shared<const VuldoBytes>(std::move(indices));
  return frame;
}

// Index n is (n, 2n, 3n) modulo 256.
std::vector<std::uint8_t> RampPalette() {
  std::vector<std::uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>(i);
    // Green and blue wrap: colour 200 has green 400 − 256 = 144 and blue 600 − 512 = 88.
    palette[i * 3 + 1] = static_cast<std::uint8_t>(i * 2);
    palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 3);
  }
  palette[0] = 9;  // so that colour 0 is not black
  return palette;
}

TEST(NormalizedRgbaHash, HashesTheSizeHeaderThenThePixels) {
  const std::vector<std::uint8_t> black{0, 0, 0, 255};
  EXPECT_EQ(ComputeNormalizedRgbaHash(1, 1, black),
            "fbadff4023b2d38643eeb1cc82dc258b27a453a9a415402e66d669b9965920b8");
  const std::vector<std::uint8_t> two(8, 255);
  // The eight bytes are the same, so only the hashed size can tell 1 × 2 from 2 × 1.
  EXPECT_NE(ComputeNormalizedRgbaHash(1, 2, two), ComputeNormalizedRgbaHash(2, 1, two));
  // One pixel needs four bytes and eight are given.
  EXPECT_VULDO_ERROR(ComputeNormalizedRgbaHash(1, 1, two), ErrorKind::InvalidData,
                     "VISUAL_NORMALIZED_RGBA_DIMENSIONS_INVALID");
  // The empty data does match 0 × 0 in length, so this shows that a zero size is refused for
  // itself.
  EXPECT_VULDO_ERROR(ComputeNormalizedRgbaHash(0, 0, {}), ErrorKind::InvalidData,
                     "VISUAL_NORMALIZED_RGBA_DIMENSIONS_INVALID");
}

TEST(ComposeRgba, CopiesAFrameOfTheTargetSizeAtTheOriginWhateverItsOffsets) {
  const auto rgba = ComposeRgba(Frame(2, 1, {0, 5}, 7, 9), RampPalette(), 2, 1, "a.png", true);
  // Exact mode: a transparent index 0 keeps palette colour 0.
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{9, 0, 0, 0, 5, 10, 15, 255}));
  // Without transparency, index 0 is an ordinary colour and gets full alpha.
  const auto opaque = ComposeRgba(Frame(2, 1, {0, 5}, 7, 9), RampPalette(), 2, 1, "a.png", false);
  EXPECT_EQ(opaque, (std::vector<std::uint8_t>{9, 0, 0, 255, 5, 10, 15, 255}));
}

TEST(ComposeRgba, PlacesASmallerFrameAtItsOffsetsOnATransparentCanvas) {
  const auto rgba = ComposeRgba(Frame(1, 2, {0, 1}, 2, 1), RampPalette(), 3, 3, "a.png", true);
  // Nine pixels of four bytes, all clear until the frame is placed.
  std::vector<std::uint8_t> expected(36, 0);
  // (2, 1) is index 0 and stays all zero on a canvas; (2, 2) is index 1.
  expected[(2 * 3 + 2) * 4 + 0] = 1;
  expected[(2 * 3 + 2) * 4 + 1] = 2;
  expected[(2 * 3 + 2) * 4 + 2] = 3;
  expected[(2 * 3 + 2) * 4 + 3] = 255;
  EXPECT_EQ(rgba, expected);
}

TEST(ComposeRgba, RefusesFramesThatNeitherMatchNorFit) {
  const auto palette = RampPalette();
  // Four columns can't fit on a canvas three wide, whatever the offsets.
  EXPECT_VULDO_ERROR(ComposeRgba(Frame(4, 1, {1, 1, 1, 1}), palette, 3, 3, "big.png", false),
                     ErrorKind::InvalidData, "VISUAL_FRAME_DIMENSIONS_MISMATCH:big.png");
  // The size would fit, but offset 2 plus width 2 reaches column 4 on a canvas of 3.
  EXPECT_VULDO_ERROR(ComposeRgba(Frame(2, 2, {1, 1, 1, 1}, 2, 0), palette, 3, 3, "off.png", false),
                     ErrorKind::InvalidData, "VISUAL_FRAME_DIMENSIONS_MISMATCH:off.png");
  // A logical key always places the frame at its offsets, even at the target's own size.
  EXPECT_VULDO_ERROR(ComposeRgba(Frame(3, 3, std::vector<std::uint8_t>(9, 1), 1, 0), palette, 3, 3,
                                 "x_0_LOGICAL_3x3.png", false),
                     ErrorKind::InvalidData, "VISUAL_FRAME_CANVAS_RANGE_INVALID:x_0_LOGICAL_3x3.png");
}

TEST(TransparencyCandidates, FollowTheKeyThenTheFramesDefault) {
  // The first three rows give a preference opposite to the key's marker, and the marker wins with
  // a single candidate. A plain key yields both settings, the preferred one first.
  const struct {
    const char* Key;
    bool Preferred;
    std::vector<bool> Flags;
  } cases[] = {
      {"menu__opaque.png", true, {false}},
      {"face_cutout_index_0.png", false, {true}},
      {"sheet_2_LOGICAL_320x200.png", false, {true}},
      {"plain.png", true, {true, false}},
      {"plain.png", false, {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(TransparencyCandidates(c.Key, c.Preferred), c.Flags);
  }
}

TEST(ResolveFrameIndex, ReadsTheFrameNumberFromTheKey) {
  // FLC and CEL keys count frames from 1, so 3 means index 2, while the other formats use the
  // number as it stands. The format's case is ignored. A marker in the file name beats one in a
  // folder, and a trailing number without a marker is read from "007" but not from "07".
  const struct {
    const char* Key;
    const char* Format;
    std::int32_t Count;
    std::int32_t Index;
  } cases[] = {
      {"ui/face_frame_3.png", "CIF", 10, 3},
      {"ui/face_frame_3.png", "FLC", 10, 2},
      {"ui/face_Frame3.png", "cel", 10, 2},
      {"ui/anim__frame_2/face__frame_5.png", "DFA", 10, 5},
      {"ui/walk_frame9/face.png", "DFA", 10, 9},
      {"ui/spin_007.png", "CFA", 10, 7},
      {"ui/spin_07.png", "CFA", 10, 0},
      {"ui/sheet_4_logical_320x200.png", "CIF", 10, 4},
      {"ui/plain.png", "IMG", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(ResolveFrameIndex(c.Key, c.Format, c.Count), c.Index);
  }
  // Frame 0 of a format counted from 1 gives 0 − 1 = −1. The message carries this computed index
  // and then the frame count.
  EXPECT_VULDO_ERROR(ResolveFrameIndex("intro_frame_0.png", "FLC", 77), ErrorKind::InvalidData,
                     "VISUAL_FRAME_INDEX_RANGE_INVALID:intro_frame_0.png:-1:77");
  // Ten frames have indices 0 to 9, so 10 is the first one past the end.
  EXPECT_VULDO_ERROR(ResolveFrameIndex("x_frame_10.png", "CIF", 10), ErrorKind::InvalidData,
                     HasSubstr(":10:10"));
}

}  // namespace
}  // namespace vuldo
