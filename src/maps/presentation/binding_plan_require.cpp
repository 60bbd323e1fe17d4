/*
 * Proves that a map product is the one a binding plan was made for before handing out the plan's
 * routes. The identity check runs first because it also rejects null, and the later steps read
 * through the product. Ids are then checked from plan to package and textures from package to
 * plan, so both a route to an absent element and a bound texture without a route are caught. The
 * manifest's lists come last. The first failure ends the call, and the id sets are built anew on
 * each call.
 */
#include <algorithm>
#include <unordered_set>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/presentation/binding_plan.h"
#include "maps/providers/runtime_map_product.h"

namespace vuldo {
namespace {

using Route = VuldoExactRuntimeMapBindingRouteV01;

// A surface binding with this texture identity is exempt from needing a route.
constexpr std::string_view UnresolvedTexture = "UNRESOLVED_EXPLICIT";

bool IsExactProduct(const VuldoExactRuntimeMapBindingPlanV01& plan,
                    const VuldoRuntimeMapProductV01* product) {
  if (product == nullptr) return false;
  const VuldoNormalizedMapIdentity& identity = product->Package->Identity;
  const VuldoMapPackageManifestV01& manifest = product->Manifest;
  // Product, package and manifest must each state the plan's map id and family. These compare
  // exactly, while the digest ignores case, so upper-case and lower-case hex count as equal.
  return product->Schema == VuldoRuntimeMapProductSchema && product->MapId == plan.MapId &&
         product->MapFamily == plan.MapFamily && identity.MapId == plan.MapId &&
         identity.MapFamily == plan.MapFamily && manifest.MapId == plan.MapId &&
         manifest.MapFamily == plan.MapFamily && !manifest.RawOriginalPayloadEmbedded &&
         !IsBlank(product->SourceSessionIdentity) &&
         EqualsIgnoreCase(product->PackageSha256, plan.AcceptedPackageSha256);
}

// Every id that a route may list: surface bindings and descriptors, doors, the item, loot, quest and trigger
// anchors, and the transitions. Start, monster and person anchors are not bound to textures.
std::unordered_set<std::string> StableIds(const VuldoNormalizedMapPackage& package) {
  // All kinds share one set, so a listed id is found whichever kind of element owns it.
  std::unordered_set<std::string> ids;
  for (const auto& binding : package.SurfaceBindings) ids.insert(binding.SurfaceBindingId);
  for (const auto& wall : package.WallDescriptors) ids.insert(wall.SurfaceId);
  for (const auto& floor : package.FloorDescriptors) ids.insert(floor.SurfaceId);
  for (const auto& ceiling : package.CeilingDescriptors) ids.insert(ceiling.SurfaceId);
  for (const auto& door : package.DoorDescriptors) ids.insert(door.DoorId);
  for (const auto* anchors :
       {&package.ItemAnchors, &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors})
    for (const auto& anchor : *anchors) ids.insert(anchor.AnchorId);
  for (const auto& transition : package.LevelTransitions()) ids.insert(transition.TransitionId);
  return ids;
}

// Both lists are taken by value, so sorting leaves the manifest and the plan as they were. Order
// is ignored but repeats count: {B, A} matches {A, B}, while {A, A, B} does not.
void RequireReferences(std::vector<std::string> actual, std::vector<std::string> expected,
                       std::string_view family) {
  std::sort(actual.begin(), actual.end());
  std::sort(expected.begin(), expected.end());
  RequireData(actual == expected, "EXACT_MAP_{}_REFERENCE_MISMATCH", family);
}

}  // namespace

const std::vector<Route>& VuldoExactRuntimeMapBindingPlanV01::Require(
    const VuldoRuntimeMapProductV01* product) const {
  RequireData(IsExactProduct(*this, product), "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH");
  const VuldoNormalizedMapPackage& package = product->Package;

  const std::unordered_set<std::string> ids = StableIds(package);
  for (const Route& route : Routes) {
    // A route that lists no ids passes, as `all_of` is true for an empty range.
    const bool listed = std::all_of(route.StableReferenceIds.begin(), route.StableReferenceIds.end(),
                                    [&](const std::string& id) { return ids.contains(id); });
    RequireData(listed, "EXACT_MAP_BINDING_STABLE_REFERENCE_MISMATCH:{}", route.BindingId);
  }

  std::unordered_set<std::string> routed;
  for (const Route& route : Routes) routed.insert(route.TextureIdentity);
  for (const auto& binding : package.SurfaceBindings) {
    const bool covered =
        binding.TextureIdentity == UnresolvedTexture || routed.contains(binding.TextureIdentity);
    RequireData(covered, "EXACT_MAP_BINDING_TEXTURE_ROUTE_MISSING");
  }

  const VuldoMapPackageManifestV01& manifest = product->Manifest;
  RequireReferences(manifest.PopulationReferences, PopulationReferences, "POPULATION");
  RequireReferences(manifest.ContainerReferences, ContainerReferences, "CONTAINER");
  RequireReferences(manifest.FixedItemReferences, FixedItemReferences, "FIXED_ITEM");
  RequireReferences(manifest.LootReferences, LootReferences, "LOOT");
  // This refers to the plan's own vector, so the plan must outlive the caller's use of it.
  return Routes;
}

}  // namespace vuldo
