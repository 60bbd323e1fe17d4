/*
 * Xors each UTF-16 unit in, then multiplies modulo 2^32; empty text gives the offset basis.
 */
#include "base/hash/fnv1a.h"

#include "base/text/utf.h"

namespace vuldo {

std::uint32_t Fnv1a32OverUtf16Units(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char16_t unit : ToUtf16(text)) {
    hash ^= static_cast<std::uint32_t>(unit);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace vuldo
