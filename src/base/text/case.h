// Case mapping of text, and comparison, hashing and containers that ignore case.
//
// Free of the locale: a text is mapped code point by code point with the simple mappings of unicode.h, so
// that its UTF-8 length may change but its number of code points does not. Bytes that are not valid UTF-8 are
// kept as they are and compare by their value, above every character.
//
// Ignoring case means comparing after mapping both texts to UPPER case. Comparison orders by UTF-16 unit, and
// a text that is a prefix of another comes first, so that an underscore sorts after every letter and digits
// before them: "AB" < "A_B" and "a1" < "AB".
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vuldo {

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
// The text with its first character in upper case, for a word that opens a sentence: "rats" gives "Rats".
std::string UpperFirst(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Equal for any two texts that are equal ignoring case.
std::size_t HashIgnoreCase(std::string_view text);

struct IgnoreCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return HashIgnoreCase(text); }
};
struct IgnoreCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};
struct IgnoreCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareIgnoreCase(a, b) < 0; }
};

template <typename Value>
using IgnoreCaseMap = std::unordered_map<std::string, Value, IgnoreCaseHash, IgnoreCaseEqual>;
using IgnoreCaseSet = std::unordered_set<std::string, IgnoreCaseHash, IgnoreCaseEqual>;
template <typename Value>
using SortedIgnoreCaseMap = std::map<std::string, Value, IgnoreCaseLess>;
using SortedIgnoreCaseSet = std::set<std::string, IgnoreCaseLess>;

}  // namespace vuldo
