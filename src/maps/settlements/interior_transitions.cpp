/*
 * Puts compiled interiors to use: it adds the entrances to a settlement's prepared exterior map
 * and turns interior instances into source catalog records. Three binding functions lead to one
 * core and differ in what they check first: a slice against its plan, a catalog against the world
 * totals, or just a catalog's header. The core returns a changed copy and leaves its input alone.
 * Both catalog builders check their inputs, insist on one GLOBAL.QDA hash, sort the records by map
 * id and validate the result before returning it.
 */
#include "maps/settlements/interior_transitions.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "maps/model/building_access.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/interior_packages.h"
#include "maps/settlements/location_compiler.h"

namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01 {
namespace {

// The tuple holds references, so it must not outlive the transition. The kind is part of the key:
// a cell may hold two transitions of different kinds, but not two of the same kind on one level.
auto TransitionKey(const VuldoPreparedTransitionV01& transition) {
  return std::tie(transition.LevelIndex, transition.Y, transition.X, transition.Kind);
}

// An empty family counts as a family here, unlike in DistinctCount, which skips empty values.
std::int32_t DistinctFamilies(const std::vector<VuldoWorldMapSourceRecordV01>& records) {
  std::set<std::string, OrdinalLess> families;
  for (const auto& record : records) families.insert(record.MapFamily);
  return static_cast<std::int32_t>(families.size());
}

}  // namespace

// Needs no world totals, so it can be used when only this one settlement has been compiled.
VuldoPreparedMapImportV01 BindExteriorTransitions(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementLocationInteriorSliceV01& interior_slice) {
  interior_slice.Validate(plan);
  return BindExteriorTransitionsCore(plan, prepared, interior_slice.MenuSurfaces);
}

// Checks the entire world catalog on each call, although only the surfaces of one settlement are
// then used.
VuldoPreparedMapImportV01 BindExteriorTransitions(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog, const ReleaseProfileWorld& totals) {
  ValidateCatalog(interior_catalog, totals);
  return BindExteriorTransitionsCore(plan, prepared, interior_catalog.MenuSurfaces);
}

VuldoPreparedMapImportV01 BindExteriorTransitionsFromValidatedCatalog(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog) {
  // Reads four header fields and none of the records. The caller must have run ValidateCatalog on
  // this same catalog and left it unchanged since.
  RequireData(interior_catalog.Schema == CatalogSchema && interior_catalog.Result == "PASS" &&
                  interior_catalog.CompilerId == CompilerId &&
                  interior_catalog.SettlementPlanCount == VuldoSettlementLocationCompilerV01::SettlementCount,
              "Settlement interior catalog was not validated before atlas binding.");
  return BindExteriorTransitionsCore(plan, prepared, interior_catalog.MenuSurfaces);
}

// Expects surfaces that have already been checked. They may belong to many settlements: those of
// other maps and those that are no entrance are passed over.
VuldoPreparedMapImportV01 BindExteriorTransitionsCore(
    const VuldoSettlementLocationPlanV01& plan, const VuldoPreparedMapImportV01& prepared,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> surfaces) {
  std::vector<const VuldoSettlementMenuSurfaceBindingV01*> entrances;
  for (const auto& surface : surfaces)
    if (surface.ParentMapId == plan.MapId && surface.DispatchDisposition == EntryDisposition)
      entrances.push_back(&surface);
  // Orders by row, then column; surfaces on the same cell keep the order they came in.
  std::ranges::stable_sort(
      entrances, [](const auto* a, const auto* b) { return std::pair(a->Y, a->X) < std::pair(b->Y, b->X); });

  std::vector<VuldoPreparedTransitionV01> additions;
  for (const auto* surface : entrances) {
    VuldoPreparedTransitionV01 transition;
    transition.LevelIndex = surface->LevelIndex;
    transition.X = surface->X;
    transition.Y = surface->Y;
    transition.Kind = "INTERIOR_ENTER";
    // The same text that RequireInstanceComplete demands of an interior's EntryArrivalAnchorId.
    // Change one without the other and the entrance points at an anchor that no valid interior
    // has.
    transition.DestinationId = surface->InteriorMapId + ":arrival:INTERIOR_ENTRY";
    transition.SourceAssetId = surface->SourceAssetId;
    transition.Authority = surface->Authority + "; DESTINATION_INSTANCE=" + surface->InteriorMapId;
    transition.ActivationPolicy = "CONTACT_INTERACT";
    transition.BuildingAccess = VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding(
        surface->InteriorMapId, surface->InteriorFamily, surface->MenuSlot, surface->Authority);
    // Only this case gets an approach cell; for other entrances the three approach fields keep
    // their defaults.
    if (transition.BuildingAccess->SourceTypeCode == 1) {
      const auto approach = ResolvePalaceSettlementApproach(prepared, surface->X, surface->Y);
      transition.SourceApproachX = approach.X;
      transition.SourceApproachY = approach.Y;
      transition.SourceApproachDirection = approach.Direction;
      transition.Authority += "; PALACE_APPROACH=NEAREST_PERIMETER_INWARD_V01";
    }
    // Binding the output of an earlier call again fails here, because its entrances already hold
    // the same level, cell and kind. Start from the unbound map each time.
    for (const auto& existing : prepared.TransitionOverrides)
      RequireData(TransitionKey(existing) != TransitionKey(transition),
                  "Settlement interior transition collides with an existing prepared transition.");
    additions.push_back(std::move(transition));
  }

  // All collisions have been ruled out by now, so a failure never leaves a half-bound map behind.
  auto bound = prepared;
  bound.TransitionOverrides.insert(bound.TransitionOverrides.end(), additions.begin(), additions.end());
  // Sorts old and new transitions together by the fields of TransitionKey, so the result does not
  // show which were added. On one cell the kind decides, compared ordinally.
  std::ranges::stable_sort(bound.TransitionOverrides, [](const auto& a, const auto& b) {
    if (a.LevelIndex != b.LevelIndex) return a.LevelIndex < b.LevelIndex;
    if (a.Y != b.Y) return a.Y < b.Y;
    if (a.X != b.X) return a.X < b.X;
    return CompareOrdinal(a.Kind, b.Kind) < 0;
  });
  return bound;
}

// Finds the map edge nearest to the entrance and steps one cell away from it. The letter gives the
// direction of that step, with y growing southwards.
PalaceApproach ResolvePalaceSettlementApproach(const VuldoPreparedMapImportV01& prepared,
                                               std::int32_t source_x, std::int32_t source_y) {
  std::set<std::int32_t> widths, heights;
  for (const auto& grid : prepared.LayerGrids) {
    widths.insert(grid.Width);
    heights.insert(grid.Height);
  }
  // Without layer grids both sets are empty; the size tests then fail before begin() is
  // dereferenced.
  RequireData(widths.size() == 1 && heights.size() == 1 && *widths.begin() >= 1 && *heights.begin() >= 1,
              "Palace approach requires one consistent settlement layer-grid dimension.");
  const auto width = *widths.begin();
  const auto height = *heights.begin();
  const auto x = source_x;
  const auto y = source_y;
  RequireData(x >= 0 && x < width && y >= 0 && y < height,
              "Palace entrance lies outside settlement logical-map bounds.");
  // Cells between the entrance and each edge. On a map 20 wide and 30 high, the entrance 18/10 has
  // 18 to the left, 1 to the right, 10 above and 19 below, so d is 1 and the approach is 17/10,
  // "W".
  const auto d = std::min({x, width - x - 1, y, height - y - 1});
  PalaceApproach approach;
  // The order of the branches settles ties: left, right, top, bottom. The corner 0/0 is equally
  // near to two edges and steps east. The last branch needs no test, as d is always one of the
  // four distances.
  if (d == x) {
    approach = {x + 1, y, "E"};
  } else if (d == width - x - 1) {
    approach = {x - 1, y, "W"};
  } else if (d == y) {
    approach = {x, y + 1, "S"};
  } else {
    approach = {x, y - 1, "N"};
  }
  // Fails on a map too narrow for the step: with a width of 1, x is 0 and the approach would be
  // x=1.
  RequireData(approach.X >= 0 && approach.X < width && approach.Y >= 0 && approach.Y < height,
              "Palace settlement-side approach lies outside logical-map bounds.");
  return approach;
}

VuldoWorldMapSourceCatalogV01 BuildProductionMapCatalog(
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfileWorld& totals) {
  ValidateCatalog(interior_catalog, totals);
  source_catalog.Validate();
  RequireData(interior_catalog.GlobalQdaSha256 == source_catalog.GlobalQdaSha256,
              "Interior-instance and source catalogs do not share one GLOBAL.QDA identity.");
  // Points into source_catalog, which must stay unchanged while the map is in use.
  std::unordered_map<std::string, const VuldoWorldMapSourceRecordV01*> by_id;
  for (const auto& record : source_catalog.Records) by_id.emplace(record.SourceRecordId, &record);

  VuldoWorldMapSourceCatalogV01 catalog;
  for (const auto& instance : interior_catalog.InteriorInstances) {
    const auto found = by_id.find(instance.SourceRecordId);
    // A template may serve several interiors, so one source record can be found many times and
    // yields a new descriptor for each instance.
    RequireData(found != by_id.end() && EqualsIgnoreCase(found->second->MifName, instance.SourceMifName) &&
                    found->second->MifSha256 == instance.SourceMifSha256,
                "Interior instance source identity is absent from the canonical catalog.");
    catalog.Records.push_back(
        VuldoSettlementSourceIndexV01::BuildInteriorDescriptor(*found->second, instance, {}));
  }
  std::ranges::sort(catalog.Records,
                    [](const auto& a, const auto& b) { return CompareOrdinal(a.MapId, b.MapId) < 0; });
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = ProductionCatalogBuilderId;
  catalog.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  // Each interior counts as a fixed map here, whereas the combined builder below sorts its counts
  // by SourceKind.
  catalog.FixedMapCount = catalog.SourceRecordCount;
  catalog.FamilyCount = DistinctFamilies(catalog.Records);
  catalog.Validate();
  return catalog;
}

// Copies the records of both catalogs into a new one, so neither input changes.
VuldoWorldMapSourceCatalogV01 BuildCombinedProductionMapCatalog(
    const VuldoWorldMapSourceCatalogV01& settlement_production,
    const VuldoWorldMapSourceCatalogV01& interior_production) {
  settlement_production.Validate();
  interior_production.Validate();
  RequireData(settlement_production.GlobalQdaSha256 == interior_production.GlobalQdaSha256,
              "Settlement and interior production catalogs do not share one GLOBAL.QDA identity.");
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Records = settlement_production.Records;
  catalog.Records.insert(catalog.Records.end(), interior_production.Records.begin(),
                         interior_production.Records.end());
  std::ranges::sort(catalog.Records,
                    [](const auto& a, const auto& b) { return CompareOrdinal(a.MapId, b.MapId) < 0; });
  // Each input has been validated alone, but an id may still occur once in both; only the merged
  // list shows that.
  std::set<std::string> map_ids, record_ids;
  bool distinct = true;
  // distinct stands last in the chain, so one repeat keeps it false for the rest of the loop.
  for (const auto& record : catalog.Records)
    distinct =
        map_ids.insert(record.MapId).second && record_ids.insert(record.SourceRecordId).second && distinct;
  RequireData(distinct, "Combined settlement production catalog contains duplicate stable identities.");
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = CombinedProductionCatalogBuilderId;
  catalog.GlobalQdaSha256 = settlement_production.GlobalQdaSha256;
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  // Everything that is not "FIXED_MAP" counts as a template, so the two counters together always
  // grow by one per record and add up to SourceRecordCount.
  for (const auto& record : catalog.Records) {
    if (record.SourceKind == "FIXED_MAP")
      ++catalog.FixedMapCount;
    else
      ++catalog.TemplateCount;
  }
  // Counted anew over the merged records: adding the two inputs' counts would count a family found
  // in both twice.
  catalog.FamilyCount = DistinctFamilies(catalog.Records);
  catalog.Validate();
  return catalog;
}

}  // namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01
