// Writes a classic VOC sound: the signature, one block of 8-bit unsigned samples and the terminator.
//
// The time constant T gives the sample rate 1,000,000 / (256 − T). Refusals are argument errors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// `samples` holds 1 to 16,777,213 bytes, what one block's 24-bit length can count.
std::vector<std::uint8_t> WriteVoc(std::uint8_t time_constant, std::span<const std::uint8_t> samples);

}  // namespace vuldo
