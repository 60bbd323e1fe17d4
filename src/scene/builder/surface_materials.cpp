/*
 * Chooses the material of each surface by trying sources from the most exact to the most general:
 * the binding catalog, the terrain floor cache, the presentation catalog, then the configured
 * default. ResolveMaterial holds that order, and the ceiling and chasm layer methods settle their
 * special cases before falling back to it. Successes and failures are counted in the shared build
 * context. The culling variants are separate: they are copied from a resolved material once, kept
 * in maps keyed by their source, and reused until they are released.
 */
#include "scene/builder/surface_materials.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/runtime/direct_source_runtime.h"
#include "engine/render/shader.h"
#include "maps/import/surface_rules.h"
#include "scene/presentation/presentation_assets.h"

namespace vuldo {
namespace {

// Reads a whole word as hexadecimal, with or without the prefix: "0x1F" and "1F" both give 31.
// Nothing is returned for an empty word, for trailing characters as in "12G", or above 16 bits, as
// "10000" (65,536) is.
std::optional<std::uint16_t> ParseSourceWord(std::string_view word) {
  if (StartsWithIgnoreCase(word, "0x")) word.remove_prefix(2);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value > 0xFFFF)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

MapSurfaceMaterials::MapSurfaceMaterials(MapSceneBuildContext& context) : context_(context) {}

// Counts calls, not distinct materials: two surfaces that share a material add two.
std::shared_ptr<engine::Material> MapSurfaceMaterials::Resolved(std::shared_ptr<engine::Material> material) {
  ++context_.GeneratedClassicOriginalResolvedRendererCount;
  return material;
}

// Unlike Resolved, counts only when a binding catalog is configured. A null override is an error
// and is never replaced by a default.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ResolvePresentationOverrideMaterial(
    const std::shared_ptr<engine::Material>& material) {
  if (context_.Options.ClassicOriginalBindingCatalog != nullptr)
    ++context_.GeneratedClassicOriginalResolvedRendererCount;
  RequireOperation(material != nullptr, "A mandatory presentation override material is missing.");
  return material;
}

// The first source that has a material wins. With a compiler and a package, a texture that is
// named but cannot be found ends in an error, so a wrong default does not hide it; only a surface
// without a texture identity goes on to the defaults at the end.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ResolveMaterial(
    std::string_view stable_reference_id, const std::shared_ptr<engine::Material>& legacy_material,
    std::optional<std::string_view> texture_identity, std::optional<std::string_view> transparency_mode,
    bool allow_configured_default) {
  const StartingDungeonClassicOriginalBindingCatalog* exact =
      context_.Options.ClassicOriginalBindingCatalog.get();
  if (exact != nullptr) {
    // The exact binding comes before everything else, even a texture identity given by the caller.
    const auto* entry = exact->TryResolve(stable_reference_id);
    if (entry != nullptr && entry->Material != nullptr) return Resolved(entry->Material);
  }

  std::string_view identity = texture_identity.value_or("");
  if (context_.Compiler != nullptr && context_.Package != nullptr) {
    const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(stable_reference_id);
    std::string_view mode = transparency_mode.value_or("");
    if (binding != nullptr) {
      // The package's binding replaces both the identity and the mode that the caller passed;
      // those count only for a surface without a binding.
      identity = binding->TextureIdentity;
      mode = binding->TransparencyMode;
      if (stable_reference_id.starts_with(TerrainFloorBindingPrefix)) {
        if (const auto word = ParseSourceWord(binding->SourceWord)) {
          const auto found = context_.TerrainFloorMaterials.find(std::pair{binding->LevelId, *word});
          // The cache is keyed by level and source word, not by texture, so the texture is
          // compared too. On a mismatch the catalog lookup below decides.
          if (found != context_.TerrainFloorMaterials.end() &&
              found->second.TextureIdentity == binding->TextureIdentity && found->second.Material != nullptr)
            return Resolved(found->second.Material);
        }
      }
    }
    if (!IsBlank(identity) && !IsBlank(mode)) {
      if (const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog()) {
        const auto* entry = catalog->TryResolveMaterial(identity, mode);
        if (entry != nullptr && entry->Material != nullptr) return Resolved(entry->Material);
      }
    }
    // The default stands in for a named texture only while its transparency mode is blank. With
    // both known, a missing catalog entry is an error.
    if (legacy_material != nullptr && allow_configured_default && !IsBlank(identity) && IsBlank(mode))
      return Resolved(legacy_material);
    if (!IsBlank(identity)) {
      ++context_.GeneratedClassicOriginalUnresolvedRendererCount;
      RequireOperation(false, "SOURCE_PRESENTATION_MATERIAL_REQUIRED:{}:{}:{}:{}", context_.MapId(),
                       stable_reference_id, identity, mode);
    }
  } else if (!IsBlank(identity)) {
    // Without a binding catalog nothing is counted, and the default is returned as it is, even
    // when null.
    if (exact == nullptr) return legacy_material;
    const auto* entry = exact->TryResolveTextureIdentity(identity);
    if (entry != nullptr && entry->Material != nullptr) return Resolved(entry->Material);
  }

  if (exact == nullptr) return legacy_material;
  if (legacy_material != nullptr && allow_configured_default) return Resolved(legacy_material);
  return Unresolved(stable_reference_id);
}

