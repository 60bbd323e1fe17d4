/*
 * Checks the gate between a fixed binding plan and the runtime map product it is meant for.
 * Require compares identity, the ids listed by each route, the textures used by surface bindings
 * and the manifest's reference lists, then hands back the plan's routes, or raises an error with
 * the code of the first mismatch. Fixture builds a plan and a product that agree; each test starts
 * from a fresh one and changes just what it wants to examine, so a failure can be traced to that
 * change.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/presentation/binding_plan.h"
#include "maps/providers/runtime_map_product.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

constexpr std::string_view Level = "VULDO-MAP-STARTING-DUNGEON-0001:L000";

// Puts the plan's fixed prefix before the suffix, so the suffixes used below reappear at the end
// of the expected error messages.
VuldoExactRuntimeMapBindingRouteV01 Route(std::string suffix, std::string identity,
                                          std::vector<std::string> ids) {
  VuldoExactRuntimeMapBindingRouteV01 route;
  route.BindingId = std::string(VuldoExactRuntimeMapBindingPlanV01::BindingIdPrefix) + suffix;
  route.TextureIdentity = std::move(identity);
  route.StableReferenceIds = std::move(ids);
  return route;
}

// A plan of two routes over a package of one floor, one wall, a door, an item anchor and the exit.
struct Fixture {
  // The map id and family keep the values the plan is created with. They are copied from here into
  // the product, its package and its manifest, which must all agree for the identity check to
  // pass.
  VuldoExactRuntimeMapBindingPlanV01 Plan;
  VuldoRuntimeMapProductV01 Product;

  Fixture() {
    const std::string level(Level);
    // Written in lower case here and in upper case in the product, so the matching fixture also
    // shows that the package hash is compared without regard to case. The map id gets no such
    // leeway.
    Plan.AcceptedPackageSha256 = std::string(64, 'c');
    // The manifest lists these two references in the opposite order, as it does with the loot,
    // which shows that order does not matter to the comparison.
    Plan.PopulationReferences = {"GOBLIN.DFA#flat:48", "RAT.DFA#flat:47"};
    Plan.ContainerReferences = {"TREASRE2.IMG#flat:10"};
    Plan.FixedItemReferences = {"KEY.IMG#flat:5"};
    Plan.LootReferences = {"VULDO-LOOT-ZONE-3-DUNGEON-V01", "EQUIPMEN.IMG#flat:8"};
    Plan.Routes = {
        Route("floor:0400:floorb.set", "FLOORB.SET#frame:0", {level + ":surface:floor:00:00"}),
        Route("wall:1800:walla.set", "WALLA.SET#frame:0",
              {level + ":surface:wall:01:00", level + ":door:02:00",
               level + ":anchor:item:03:00:flor:flat:05", level + ":transition:dungeon-exit:04:00"})};

    Product.SourceSessionIdentity = std::string(64, 'e');
    Product.MapId = Plan.MapId;
    Product.MapFamily = Plan.MapFamily;
    Product.PackageSha256 = std::string(64, 'C');
    // The package holds one record for each id the two routes list: a floor for the first, and a
    // wall, a door, an item anchor and a transition for the second. Leaving one out would make the
    // route that lists it fail.
    VuldoNormalizedMapPackage& package = Product.Package.Edit();
    package.Identity.MapId = Plan.MapId;
    package.Identity.MapFamily = Plan.MapFamily;
    package.FloorDescriptors.push_back({.SurfaceId = level + ":surface:floor:00:00"});
    package.WallDescriptors.push_back({.SurfaceId = level + ":surface:wall:01:00"});
    package.DoorDescriptors.push_back({.DoorId = level + ":door:02:00"});
    package.ItemAnchors.push_back({.AnchorId = level + ":anchor:item:03:00:flor:flat:05"});
    package.EntrancesAndExits.push_back({.TransitionId = level + ":transition:dungeon-exit:04:00"});
    package.SurfaceBindings.push_back(
        {.SurfaceBindingId = "binding-1", .TextureIdentity = "WALLA.SET#frame:0"});
    package.SurfaceBindings.push_back(
        {.SurfaceBindingId = "binding-2", .TextureIdentity = "UNRESOLVED_EXPLICIT"});
    VuldoMapPackageManifestV01& manifest = Product.Manifest;
    manifest.MapId = Plan.MapId;
    manifest.MapFamily = Plan.MapFamily;
    manifest.PopulationReferences = {"RAT.DFA#flat:47", "GOBLIN.DFA#flat:48"};
    manifest.ContainerReferences = Plan.ContainerReferences;
    manifest.FixedItemReferences = Plan.FixedItemReferences;
    manifest.LootReferences = {"EQUIPMEN.IMG#flat:8", "VULDO-LOOT-ZONE-3-DUNGEON-V01"};
  }
};

TEST(BindingPlanRequire, ReturnsThePlansOwnRoutesForTheExactProduct) {
  const Fixture fixture;
  const auto& routes = fixture.Plan.Require(&fixture.Product);
  // Same address, so the caller gets a reference into the plan and the plan has to outlive its
  // use.
  EXPECT_EQ(&routes, &fixture.Plan.Routes);
}

TEST(BindingPlanRequire, RefusesAnythingButTheExactProductAndNamesTheFirstFault) {
  const std::string level(Level);
  struct Case {
    const char* Name;
    // Receives a matching fixture and breaks it; a std::function is used because one of the
    // changes captures a local string.
    std::function<void(Fixture&)> Change;
    std::string Message;
  };
  const std::string identity = "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH";
  const Case cases[] = {
      {"map id in lower case", [](Fixture& f) { f.Product.MapId = "vuldo-map-starting-dungeon-0001"; },
       identity},
      {"family of the package", [](Fixture& f) { f.Product.Package.Edit().Identity.MapFamily = "OTHER"; },
       identity},
      {"raw payload", [](Fixture& f) { f.Product.Manifest.RawOriginalPayloadEmbedded = true; }, identity},
      {"blank session", [](Fixture& f) { f.Product.SourceSessionIdentity = "  "; }, identity},
      {"another package", [](Fixture& f) { f.Product.PackageSha256 = std::string(64, 'd'); }, identity},
      {"a listed id is missing",
       [](Fixture& f) {
         // Both routes lose an id here, the floor of the first and the item anchor of the second,
         // yet the message names the floor route alone: checking stops at the first route that
         // fails.
         f.Product.Package.Edit().FloorDescriptors.clear();
         f.Product.Package.Edit().ItemAnchors.clear();
       },
       "EXACT_MAP_BINDING_STABLE_REFERENCE_MISMATCH:VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:floor:0400:"
       "floorb.set"},
      {"an anchor only among the monsters",
       [&](Fixture& f) {
         // The id still exists in the package, but among the monster anchors. That does not
         // satisfy the route, so which list holds an anchor matters as well as its id.
         f.Product.Package.Edit().ItemAnchors.clear();
         f.Product.Package.Edit().MonsterSpawnAnchors.push_back(
             {.AnchorId = level + ":anchor:item:03:00:flor:flat:05"});
       },
       "EXACT_MAP_BINDING_STABLE_REFERENCE_MISMATCH:VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:wall:1800:"
       "walla.set"},
      {"an unrouted texture",
       [](Fixture& f) {
         // The upper-case marker UNRESOLVED_EXPLICIT has no route either and is let through in the
         // plain fixture. In lower case it is no longer recognised and counts as a texture without
         // a route.
         f.Product.Package.Edit().SurfaceBindings[1].TextureIdentity = "unresolved_explicit";
       },
       "EXACT_MAP_BINDING_TEXTURE_ROUTE_MISSING"},
      {"population before containers",
       [](Fixture& f) {
         // Both lists are now wrong and the population is reported, so it is checked before the
         // containers. The added rat is a repeat of a listed reference, which shows that
         // duplicates are not ignored.
         f.Product.Manifest.PopulationReferences.push_back("RAT.DFA#flat:47");
         f.Product.Manifest.ContainerReferences.clear();
       },
       "EXACT_MAP_POPULATION_REFERENCE_MISMATCH"},
      {"letter case of a loot reference",
       [](Fixture& f) { f.Product.Manifest.LootReferences[0] = "equipmen.img#flat:8"; },
       "EXACT_MAP_LOOT_REFERENCE_MISMATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for every case, so the changes do not add up.
    Fixture fixture;
    c.Change(fixture);
    EXPECT_VULDO_ERROR(fixture.Plan.Require(&fixture.Product), ErrorKind::InvalidData, c.Message);
  }
  const Fixture fixture;
  // A null product is reported as an identity mismatch, like any other wrong product, and is not
  // dereferenced.
  EXPECT_VULDO_ERROR(fixture.Plan.Require(nullptr), ErrorKind::InvalidData, identity);
}

TEST(BindingPlanRequire, AcceptsExtraPackageIdsAndExtraBindingsOfRoutedTextures) {
  Fixture fixture;
  // The id check runs one way: each id in the plan must be in the package, but the package may
  // hold floors that no route mentions.
  fixture.Product.Package.Edit().FloorDescriptors.push_back(
      {.SurfaceId = std::string(Level) + ":surface:floor:09:09"});
  // Several surface bindings may share one texture; what counts is that some route carries it.
  fixture.Product.Package.Edit().SurfaceBindings.push_back(
      {.SurfaceBindingId = "binding-3", .TextureIdentity = "FLOORB.SET#frame:0"});
  EXPECT_EQ(fixture.Plan.Require(&fixture.Product).size(), 2u);
}

}  // namespace
}  // namespace vuldo
