// The "Type08" layers of classic maps.
//
// A map declares each layer's decompressed length and stores the bit stream after it. In this framing a
// stream that ends early reads on as zero bits, and a match that would pass the declared length is an error.
// Messages are English sentences. Stateless and reentrant.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/codecs/type08_coding.h"

namespace vuldo::Type08Decompressor {

inline constexpr std::int32_t WindowSize = type08::WindowSize;
inline constexpr std::int32_t WindowMask = type08::WindowMask;
inline constexpr std::int32_t SymbolCount = type08::SymbolCount;

// Exactly `output_length` bytes. A negative length is an argument-out-of-range error naming "outputLength".
std::vector<std::uint8_t> Decode(std::span<const std::uint8_t> source, std::int32_t output_length);

}  // namespace vuldo::Type08Decompressor
