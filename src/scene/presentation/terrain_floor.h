// The opaque floor of terrain that magic has changed, decoded from the player's copy through the level's map
// info, which must still be the one that the package recorded.
#pragma once

#include <cstdint>
#include <string_view>

#include "maps/model/package.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/profile.h"

namespace vuldo {

// A new texture "SOURCE_TERRAIN_<identity>" and material "MAT_SOURCE_TERRAIN_FLOOR" of the FLOR word on the
// level; nothing is kept, so the caller owns both. Invalid operation "TERRAIN_FLOOR_LEVEL_UNRESOLVED:<level>"
// and "TERRAIN_FLOOR_INFO_UNRESOLVED:<level>" unless exactly one level and one map-info record of the package
// name the floor's map info, and "TERRAIN_FLOOR_SOURCE_SESSION_CHANGED" for a picture of another session; the
// decoder's failures pass through.
VuldoPresentationMaterialEntryV01 CreateTerrainFloorMaterial(const VuldoClassicMaterialFactoryV01& materials,
                                                             const VuldoNormalizedMapPackage& package,
                                                             std::string_view level_id, std::uint16_t word,
                                                             const VuldoMapPresentationProfileV01& profile);

}  // namespace vuldo
