/*
 * Recognises INF members by name and applies the XOR that scrambles or restores them.
 */
#include "source/archive/inf_key.h"

#include "base/text/case.h"

namespace vuldo {

bool IsInfMemberName(std::string_view name) { return EndsWithIgnoreCase(name, ".INF"); }

void ApplyInfScramble(std::span<std::uint8_t> bytes, const VuldoInfKey& key) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The sum wraps to a byte: at i = 300 the mask is key[4] + 44, modulo 256.
    bytes[i] ^= static_cast<std::uint8_t>(key[i % key.size()] + i);
  }
}

}  // namespace vuldo
