// Recovers the key under which the classic archive scrambles its INF members (source/archive/inf_key.h) from
// those members alone.
//
// For each of the 8 key positions it takes the byte value under which the most bytes of all members read as
// text (tab, CR, LF, 32 to 126); among equals the one that gives the most blanks and full stops, then the
// smallest.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "source/archive/inf_key.h"

namespace vuldo {

// The key of the stored INF members. All zeros when there are none. Invalid data when no member then holds an
// @FLOORS or @WALLS line.
VuldoInfKey RecoverInfKey(const std::vector<std::span<const std::uint8_t>>& members);

}  // namespace vuldo
