// The node of the game scene that owns the map the player is in: the map loader with its template scene
// builder (with the fallback materials), a V02 presentation compiler and the template population.
//
// The compiler's map family starts as the starting dungeon's, since the starting dungeon is planned while it
// is built, before its adoption names the family. The player's root and the gameplay controller are the
// caller's, and either may be missing. Main thread only.
#pragma once

#include <string_view>

#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "scene/loader/map_loader.h"

namespace vuldo {

class VuldoHydratedPopulationAssetsV01;

struct VuldoGameMapLoaderSetupV01 {
  const engine::ShaderLibrary* Shaders = nullptr;
  VuldoHydratedMapAssetSessionV01* MapAssets = nullptr;
  VuldoHydratedPopulationAssetsV01* PopulationAssets = nullptr;
  // Provider, session identity and source checks; the assets are filled in from the two above.
  VuldoMapLoaderServicesV01 Services;
  engine::Node* PlayerRoot = nullptr;
  IVuldoMapLoaderGameplayControllerV01* Gameplay = nullptr;
};

inline constexpr std::string_view VuldoGameMapLoaderNodeName = "VULDO_PRODUCTION_MAP_LOADER";

// Argument-null ("shaders", "mapAssets", "populationAssets") for a missing one.
VuldoProductionMapLoaderV01& CreateGameMapLoader(engine::Scene& scene, VuldoGameMapLoaderSetupV01 setup);

}  // namespace vuldo
