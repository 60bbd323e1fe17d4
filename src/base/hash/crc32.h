// CRC-32 as zip, gzip and PNG use it: reflected polynomial 0xEDB88320, register starting at all ones, result
// complemented. "123456789" gives 0xCBF43926 and no bytes give 0.
#pragma once

#include <cstdint>
#include <span>

namespace vuldo {

// The CRC-32 of the bytes; pass the CRC of what came before to continue it over more.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

}  // namespace vuldo
