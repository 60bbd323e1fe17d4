/*
 * Works on the UTF-8 bytes directly, without decoding code points. Trimming strips one recognised
 * character at a time, first from the front and then from the back, and returns a view into the
 * caller's text, so that text must outlive the result. The key and both comparisons share one
 * folding rule, so they agree on which names are equal.
 */
#include "source/archive/source_text.h"

#include <algorithm>
#include <cstdint>

namespace vuldo::SourceText {
namespace {

// The length of the UTF-8 white space character at the start of `text`, or 0.
std::size_t WhiteSpaceAt(std::string_view text) {
  if (text.empty()) return 0;
  const auto b0 = static_cast<std::uint8_t>(text[0]);
  if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (text.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<std::uint8_t>(text[1]);
    if (b1 == 0x85 || b1 == 0xA0) return 2;
  }
  if (text.size() >= 3) {
    const auto b1 = static_cast<std::uint8_t>(text[1]);
    const auto b2 = static_cast<std::uint8_t>(text[2]);
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
    // In well-formed text b2 is at least 0x80, so the range is U+2000 to U+200A; the others are
    // U+2028, U+2029 and U+202F.
    if (b0 == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
  }
  return 0;
}

// The length of the UTF-8 white space character that ends `text`, or 0.
std::size_t WhiteSpaceBefore(std::string_view text) {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    // The match must fill the whole tail: for "a b" the three-byte tail starts with no space, and
    // for " b" the tail of two starts with one but gives 1, not 2.
    if (WhiteSpaceAt(text.substr(text.size() - length)) == length) return length;
  }
  return 0;
}

// Bytes outside a to z pass unchanged, so accented letters keep their case and multi-byte
// characters stay intact.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
  while (const std::size_t length = WhiteSpaceAt(text)) text.remove_prefix(length);
  while (const std::size_t length = WhiteSpaceBefore(text)) text.remove_suffix(length);
  return text;
}

bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

std::string UpperKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = UpperAscii(c);
  return key;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Comparing as unsigned puts bytes from 0x80 up after ASCII, whether or not char is signed.
    return static_cast<std::uint8_t>(UpperAscii(x)) < static_cast<std::uint8_t>(UpperAscii(y));
  });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test must come first, because std::equal reads as many bytes of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

}  // namespace vuldo::SourceText
