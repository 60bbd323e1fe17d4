/*
 * Makes a map product current and collects what the scene builder and its compiler need for that
 * map. Activation comes first, because a bind without a package reads the active product for its
 * map id and catalog. Results go back in the binding, and the profile and catalog are also written
 * into the compiler when one is given.
 */
#include "scene/presentation/generator_binding.h"

#include "content/context.h"
#include "maps/presentation/active_map_product.h"
#include "visuals/exact_groups.h"

namespace vuldo::VuldoMapPresentationBindingV01 {

void ActivateMapProduct(VuldoHydratedMapAssetSessionV01& assets, const VuldoRuntimeMapProductPtr& product) {
  // The population assets take the product when the loader asks for the product's population catalog.
  VuldoActiveMapProductV01::ActivateMapProduct(product);
  // Dropped after the activation, so a product that is refused leaves the earlier catalogs in
  // place.
  assets.ForgetMapProductCatalogs();
}

VuldoGeneratorBindingV01 BindGenerator(VuldoHydratedMapAssetSessionV01& assets,
                                       VuldoMapPresentationCompilerV01* compiler,
                                       const VuldoNormalizedMapPackage* destination_package,
                                       bool source_complete_wilderness) {
  VuldoGeneratorBindingV01 binding;
  if (!VuldoContentContext::Current().Roots().HydratedStoreActive()) return binding;
  std::string map_id;
  if (destination_package != nullptr && !destination_package->Identity.MapId.empty())
    map_id = destination_package->Identity.MapId;
  else if (const auto product = VuldoExactVisualContentProviderV01::TryGetActiveMapProduct())
    map_id = product->MapId;
  // With neither a package id nor an active product the id is empty, which counts as the starting
  // dungeon.
  if (map_id.empty() || map_id == StartingDungeonMapId)
    binding.ClassicOriginalBindingCatalog = assets.LoadStartingDungeonBindings();
  binding.UnresolvedClassicOriginalMaterial = assets.Materials().LoadUnresolvedDiagnosticMaterial();
  // Without a compiler the profile and catalog stay null in the result.
  if (compiler == nullptr) return binding;

  binding.Profile = assets.LoadPresentationProfileOrResource();
  // Set before the catalog is built, so a failed build leaves the new profile beside the earlier
  // catalog.
  compiler->Profile = binding.Profile;
  if (destination_package != nullptr)
    binding.AssetCatalog = source_complete_wilderness
                               ? assets.LoadSourceCompleteWildernessCatalog(*destination_package)
                               : assets.BuildLazyMapPresentationCatalog(*destination_package);
  else
    binding.AssetCatalog = assets.LoadPresentationCatalogOrResource();
  compiler->AssetCatalog = binding.AssetCatalog;
  return binding;
}

}  // namespace vuldo::VuldoMapPresentationBindingV01
