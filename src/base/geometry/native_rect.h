// Integer points and rectangles of the logical 320×200 screen.
//
// A rectangle contains its left and top edges but not its right and bottom ones. A negative width or height
// extends to the left or up: the extent on an axis is [min(x, x + width), max(x, x + width)).
#pragma once

#include <algorithm>
#include <cstdint>

namespace vuldo {

struct VuldoClassicPointV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoClassicPointV01&) const = default;
};

struct VuldoNativeRectV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  std::int32_t XMax() const { return X + Width; }
  std::int32_t YMax() const { return Y + Height; }
  std::int32_t Left() const { return std::min(X, X + Width); }
  std::int32_t Right() const { return std::max(X, X + Width); }
  std::int32_t Top() const { return std::min(Y, Y + Height); }
  std::int32_t Bottom() const { return std::max(Y, Y + Height); }
  // The same area with a width and height of at least 0.
  VuldoNativeRectV01 Normalized() const { return {Left(), Top(), Right() - Left(), Bottom() - Top()}; }

  bool Contains(std::int32_t x, std::int32_t y) const { return X <= x && x < XMax() && Y <= y && y < YMax(); }
  bool Contains(VuldoClassicPointV01 point) const { return Contains(point.X, point.Y); }
  // Rectangles that only touch along an edge do not overlap.
  bool Overlaps(const VuldoNativeRectV01& other) const {
    return X < other.XMax() && other.X < XMax() && Y < other.YMax() && other.Y < YMax();
  }
  // The centre taken to the nearest integers, ties to even.
  VuldoClassicPointV01 RoundedCenter() const;

  bool operator==(const VuldoNativeRectV01&) const = default;
};

// The overlap of two rectangles, each normalised first, or (0, 0, 0, 0) when it has no area.
VuldoNativeRectV01 Intersect(const VuldoNativeRectV01& a, const VuldoNativeRectV01& b);

}  // namespace vuldo
