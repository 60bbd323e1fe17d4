/*
 * Maps and compares UTF-8 text without regard to case, one character at a time. ToUpper and
 * ToLower build a new string through MapText, while ordering, prefix tests and hashing step along
 * the text with NextUpper. Equality and hashing rest on the same upper-case keys, so texts that
 * compare equal also hash alike, as the hashed containers need.
 */
#include "base/text/case.h"

#include <cstdint>
#include <optional>

#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {
namespace {

// Keys above every code point for bytes that are not valid UTF-8, one byte each.
constexpr char32_t kInvalidByteKey = 0x300000;

// The character at `position`, mapped to upper case, or the key of an invalid byte; moves `position` past it.
char32_t NextUpper(std::string_view text, std::size_t& position) {
  const auto byte = static_cast<std::uint8_t>(text[position]);
  if (byte < 0x80) {
    ++position;
    return ToUpperAscii(byte);
  }
  const std::size_t start = position;
  const std::optional<char32_t> code_point = TryNextCodePoint(text, position);
  if (!code_point) {
    // An invalid byte is one key however far the decoder moved, so decoding starts again at the
    // very next byte. Byte 0xFF gives 0x3000FF.
    position = start + 1;
    return kInvalidByteKey + byte;
  }
  return ToUpper(*code_point);
}

// Orders keys as their UTF-16 units would: U+E000 to U+FFFF after the surrogate pairs of U+10000 and above.
char32_t Utf16Order(char32_t key) { return key >= 0xE000 && key <= 0xFFFF ? key + 0x200000 : key; }

template <typename Map>
std::string MapText(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[position]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(map(byte)));
      ++position;
      continue;
    }
    const std::size_t start = position;
    if (const std::optional<char32_t> code_point = TryNextCodePoint(text, position)) {
      AppendUtf8(out, map(*code_point));
    } else {
      out.append(text.substr(start, position - start));
    }
  }
  return out;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<std::uint8_t>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  return MapText(text, [](char32_t c) { return ToUpper(c); });
}

std::string ToLower(std::string_view text) {
  return MapText(text, [](char32_t c) { return ToLower(c); });
}

std::string UpperFirst(std::string_view text) {
  std::size_t rest = 0;
  if (text.empty() || !TryNextCodePoint(text, rest)) return std::string(text);
  return ToUpper(text.substr(0, rest)) + std::string(text.substr(rest));
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // U+FFFD becomes 0x20FFFD here: above U+10FFFF, yet below the invalid byte keys from 0x300000.
    const char32_t x = Utf16Order(NextUpper(a, i));
    const char32_t y = Utf16Order(NextUpper(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  const bool a_done = i == a.size();
  const bool b_done = j == b.size();
  return a_done && b_done ? 0 : (a_done ? -1 : 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // A shortcut for identical bytes only. Differing sizes prove nothing, because upper case can
  // change a character's length in UTF-8.
  if (a.size() == b.size() && a == b) return true;
  return CompareIgnoreCase(a, b) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < prefix.size()) {
    // The end of `text` is tested first, as NextUpper reads a byte without checking. Plain keys
    // will do, since only equality counts.
    if (i == text.size() || NextUpper(text, i) != NextUpper(prefix, j)) return false;
  }
  return true;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  if (IsAscii(text) && IsAscii(suffix)) {
    return suffix.size() <= text.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
  }
  // Beyond ASCII the suffix's size does not tell where to cut the text, so both are mapped whole
  // first.
  return ToUpper(text).ends_with(ToUpper(suffix));
}

std::size_t HashIgnoreCase(std::string_view text) {
  // FNV-1a over the upper-case keys.
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  std::size_t position = 0;
  while (position < text.size()) {
    char32_t key = NextUpper(text, position);
    // A key goes in low byte first and at least once, so U+0000 counts too. U+4142 feeds 0x42 and
    // 0x41, just as "BA" does; in a container such a clash costs only time, since equality
    // decides.
    do {
      hash = (hash ^ (key & 0xFF)) * 0x100000001B3ULL;
      key >>= 8;
    } while (key != 0);
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace vuldo
