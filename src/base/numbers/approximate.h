// Approximate equality of floats, for progress and measurements that arrive by different sums.
//
// Two values are equal when their difference is below the larger of a millionth of the larger magnitude and
// eight times the smallest positive float (a subnormal), so that values near zero must agree almost exactly.
// NaN equals nothing; an infinity equals nothing either, since the difference of two is NaN.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace vuldo {

inline bool ApproximatelyEqual(float a, float b) {
  const float tolerance =
      std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
  return std::abs(b - a) < tolerance;
}

}  // namespace vuldo
