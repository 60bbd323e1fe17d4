// The names of the scene objects that terrain magic makes on a built map, and the cell that a name gives.
//
// "VULDO_TERRAIN_MAGIC:<level id>:<x>:<y>:<layer>", the layer being "WALL" (a created wall), "FLOOR" (a
// created floor or the group of a typed floor), "CHASM_SIDES" (rebuilt chasm walls) or "FLOOR_SUPPORT" (a
// bank's collider beside a typed chasm). Level ids hold colons themselves, so a name is read from its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/coordinate_bridge.h"

namespace vuldo::MapSceneTerrainNames {

inline constexpr std::string_view Prefix = "VULDO_TERRAIN_MAGIC";
inline constexpr std::string_view WallLayer = "WALL";
inline constexpr std::string_view FloorLayer = "FLOOR";
inline constexpr std::string_view ChasmSidesLayer = "CHASM_SIDES";
inline constexpr std::string_view FloorSupportLayer = "FLOOR_SUPPORT";
// The box of a typed floor, after its group's name.
inline constexpr std::string_view SurfaceSuffix = ":SURFACE";

std::string TerrainDynamicName(std::string_view level_id, std::int32_t x, std::int32_t y,
                               std::string_view layer);
// The cell of a name of at least five ':'-separated parts that begins with the prefix and a colon: x the
// third part from the end, y the second. A typed floor's box ("...:FLOOR:SURFACE") thus gives none.
std::optional<VuldoCoordinateBridgeCellV01> TryParseTerrainDynamicCell(std::string_view name);

}  // namespace vuldo::MapSceneTerrainNames
