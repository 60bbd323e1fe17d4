// Number text as JSON writes it, for use outside JSON too.
//
// A double or float is the shortest fixed-point text that reads back to the same value (never an exponent:
// 100000 is `100000`, 1/128 is `0.0078125`), with "-" before a negative value and "." as the separator; a
// whole value has no point unless `point_in_whole` asks for `128.0`. A float's text is the shortest for the
// float, so 0.1f is `0.1`. NaN and infinity have no JSON form: they raise an invalid-operation error.
#pragma once

#include <cstddef>
#include <string>

namespace vuldo::json {

// The longest text either function writes: the digits of the largest double, a sign, a point and a zero.
inline constexpr std::size_t MaxNumberText = 330;

// Writes the text at `out`, which has room for `MaxNumberText` characters, and returns its end.
char* FormatDouble(double value, char* out, bool point_in_whole = false);
char* FormatFloat(float value, char* out, bool point_in_whole = false);

std::string FormatDouble(double value, bool point_in_whole = false);
std::string FormatFloat(float value, bool point_in_whole = false);

}  // namespace vuldo::json
