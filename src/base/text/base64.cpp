/*
 * Converts between bytes and padded Base64, three bytes to four digits at a time through a 24-bit
 * group. Decoding uses a reverse table built at compile time from the encoding alphabet, so the
 * two directions cannot disagree.
 */
#include "base/text/base64.h"

#include <array>

namespace vuldo {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks each byte outside the alphabet, '=' included.
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

}  // namespace

std::string ToBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    const char chars[] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 63], kAlphabet[(group >> 6) & 63],
                          kAlphabet[group & 63]};
    out.append(chars, 4);
  }
  // One or two bytes are left. The byte 77 alone gives digits 19 and 16, hence "TQ=="; the second
  // byte is read only when it exists.
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const std::uint32_t group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    const char chars[] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 63],
                          rest == 2 ? kAlphabet[(group >> 6) & 63] : '=', '='};
    out.append(chars, 4);
  }
  return out;
}

// Accepts only the text that `ToBase64` would produce: no line breaks, no missing padding. "TR=="
// is refused because its digit 17 leaves a set bit below the first byte. Empty text gives an empty
// vector, not a failure.
std::optional<std::vector<std::uint8_t>> TryParseBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // A non-empty text has at least 4 characters here, so looking two back is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int value = 0;
      // Only the final padding skips the lookup; an '=' anywhere else, as in "A===", meets -1 and
      // fails.
      if (k < digits) {
        value = kValues[static_cast<unsigned char>(text[i + k])];
        if (value < 0) return std::nullopt;
      }
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    // The bits past the last whole byte must be zero.
    if ((digits == 2 && (group & 0xFFFF) != 0) || (digits == 3 && (group & 0xFF) != 0)) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (digits >= 3) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (digits == 4) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace vuldo
