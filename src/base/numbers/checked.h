// Checked and wrapping integer arithmetic.
//
// The checked forms raise an overflow error, "ARITHMETIC_OVERFLOW", when the exact result does not fit the
// type; the wrapping forms take it modulo 2^bits, as the classic game's registers did. Both sides share one
// type.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

namespace vuldo {
namespace detail {
[[noreturn, gnu::cold]] void ThrowArithmeticOverflow();
}  // namespace detail

template <std::integral T>
constexpr T CheckedAdd(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) detail::ThrowArithmeticOverflow();
  return result;
}

template <std::integral T>
constexpr T CheckedSubtract(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) detail::ThrowArithmeticOverflow();
  return result;
}

template <std::integral T>
constexpr T CheckedMultiply(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) detail::ThrowArithmeticOverflow();
  return result;
}

template <std::integral T>
constexpr T CheckedNegate(T a) {
  return CheckedSubtract(T{0}, a);
}

// `value` in the type `To`, when it fits.
template <std::integral To, std::integral From>
constexpr To CheckedNarrow(From value) {
  if (!std::in_range<To>(value)) detail::ThrowArithmeticOverflow();
  return static_cast<To>(value);
}

// `value` with its fraction dropped, in the type `To`, when it fits; NaN does not.
template <std::integral To, std::floating_point From>
To CheckedTruncate(From value) {
  const From whole = std::trunc(value);
  // 2^(bits) of the type, exact in any floating type: the largest value that fits lies below it.
  constexpr From kLimit = static_cast<From>(std::numeric_limits<To>::max() / 2 + 1) * 2;
  const bool fits = whole < kLimit && (std::is_signed_v<To> ? whole >= -kLimit : whole >= 0);
  if (!fits) detail::ThrowArithmeticOverflow();  // also NaN, which compares false
  return static_cast<To>(whole);
}

template <std::integral T>
constexpr T WrappingAdd(T a, std::type_identity_t<T> b) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}

template <std::integral T>
constexpr T WrappingSubtract(T a, std::type_identity_t<T> b) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}

template <std::integral T>
constexpr T WrappingMultiply(T a, std::type_identity_t<T> b) {
  // Unsigned types narrower than int would be promoted to signed int, where the product can overflow.
  using U = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, std::make_unsigned_t<T>>;
  return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
}

}  // namespace vuldo