// The last resort: counts the failure, then needs the diagnostic material. Without one it ends in
// an error before the log line is written; with one the build goes on and the surface shows that
// material.
std::shared_ptr<engine::Material> MapSurfaceMaterials::Unresolved(std::string_view stable_reference_id) {
  ++context_.GeneratedClassicOriginalUnresolvedRendererCount;
  RequireOperation(
      context_.Options.UnresolvedClassicOriginalMaterial != nullptr,
      "CLASSIC_ORIGINAL binding '{}' is unresolved and no explicit diagnostic material is assigned.",
      stable_reference_id);
  LogError(fmt::format("UNRESOLVED_EXPLICIT CLASSIC_ORIGINAL binding '{}'.", stable_reference_id));
  return context_.Options.UnresolvedClassicOriginalMaterial;
}

std::optional<std::string> MapSurfaceMaterials::ResolveCeilingTextureIdentity(
    const VuldoNormalizedCeilingDescriptor& ceiling) const {
  return VuldoNormalizedMapImporterV02::ResolveCeilingTextureIdentity(
      context_.MapId(), ceiling, context_.FindBinding(ceiling.SurfaceId));
}

// A ceiling without a texture of its own borrows one from its level's floors, and failing that
// gets a terrain floor material made for word 0.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ResolveCeilingMaterial(
    const VuldoNormalizedCeilingDescriptor& ceiling) {
  std::optional<std::string> identity = ResolveCeilingTextureIdentity(ceiling);
  if (!identity.has_value() && context_.Compiler != nullptr && context_.Package != nullptr) {
    for (const VuldoNormalizedSurfaceBinding& binding : context_.Package->SurfaceBindings) {
      // The first match in package order is taken. The prefix test accepts "0x002A" but not
      // "0x0100", and a cut-out floor is passed over because the ceiling is resolved as opaque
      // below.
      if (binding.LevelId == ceiling.LevelId && binding.Role == "FLOOR" && binding.SourceLayer == "FLOR" &&
          StartsWithIgnoreCase(binding.SourceWord, "0x00") &&
          binding.TransparencyMode == OpaqueTransparencyMode) {
        identity = binding.TextureIdentity;
        break;
      }
    }
    VuldoHydratedMapAssetSessionV01* assets = context_.Compiler->AssetSession();
    if (!identity.has_value() && assets != nullptr && VuldoDirectSourceRuntimeV01::Active()) {
      auto key = std::pair{ceiling.LevelId, std::uint16_t{0}};
      auto found = context_.TerrainFloorMaterials.find(key);
      // Created once a level and stored in the shared cache, so later ceilings of the level reuse
      // it, and ResolveMaterial can find it for floors with word 0. The word in the key and the
      // one passed to the creation must stay the same.
      if (found == context_.TerrainFloorMaterials.end())
        found = context_.TerrainFloorMaterials
                    .emplace(key, assets->CreateTerrainFloorMaterial(*context_.Package, ceiling.LevelId, 0))
                    .first;
      return Resolved(found->second.Material);
    }
  }
  return ResolveMaterial(ceiling.SurfaceId, context_.Options.CeilingMaterial,
                         identity.has_value() ? std::optional<std::string_view>(*identity) : std::nullopt,
                         OpaqueTransparencyMode);
}

