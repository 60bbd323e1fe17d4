/*
 * Fills a builder's options from two sources: a fixed colour table turned into materials, and the
 * values of a presentation binding. The two functions write different fields, so either may run
 * first.
 */
#include "scene/builder/generator_options.h"

#include <cstdint>
#include <string_view>

namespace vuldo {
namespace {

struct FallbackColour {
  // Names the options field to fill, so a new fallback needs only a table row and no change to the
  // loop.
  std::shared_ptr<engine::Material> NormalizedMapPrismGeneratorOptions::*Slot;
  std::string_view Name;
  std::uint8_t Red, Green, Blue;
};

// Plain colours that tell the kinds of surface apart where a map names no texture.
constexpr FallbackColour kFallbacks[] = {
    {&NormalizedMapPrismGeneratorOptions::FloorMaterial, "MAT_GENERATED_FALLBACK_FLOOR", 96, 88, 72},
    {&NormalizedMapPrismGeneratorOptions::WetChasmMaterial, "MAT_GENERATED_FALLBACK_WATER", 40, 72, 120},
    {&NormalizedMapPrismGeneratorOptions::WallMaterial, "MAT_GENERATED_FALLBACK_WALL", 128, 120, 108},
    {&NormalizedMapPrismGeneratorOptions::DoorMaterial, "MAT_GENERATED_FALLBACK_DOOR", 112, 76, 44},
    {&NormalizedMapPrismGeneratorOptions::AnchorMaterial, "MAT_GENERATED_FALLBACK_ANCHOR", 200, 180, 60},
    {&NormalizedMapPrismGeneratorOptions::TransitionMaterial, "MAT_GENERATED_FALLBACK_TRANSITION", 36, 32,
     48},
    {&NormalizedMapPrismGeneratorOptions::TopologyMaterial, "MAT_GENERATED_FALLBACK_TOPOLOGY", 60, 200, 90},
    {&NormalizedMapPrismGeneratorOptions::CeilingMaterial, "MAT_GENERATED_FALLBACK_CEILING", 72, 68, 64},
};

}  // namespace

void ConfigureFallbackMaterials(NormalizedMapPrismGeneratorOptions& options,
                                const VuldoClassicMaterialFactoryV01& materials,
                                const VuldoMapPresentationProfileV01& profile) {
  // Replaces whatever each slot held. If the factory throws, slots already handled keep their new
  // material. The member access binds before `.*`, so the expression needs no parentheses.
  for (const FallbackColour& fallback : kFallbacks)
    options.*fallback.Slot =
        materials.CreateSolidClassicMaterial(VuldoClassicShaderNamesV01::Opaque, fallback.Red, fallback.Green,
                                             fallback.Blue, 255, profile, std::string(fallback.Name));
}

void StoreGeneratorBinding(NormalizedMapPrismGeneratorOptions& options,
                           const VuldoGeneratorBindingV01& binding) {
  // Both fields are overwritten even when the binding holds null, so a later bind can remove an
  // earlier catalog or mark.
  options.ClassicOriginalBindingCatalog = binding.ClassicOriginalBindingCatalog;
  options.UnresolvedClassicOriginalMaterial = binding.UnresolvedClassicOriginalMaterial;
}

}  // namespace vuldo
