// The compression schemes of classic pictures: none (0), Type02 run-length (2), Type04 LZSS (4) and Type08
// (8).
//
// Each decoder allocates its output once, at the expected length, and returns exactly that many bytes.
// Pictures frame Type08 strictly: a stream that ends early fails, and a match that would pass the end is cut.
// Failures are invalid-data errors with upper snake codes. Stateless.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

inline constexpr std::uint8_t CompressionNone = 0;
inline constexpr std::uint8_t CompressionType02 = 2;
inline constexpr std::uint8_t CompressionType04 = 4;
inline constexpr std::uint8_t CompressionType08 = 8;

// Decodes a payload of `type` into `expected` indices. `owner` ("IMG" or "CIF") names the container in the
// messages. A Type08 payload begins with its declared length (16 bits).
std::vector<std::uint8_t> DecodeCompression(std::int32_t type, std::span<const std::uint8_t> encoded,
                                            std::int32_t expected, std::string_view owner);

// Control byte c: 0x80 and above repeats the next byte c − 127 times, below it copies the next c + 1 bytes.
// With `reject_overflow` a run that passes `expected` fails; without it the run is cut there.
std::vector<std::uint8_t> DecodeRleExact(std::span<const std::uint8_t> encoded, std::int32_t expected,
                                         bool reject_overflow);

// Flag bytes read from bit 0 up: a set bit is a literal, a clear one a reference of two bytes into the
// history ring. Input that ends early leaves the rest zero.
std::vector<std::uint8_t> DecodeType04(std::span<const std::uint8_t> encoded, std::int32_t expected);

// `declared` of 0 is not checked; otherwise it must equal `expected` modulo 65536.
std::vector<std::uint8_t> DecodeType08(std::span<const std::uint8_t> encoded, std::int32_t expected,
                                       std::uint16_t declared);

// Six-bit components (0 to 63) of 256 colours to 0 to 255: min(v, 63) × 255 / 63.
std::vector<std::uint8_t> ScaleSixBitPalette(std::span<const std::uint8_t> six_bit);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
