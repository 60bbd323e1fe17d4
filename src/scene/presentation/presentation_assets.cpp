#include "scene/presentation/presentation_assets.h"

#include "base/error.h"
#include "content/context.h"
#include "scene/presentation/classic_catalog.h"
#include "scene/presentation/lazy_catalog.h"
#include "scene/presentation/starting_dungeon_bindings.h"
#include "visuals/exact_groups.h"

namespace vuldo {
namespace {

bool StoreActive() { return VuldoContentContext::Current().Roots().HydratedStoreActive(); }

const VuldoMapPresentationProfileV01& Require(
    const std::shared_ptr<const VuldoMapPresentationProfileV01>& profile) {
  RequireOperation(profile != nullptr, "HYDRATED_RUNTIME_STORE_NOT_ACTIVE");
  return *profile;
}

}  // namespace

VuldoHydratedMapAssetSessionV01::VuldoHydratedMapAssetSessionV01(const engine::ShaderLibrary& shaders,
                                                                 VuldoHydratedMapAssetInputsV01 inputs)
    : inputs_(std::move(inputs)),
      textures_(source_textures_),
      materials_(shaders),
      tools_{textures_, materials_, inputs_.Plan ? &*inputs_.Plan : nullptr,
             inputs_.WildernessRequirements ? &*inputs_.WildernessRequirements : nullptr, inputs_.Release} {}

std::shared_ptr<const VuldoMapPresentationProfileV01>
VuldoHydratedMapAssetSessionV01::LoadPresentationProfile() {
  if (!StoreActive()) return nullptr;
  if (!profile_) {
    auto profile = std::make_shared<VuldoMapPresentationProfileV01>();
    profile->ValidateRequired();
    profile_ = std::move(profile);
  }
  return profile_;
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::LoadPresentationCatalog() {
  if (!StoreActive()) return nullptr;
  if (!presentation_catalog_)
    presentation_catalog_ = VuldoClassicPresentationCatalogV01::BuildPresentationCatalog(
        tools_, Require(LoadPresentationProfile()));
  return presentation_catalog_;
}

std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog>
VuldoHydratedMapAssetSessionV01::LoadStartingDungeonBindings() {
  if (!StoreActive()) return nullptr;
  if (!starting_dungeon_catalog_) {
    const auto product = VuldoExactVisualContentProviderV01::RequireActiveMapPresentation();
    starting_dungeon_catalog_ =
        VuldoStartingDungeonBindingsV01::Build(tools_, Require(LoadPresentationProfile()), product.get());
  }
  return starting_dungeon_catalog_;
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::BuildLazyMapPresentationCatalog(const VuldoNormalizedMapPackage& package) {
  return VuldoLazyMapPresentationCatalogV01::Build(tools_, Require(LoadPresentationProfile()), package,
                                                   false);
}

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoHydratedMapAssetSessionV01::LoadSourceCompleteWildernessCatalog(
    const VuldoNormalizedMapPackage& package) {
  return wilderness_.LoadSourceCompleteWildernessCatalog(tools_, Require(LoadPresentationProfile()), package);
}

std::optional<Task<void>> VuldoHydratedMapAssetSessionV01::PrewarmSourceCompleteWildernessArtifacts(
    WorkerPool& pool) {
  return wilderness_.PrewarmSourceCompleteWildernessArtifacts(tools_, pool);
}

void VuldoHydratedMapAssetSessionV01::ForgetMapProductCatalogs() {
  presentation_catalog_.reset();
  starting_dungeon_catalog_.reset();
}

}  // namespace vuldo
