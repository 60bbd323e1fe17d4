// Which of the three palace templates a settlement uses, from its place on the continent and its flag byte.
#pragma once

#include <cstdint>

namespace vuldo {

// 1 to 3. The flag byte's top four bits give an even shift s from 0 to 30; the value whose low byte is bits 8
// to 15 of (x << s) and whose high byte is the low byte of (y << s), shifts in 32 bits, modulo 3, plus 1.
constexpr std::int32_t ResolveTemplateVariant(std::int32_t x, std::int32_t y, std::int32_t flags) {
  const std::uint32_t shift = (static_cast<std::uint32_t>(flags) >> 3) & 30u;
  const std::uint32_t low = ((static_cast<std::uint32_t>(x) << shift) >> 8) & 0xFFu;
  const std::uint32_t high = (static_cast<std::uint32_t>(y) << shift) & 0xFFu;
  return static_cast<std::int32_t>(((high << 8) | low) % 3u) + 1;
}

}  // namespace vuldo
