// The map presentation assets of a source session: the one owner of the texture caches, the material
// factory, the classic profile, and the catalogs that the map loads share.
//
// It is made once the player's copy is active, with the scene's shaders and what the release pack handed in
// (the starting dungeon's binding plan, the wilderness requirements and the release profile). The classic
// catalog and the starting dungeon's binding catalog belong to the active map product and are dropped when
// another is activated; the profile, the textures and the wilderness catalog stay for the session. Everything
// runs on the main thread but the wilderness prewarm, which shares nothing with it.
#pragma once

#include <memory>
#include <optional>

#include "base/workers/task.h"
#include "engine/render/shader.h"
#include "maps/model/package.h"
#include "maps/presentation/binding_plan.h"
#include "maps/presentation/wilderness_requirements.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/asset_tools.h"
#include "scene/presentation/binding_catalog.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/profile.h"
#include "scene/presentation/source_texture_cache.h"
#include "scene/presentation/texture_store.h"
#include "scene/presentation/wilderness_assets.h"
#include "source/release_profile.h"

namespace vuldo {

class WorkerPool;

struct VuldoHydratedMapAssetInputsV01 {
  std::optional<VuldoExactRuntimeMapBindingPlanV01> Plan;
  std::optional<VuldoWildernessPresentationRequirementsV02> WildernessRequirements;
  ReleaseProfilePresentation Release;
};

class VuldoHydratedMapAssetSessionV01 {
 public:
  VuldoHydratedMapAssetSessionV01(const engine::ShaderLibrary& shaders,
                                  VuldoHydratedMapAssetInputsV01 inputs);
  VuldoHydratedMapAssetSessionV01(const VuldoHydratedMapAssetSessionV01&) = delete;
  VuldoHydratedMapAssetSessionV01& operator=(const VuldoHydratedMapAssetSessionV01&) = delete;

  // The classic profile, built and checked once; none without the on-demand store, which nothing ships.
  std::shared_ptr<const VuldoMapPresentationProfileV01> LoadPresentationProfileOrResource();
  // The classic catalog of the active map product, built once for it; none without the store.
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> LoadPresentationCatalogOrResource();
  // The starting dungeon's binding catalog of the active map product, built once for it; none without the
  // store.
  std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog> LoadStartingDungeonBindings();
  // A new lazy catalog of `package`, which its holders own.
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> BuildLazyMapPresentationCatalog(
      const VuldoNormalizedMapPackage& package);
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> LoadSourceCompleteWildernessCatalog(
      const VuldoNormalizedMapPackage& package);
  std::optional<Task<void>> PrewarmSourceCompleteWildernessArtifacts(WorkerPool& pool);
  // A new floor material of a FLOR word that magic laid on the level.
  VuldoPresentationMaterialEntryV01 CreateTerrainFloorMaterial(const VuldoNormalizedMapPackage& package,
                                                               std::string_view level_id, std::uint16_t word);

  // What activating another map product drops: its classic and binding catalogs.
  void ForgetMapProductCatalogs();

  VuldoPresentationTextureStoreV01& Textures() { return textures_; }
  // The classic pictures of the player's copy, decoded once a session.
  VuldoSourcePresentationTextureCacheV01& SourceTextures() { return source_textures_; }
  VuldoClassicMaterialFactoryV01& Materials() { return materials_; }
  const VuldoPresentationAssetToolsV01& Tools() const { return tools_; }

 private:
  VuldoHydratedMapAssetInputsV01 inputs_;
  VuldoSourcePresentationTextureCacheV01 source_textures_;
  VuldoPresentationTextureStoreV01 textures_;
  VuldoClassicMaterialFactoryV01 materials_;
  VuldoPresentationAssetToolsV01 tools_;
  VuldoWildernessPresentationAssetsV01 wilderness_;
  std::shared_ptr<const VuldoMapPresentationProfileV01> profile_;
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> presentation_catalog_;
  std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog> starting_dungeon_catalog_;
};

}  // namespace vuldo
