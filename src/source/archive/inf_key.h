// The key under which the classic archive stores its INF members scrambled.
//
// Byte i of a stored member is the text's byte i XOR ((key[i mod 8] + i) mod 256). The operation is its own
// inverse: the INF reader unscrambles with it and the archive writer scrambles with it. A loose INF file is
// plain.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vuldo {

using VuldoInfKey = std::array<std::uint8_t, 8>;

// Whether an archive member name is an INF file, which the archive stores scrambled: it ends in ".INF",
// ignoring case.
bool IsInfMemberName(std::string_view name);

// Scrambles or unscrambles `bytes` in place.
void ApplyInfScramble(std::span<std::uint8_t> bytes, const VuldoInfKey& key);

}  // namespace vuldo
