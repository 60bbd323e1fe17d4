// The presentation asset catalog: where a map's presentation finds its materials and fixture sprites.
//
// It holds one material entry per (texture identity, transparency mode), the fixture candidates that stand a
// sprite on a map anchor, the water and lava frames and materials, the dry chasm material and the two meshes
// of the scene builder. The catalog builds fill it once; readers only look things up, on the main thread.
// It owns everything it holds by shared pointer, so that the textures, materials and meshes of a map go with
// the catalog's last holder.
//
// Texture identities ("WALLD.SET#frame:0") compare case-sensitively. Fixture entries match an anchor's
// source record id ("BOATSIDE.IMG#flat:0") by prefix, ignoring case, so "X.IMG#flat:1" also takes
// "X.IMG#flat:16": the order of `Fixtures` decides.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"

namespace vuldo {

inline constexpr std::string_view OpaqueTransparencyMode = "OPAQUE";
// Palette index 0 fully transparent, every other texel opaque.
inline constexpr std::string_view CutoutTransparencyMode = "INDEX_0_BINARY_CUTOUT";

struct VuldoPresentationMaterialEntryV01 {
  std::string TextureIdentity;
  // 64 lower-case hex digits each; the PNG's is empty for entries made at run time from decoded pictures.
  std::string SourceSha256;
  std::string DerivedPngSha256;
  std::string TransparencyMode{OpaqueTransparencyMode};
  std::shared_ptr<engine::Texture> Texture;
  std::shared_ptr<engine::Material> Material;
};

struct VuldoPresentationFixtureEntryV01 {
  // Anchors whose source record id begins with this, ignoring case, take this fixture.
  std::string SourceRecordPrefix;
  // Empty: any level.
  std::string SourceLevelId;
  // Drawn cut out.
  std::string TextureIdentity;
  std::int32_t WidthPixels = 0;
  std::int32_t HeightPixels = 0;
  // The scene builder lowers the sprite by this many classic units.
  std::int32_t YOffsetVuldoUnits = 0;
  bool SourceCollider = false;

  bool operator==(const VuldoPresentationFixtureEntryV01&) const = default;
};

class VuldoPresentationAssetCatalogV01 {
 public:
  static constexpr std::string_view DefaultCatalogId = "VULDO_CLASSIC_PRESENTATION_ASSET_CATALOG_V01";

  // The builder's name for this catalog ("VULDO_LAZY_MAP_PRESENTATION_ASSET_CATALOG_V01" ...).
  std::string Name;
  std::string CatalogId{DefaultCatalogId};
  // Candidates in priority order.
  std::vector<VuldoPresentationFixtureEntryV01> Fixtures;
  // Five of each when present.
  std::vector<std::shared_ptr<engine::Texture>> WaterFrames;
  std::shared_ptr<engine::Material> WaterMaterial;
  std::vector<std::shared_ptr<engine::Texture>> LavaFrames;
  std::shared_ptr<engine::Material> LavaMaterial;
  std::shared_ptr<engine::Material> DryChasmMaterial;
  // Floors and walls; doors, flat walls and distant land cards.
  std::shared_ptr<engine::Mesh> UvStableBoxMesh;
  std::shared_ptr<engine::Mesh> TwoSidedDoorPlaneMesh;

  const std::vector<VuldoPresentationMaterialEntryV01>& Materials() const { return materials_; }
  // Replaces every material variant; the next lookup indexes them anew.
  void SetMaterials(std::vector<VuldoPresentationMaterialEntryV01> materials);
  // Forgets the lookup tables, so that the next lookup builds them again.
  void InvalidateRuntimeLookupCache();

  // The preferred entry of an identity: its cut-out variant when there is one, else its first entry. Null
  // when the identity has none. Every material lookup first indexes the entries: two of one variant fail it
  // with invalid operation "DUPLICATE_PRESENTATION_MATERIAL_VARIANT:<identity>:<mode>", and every later one
  // fails the same way until the materials are replaced.
  const VuldoPresentationMaterialEntryV01* TryResolveMaterial(std::string_view texture_identity) const;
  // Exactly that variant, or null.
  const VuldoPresentationMaterialEntryV01* TryResolveMaterial(std::string_view texture_identity,
                                                              std::string_view transparency_mode) const;
  // The same, or invalid operation "Presentation material '<identity>' is unresolved." and
  // "Presentation material '<identity>' with transparency '<mode>' is unresolved.". The entry may still lack
  // a material.
  const VuldoPresentationMaterialEntryV01& ResolveMaterial(std::string_view texture_identity) const;
  const VuldoPresentationMaterialEntryV01& ResolveMaterial(std::string_view texture_identity,
                                                           std::string_view transparency_mode) const;

  // The first candidate by prefix; with a level id, the first candidate of that level, else the first
  // candidate of no level. Null when none fits.
  const VuldoPresentationFixtureEntryV01* TryResolveFixture(std::string_view source_record_id,
                                                            std::string_view source_level_id = {}) const;

 private:
  struct Lookup {
    std::map<std::string, std::size_t, std::less<>> Preferred;
    std::map<std::pair<std::string, std::string>, std::size_t, std::less<>> Variants;
  };
  const Lookup& EnsureLookup() const;

  std::vector<VuldoPresentationMaterialEntryV01> materials_;
  mutable std::optional<Lookup> lookup_;
};

}  // namespace vuldo
