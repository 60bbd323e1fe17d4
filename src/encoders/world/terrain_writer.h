// Writes TERRAIN.IMG: an uncompressed 320 x 200 IMG whose pixels name the terrain families (see
// `source/world/travel_terrain.h`).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// `families` holds 64000 values 0 to 6, row by row from the top. Argument errors
// "TERRAIN_FAMILIES_SIZE_INVALID" and "TERRAIN_FAMILY_INVALID".
std::vector<std::uint8_t> WriteTerrainImg(std::span<const std::uint8_t> families);

}  // namespace vuldo
