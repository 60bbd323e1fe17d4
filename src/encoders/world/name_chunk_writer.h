// Writes NAMECHNK.DAT: one record a list of name chunks, with no file header.
//
// A record is its length in bytes as a 16-bit little-endian word (the 3-byte header included), the count of
// its strings in one byte, and the strings, each ended by a zero byte. The same lists give the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vuldo {

// Argument errors "NAME_CHUNK_LIST_INVALID:<index>" for a list that is empty, holds more than 255 strings or
// runs past 65,535 bytes, and "NAME_CHUNK_INVALID:<index>" for a string that is empty or holds a zero byte.
std::vector<std::uint8_t> WriteNameChunks(std::span<const std::vector<std::string>> lists);

}  // namespace vuldo
