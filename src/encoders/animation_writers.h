// Writers of classic animations: CIF (pictures back to back), CFA (bit-packed lines through a lookup table,
// all frames run-length coded together) and DFA (a first frame, then patches of what changes).
//
// All frames of a CFA or DFA share one size and placement. Each writer refuses, with an argument error, what
// its format cannot hold; the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "encoders/still_writers.h"

namespace vuldo {

// Every frame under compression `compression` (0, 2, 4 or 8).
std::vector<std::uint8_t> WriteCif(std::span<const IndexedPictureToWrite> frames, std::int32_t compression);

// 1 to 255 frames at `bits_per_pixel` (1 to 8). Below 8 bits the distinct indices, in order of first
// appearance, make the lookup table and must number at most 2^bits_per_pixel.
std::vector<std::uint8_t> WriteCfa(std::span<const IndexedPictureToWrite> frames,
                                   std::int32_t bits_per_pixel);

// 1 to 65,536 frames. Offsets are signed 16-bit here; the picture's offsets are taken as such.
std::vector<std::uint8_t> WriteDfa(std::span<const IndexedPictureToWrite> frames);

}  // namespace vuldo