// Asks for the cut-out form of the binding's texture whatever mode the binding itself names. When
// that is missing and required, the result is null, which CreateChasmBoundaryWalls takes as no
// layer. Without a compiler or package, cutout_required has no effect.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ResolveChasmWallLayerMaterial(
    std::string_view surface_binding_id, const std::shared_ptr<engine::Material>& fallback,
    bool cutout_required) {
  if (context_.Compiler == nullptr || context_.Package == nullptr)
    return ResolveMaterial(surface_binding_id, fallback);
  if (const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(surface_binding_id)) {
    if (const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog()) {
      const auto* entry = catalog->TryResolveMaterial(binding->TextureIdentity, CutoutTransparencyMode);
      if (entry != nullptr && entry->Material != nullptr) return Resolved(entry->Material);
    }
  }
  if (cutout_required) return nullptr;
  return ResolveMaterial(surface_binding_id, fallback);
}

// Returns the source itself when it is null, has no culling property or already has the value 2. A
// variant passed in again therefore comes back unchanged instead of being copied a second time.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ExplicitTwoSidedMaterial(
    const std::shared_ptr<engine::Material>& source) {
  if (source == nullptr || !source->HasProperty(CullProperty)) return source;
  const float cull = source->GetFloat(CullProperty);
  if (std::fabs(cull - 2.0f) <= 1e-6f * 2.0f) return source;
  // The lookup adds an empty entry for a new source, and the reference lets the code below fill it
  // in place. Surfaces with one source thus share one variant.
  std::shared_ptr<engine::Material>& variant = owned_explicit_two_sided_material_variants_[source];
  if (variant == nullptr) {
    variant = std::make_shared<engine::Material>(*source);
    variant->SetName(source->Name() + std::string(TwoSidedVariantSuffix));
    variant->SetFloat(CullProperty, 2.0f);
    // Culling planes lie on walls and doors; the cut-out queue's polygon offset keeps them in front.
    if (variant->Queue() < engine::kCutOutQueue) variant->SetQueue(engine::kCutOutQueue);
  }
  return variant;
}

// Changes only materials that draw both faces; one that already culls a side is returned as it is,
// and so is a variant made here.
std::shared_ptr<engine::Material> MapSurfaceMaterials::ClosedBoxMaterial(
    const std::shared_ptr<engine::Material>& source) {
  if (source == nullptr || !source->HasProperty(CullProperty) ||
      source->GetFloat(CullProperty) != engine::kCullOff)
    return source;
  std::shared_ptr<engine::Material>& variant = owned_closed_box_variants_[source];
  if (variant == nullptr) {
    variant = std::make_shared<engine::Material>(*source);
    variant->SetName(source->Name() + std::string(ClosedBoxVariantSuffix));
    variant->SetFloat(CullProperty, engine::kCullFront);
  }
  return variant;
}

// Compares pointers with the variants made by this object. A material that merely has the same
// culling is not recognised, nor is a variant after the release below, so weather binding has to
// come before it.
bool MapSurfaceMaterials::IsClosedBoxMaterial(const std::shared_ptr<engine::Material>& material) const {
  return std::any_of(owned_closed_box_variants_.begin(), owned_closed_box_variants_.end(),
                     [&](const auto& entry) { return entry.second == material; });
}

// Drops only this object's hold on the variants: one that is still held elsewhere lives on. A
// later request for the same source makes a new copy.
void MapSurfaceMaterials::ReleaseExplicitTwoSidedMaterialVariants() {
  owned_explicit_two_sided_material_variants_.clear();
  owned_closed_box_variants_.clear();
}

}  // namespace vuldo
