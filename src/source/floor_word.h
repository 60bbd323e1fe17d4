// Classic floor words: the 16-bit FLOR layer value of a map cell.
//
// The high byte is the floor's texture; 0x0C, 0x0D and 0x0E are the dry, wet and lava chasms, which have no
// floor.
#pragma once

#include <cstdint>

namespace vuldo::VuldoTerrainMagicRuntimeV01 {

// False for the chasm words 0x0C00 to 0x0EFF, true for every other word.
constexpr bool FloorWordPresent(std::uint16_t word) { return word < 0x0C00 || word > 0x0EFF; }

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
