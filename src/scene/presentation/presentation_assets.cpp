/*
 * Hands out the presentation profile, catalogs and materials of one map asset session, building
 * the costly ones on first request. The profile is the base for the rest, so the catalog and
 * material methods fetch it through its loader. With the content store inactive, the profile,
 * presentation catalog and starting dungeon loaders return null, while the methods that go
 * straight to Require fail.
 */
#include "scene/presentation/presentation_assets.h"

#include "base/error.h"
#include "content/context.h"
#include "scene/presentation/classic_catalog.h"
#include "scene/presentation/lazy_catalog.h"
#include "scene/presentation/starting_dungeon_bindings.h"
#include "scene/presentation/terrain_floor.h"
#include "visuals/exact_groups.h"

namespace vuldo {
namespace {

bool StoreActive() { return VuldoContentContext::Current().Roots().HydratedStoreActive(); }

// Turns the loader's null into an error. The reference outlives the pointer passed in because the
// session keeps its own share in profile_.
const VuldoMapPresentationProfileV01& Require(
    const std::shared_ptr<const VuldoMapPresentationProfileV01>& profile) {
  RequireOperation(profile != nullptr, "HYDRATED_RUNTIME_STORE_NOT_ACTIVE");
  return *profile;
}

}  // namespace

// tools_ holds pointers into inputs_, null where a part is absent, so inputs_ must be initialized
// first and must stay in place while tools_ is used.
VuldoHydratedMapAssetSessionV01::VuldoHydratedMapAssetSessionV01(const engine::ShaderLibrary& shaders,
                                                                 VuldoHydratedMapAssetInputsV01 inputs)
    : inputs_(std::move(inputs)),
      textures_(source_textures_),
      materials_(shaders),
      tools_{textures_, materials_, inputs_.Plan ? &*inputs_.Plan : nullptr,
             inputs_.WildernessRequirements ? &*inputs_.WildernessRequirements : nullptr, inputs_.Release} {}

std::shared_ptr<const VuldoMapPresentationProfileV01>
VuldoHydratedMapAssetSessionV01::LoadPresentationProfileOrResource() {
  // Tested before the cached copy, so a profile built earlier is withheld while the store is
  // inactive.
  if (!StoreActive()) return nullptr;
  if (!profile_) profile_ = BuildPresentationProfile();
  return profile_;
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::LoadPresentationCatalogOrResource() {
  if (!StoreActive()) return nullptr;
  if (!presentation_catalog_)
    presentation_catalog_ = VuldoClassicPresentationCatalogV01::BuildPresentationCatalog(
        tools_, Require(LoadPresentationProfileOrResource()));
  return presentation_catalog_;
}

std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog>
VuldoHydratedMapAssetSessionV01::LoadStartingDungeonBindings() {
  if (!StoreActive()) return nullptr;
  if (!starting_dungeon_catalog_) {
    // Fetched just when a build is needed, and held in a local so that the raw pointer passed
    // below stays valid during the call.
    const auto product = VuldoExactVisualContentProviderV01::RequireActiveMapPresentation();
    starting_dungeon_catalog_ = VuldoStartingDungeonBindingsV01::BuildStartingDungeonBindings(
        tools_, Require(LoadPresentationProfileOrResource()), product.get());
  }
  return starting_dungeon_catalog_;
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::BuildLazyMapPresentationCatalog(const VuldoNormalizedMapPackage& package) {
  // Nothing is kept here: each call builds a catalog for the package given.
  return VuldoLazyMapPresentationCatalogV01::Build(tools_, Require(LoadPresentationProfileOrResource()),
                                                   package, false);
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::LoadSourceCompleteWildernessCatalog(
    const VuldoNormalizedMapPackage& package) {
  return wilderness_.LoadSourceCompleteWildernessCatalog(tools_, Require(LoadPresentationProfileOrResource()),
                                                         package);
}

std::optional<Task<void>> VuldoHydratedMapAssetSessionV01::PrewarmSourceCompleteWildernessArtifacts(
    WorkerPool& pool) {
  // Needs no profile and makes no store check of its own; an empty result is passed on as it is.
  return wilderness_.PrewarmSourceCompleteWildernessArtifacts(tools_, pool);
}

VuldoPresentationMaterialEntryV01 VuldoHydratedMapAssetSessionV01::CreateTerrainFloorMaterial(
    const VuldoNormalizedMapPackage& package, std::string_view level_id, std::uint16_t word) {
  // The qualifier is needed, as the bare name would find this method instead of the free function.
  return vuldo::CreateTerrainFloorMaterial(materials_, package, level_id, word,
                                           Require(LoadPresentationProfileOrResource()));
}

void VuldoHydratedMapAssetSessionV01::ForgetMapProductCatalogs() {
  // Drops the session's shares alone: callers still holding a catalog keep it, and the next load
  // builds a new one. The profile stays, so it is not rebuilt.
  presentation_catalog_.reset();
  starting_dungeon_catalog_.reset();
}

}  // namespace vuldo
