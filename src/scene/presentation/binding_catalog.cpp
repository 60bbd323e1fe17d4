/*
 * Finds a binding by reference id or by texture identity through indexes that hold positions in
 * the binding list. Every lookup first makes sure that the indexes exist, and building them also
 * checks the whole list for clashing keys. Because positions are stored, a changed list needs a
 * rebuild before the next lookup, and entry pointers returned earlier last only as long as the
 * list stays unchanged.
 */
#include "scene/presentation/binding_catalog.h"

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using Entry = StartingDungeonClassicOriginalBindingEntry;

// File name and palette ignore case; the other fields must match exactly.
bool SameSource(const Entry& a, const Entry& b) {
  return EqualsIgnoreCase(a.OriginalFilename, b.OriginalFilename) && a.FrameIndex == b.FrameIndex &&
         a.SourceManifestId == b.SourceManifestId && a.SourceSha256 == b.SourceSha256 &&
         EqualsIgnoreCase(a.PaletteIdentity, b.PaletteIdentity) && a.ExpectedWidth == b.ExpectedWidth &&
         a.ExpectedHeight == b.ExpectedHeight;
}

// Material and texture compare by pointer, so two objects with equal contents count as different.
bool SameTreatment(const Entry& a, const Entry& b) {
  return a.Material == b.Material && a.Texture == b.Texture && a.DerivedPngSha256 == b.DerivedPngSha256 &&
         a.AlphaTreatment == b.AlphaTreatment && a.WrapMode == b.WrapMode;
}

}  // namespace

void StartingDungeonClassicOriginalBindingCatalog::AddUnique(ReferenceIndex& index, std::string_view key,
                                                             std::size_t entry) {
  if (IsBlank(key)) return;
  // An existing key keeps its entry. A binding that lists its own id among its references
  // therefore passes, while a second binding with that key fails.
  const auto [found, added] = index.emplace(std::string(key), entry);
  RequireOperation(added || found->second == entry, "Duplicate CLASSIC_ORIGINAL binding reference '{}'.",
                   key);
}

void StartingDungeonClassicOriginalBindingCatalog::AddTextureUnique(const std::vector<Entry>& bindings,
                                                                    TextureIndex& index,
                                                                    AmbiguousSet& ambiguous,
                                                                    std::string_view texture_identity,
                                                                    std::size_t entry) {
  if (IsBlank(texture_identity)) return;
  const auto [found, added] = index.emplace(std::string(texture_identity), entry);
  if (added) return;
  // This is the first entry of the identity, as it is never replaced. Comparing with it alone is
  // enough: later entries that all equal it also equal each other.
  const Entry& earlier = bindings[found->second];
  const Entry& later = bindings[entry];
  RequireOperation(SameSource(earlier, later), "Ambiguous CLASSIC_ORIGINAL source texture authority '{}'.",
                   texture_identity);
  // Stored in upper case because this set compares case-sensitively, unlike the texture index.
  if (!SameTreatment(earlier, later)) ambiguous.insert(ToUpper(texture_identity));
}

void StartingDungeonClassicOriginalBindingCatalog::EnsureIndex() const {
  if (index_) return;
  Index index;
  for (std::size_t entry = 0; entry < Bindings.size(); ++entry) {
    const Entry& binding = Bindings[entry];
    // Binding ids and stable references share one index, so an id of one binding may not be a
    // reference of another.
    AddUnique(index.ByReference, binding.BindingId, entry);
    for (const std::string& id : binding.StableReferenceIds) AddUnique(index.ByReference, id, entry);
    AddTextureUnique(Bindings, index.ByTextureIdentity, index.AmbiguousTextureIdentities,
                     binding.OriginalTextureIdentifier, entry);
  }
  index_ = std::move(index);
}

void StartingDungeonClassicOriginalBindingCatalog::RebuildIndex() const {
  // Dropped first, because EnsureIndex does nothing while indexes exist. If the build then fails,
  // the old positions are gone as well.
  index_.reset();
  EnsureIndex();
}

const Entry* StartingDungeonClassicOriginalBindingCatalog::TryResolve(
    std::string_view stable_reference_id) const {
  EnsureIndex();
  const auto found = index_->ByReference.find(std::string(stable_reference_id));
  return found == index_->ByReference.end() ? nullptr : &Bindings[found->second];
}

const Entry* StartingDungeonClassicOriginalBindingCatalog::TryResolveTextureIdentity(
    std::string_view texture_identity) const {
  EnsureIndex();
  // Asked first, because the texture index still holds the first entry of an ambiguous identity.
  if (index_->AmbiguousTextureIdentities.contains(ToUpper(texture_identity))) return nullptr;
  const auto found = index_->ByTextureIdentity.find(texture_identity);
  return found == index_->ByTextureIdentity.end() ? nullptr : &Bindings[found->second];
}

std::shared_ptr<engine::Material> StartingDungeonClassicOriginalBindingCatalog::ResolveRequired(
    std::string_view stable_reference_id) const {
  const Entry* entry = TryResolve(stable_reference_id);
  RequireOperation(entry != nullptr && entry->Material != nullptr,
                   "CLASSIC_ORIGINAL binding is missing for '{}'.", stable_reference_id);
  return entry->Material;
}

}  // namespace vuldo
