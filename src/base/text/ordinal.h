// Ordinal comparison: by UTF-16 unit, a prefix first.
//
// This is byte order except where a character above U+FFFF meets one from U+E000 to U+FFFF: as UTF-16 the
// first is a surrogate pair and sorts lower. Use it wherever an order reaches a file or an identity.
#pragma once

#include <string_view>

namespace vuldo {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareOrdinal(std::string_view a, std::string_view b);

struct OrdinalLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareOrdinal(a, b) < 0; }
};

}  // namespace vuldo
