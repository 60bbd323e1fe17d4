// What is made from a settlement's classified surfaces: the entrance transitions bound into its composed
// exterior, and the production map catalogs of its interiors for the offline package tools.
//
// Every entrance surface becomes an "INTERIOR_ENTER" transition to its interior's entry anchor, with the
// building's access policy and, for a palace door, the cell in front of it on the settlement side. The
// prepared import given is never changed; each binding returns a copy. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "maps/import/prepared_import.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"

namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01 {

// The slice is validated against the plan first.
VuldoPreparedMapImportV01 BindExteriorTransitions(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementLocationInteriorSliceV01& interior_slice);
// The catalog is validated in full against the profile's totals first.
VuldoPreparedMapImportV01 BindExteriorTransitions(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog, const ReleaseProfileWorld& totals);
// For a catalog validated once and bound for many settlements: only its identity is checked again (invalid
// data "Settlement interior catalog was not validated before atlas binding.").
VuldoPreparedMapImportV01 BindExteriorTransitionsFromValidatedCatalog(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog);
// The shared step: the plan's own entrances, by y and x, added to the prepared transitions. Invalid data
// "Settlement interior transition collides with an existing prepared transition." for a cell that already
// has a transition of that kind.
VuldoPreparedMapImportV01 BindExteriorTransitionsCore(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> surfaces);

struct PalaceApproach {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // "E", "W", "S" or "N": the step inward from the nearest edge, x first.
  std::string Direction;

  bool operator==(const PalaceApproach&) const = default;
};
// The settlement-side cell in front of a palace door: one step inward from the map edge nearest to it.
PalaceApproach ResolvePalaceSettlementApproach(const VuldoPreparedMapImportV01& prepared,
                                               std::int32_t source_x, std::int32_t source_y);

// One source record for each interior, made from its template's record with the interior's identity and its
// one exit rule; the catalog is checked against the profile's totals first.
VuldoWorldMapSourceCatalogV01 BuildProductionMapCatalog(
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfileWorld& totals);
// The settlement exteriors and the interiors in one catalog.
VuldoWorldMapSourceCatalogV01 BuildCombinedProductionMapCatalog(
    const VuldoWorldMapSourceCatalogV01& settlement_production,
    const VuldoWorldMapSourceCatalogV01& interior_production);

}  // namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01
