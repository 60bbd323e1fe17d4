/*
 * Turns numbers into text with std::to_chars or a digit table, then adjusts the result by padding,
 * trimming or grouping. FormatUpToDecimals trims what FormatFixed wrote, and FormatGrouped puts
 * commas into what FormatDigits wrote, so a change to either base form reaches both.
 */
#include "base/text/number_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/error.h"

namespace vuldo {
namespace {

// Enough for any double with up to 100 decimals: 309 integer digits, a sign and a point.
constexpr int kMaxDecimals = 100;

std::string NonFinite(double value) {
  // NaN must be tested first: it is not below zero, so the next line would call it "Infinity".
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string detail::FormatDigits(bool negative, std::uint64_t magnitude, int min_digits) {
  RequireInRange(min_digits >= 0 && min_digits <= 32, "min_digits");
  // The largest 64-bit magnitude has 20 digits, so the conversion cannot run out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const auto length = static_cast<int>(end - digits);
  std::string out;
  if (negative) out.push_back('-');
  if (length < min_digits) out.append(static_cast<std::size_t>(min_digits - length), '0');
  out.append(digits, end);
  return out;
}

std::string detail::FormatHexBits(std::uint64_t value, int min_digits, LetterCase letters) {
  RequireInRange(min_digits >= 0 && min_digits <= 32, "min_digits");
  const char* alphabet = letters == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[16];
  int length = 0;
  do {
    // Digits fill the buffer from its end, lowest first. 0xBEEF takes places 15 down to 12, and
    // zero still writes one digit because the test comes last.
    digits[15 - length++] = alphabet[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string out;
  if (length < min_digits) out.append(static_cast<std::size_t>(min_digits - length), '0');
  out.append(digits + 16 - length, static_cast<std::size_t>(length));
  return out;
}

std::string FormatFixed(double value, int decimals) {
  RequireInRange(decimals >= 0 && decimals <= kMaxDecimals, "decimals");
  if (!std::isfinite(value)) return NonFinite(value);
  char buffer[312 + kMaxDecimals];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // Only a sign, zeros and a point are left, so the value rounded to zero: -0.4 with no decimals
  // is "-0" and becomes "0".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  return std::string(text);
}

std::string FormatUpToDecimals(double value, int max_decimals) {
  std::string text = FormatFixed(value, max_decimals);
  // With no decimals there is no point to stop the trimming, and "100" would shrink to "1".
  if (!std::isfinite(value) || max_decimals == 0) return text;
  const std::size_t last = text.find_last_not_of('0');
  // "1.500" is cut after the 5, but "2.000" at the point itself, giving "2".
  text.erase(text[last] == '.' ? last : last + 1);
  return text;
}

std::string FormatGrouped(std::int64_t value) {
  const std::string digits = FormatDigits(value, 1);
  const std::size_t first = value < 0 ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in "1234567" before the 2 and
    // the 5. The first digit is exempt, or -123 would read "-,123".
    if (i > first && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace vuldo
