// Writers of the classic compression schemes: Type02 run-length, Type04 LZSS and Type08.
//
// Each finds real runs and matches, so that a reader's every token kind is exercised, and the same input
// always gives the same bytes. Type08 has two framings: maps store the bare bit stream after their own length
// field; pictures put a 16-bit declared length before it (`WriteCompressedPayload`).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

std::vector<std::uint8_t> WriteType02(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> WriteType04(std::span<const std::uint8_t> data);
// The bit stream alone, its last byte padded with zero bits.
std::vector<std::uint8_t> WriteType08(std::span<const std::uint8_t> data);

// The payload of a picture or CIF frame under compression `type` (0, 2, 4 or 8); other types are an argument
// error.
std::vector<std::uint8_t> WriteCompressedPayload(std::int32_t type, std::span<const std::uint8_t> indices);

}  // namespace vuldo
