// How a map reaches the presentation side: its product is made the active one, and the scene builder is given
// what to build it with.
//
// Activating a product drops the catalogs made for the one before, so the next request builds them for the
// new one; the profile, textures and wilderness catalog stay for the session. A bind gives the builder the
// starting dungeon's binding catalog when the map is the starting dungeon, the mark of unresolved surfaces,
// and its compiler's profile and catalog: the classic catalog of the active product for the bootstrap map,
// the wilderness catalog of the session for a wilderness map, and a new lazy catalog of the package
// otherwise. Nothing is bound while the hydrated store is inactive. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/material.h"
#include "maps/model/package.h"
#include "maps/providers/runtime_map_product.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/binding_catalog.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/presentation_compiler.h"
#include "scene/presentation/profile.h"

namespace vuldo {

// What a bind gives the scene builder, which keeps it for its builds.
struct VuldoGeneratorBindingV01 {
  std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog> ClassicOriginalBindingCatalog;
  std::shared_ptr<engine::Material> UnresolvedClassicOriginalMaterial;
  std::shared_ptr<const VuldoMapPresentationProfileV01> Profile;
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> AssetCatalog;
};

namespace VuldoMapPresentationBindingV01 {

inline constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";

// The visual provider's check of the product fails first and changes nothing.
void ActivateMapProduct(VuldoHydratedMapAssetSessionV01& assets, const VuldoRuntimeMapProductPtr& product);

// `destination_package` null for the bootstrap map. With a compiler, its profile and catalog are set too; a
// failed catalog build leaves its earlier catalog.
VuldoGeneratorBindingV01 BindGenerator(VuldoHydratedMapAssetSessionV01& assets,
                                       VuldoMapPresentationCompilerV01* compiler,
                                       const VuldoNormalizedMapPackage* destination_package = nullptr,
                                       bool source_complete_wilderness = false);

// The loader itself is never bound: it holds no bootstrap texts, and its bootstrap map comes from the
// provider.

}  // namespace VuldoMapPresentationBindingV01
}  // namespace vuldo
