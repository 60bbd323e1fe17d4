// Bounds-checked reads and size checks that every classic picture codec shares.
//
// All fields of the classic containers are little-endian. A read past the end fails with the reader's own
// code, so that a damaged member names what went wrong. `VisualDecodeBudget` caps what one member may decode
// to: a header can ask for far more than its bytes could hold, so every decoded buffer is counted before it
// is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

std::uint16_t U16(std::span<const std::uint8_t> data, std::int64_t offset);
std::int16_t I16(std::span<const std::uint8_t> data, std::int64_t offset);
std::uint32_t U32(std::span<const std::uint8_t> data, std::int64_t offset);

// Both dimensions 1 to 4096 gives width × height; otherwise an invalid-data error with `message`.
std::int32_t CheckedPixels(std::int64_t width, std::int64_t height, std::string_view message);

// The most that one member may decode to, over all its frames and working buffers.
inline constexpr std::int64_t DecodedSizeLimitBytes = 256LL * 1024 * 1024;

class VisualDecodeBudget {
 public:
  // Counts `bytes` against the limit before they are allocated; past it,
  // "VISUAL_DECODED_SIZE_LIMIT_EXCEEDED".
  void Reserve(std::int64_t bytes);
  std::int64_t Used() const { return used_; }

 private:
  std::int64_t used_ = 0;
};

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
