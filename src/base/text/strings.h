// Everyday text operations, ordinal and free of the locale.
//
// White space is Unicode's (unicode.h). Prefix and suffix tests are std::string_view's own `starts_with` and
// `ends_with`; their ignore-case forms are in case.h. Results that are views point into the argument: the
// overloads that would point into a temporary are deleted.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/utf.h"

namespace vuldo {

// Empty, or only white space.
bool IsBlank(std::string_view text);

std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
template <TemporaryString T>
std::string_view Trim(T&&) = delete;
template <TemporaryString T>
std::string_view TrimStart(T&&) = delete;
template <TemporaryString T>
std::string_view TrimEnd(T&&) = delete;

enum class SplitOptions : std::uint8_t {
  None = 0,
  RemoveEmpty = 1,  // drop the entries that are empty, after trimming when both are asked
  TrimEntries = 2,  // trim white space from each entry
};
constexpr SplitOptions operator|(SplitOptions a, SplitOptions b) {
  return static_cast<SplitOptions>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// The pieces between the separators, in order: "a,,b" by ',' gives "a", "", "b"; an empty text gives one
// empty piece. An empty separator does not split.
std::vector<std::string_view> Split(std::string_view text, char separator,
                                    SplitOptions options = SplitOptions::None);
std::vector<std::string_view> Split(std::string_view text, std::string_view separator,
                                    SplitOptions options = SplitOptions::None);
template <TemporaryString T, typename Separator>
std::vector<std::string_view> Split(T&&, Separator, SplitOptions = SplitOptions::None) = delete;

// The parts with `separator` between each two.
template <typename Range>
std::string Join(const Range& parts, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto& part : parts) {
    if (!first) out.append(separator);
    out.append(std::string_view(part));
    first = false;
  }
  return out;
}

// The parts as a list in words, "and" before the last: "a", "a and b", "a, b and c"; nothing for none.
template <typename Range>
std::string JoinInWords(const Range& parts) {
  std::string out;
  std::size_t index = 0;
  const std::size_t count = static_cast<std::size_t>(std::distance(std::begin(parts), std::end(parts)));
  for (const auto& part : parts) {
    if (index > 0) out.append(index + 1 == count ? " and " : ", ");
    out.append(std::string_view(part));
    ++index;
  }
  return out;
}

// Every occurrence of `from`, left to right and not overlapping, replaced by `to`. `from` must not be empty.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

}  // namespace vuldo
