// Rounding to whole numbers and to decimal places, independent of the floating-point environment.
//
//   RoundHalfToEven(2.5) == 2, RoundHalfToEven(3.5) == 4, RoundHalfToEven(-2.5) == -2
//   RoundHalfAwayFromZero(2.5) == 3, RoundHalfAwayFromZero(-2.5) == -3
//
// The decimal forms scale by 10^decimals, round and scale back, so they round the scaled binary value:
// RoundHalfToEven of 0.125 to 2 places is 0.12, and 2.675, stored a little below the tie, still gives 2.68
// away from zero, since its product with 100 rounds to exactly 267.5. Values of 10^16 and more are already
// whole and come back unchanged; decimals run from 0 to 15.
#pragma once

#include <cmath>
#include <concepts>

namespace vuldo {

template <std::floating_point T>
T RoundHalfAwayFromZero(T value) {
  return std::round(value);
}

template <std::floating_point T>
T RoundHalfToEven(T value) {
  const T rounded = std::round(value);
  if (std::abs(value - std::trunc(value)) != T(0.5)) return rounded;
  return T(2) * std::round(value / T(2));
}

double RoundHalfToEven(double value, int decimals);
double RoundHalfAwayFromZero(double value, int decimals);

}  // namespace vuldo
