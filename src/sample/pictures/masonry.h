// Walls and floors of laid stone: courses of blocks with lit upper and left edges, dark joints and a tone of
// their own, over tiling grain, on a 64 × 64 tile that repeats without a seam.
#pragma once

#include "sample/pictures/kit.h"

namespace vuldo {

struct MasonryStyle {
  SampleRamp Ramp = SampleRamp::Stone;
  std::int32_t Courses = 4;
  std::int32_t MinimumWidth = 14;
  std::int32_t MaximumWidth = 30;
  // The level (0 to 255) of an average block, how far blocks differ, and the grain's strength.
  std::int32_t Level = 150;
  std::int32_t ToneSpread = 24;
  std::int32_t Grain = 40;
  std::int32_t Edge = 36;
  std::int32_t JointLevel = 40;
  // Each course moves by a random amount; bricks move by half a block instead.
  bool HalfBond = false;
};

// Lays the stones over the whole canvas, which tiles. Returns, for each pixel, the number of its block
// (0 for a joint), so that a caller can weather blocks one by one.
std::vector<std::int32_t> LayMasonry(PictureCanvas& canvas, SampleRandom& random, const MasonryStyle& style);

}  // namespace vuldo
