// Writes a packed DOS executable whose load image the in-memory unpacker gives back.
//
// The file begins with an MZ header of 752 bytes; the packed stream starts at offset 752 and ends with the
// escape byte 255; then come the 10 bytes that the executable probe reads: the word 0xFFFF, a segment and an
// offset whose segment × 16 + offset is the unpacked length, and 4 zero bytes. With `masked_literals` (bit 4
// of byte 29) each literal byte is stored XOR the bits left in the bit buffer. Refusals are argument errors;
// the same image gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// `load_image` holds at most 1 MiB − 16 bytes, the most that the footer's segment and offset can name.
std::vector<std::uint8_t> WritePackedExecutable(std::span<const std::uint8_t> load_image,
                                                bool masked_literals);

}  // namespace vuldo
