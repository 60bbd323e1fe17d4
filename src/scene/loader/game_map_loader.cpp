/*
 * Assembles the map loader's node in one pass: it rejects missing inputs before touching the
 * scene, adds the compiler, the builder that points at it and the population, and adds the loader
 * last. The node holds all four components, so the returned reference is good only as long as the
 * node. The asset objects stay with the caller and are kept here as plain pointers, so they must
 * outlive the loader.
 */
#include "scene/loader/game_map_loader.h"

#include <utility>

#include "base/error.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo {

VuldoProductionMapLoaderV01& CreateGameMapLoader(engine::Scene& scene, VuldoGameMapLoaderSetupV01 setup) {
  if (setup.Shaders == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "shaders");
  if (setup.MapAssets == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "mapAssets");
  if (setup.PopulationAssets == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "populationAssets");

  // Built inactive, so that the loader's creation sees its templates.
  engine::Node& node = scene.CreateNode(std::string(VuldoGameMapLoaderNodeName));
  node.SetActive(false);
  auto& compiler = node.AddComponent<VuldoMapPresentationCompilerV02>(*setup.Shaders, setup.MapAssets);
  compiler.MapFamilyId = std::string(VuldoBootstrapMapBuilderV01::MapFamily);
  auto& builder = node.AddComponent<NormalizedMapPrismGenerator>();
  builder.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(compiler);
  const auto profile = setup.MapAssets->LoadPresentationProfileOrResource();
  RequireOperation(profile != nullptr, "MAP_LOADER_PRESENTATION_PROFILE_REQUIRED");
  ConfigureFallbackMaterials(builder.Options, setup.MapAssets->Materials(), *profile);
  node.AddComponent<VuldoPopulationCompilerRuntimeV01>();

  VuldoMapLoaderServicesV01 services = std::move(setup.Services);
  // Replaces whatever the caller put in this field, as the assignment below does for the
  // population catalog.
  services.Assets = setup.MapAssets;
  // The lambda outlives this call, so it captures a copy of the pointer; a reference to the
  // by-value setup would dangle after the return.
  VuldoHydratedPopulationAssetsV01* population_assets = setup.PopulationAssets;
  services.PopulationCatalogFor = [population_assets](const VuldoRuntimeMapProductPtr& product) {
    population_assets->ActivateMapProduct(product);
    return population_assets->LoadForMapProduct(product);
  };
  auto& loader = node.AddComponent<VuldoProductionMapLoaderV01>(std::move(services));
  // Without a root the handle keeps its default, while the controller pointer is copied even when
  // null.
  if (setup.PlayerRoot != nullptr) loader.PlayerRoot = engine::Handle<engine::Node>(*setup.PlayerRoot);
  loader.PlayableController = setup.Gameplay;
  node.SetActive(true);
  return loader;
}

}  // namespace vuldo
