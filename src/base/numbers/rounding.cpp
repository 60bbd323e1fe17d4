/*
 * Extends the whole-number rounding templates to decimal places; the two public forms differ only
 * in the rounding they hand to a shared helper.
 */
#include "base/numbers/rounding.h"

#include "base/error.h"

namespace vuldo {
namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

template <typename Round>
double RoundToDecimals(double value, int decimals, Round round) {
  RequireInRange(decimals >= 0 && decimals <= 15, "decimals");
  // Written as a negation so that NaN, which compares false, also comes back unchanged, as
  // infinities do.
  if (!(std::abs(value) < 1e16)) return value;
  const double scale = kPowersOfTen[decimals];
  return round(value * scale) / scale;
}

}  // namespace

// The one-argument call inside picks the header's template, so this does not recurse.
double RoundHalfToEven(double value, int decimals) {
  return RoundToDecimals(value, decimals, [](double v) { return RoundHalfToEven(v); });
}

double RoundHalfAwayFromZero(double value, int decimals) {
  return RoundToDecimals(value, decimals, [](double v) { return RoundHalfAwayFromZero(v); });
}

}  // namespace vuldo
