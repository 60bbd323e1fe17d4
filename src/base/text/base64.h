// Base64 with the standard alphabet and '=' padding.
//
// Reading is strict: no white space, the length a multiple of four, padding only at the end, and the unused
// bits of the last character zero, so that each byte array has exactly one text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

std::string ToBase64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> TryParseBase64(std::string_view text);

}  // namespace vuldo
