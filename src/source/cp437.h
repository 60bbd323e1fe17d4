// Text of the classic data files, which is code page 437.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vuldo {

// One character per byte, as UTF-8: 0x00 to 0x7F stand for themselves, control characters included, and 0x80
// to 0xFF are the upper half of code page 437 (0x80 is U+00C7, 0xFF is U+00A0).
std::string DecodeCp437(std::span<const std::uint8_t> bytes);

}  // namespace vuldo
