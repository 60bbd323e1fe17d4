/*
 * Converts between UTF-8 and UTF-16 and measures text in UTF-16 units. `NextCodePoint` is the one
 * UTF-8 decoder: the other functions that read UTF-8 call it, directly or through
 * `TryNextCodePoint`, and their loops end because it moves `position` forward by at least one
 * byte. Validation, conversion and counting step over ASCII bytes without it, to the same result.
 * `AppendUtf8` is the matching encoder.
 */
#include "base/text/utf.h"

#include <cstdint>

namespace vuldo {
namespace {

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& position) {
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte_at(position);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  // The length of the sequence and the range that its second byte must fall in, which excludes overlong
  // forms, surrogates and values above U+10FFFF.
  int length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  // 0xC0 and 0xC1 are left out because they could only begin values below 0x80, which take one
  // byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // After 0xE0 a second byte below 0xA0 would give a value under 0x800, which fits in two bytes;
    // after 0xED one above 0x9F would give a surrogate, 0xD800 or more.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++position;
    return kReplacementCharacter;
  }
  std::size_t i = position + 1;
  for (int k = 1; k < length; ++k, ++i) {
    if (i >= text.size()) {
      position = i;
      return kReplacementCharacter;
    }
    const std::uint8_t byte = byte_at(i);
    const bool fits = k == 1 ? byte >= low && byte <= high : IsContinuation(byte);
    if (!fits) {
      // The byte that does not fit stays unread, since it may begin the next character.
      position = i;
      return kReplacementCharacter;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  position = i;
  return value;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
    code_point = kReplacementCharacter;
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (code_point >> 6)),
                          static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 2);
  } else if (code_point < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (code_point >> 12)),
                          static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 3);
  } else {
    const char bytes[] = {
        static_cast<char>(0xF0 | (code_point >> 18)), static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)), static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 4);
  }
}

bool IsValidUtf8(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (static_cast<std::uint8_t>(text[position]) < 0x80) {
      ++position;
      continue;
    }
    // A U+FFFD that the text spells out is valid, so comparing the result of `NextCodePoint` with
    // it would not do.
    if (!TryNextCodePoint(text, position)) return false;
  }
  return true;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: a sequence never gives more units than it has bytes, as four bytes give
  // two units and a malformed one gives a single unit.
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[position]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++position;
      continue;
    }
    char16_t units[2];
    out.append(units, EncodeUtf16(NextCodePoint(text, position), units));
  }
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t length = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    if (static_cast<std::uint8_t>(text[position]) < 0x80) {
      ++position;
      ++length;
      continue;
    }
    const char32_t code_point = NextCodePoint(text, position);
    length += code_point >= 0x10000 ? 2 : 1;
  }
  return length;
}

std::string_view Utf16Prefix(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t next = position;
    const std::size_t width = NextCodePoint(text, next) >= 0x10000 ? 2 : 1;
    // A character that needs two units does not fit when one is left, so the prefix may end one
    // unit short of the limit.
    if (units + width > max_units) break;
    units += width;
    position = next;
  }
  return text.substr(0, position);
}

}  // namespace vuldo
