/*
 * Follows interiors from a settlement's map to finished map records. Palace approaches are first
 * tested on bare grids; then one settlement is planned and sliced from a fixture install and its
 * entrances are bound as transitions on the prepared map; last, the whole world is compiled into
 * production records and joined with the exteriors. An install must already hold the map files its
 * settlements need, so the tests take a registry from an empty install, derive the file names from
 * it and build the real install with those.
 */
#include "maps/settlements/interior_transitions.h"

#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;
namespace Compiler = VuldoSettlementLocationCompilerV01;
using ::testing::EndsWith;
using testing::SettlementInstall;

VuldoPreparedMapImportV01 Square(std::int32_t side) {
  VuldoPreparedMapImportV01 prepared;
  for (const char* tag : {"FLOR", "MAP1", "MAP2"}) {
    auto& grid = prepared.LayerGrids.emplace_back();
    grid.LayerTag = tag;
    grid.Width = side;
    grid.Height = side;
  }
  return prepared;
}

TEST(SettlementPalaceApproach, StepsInwardFromTheNearestEdge) {
  const auto map = Square(64);
  // The door at (20, 10) is 10 cells from the top and 20 from the left, so the step goes away from
  // the top, to (20, 11). In the corner (0, 0) both distances are 0 and the x axis wins, giving E.
  const struct {
    std::int32_t x, y;
    Interiors::PalaceApproach approach;
  } cases[] = {{0, 40, {1, 40, "E"}},   {63, 40, {62, 40, "W"}}, {30, 0, {30, 1, "S"}},
               {30, 63, {30, 62, "N"}}, {0, 0, {1, 0, "E"}},     {20, 10, {20, 11, "S"}}};
  for (const auto& c : cases)
    EXPECT_EQ(Interiors::ResolvePalaceSettlementApproach(map, c.x, c.y), c.approach);
  EXPECT_VULDO_ERROR(Interiors::ResolvePalaceSettlementApproach(map, 64, 3), ErrorKind::InvalidData,
                     "Palace entrance lies outside settlement logical-map bounds.");
  auto uneven = map;
  uneven.LayerGrids[2].Height = 63;
  EXPECT_VULDO_ERROR(Interiors::ResolvePalaceSettlementApproach(uneven, 3, 3), ErrorKind::InvalidData,
                     "Palace approach requires one consistent settlement layer-grid dimension.");
  // On a map of one cell a step in any direction leaves the grid, so the door is inside but its
  // approach is not.
  EXPECT_VULDO_ERROR(Interiors::ResolvePalaceSettlementApproach(Square(1), 0, 0), ErrorKind::InvalidData,
                     "Palace settlement-side approach lies outside logical-map bounds.");
}

std::vector<std::string> RequiredNames(const VuldoWorldLocationRegistryV02& registry,
                                       const std::string& only = {}) {
  // The set drops names that several settlements share and returns them sorted. An empty `only`
  // takes in every active settlement with a slot below 32.
  std::set<std::string> names;
  for (const auto& location : registry.Locations) {
    if (location.IsBootstrapLocation || location.SourceSlot >= 32 || !location.Active()) continue;
    if (!only.empty() && location.LocationId != only) continue;
    for (const auto& name : Compiler::ResolveRequiredSourceMifNames(location)) names.insert(name);
  }
  return {names.begin(), names.end()};
}

