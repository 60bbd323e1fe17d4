// Whether a text is a plain decimal number: digits 0-9 only, no sign, no space.
#pragma once

#include <algorithm>
#include <string_view>

namespace vuldo {

// One digit at least, and nothing else.
inline bool IsAsciiDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace vuldo
