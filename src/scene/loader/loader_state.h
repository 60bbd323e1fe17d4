// What the map loader holds and its collaborators share: the templates, the map now current, the counters
// and last results, the bootstrap product, and the services it reaches the rest of the game through.
//
// The loader owns one of each; the collaborators (bootstrap builder, preparation, commit, placement, binding
// checks) are given a reference in their constructors and change it only as their operations describe. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/providers/runtime_map_product.h"
#include "scene/loader/gameplay_controller.h"
#include "scene/loader/load_result.h"
#include "scene/loader/player_placer.h"

namespace vuldo {

class IVuldoMapTransitionActivationSinkV01;
class IVuldoWildernessGateActivationSinkV01;
class NormalizedMapPrismGenerator;
class VuldoHydratedMapAssetSessionV01;
class VuldoPopulationAssetCatalogV01;
class VuldoPopulationCompilerRuntimeV01;

// How the loader reaches the player's data and the presentation and population assets.
struct VuldoMapLoaderServicesV01 {
  // Whether the player's data is active; without it the loader serves nothing.
  std::function<bool()> SourceActive;
  // Fails while the player's data is not ready to play; the public boot guard unless replaced.
  std::function<void()> RequireSourceReady;
  std::shared_ptr<const IVuldoRuntimeMapProviderV01> Provider;
  // The identity of the active source session, 64 lower-case hex digits.
  std::string SourceSessionIdentity;
  // Made active for every product loaded, and bound to every builder; none binds nothing.
  VuldoHydratedMapAssetSessionV01* Assets = nullptr;
  // The population catalog of a product; none fails the population's set-up.
  std::function<std::shared_ptr<VuldoPopulationAssetCatalogV01>(const VuldoRuntimeMapProductPtr&)>
      PopulationCatalogFor;
};

struct VuldoMapLoaderStateV01 {
  // The node the loader sits on; staged maps go below it.
  engine::Handle<engine::Node> Node;
  VuldoMapLoaderServicesV01 Services;

  // Configuration.
  engine::Handle<NormalizedMapPrismGenerator> BootstrapGenerator;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> BootstrapPopulationCompiler;
  IVuldoMapLoaderGameplayControllerV01* PlayableController = nullptr;
  VuldoPlayerPlacerV01 Placer;

  // The map now shown.
  engine::Handle<NormalizedMapPrismGenerator> CurrentGenerator;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> CurrentPopulationCompiler;
  std::string CurrentMapId;
  std::string CurrentLocationId;
  std::string CurrentLevelId;

  std::optional<VuldoProductionMapLoadResultPrismV01> LastResult;
  std::optional<VuldoDirectBootstrapPreparationProgressV01> LastDirectBootstrapPreparation;
  VuldoRuntimeMapProductPtr BootstrapProduct;

  std::int32_t CompletedLoads = 0;
  std::int32_t CompletedUnloads = 0;
  std::int32_t FailedLoads = 0;
  std::int32_t RuntimeMapObjects = 0;
  std::int32_t UnloadResidueCount = 0;

  IVuldoMapTransitionActivationSinkV01* TransitionActivationSink = nullptr;
  IVuldoWildernessGateActivationSinkV01* WildernessGateActivationSink = nullptr;

  engine::Node& LoaderNode() const { return *Node.Get(); }
  void RequireReady() const {
    if (Services.RequireSourceReady) Services.RequireSourceReady();
  }
  bool SourceActive() const { return Services.SourceActive && Services.SourceActive(); }
};

}  // namespace vuldo