TEST(SettlementEntranceTransitions, EveryEntranceEntersItsInterior) {
  const auto registry = SettlementInstall({}).Registry();
  const SettlementInstall install(RequiredNames(registry, "VULDO-LOCATION-P03-S14"));
  const auto session = install.Session();
  VuldoWorldMapSourceCatalogV01 selected;
  const auto plan =
      Compiler::BuildPlanFromSession(*session, install.Registry(), 3, 14, install.Profile(), selected);
  auto slice = Interiors::BuildLocationSliceFromSession(*session, plan, install.Profile(), {});
  const auto& prepared = slice.Composite.PreparedImport;
  const auto bound = Interiors::BindExteriorTransitions(plan, prepared, slice);
  // Binding returns a changed copy and leaves the prepared import as it was, which lets the cases
  // below start again from the same one.
  EXPECT_TRUE(prepared.TransitionOverrides.empty());
  // Five entrances in column 126, by y; the gate makes none.
  ASSERT_EQ(bound.TransitionOverrides.size(), 5u);
  const auto& tavern = bound.TransitionOverrides[0];
  EXPECT_EQ(tavern.Y, 10);
  EXPECT_EQ(tavern.Kind, "INTERIOR_ENTER");
  EXPECT_EQ(tavern.DestinationId, "VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y010:arrival:INTERIOR_ENTRY");
  EXPECT_EQ(tavern.ActivationPolicy, "CONTACT_INTERACT");
  ASSERT_TRUE(tavern.BuildingAccess.has_value());
  EXPECT_EQ(tavern.BuildingAccess->BuildingFamily, "TAVERN");
  EXPECT_FALSE(tavern.SourceApproachX.has_value());
  // The palace doors lie one cell from the west edge (x 127), which is nearer than any other.
  const auto& palace = bound.TransitionOverrides[2];
  EXPECT_EQ(palace.Y, 16);
  // From x 126 the edge at 127 is 1 cell away and the top 16, so the approach steps down in x to
  // 125, which is W. The tavern above gets no approach, as that is resolved for palaces.
  EXPECT_EQ(palace.SourceApproachX, 125);
  EXPECT_EQ(palace.SourceApproachY, 16);
  EXPECT_EQ(palace.SourceApproachDirection, "W");
  EXPECT_THAT(palace.Authority, EndsWith("; PALACE_APPROACH=NEAREST_PERIMETER_INWARD_V01"));

  auto taken = prepared;
  // An entrance of this settlement already lies at (126, 12), so a second INTERIOR_ENTER there
  // collides.
  taken.TransitionOverrides.push_back({.LevelIndex = 0, .X = 126, .Y = 12, .Kind = "INTERIOR_ENTER"});
  EXPECT_VULDO_ERROR(Interiors::BindExteriorTransitions(plan, taken, slice), ErrorKind::InvalidData,
                     "Settlement interior transition collides with an existing prepared transition.");
  taken.TransitionOverrides.back().Kind = "GATE";
  // A different kind on the same cell is no collision: the gate is kept and the five entrances are
  // added, making six.
  EXPECT_EQ(Interiors::BindExteriorTransitions(plan, taken, slice).TransitionOverrides.size(), 6u);

  // Another settlement's surfaces are not bound here.
  auto other = plan;
  // The surfaces still name P03-S14 as their parent. Those of another parent are passed over
  // without an error.
  other.MapId = "VULDO-MAP-LOCATION-P03-S15";
  EXPECT_TRUE(Interiors::BindExteriorTransitionsCore(other, prepared, slice.MenuSurfaces)
                  .TransitionOverrides.empty());
}

TEST(SettlementInteriorProduction, OneRecordForEachInteriorWithItsOneExit) {
  const auto registry = SettlementInstall({}).Registry();
  const SettlementInstall install(RequiredNames(registry));
  auto profile = install.Profile();
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(install.Path());
  const auto settlements = Compiler::BuildCatalog(install.Path(), install.Registry(), sources, profile);
  // The totals are measured from this very catalog, so it has to be built unchecked first; the
  // production step then receives them along with the catalog.
  const auto interiors = Interiors::BuildCatalogUnchecked(install.Path(), settlements, sources, profile);
  profile.World = Interiors::MeasureWorldTotals(interiors);

  const auto production = Interiors::BuildProductionMapCatalog(interiors, sources, profile.World);
  ASSERT_EQ(production.Records.size(), interiors.InteriorInstances.size());
  EXPECT_EQ(production.FamilyCount, 2);
  EXPECT_EQ(production.TemplateCount, 0);
  const auto& record = production.Records.front();
  const auto& instance = interiors.InteriorInstances.front();
  EXPECT_EQ(record.MapId, instance.InteriorMapId);
  EXPECT_EQ(record.DisplayName, instance.InteriorFamily + " \u2014 " + instance.ParentLocationId);
  // However many entrances an interior has, its record holds one rule, the way back out, and
  // starts the player at the entry arrival.
  ASSERT_EQ(record.TransitionRules.size(), 1u);
  EXPECT_EQ(record.TransitionRules[0].ActivationPolicy, "CONTACT_INTERACT");
  EXPECT_EQ(record.TransitionRules[0].DestinationId, instance.ReturnBinding.DestinationId);
  EXPECT_EQ(record.PlayerStartAnchorId, instance.EntryArrivalAnchorId);

  const auto exteriors = Compiler::BuildProductionMapCatalog(settlements, sources);
  const auto combined = Interiors::BuildCombinedProductionMapCatalog(exteriors, production);
  EXPECT_EQ(combined.Records.size(), 257 + production.Records.size());
  // Three exterior families and two interior ones. Joining the exteriors with themselves repeats
  // their identities and is refused.
  EXPECT_EQ(combined.FamilyCount, 5);
  EXPECT_VULDO_ERROR(Interiors::BuildCombinedProductionMapCatalog(exteriors, exteriors),
                     ErrorKind::InvalidData,
                     "Combined settlement production catalog contains duplicate stable identities.");
}

}  // namespace
}  // namespace vuldo
