// UTF-8 and UTF-16. Text is UTF-8 in `std::string`; lengths, indexes and some hashes count UTF-16 units.
//
// Decoding never fails: each malformed sequence becomes one U+FFFD, consuming its longest valid beginning (at
// least one byte), so "\xE2\x82" followed by "A" gives U+FFFD, 'A'. A lone surrogate in UTF-16 becomes U+FFFD
// too. Encoding a surrogate or a value above U+10FFFF writes U+FFFD.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vuldo {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `position`, moving `position` past it. `position` must be below the size.
char32_t NextCodePoint(std::string_view text, std::size_t& position);
// The same, but nothing for a malformed sequence (a U+FFFD that the text spells out is a character);
// `position` moves past what was read either way.
inline std::optional<char32_t> TryNextCodePoint(std::string_view text, std::size_t& position) {
  const std::size_t start = position;
  const char32_t code_point = NextCodePoint(text, position);
  if (code_point == kReplacementCharacter && text.substr(start, position - start) != "\xEF\xBF\xBD")
    return std::nullopt;
  return code_point;
}

void AppendUtf8(std::string& out, char32_t code_point);
bool IsValidUtf8(std::string_view text);

// One code point as UTF-16: one unit, or a surrogate pair. Returns the number of units written to `units`.
constexpr int EncodeUtf16(char32_t code_point, char16_t (&units)[2]) {
  if (code_point >= 0xD800 && code_point <= 0xDFFF) code_point = kReplacementCharacter;
  if (code_point < 0x10000) {
    units[0] = static_cast<char16_t>(code_point);
    return 1;
  }
  if (code_point > 0x10FFFF) {
    units[0] = static_cast<char16_t>(kReplacementCharacter);
    return 1;
  }
  code_point -= 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (code_point >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  return 2;
}

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);
// The number of UTF-16 units of `text`: the length of ToUtf16(text), without making it.
std::size_t Utf16Length(std::string_view text);

// A temporary std::string, whose views would dangle.
template <typename T>
concept TemporaryString = std::same_as<T, std::string>;

// The longest beginning of `text` that has at most `max_units` UTF-16 units and ends between two characters,
// so that a surrogate pair is never split: "first N characters" of a text.
std::string_view Utf16Prefix(std::string_view text, std::size_t max_units);
template <TemporaryString T>
std::string_view Utf16Prefix(T&&, std::size_t) = delete;

// The code points of a text, for a range-for: `for (char32_t c : CodePoints(name))`.
class CodePoints {
 public:
  explicit CodePoints(std::string_view text) : text_(text) {}

  class Iterator {
   public:
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(std::string_view text, std::size_t position)
        : text_(text), position_(position), next_(position) {
      Decode();
    }
    char32_t operator*() const { return current_; }
    Iterator& operator++() {
      position_ = next_;
      Decode();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    // The byte offset of the current code point.
    std::size_t Offset() const { return position_; }
    bool operator==(const Iterator& other) const { return position_ == other.position_; }

   private:
    void Decode() {
      if (position_ < text_.size()) current_ = NextCodePoint(text_, next_);
    }
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t next_ = 0;
    char32_t current_ = 0;
  };

  Iterator begin() const { return Iterator(text_, 0); }
  Iterator end() const { return Iterator(text_, text_.size()); }

 private:
  std::string_view text_;
};

}  // namespace vuldo
