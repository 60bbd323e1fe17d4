// 32-bit FNV-1a (offset basis 2166136261, prime 16777619) over a text's UTF-16 code units, each unit taken
// whole. Stable seeds of actors are made this way; hashing the UTF-8 bytes would give other seeds for any
// text beyond ASCII.
#pragma once

#include <cstdint>
#include <string_view>

namespace vuldo {

std::uint32_t Fnv1a32OverUtf16Units(std::string_view text);

}  // namespace vuldo
