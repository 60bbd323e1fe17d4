// The material of every surface of a map scene build, resolved from its binding: the starting dungeon's
// exact catalog first, then the presentation catalog by texture identity and transparency, then the
// builder's fallback materials where the rules allow them, and finally the diagnostic mark or a failure.
//
// In a normal build, with a compiler and a package, a surface whose binding names a texture must resolve to a
// catalog material ("SOURCE_PRESENTATION_MATERIAL_REQUIRED:<map>:<binding>:<identity>:<mode>"); a surface
// without a texture identity gets its fallback only when no starting-dungeon catalog is configured. Every
// resolution is counted as resolved or unresolved in the build context. The explicit two-sided variants
// (back faces culled) and the closed boxes' variants are made once per source material and owned here until
// released. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"

namespace vuldo {

class MapSurfaceMaterials {
 public:
  static constexpr std::string_view TerrainFloorBindingPrefix = "TERRAIN_FLOOR_TEXTURE:";
  static constexpr std::string_view CullProperty = "_Cull";
  static constexpr std::string_view TwoSidedVariantSuffix = ":EXPLICIT_TWO_SIDED_CULL_BACK";
  static constexpr std::string_view ClosedBoxVariantSuffix = ":CLOSED_BOX_CULL_INSIDE";

  explicit MapSurfaceMaterials(MapSceneBuildContext& context);

  // Counts a resolution when a starting-dungeon catalog is configured; invalid operation "A mandatory
  // presentation override material is missing." without a material.
  std::shared_ptr<engine::Material> ResolvePresentationOverrideMaterial(
      const std::shared_ptr<engine::Material>& material);

  // `legacy_material` is the fallback; `texture_identity` and `transparency_mode` are replaced by the
  // binding's when the package binds the id.
  std::shared_ptr<engine::Material> ResolveMaterial(std::string_view stable_reference_id,
                                                    const std::shared_ptr<engine::Material>& legacy_material,
                                                    std::optional<std::string_view> texture_identity = {},
                                                    std::optional<std::string_view> transparency_mode = {},
                                                    bool allow_configured_default = false);

  // The binding's identity, the starting dungeon's default, or the upper-cased binding state.
  std::optional<std::string> ResolveCeilingTextureIdentity(
      const VuldoNormalizedCeilingDescriptor& ceiling) const;
  std::shared_ptr<engine::Material> ResolveCeilingMaterial(const VuldoNormalizedCeilingDescriptor& ceiling);

  // The cut-out variant of the binding's texture for a chasm's own wall layer; none when a cut-out is
  // required and the catalog has none.
  std::shared_ptr<engine::Material> ResolveChasmWallLayerMaterial(
      std::string_view surface_binding_id, const std::shared_ptr<engine::Material>& fallback,
      bool cutout_required);

  // The source itself when it has no "_Cull" or already culls back faces (2); else its cached copy named
  // "<name>:EXPLICIT_TWO_SIDED_CULL_BACK" that does.
  std::shared_ptr<engine::Material> ExplicitTwoSidedMaterial(const std::shared_ptr<engine::Material>& source);
  // The map's boxes are wound inward. A closed box is seen only from outside, so its faces need draw only
  // toward it: the source itself when it has no "_Cull" or culls already, else its cached copy named
  // "<name>:CLOSED_BOX_CULL_INSIDE" that culls the faces wound toward the eye, in the source's queue.
  std::shared_ptr<engine::Material> ClosedBoxMaterial(const std::shared_ptr<engine::Material>& source);
  bool IsClosedBoxMaterial(const std::shared_ptr<engine::Material>& material) const;
  // Both kinds of variant.
  void ReleaseExplicitTwoSidedMaterialVariants();

 private:
  std::shared_ptr<engine::Material> Unresolved(std::string_view stable_reference_id);
  std::shared_ptr<engine::Material> Resolved(std::shared_ptr<engine::Material> material);

  MapSceneBuildContext& context_;
  std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>
      owned_explicit_two_sided_material_variants_;
  std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> owned_closed_box_variants_;
};

}  // namespace vuldo
