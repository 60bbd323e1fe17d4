/*
 * Runs zlib's `crc32` over the bytes in pieces of at most 1 GiB, feeding each result into the
 * next, so empty input returns `previous` unchanged.
 */
#include "base/hash/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace vuldo {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
  uLong crc = previous;
  // zlib counts in 32 bits.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const auto count = static_cast<uInt>(std::min(kPiece, bytes.size() - at));
    crc = ::crc32(crc, bytes.data() + at, count);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace vuldo
