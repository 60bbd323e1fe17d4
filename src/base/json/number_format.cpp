/*
 * Formats a double or a float through one shared template, so that each is shortened at its own
 * precision: widening 0.1f to a double first would give `0.10000000149011612`. The string
 * overloads run the buffer overloads on a local array.
 */
#include "base/json/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/error.h"

namespace vuldo::json {
namespace {

template <class F>
char* Format(F value, char* out, bool point_in_whole) {
  if (!std::isfinite(value)) {
    throw Error(ErrorKind::InvalidOperation,
                std::isnan(value) ? "JSON_NUMBER_NOT_FINITE:NaN" : "JSON_NUMBER_NOT_FINITE:infinity");
  }
  char* end = std::to_chars(out, out + MaxNumberText, value, std::chars_format::fixed).ptr;
  // Only text without a point grows, so the two extra characters fit: the largest double takes 309
  // digits and a sign, 312 with `.0`.
  if (point_in_whole && std::memchr(out, '.', static_cast<std::size_t>(end - out)) == nullptr) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

}  // namespace

char* FormatDouble(double value, char* out, bool point_in_whole) {
  return Format(value, out, point_in_whole);
}
char* FormatFloat(float value, char* out, bool point_in_whole) { return Format(value, out, point_in_whole); }

std::string FormatDouble(double value, bool point_in_whole) {
  char text[MaxNumberText];
  return std::string(text, FormatDouble(value, text, point_in_whole));
}

std::string FormatFloat(float value, bool point_in_whole) {
  char text[MaxNumberText];
  return std::string(text, FormatFloat(value, text, point_in_whole));
}

}  // namespace vuldo::json
