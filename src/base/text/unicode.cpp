/*
 * Classifies code points and maps their case: ASCII is answered by plain comparisons, the rest by
 * binary search in tables. The searches need each table sorted by `First` and free of overlaps,
 * since they look only at the last entry that starts at or before the code point.
 */
#include "base/text/unicode.h"

#include <algorithm>

#include "base/text/unicode_tables.h"

namespace vuldo {
namespace {

bool InRanges(std::span<const unicode_tables::CodePointRange> ranges, char32_t code_point) {
  const auto it =
      std::upper_bound(ranges.begin(), ranges.end(), code_point,
                       [](char32_t c, const unicode_tables::CodePointRange& r) { return c < r.First; });
  // When `it` is the first range, nothing starts at or before the code point, and `std::prev`
  // would step outside the table.
  return it != ranges.begin() && code_point <= std::prev(it)->Last;
}

char32_t MapCase(std::span<const unicode_tables::CaseRun> runs, char32_t code_point) {
  const auto it = std::upper_bound(runs.begin(), runs.end(), code_point,
                                   [](char32_t c, const unicode_tables::CaseRun& r) { return c < r.First; });
  if (it == runs.begin()) return code_point;
  const auto& run = *std::prev(it);
  // A run may skip code points: with First 0x100 and Stride 2, 0x102 is mapped and 0x103 comes
  // back unchanged.
  if (code_point > run.Last || (code_point - run.First) % run.Stride != 0) return code_point;
  return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run.Delta);
}

}  // namespace

bool IsLetter(char32_t code_point) {
  if (code_point < 0x80) return ToUpperAscii(code_point) >= 'A' && ToUpperAscii(code_point) <= 'Z';
  return InRanges(unicode_tables::Letters, code_point);
}

bool IsDecimalDigit(char32_t code_point) {
  if (code_point < 0x80) return IsAsciiDigit(code_point);
  return InRanges(unicode_tables::DecimalDigits, code_point);
}

bool IsWhiteSpace(char32_t code_point) {
  if (code_point < 0x80) return code_point == ' ' || (code_point >= '\t' && code_point <= '\r');
  return InRanges(unicode_tables::WhiteSpace, code_point);
}

char32_t ToUpper(char32_t code_point) {
  if (code_point < 0x80) return ToUpperAscii(code_point);
  return MapCase(unicode_tables::UpperCase, code_point);
}

char32_t ToLower(char32_t code_point) {
  if (code_point < 0x80) return ToLowerAscii(code_point);
  return MapCase(unicode_tables::LowerCase, code_point);
}

}  // namespace vuldo
