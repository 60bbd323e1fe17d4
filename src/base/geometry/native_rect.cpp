/*
 * Computes rectangle centres and overlaps, accepting negative sizes in both.
 */
#include "base/geometry/native_rect.h"

#include <cmath>

#include "base/numbers/rounding.h"

namespace vuldo {

VuldoClassicPointV01 VuldoNativeRectV01::RoundedCenter() const {
  const auto center = [](std::int32_t origin, std::int32_t size) {
    // Origin 0 with size 5 gives 2.5 and so 2; origin 1 gives 3.5 and so 4.
    return static_cast<std::int32_t>(RoundHalfToEven(static_cast<double>(origin) + size * 0.5));
  };
  return {center(X, Width), center(Y, Height)};
}

VuldoNativeRectV01 Intersect(const VuldoNativeRectV01& a, const VuldoNativeRectV01& b) {
  const std::int32_t left = std::max(a.Left(), b.Left());
  const std::int32_t top = std::max(a.Top(), b.Top());
  const std::int32_t right = std::min(a.Right(), b.Right());
  const std::int32_t bottom = std::min(a.Bottom(), b.Bottom());
  // Touching edges end here: [0, 10) and [10, 15) give left 10 and right 10.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace vuldo
