// Classic animations of several frames: CIF, CFA and DFA.
//
// CIF is a run of independently compressed pictures, each with a 12-byte header. CFA stores every frame's
// lines bit-packed through a colour lookup table, all frames run-length coded together. DFA is one run-length
// coded frame followed by patch lists that change it frame by frame. Their frames carry no palette and treat
// index 0 as transparent. Each member may decode to at most `DecodedSizeLimitBytes`. Failures are
// invalid-data errors with upper snake codes; sums that pass 32 bits are overflow errors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/codecs/visual_frames.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

inline constexpr std::int32_t CfaHeaderLength = 76;
inline constexpr std::int32_t DfaHeaderLength = 12;

std::vector<VuldoIndexedVisualFrameV01> DecodeCif(std::span<const std::uint8_t> bytes);
std::vector<VuldoIndexedVisualFrameV01> DecodeCfa(std::span<const std::uint8_t> bytes);
std::vector<VuldoIndexedVisualFrameV01> DecodeDfa(std::span<const std::uint8_t> bytes);

// Fills `row` from one packed line: pixel x is the `bits_per_pixel` bits from bit x × bits_per_pixel, most
// significant first, looked up in `table`; 8 bits a pixel are copied as they stand.
void UnpackCfaLine(std::span<const std::uint8_t> packed, std::span<std::uint8_t> row,
                   std::int32_t bits_per_pixel, std::span<const std::uint8_t> table);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
