// The names of a settlement's taverns, stores and temples by building: the key is the interior map id of
// the door's menu surface, which is also the `BuildingInstanceId` of that entrance's building access. Callers
// that ask often keep the answer for the package.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "maps/settlements/building_names.h"

namespace vuldo {

class VuldoSettlementExactSourceIndexV01;

using VuldoCitizenBuildingNamesV01 =
    std::map<std::string, VuldoSettlementBuildingNameBindingV01, std::less<>>;

// Empty without an index, or when the index cannot provide the exterior of `map_id`.
VuldoCitizenBuildingNamesV01 ResolveCitizenBuildingNames(const VuldoSettlementExactSourceIndexV01* index,
                                                         std::string_view map_id);

// The same from a plan and its menu surfaces: each binding keyed by its surface's interior map id. A
// binding whose surface is not listed is left out.
VuldoCitizenBuildingNamesV01 KeyBuildingNamesByInterior(
    const std::map<std::string, VuldoSettlementBuildingNameBindingV01>& by_surface,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> menu_surfaces);

}  // namespace vuldo
