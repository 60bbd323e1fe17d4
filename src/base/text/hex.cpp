/*
 * Writes bytes as hexadecimal digits by looking up each half byte, and reads them back through
 * DigitValue, whose -1 marks a character that is no digit.
 */
#include "base/text/hex.h"

namespace vuldo {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Capitals fail here although TryParseHex takes them, so one value has one accepted spelling.
bool IsLowerHex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string ToHex(std::span<const std::uint8_t> bytes, LetterCase letters) {
  const char* alphabet = letters == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = alphabet[bytes[i] >> 4];
    out[2 * i + 1] = alphabet[bytes[i] & 0xF];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> TryParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  // An empty text gets this far and gives an empty array, not nullopt.
  std::vector<std::uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = DigitValue(text[2 * i]);
    const int low = DigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "3f" gives 3 << 4 | 15, which is 63.
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

}  // namespace vuldo
