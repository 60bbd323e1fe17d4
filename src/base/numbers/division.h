// Integer division that rounds toward negative infinity, and a remainder that is never negative.
//
//   FloorDivide(-7, 2) == -4      Modulo(-7, 2) == 1      Modulo(-512, 512) == 0
//
// A zero divisor is an argument error; the one quotient that does not fit, the lowest value divided by -1, is
// an overflow error. Modulo takes a positive divisor and gives a value from 0 to divisor - 1.
#pragma once

#include <concepts>
#include <limits>
#include <type_traits>

#include "base/error.h"
#include "base/numbers/checked.h"

namespace vuldo {

template <std::integral T>
T FloorDivide(T dividend, std::type_identity_t<T> divisor) {
  RequireArgument(divisor != 0, "divisor", "DIVISOR_ZERO");
  if constexpr (std::is_signed_v<T>) {
    if (divisor == -1 && dividend == std::numeric_limits<T>::min()) detail::ThrowArithmeticOverflow();
    const T quotient = static_cast<T>(dividend / divisor);
    const bool inexact = quotient * divisor != dividend;
    return inexact && ((dividend < 0) != (divisor < 0)) ? static_cast<T>(quotient - 1) : quotient;
  } else {
    return static_cast<T>(dividend / divisor);
  }
}

template <std::integral T>
T Modulo(T dividend, std::type_identity_t<T> divisor) {
  RequireInRange(divisor > 0, "divisor", "DIVISOR_NOT_POSITIVE");
  const T remainder = static_cast<T>(dividend % divisor);
  if constexpr (std::is_signed_v<T>) {
    return remainder < 0 ? static_cast<T>(remainder + divisor) : remainder;
  } else {
    return remainder;
  }
}

}  // namespace vuldo
