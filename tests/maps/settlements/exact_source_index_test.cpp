/*
 * Checks an index that answers settlement queries by map id and builds a settlement's data on
 * demand. The shared fixture installs files for three settlements, then builds one index from that
 * install's session and profile. Id checks come first and cost no build; requests for a slice,
 * exterior or interior go through a parent build, whose result stays in a cache of two. The build
 * counter is how the tests tell a cached answer from a new build. The last tests cover names for
 * buildings, two threads asking at once, and the import request made from a finished slice.
 */
#include "maps/settlements/exact_source_index.h"

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/settlements/citizen_building_names.h"
#include "maps/settlements/location_compiler.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoSettlementLocationCompilerV01;
using testing::SettlementInstall;

// Three settlements with their files: a town, a city and a village.
struct Copy {
  std::unique_ptr<SettlementInstall> install;
  std::shared_ptr<VuldoSettlementExactSourceIndexV01> index;

  // Runs in two passes: an install without files supplies the registry, the registry tells which
  // MIF names the three settlements need, and only then can the real install be made with them.
  Copy() {
    const auto registry = SettlementInstall({}).Registry();
    // A set, so that a template needed by more than one settlement is passed to the install once.
    std::set<std::string> names;
    for (const auto* id : {"VULDO-LOCATION-P03-S14", "VULDO-LOCATION-P01-S02", "VULDO-LOCATION-P05-S20"})
      for (const auto& name : Compiler::ResolveRequiredSourceMifNames(registry.Require(id)))
        names.insert(name);
    install = std::make_unique<SettlementInstall>(std::vector<std::string>(names.begin(), names.end()));
    index = VuldoSettlementExactSourceIndexV01::Build(install->Session(), install->Profile());
  }
};

TEST(SettlementSourceIndex, KnowsTheActiveSettlementIdsOnly) {
  const Copy copy;
  const auto& index = *copy.index;
  // The count comes from the whole registry: 257 settlements are active although files exist for
  // only three.
  EXPECT_EQ(index.ActiveLocationCount(), 257);
  // Ids match exactly. The province needs two digits, case matters, and a trailing character is
  // refused, so nothing is trimmed or normalised before the lookup.
  const std::pair<const char*, bool> exteriors[] = {{"VULDO-MAP-LOCATION-P03-S14", true},
                                                    {"VULDO-MAP-LOCATION-P3-S14", false},
                                                    {"vuldo-map-location-p03-s14", false},
                                                    {"VULDO-MAP-LOCATION-P03-S14X", false},
                                                    {"VULDO-MAP-LOCATION-P00-S30", false},  // an empty slot
                                                    {"VULDO-MAP-LOCATION-P03-S33", false},  // a dungeon
                                                    {"", false}};
  for (const auto& [id, expected] : exteriors) EXPECT_EQ(index.CanProvideExterior(id), expected) << id;
  // A true answer means a well-formed id under an accepted parent, not that the interior exists.
  // X012-Y034 passes with no settlement built, while Y34 fails for its missing third digit.
  // P00-S31 fails because of its parent, since the same PALACE suffix passes for P03-S14.
  const std::pair<const char*, bool> interiors[] = {{"VULDO-MAP-INTERIOR-P03-S14-PALACE", true},
                                                    {"VULDO-MAP-INTERIOR-P03-S14-L000-X012-Y034", true},
                                                    {"VULDO-MAP-INTERIOR-P03-S14-L000-X012-Y34", false},
                                                    {"VULDO-MAP-INTERIOR-P03-S14", false},
                                                    {"VULDO-MAP-INTERIOR-P00-S31-PALACE", false}};
  for (const auto& [id, expected] : interiors) EXPECT_EQ(index.CanProvideInterior(id), expected) << id;
  EXPECT_VULDO_ERROR(index.RequireExterior("VULDO-MAP-LOCATION-P3-S14"), ErrorKind::KeyNotFound,
                     "SETTLEMENT_MAP_ID_NOT_FOUND:VULDO-MAP-LOCATION-P3-S14");
  // Slices are requested by the parent's id, so an interior id that CanProvideInterior accepts is
  // still refused here.
  EXPECT_VULDO_ERROR(index.RequireInteriorSlice("VULDO-MAP-INTERIOR-P03-S14-PALACE"), ErrorKind::KeyNotFound,
                     "SETTLEMENT_MAP_ID_NOT_FOUND:VULDO-MAP-INTERIOR-P03-S14-PALACE");
  // An unknown parent has an error code of its own here, unlike the two requests above.
  EXPECT_VULDO_ERROR(index.RequireLocationSlice("VULDO-MAP-LOCATION-P00-S30"), ErrorKind::KeyNotFound,
                     "SETTLEMENT_PARENT_NOT_FOUND:VULDO-MAP-LOCATION-P00-S30");
  // Nothing was built to answer these.
  EXPECT_EQ(index.CompletedParentBuildCount(), 0);
}

