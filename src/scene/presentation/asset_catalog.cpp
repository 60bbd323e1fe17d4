/*
 * Answers material and fixture lookups over the entries that the catalog holds. Material lookups
 * go through two tables of positions in the material list, built by the first lookup that needs
 * them and dropped when the list is replaced. The Resolve forms call the Try forms and turn a null
 * result into an error. Fixture lookups use no table and scan the candidates in order.
 */
#include "scene/presentation/asset_catalog.h"

#include "base/error.h"
#include "base/memory/map_region.h"
#include "base/text/case.h"

namespace vuldo {

void VuldoPresentationAssetCatalogV01::SetMaterials(
    std::vector<VuldoPresentationMaterialEntryV01> materials) {
  materials_ = std::move(materials);
  // The tables hold positions in the old list, so they must go with it. Entry pointers handed out
  // earlier point into that list too and must not be used after this.
  lookup_.reset();
}

void VuldoPresentationAssetCatalogV01::InvalidateRuntimeLookupCache() { lookup_.reset(); }

const VuldoPresentationAssetCatalogV01::Lookup& VuldoPresentationAssetCatalogV01::EnsureLookup() const {
  if (lookup_) return *lookup_;
  // Made at the first map's build, and kept with the catalog after that map is gone.
  const MapRegion::Outside outside;
  // Filled as a local and stored only when complete, so a duplicate leaves no half-built tables
  // behind.
  Lookup lookup;
  for (std::size_t index = 0; index < materials_.size(); ++index) {
    const VuldoPresentationMaterialEntryV01& entry = materials_[index];
    const bool added =
        lookup.Variants.emplace(std::pair{entry.TextureIdentity, entry.TransparencyMode}, index).second;
    RequireOperation(added, "DUPLICATE_PRESENTATION_MATERIAL_VARIANT:{}:{}", entry.TextureIdentity,
                     entry.TransparencyMode);
    auto [preferred, inserted] = lookup.Preferred.emplace(entry.TextureIdentity, index);
    // The first entry of an identity is preferred until its cut-out turns up: OPAQUE at 0 and the
    // cut-out at 3 give 3, while a cut-out at 0 stays ahead of OPAQUE at 3.
    if (!inserted && entry.TransparencyMode == CutoutTransparencyMode) preferred->second = index;
  }
  lookup_ = std::move(lookup);
  return *lookup_;
}

const VuldoPresentationMaterialEntryV01* VuldoPresentationAssetCatalogV01::TryResolveMaterial(
    std::string_view texture_identity) const {
  const Lookup& lookup = EnsureLookup();
  const auto found = lookup.Preferred.find(texture_identity);
  return found == lookup.Preferred.end() ? nullptr : &materials_[found->second];
}

const VuldoPresentationMaterialEntryV01* VuldoPresentationAssetCatalogV01::TryResolveMaterial(
    std::string_view texture_identity, std::string_view transparency_mode) const {
  const Lookup& lookup = EnsureLookup();
  const auto found =
      lookup.Variants.find(std::pair{std::string(texture_identity), std::string(transparency_mode)});
  return found == lookup.Variants.end() ? nullptr : &materials_[found->second];
}

const VuldoPresentationMaterialEntryV01& VuldoPresentationAssetCatalogV01::ResolveMaterial(
    std::string_view texture_identity) const {
  const VuldoPresentationMaterialEntryV01* entry = TryResolveMaterial(texture_identity);
  RequireOperation(entry != nullptr, "Presentation material '{}' is unresolved.", texture_identity);
  return *entry;
}

const VuldoPresentationMaterialEntryV01& VuldoPresentationAssetCatalogV01::ResolveMaterial(
    std::string_view texture_identity, std::string_view transparency_mode) const {
  const VuldoPresentationMaterialEntryV01* entry = TryResolveMaterial(texture_identity, transparency_mode);
  RequireOperation(entry != nullptr, "Presentation material '{}' with transparency '{}' is unresolved.",
                   texture_identity, transparency_mode);
  return *entry;
}

const VuldoPresentationFixtureEntryV01* VuldoPresentationAssetCatalogV01::TryResolveFixture(
    std::string_view source_record_id, std::string_view source_level_id) const {
  const VuldoPresentationFixtureEntryV01* level_free = nullptr;
  for (const VuldoPresentationFixtureEntryV01& fixture : Fixtures) {
    if (!StartsWithIgnoreCase(source_record_id, fixture.SourceRecordPrefix)) continue;
    // Without a level id the first prefix match wins, even one that is bound to a level.
    if (source_level_id.empty()) return &fixture;
    if (fixture.SourceLevelId == source_level_id) return &fixture;
    // Only remembered, since a candidate of the asked level may still follow: for level L2,
    // candidates of no level, L1 and L2 in that order give the third.
    if (level_free == nullptr && fixture.SourceLevelId.empty()) level_free = &fixture;
  }
  return level_free;
}

}  // namespace vuldo
