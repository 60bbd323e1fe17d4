/*
 * Paints a stone wall or floor course by course, and returns a map of block numbers beside the
 * picture. For a course it first settles the joint columns, then paints the blocks between them,
 * wrapping columns past the right edge so that the tile closes on itself.
 */
#include "sample/pictures/masonry.h"

#include <algorithm>

namespace vuldo {

std::vector<std::int32_t> LayMasonry(PictureCanvas& canvas, SampleRandom& random, const MasonryStyle& style) {
  const std::int32_t width = canvas.Width();
  const std::int32_t height = canvas.Height();
  const TilingTexture grain(random, 64, 16);
  std::vector<std::int32_t> blocks(static_cast<std::size_t>(width * height), 0);
  std::int32_t block = 0;
  const std::int32_t course_height = height / style.Courses;
  for (std::int32_t course = 0; course < style.Courses; ++course) {
    const std::int32_t top = course * course_height;
    // The joints of a course, from a shift of its own; the widths add up to the tile's width.
    std::vector<std::int32_t> joints;
    std::int32_t shift = 0;
    if (style.HalfBond) {
      shift = course % 2 == 0 ? 0 : style.MinimumWidth / 2;
      for (std::int32_t x = 0; x < width; x += style.MinimumWidth) joints.push_back(x + shift);
    } else {
      shift = static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(width)));
      std::int32_t x = 0;
      while (x < width) {
        joints.push_back(x + shift);
        std::int32_t next = static_cast<std::int32_t>(random.Between(style.MinimumWidth, style.MaximumWidth));
        // A remainder narrower than the minimum joins this block: in a width of 64 with a minimum
        // of 14, a draw of 15 at x = 40 would leave 9, so the block takes all 24.
        if (width - (x + next) < style.MinimumWidth) next = width - x;
        x += next;
      }
    }
    for (std::size_t j = 0; j < joints.size(); ++j) {
      ++block;
      const std::int32_t left = joints[j];
      // The last block ends at the first joint one tile further on, which closes the course into a
      // ring.
      const std::int32_t right = j + 1 < joints.size() ? joints[j + 1] : joints[0] + width;
      const std::int32_t tone =
          style.Level + static_cast<std::int32_t>(random.Between(-style.ToneSpread, style.ToneSpread));
      for (std::int32_t y = top; y < top + course_height; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
          const std::int32_t px = ((x % width) + width) % width;
          // A block draws just its left and top joints; its neighbours supply the other two.
          const bool joint = x == left || y == top;
          std::int32_t level = tone + (grain.At(px, y) - 128) * style.Grain / 128;
          if (joint) {
            level = style.JointLevel + (grain.At(px, y) - 128) / 8;
          } else if (y == top + 1 || x == left + 1) {
            level += style.Edge;
          } else if (y == top + course_height - 1 || x == right - 1) {
            level -= style.Edge;
          }
          canvas.SetShade(px, y, style.Ramp, level);
          blocks[y * width + px] = joint ? 0 : block;
        }
      }
    }
  }
  return blocks;
}

}  // namespace vuldo