TEST(SettlementSourceIndex, BuildsASettlementWhenFirstAskedAndKeepsTwo) {
  const Copy copy;
  const auto& index = *copy.index;
  // Held until the end of the test, so that it can be compared with the slice built after
  // eviction.
  const auto town = index.RequireLocationSlice("VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(town->Plan.MapId, "VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(town->ExteriorDescriptor.MapId, town->Plan.MapId);
  const auto palace = index.RequireInterior("VULDO-MAP-INTERIOR-P03-S14-PALACE");
  // The palace has two doors but is one interior, so both entrance transitions belong to it.
  EXPECT_EQ(palace.EntranceTransitionIds.size(), 2u);
  EXPECT_EQ(index.RequireSourceRecord(palace).MifName, palace.SourceMifName);
  // The id is well formed and its parent exists, so the failure comes from the built slice and
  // carries a different code from that of a malformed id.
  EXPECT_VULDO_ERROR(index.RequireInterior("VULDO-MAP-INTERIOR-P03-S14-L000-X001-Y001"),
                     ErrorKind::KeyNotFound,
                     "SETTLEMENT_INTERIOR_NOT_FOUND:VULDO-MAP-INTERIOR-P03-S14-L000-X001-Y001");
  EXPECT_FALSE(index.TryGetInterior("VULDO-MAP-INTERIOR-P03-S14-L000-X001-Y001").has_value());
  // All the requests so far, failed ones included, were served by the single build of the town.
  EXPECT_EQ(index.CompletedParentBuildCount(), 1);
  // One route for each interior of the town: the palace, two taverns and the store.
  EXPECT_EQ(index.CachedInteriorRouteCount(), 4);

  // Town, city, village, town: the village's request evicts the town, which is built again.
  index.RequireExterior("VULDO-MAP-LOCATION-P01-S02");
  index.RequireExterior("VULDO-MAP-LOCATION-P05-S20");
  // Three settlements have been asked for by now, yet only two remain.
  EXPECT_EQ(index.CachedParentCount(), 2);
  const auto again = index.RequireLocationSlice("VULDO-MAP-LOCATION-P03-S14");
  // Town, city and village make three builds, and the rebuilt town the fourth. RequireExterior
  // therefore counts as a parent build just as RequireLocationSlice does.
  EXPECT_EQ(index.CompletedParentBuildCount(), 4);
  // Compares pointers. As the old slice is still held, its address cannot be reused, so a
  // different pointer proves a new build.
  EXPECT_NE(again, town);
  // The evicted slice stays whole for its holder and matches the new one.
  EXPECT_EQ(again->Plan, town->Plan);
  EXPECT_EQ(again->InteriorSlice.Composite.Manifest, town->InteriorSlice.Composite.Manifest);
  EXPECT_EQ(again->InteriorSlice.MenuSurfaces, town->InteriorSlice.MenuSurfaces);
  EXPECT_EQ(again->InteriorSlice.InteriorInstances, town->InteriorSlice.InteriorInstances);

  EXPECT_EQ(index.RequireComposite("VULDO-MAP-LOCATION-P03-S14")->Manifest,
            again->InteriorSlice.Composite.Manifest);
  // The town has four interiors but three names, because the palace contributes none.
  const auto names = index.RequireBuildingNames("VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(names.size(), 3u);  // two taverns and a store
}

TEST(SettlementSourceIndex, NamesBuildingsByTheirInteriorMapId) {
  const Copy copy;
  const std::string town = "VULDO-MAP-LOCATION-P03-S14";
  // Keyed by surface binding id, whereas the map below is keyed by interior map id.
  const auto by_surface = copy.index->RequireBuildingNames(town);
  const auto by_building = ResolveCitizenBuildingNames(copy.index.get(), town);
  // Equal sizes show that no two named surfaces collapsed onto one interior when the key changed.
  ASSERT_EQ(by_building.size(), by_surface.size());
  const auto slice = copy.index->RequireInteriorSlice(town);
  for (const auto& [building, binding] : by_building) {
    SCOPED_TRACE(building);
    // The key is the interior of the surface that the binding names, and each building is its own interior.
    const auto surface =
        std::find_if(slice->InteriorSlice.MenuSurfaces.begin(), slice->InteriorSlice.MenuSurfaces.end(),
                     [&](const auto& s) { return s.SurfaceBindingId == binding.SurfaceBindingId; });
    // Must stop the test here, since the next line dereferences the iterator.
    ASSERT_NE(surface, slice->InteriorSlice.MenuSurfaces.end());
    EXPECT_EQ(surface->InteriorMapId, building);
    EXPECT_TRUE(building.starts_with("VULDO-MAP-INTERIOR-P03-S14-")) << building;
    EXPECT_EQ(binding, by_surface.at(binding.SurfaceBindingId));
  }
  // An unknown settlement gives an empty map, although RequireLocationSlice throws for the same
  // id. A null index is answered the same way.
  EXPECT_TRUE(ResolveCitizenBuildingNames(copy.index.get(), "VULDO-MAP-LOCATION-P00-S30").empty());
  EXPECT_TRUE(ResolveCitizenBuildingNames(nullptr, town).empty());
}

TEST(SettlementSourceIndex, TwoRequestsForOneSettlementShareOneBuild) {
  const Copy copy;
  // Each thread writes its own pointer, and both are read only after the joins, so no lock is
  // needed.
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> first, second;
  std::thread a([&] { first = copy.index->RequireLocationSlice("VULDO-MAP-LOCATION-P05-S20"); });
  std::thread b([&] { second = copy.index->RequireLocationSlice("VULDO-MAP-LOCATION-P05-S20"); });
  a.join();
  b.join();
  // Holds whether the calls overlap or run in turn: a late caller finds the cached slice, an
  // overlapping one has to share the running build.
  EXPECT_EQ(first, second);
  EXPECT_EQ(copy.index->CompletedParentBuildCount(), 1);
}

TEST(SettlementSourceIndex, ImportRequestOfAnExterior) {
  const Copy copy;
  const auto slice = copy.index->RequireLocationSlice("VULDO-MAP-LOCATION-P01-S02");
  const auto request = VuldoSettlementExactSourceIndexV01::BuildImportRequest(
      slice->SelectedSourceCatalog, slice->ExteriorDescriptor, copy.install->Path(), &slice->Plan);
  EXPECT_EQ(request.MapId, "VULDO-MAP-LOCATION-P01-S02");
  EXPECT_EQ(request.DistantLandProfile, slice->Plan.DistantLand);
  // The start anchor is the map id followed by the arrival kind, so it changes with the
  // settlement.
  EXPECT_EQ(request.PlayerStartAnchorId, "VULDO-MAP-LOCATION-P01-S02:arrival:WORLD_TRAVEL");
  EXPECT_EQ(request.DataBoundary, "USER_OWNED_VULDO_SOURCE_RUNTIME");
  // A single space is refused like an empty path, and everything else in the call is valid, so the
  // directory alone causes the error.
  EXPECT_VULDO_ERROR(VuldoSettlementExactSourceIndexV01::BuildImportRequest(
                         slice->SelectedSourceCatalog, slice->ExteriorDescriptor, " ", &slice->Plan),
                     ErrorKind::Argument, "Vuldo directory cannot be empty or whitespace.");
}

}  // namespace
}  // namespace vuldo
