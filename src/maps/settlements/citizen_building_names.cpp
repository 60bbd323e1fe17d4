/*
 * Turns building names keyed by menu surface into names keyed by interior map id, taking both
 * inputs from one settlement of the exact source index.
 */
#include "maps/settlements/citizen_building_names.h"

#include "maps/settlements/exact_source_index.h"

namespace vuldo {

VuldoCitizenBuildingNamesV01 KeyBuildingNamesByInterior(
    const std::map<std::string, VuldoSettlementBuildingNameBindingV01>& by_surface,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> menu_surfaces) {
  VuldoCitizenBuildingNamesV01 names;
  for (const VuldoSettlementMenuSurfaceBindingV01& surface : menu_surfaces) {
    const auto found = by_surface.find(surface.SurfaceBindingId);
    if (found == by_surface.end() || surface.InteriorMapId.empty()) continue;
    // When two surfaces share an interior map id, the first in list order keeps its name.
    names.try_emplace(surface.InteriorMapId, found->second);
  }
  return names;
}

VuldoCitizenBuildingNamesV01 ResolveCitizenBuildingNames(const VuldoSettlementExactSourceIndexV01* index,
                                                         std::string_view map_id) {
  if (index == nullptr || !index->CanProvideExterior(map_id)) return {};
  // Held until the call returns, since the span points into this slice.
  const auto slice = index->RequireInteriorSlice(map_id);
  return KeyBuildingNamesByInterior(index->RequireBuildingNames(map_id), slice->InteriorSlice.MenuSurfaces);
}

}  // namespace vuldo
