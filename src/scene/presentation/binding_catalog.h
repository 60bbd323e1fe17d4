// The starting dungeon's binding catalog: the exact classic texture and material of each of its surfaces.
//
// The scene builder asks it first, by the stable reference id of a floor, wall, ceiling, door, anchor or
// transition, or by texture identity. The catalog builds its three indexes at the first lookup after it was
// made or its bindings changed (`RebuildIndex`); a duplicate reference or an ambiguous texture source fails
// that lookup, and the next one tries again. It reads no file. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text/case.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace vuldo {

struct StartingDungeonClassicOriginalBindingEntry {
  std::string BindingId;
  // Floor, wall, ceiling, door, or environmental or static object descriptors.
  std::string DescriptorCategory;
  // The file name, "#frame:" and the frame.
  std::string OriginalTextureIdentifier;
  std::string OriginalFilename;
  std::int32_t FrameIndex = 0;
  std::string SourceManifestId;
  std::string SourceSha256;
  std::string DerivedPngSha256;
  std::string PaletteIdentity;
  std::int32_t ExpectedWidth = 0;
  std::int32_t ExpectedHeight = 0;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string AlphaTreatment;
  std::string WrapMode;
  std::string TextureAssetPath;
  // References of authored catalogs; empty for catalogs built at run time.
  std::string TextureGuid;
  std::string MaterialAssetPath;
  std::string MaterialGuid;
  std::string BindingDisposition;
  // Every surface that uses this binding.
  std::vector<std::string> StableReferenceIds;
  std::shared_ptr<engine::Texture> Texture;
  std::shared_ptr<engine::Material> Material;
};

class StartingDungeonClassicOriginalBindingCatalog {
 public:
  static constexpr std::string_view RequiredProfile = "CLASSIC_ORIGINAL";
  static constexpr std::string_view RequiredMapId = "VULDO-MAP-STARTING-DUNGEON-0001";

  std::string Name;
  std::string Profile{RequiredProfile};
  std::string MapId{RequiredMapId};
  std::string MatrixSha256;
  // Changing these needs `RebuildIndex`.
  std::vector<StartingDungeonClassicOriginalBindingEntry> Bindings;

  // Null when no binding lists the id (case-sensitive).
  const StartingDungeonClassicOriginalBindingEntry* TryResolve(std::string_view stable_reference_id) const;
  // Null when no binding has the identity (ignoring case), or when bindings of one source differ in
  // treatment, material or texture, so that the identity alone does not say which.
  const StartingDungeonClassicOriginalBindingEntry* TryResolveTextureIdentity(
      std::string_view texture_identity) const;
  // The material of the binding; invalid operation "CLASSIC_ORIGINAL binding is missing for '<id>'." when
  // there is no binding or it has no material.
  std::shared_ptr<engine::Material> ResolveRequired(std::string_view stable_reference_id) const;

  // Builds the indexes unless they exist. Invalid operation "Duplicate CLASSIC_ORIGINAL binding reference
  // '<key>'." for a key of two entries, and "Ambiguous CLASSIC_ORIGINAL source texture authority
  // '<identity>'." for one identity of two sources; the catalog then stays without indexes.
  void EnsureIndex() const;
  // Drops the indexes and builds them again.
  void RebuildIndex() const;

  using ReferenceIndex = std::unordered_map<std::string, std::size_t>;
  using TextureIndex = std::unordered_map<std::string, std::size_t, IgnoreCaseHash, IgnoreCaseEqual>;
  using AmbiguousSet = std::set<std::string, std::less<>>;

  // Maps `key` to entry `entry` of `bindings`; a blank key is skipped and the same entry again accepted.
  static void AddUnique(ReferenceIndex& index, std::string_view key, std::size_t entry);
  // Maps the identity to the first entry of its source, and marks it ambiguous (by its upper case) when a
  // later entry of the same source differs in treatment.
  static void AddTextureUnique(const std::vector<StartingDungeonClassicOriginalBindingEntry>& bindings,
                               TextureIndex& index, AmbiguousSet& ambiguous,
                               std::string_view texture_identity, std::size_t entry);

 private:
  struct Index {
    ReferenceIndex ByReference;
    TextureIndex ByTextureIdentity;
    AmbiguousSet AmbiguousTextureIdentities;
  };
  mutable std::optional<Index> index_;
};

}  // namespace vuldo
