// Bytes as hexadecimal text and back: two digits a byte, in order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/number_format.h"

namespace vuldo {

std::string ToHex(std::span<const std::uint8_t> bytes, LetterCase letters = LetterCase::Lower);
// Digits of either case, two a byte; anything else, or an odd count, gives nothing.
std::optional<std::vector<std::uint8_t>> TryParseHex(std::string_view text);
// Whether the text is exactly `digits` of 0-9 and a-f, untrimmed.
bool IsLowerHex(std::string_view text, std::size_t digits);

}  // namespace vuldo
