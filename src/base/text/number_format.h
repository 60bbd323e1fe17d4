// The fixed number forms that messages, ids and reports use, free of the locale.
//
//   FormatDigits(7, 2)            "07"        at least two digits: "-07" for -7, "123" for 123
//   FormatHex(0xBEEF, 8)          "0000BEEF"  at least eight upper-case digits of the value as given
//   FormatFixed(2.345, 2)         "2.35"      exactly two decimals
//   FormatUpToDecimals(1.5, 3)    "1.5"       at most three decimals, without trailing zeros ("2" for 2.0004)
//   FormatGrouped(1234567)        "1,234,567" a whole number with a comma between groups of three digits
//
// Fractions are rounded from the exact binary value, ties to even: 2.345 is stored a little above 2.345 and
// gives "2.35", while 0.125 is exact and gives "0.12". NaN and the infinities are "NaN", "Infinity" and
// "-Infinity". A value that rounds to zero has no sign: -0.001 gives "0.00".
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace vuldo {

enum class LetterCase : std::uint8_t { Upper, Lower };

namespace detail {
std::string FormatDigits(bool negative, std::uint64_t magnitude, int min_digits);
std::string FormatHexBits(std::uint64_t bits, int min_digits, LetterCase letters);
}  // namespace detail

template <std::integral T>
std::string FormatDigits(T value, int min_digits) {
  // The magnitude as unsigned, so that the lowest value has one too.
  const bool negative = value < 0;
  const auto bits = static_cast<std::uint64_t>(value);
  return detail::FormatDigits(negative, negative ? 0 - bits : bits, min_digits);
}

// A negative value is written as the bits of its own width: FormatHex(std::int32_t{-1}, 8) is "FFFFFFFF".
template <std::integral T>
std::string FormatHex(T value, int min_digits, LetterCase letters = LetterCase::Upper) {
  return detail::FormatHexBits(static_cast<std::make_unsigned_t<T>>(value), min_digits, letters);
}
std::string FormatFixed(double value, int decimals);
std::string FormatUpToDecimals(double value, int max_decimals);
std::string FormatGrouped(std::int64_t value);

}  // namespace vuldo
