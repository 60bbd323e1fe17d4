// How a map scene builder is set up: its fallback materials, the starting dungeon's exact bindings, the mark
// of an unresolved surface, and whether it runs in a development host.
//
// The map loader sets these on its template builder and copies them into each builder it stages. The eight
// fallback materials are plain colours; in play only the transition material is ever seen, since every other
// surface of a map names its texture.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "scene/presentation/binding_catalog.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/generator_binding.h"
#include "scene/presentation/profile.h"

namespace vuldo {

struct NormalizedMapPrismGeneratorOptions {
  std::shared_ptr<engine::Material> FloorMaterial;
  // Water where the presentation assets have none.
  std::shared_ptr<engine::Material> WetChasmMaterial;
  // Walls, raised platforms, edges and diagonals.
  std::shared_ptr<engine::Material> WallMaterial;
  std::shared_ptr<engine::Material> DoorMaterial;
  std::shared_ptr<engine::Material> AnchorMaterial;
  std::shared_ptr<engine::Material> TransitionMaterial;
  std::shared_ptr<engine::Material> TopologyMaterial;
  std::shared_ptr<engine::Material> CeilingMaterial;
  std::shared_ptr<const StartingDungeonClassicOriginalBindingCatalog> ClassicOriginalBindingCatalog;
  // Drawn where a binding cannot be resolved; without it such a surface fails the build.
  std::shared_ptr<engine::Material> UnresolvedClassicOriginalMaterial;
  // A development host verifies the built scene, builds the diagnostic overlays and one box per wilderness
  // floor. Off in play, also in the development build; on in the developer map room and in the tests that
  // check a built scene.
  bool DevelopmentHost = false;
};

// Gives `options` the eight fallback materials, plain colours on the classic opaque shader. Invalid operation
// "HYDRATED_REQUIRED_SHADER_UNAVAILABLE:<shader>" without that shader.
void ConfigureFallbackMaterials(NormalizedMapPrismGeneratorOptions& options,
                                const VuldoClassicMaterialFactoryV01& materials,
                                const VuldoMapPresentationProfileV01& profile);

// Keeps what a presentation bind hands the builder: the starting dungeon's binding catalog and the mark of
// unresolved surfaces (the profile and catalog go to the builder's compiler).
void StoreGeneratorBinding(NormalizedMapPrismGeneratorOptions& options,
                           const VuldoGeneratorBindingV01& binding);

}  // namespace vuldo
