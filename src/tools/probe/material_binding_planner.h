// Binds every texture and flat that a level's frequent layer values name to what the texture resolution
// found for that file: a deterministic material key, the value it came from, its role, the resolution mode,
// material kind, palette strategy and dimensions. Metadata only: no pixels or asset bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "source/maps/layer_reference.h"
#include "tools/probe/probe_records.h"

namespace vuldo {

struct VuldoMaterialBindingMetadata {
  // "material:v1:level:{level}:layer:{tag}:value:{hex}:kind:{kind}:role:{role}:asset:{asset}:{file or id}".
  std::string Key;
  std::int32_t LevelIndex = 0;
  std::string SourceLayer;
  std::string SourceKind;
  std::string SourceValueHex;
  std::int32_t SourceCount = 0;
  std::string Role;
  // "VoxelTexture" or "FlatTexture".
  std::string AssetKind;
  std::optional<std::string> Filename;
  std::optional<std::int32_t> TextureId;
  std::optional<std::int32_t> ClampedTextureId;
  std::optional<std::int32_t> SetIndex;
  std::optional<std::int32_t> FlatIndex;
  std::optional<std::int32_t> ItemId;
  // The texture resolution's mode, or "Unresolved".
  std::string ResolutionMode;
  std::string MaterialKind;
  std::string PaletteStrategy;
  std::int32_t TextureCount = 0;
  std::optional<std::int32_t> UniformWidth;
  std::optional<std::int32_t> UniformHeight;
  std::optional<std::string> Note;

  bool operator==(const VuldoMaterialBindingMetadata&) const = default;
};
VULDO_FIELDS(VuldoMaterialBindingMetadata, Key, LevelIndex, SourceLayer, SourceKind, SourceValueHex,
             SourceCount, Role, AssetKind, Filename, TextureId, ClampedTextureId, SetIndex, FlatIndex, ItemId,
             ResolutionMode, MaterialKind, PaletteStrategy, TextureCount, UniformWidth, UniformHeight, Note)

struct VuldoMaterialBindingSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::string Scheme;
  std::int32_t BindingCount = 0;
  std::int32_t ReplacementCount = 0;
  std::int32_t LocalInstallFallbackInMemoryCount = 0;
  std::int32_t MissingCount = 0;
  std::int32_t UnsupportedCount = 0;
  std::int32_t MetadataOnlyCount = 0;
  std::int32_t UnresolvedCount = 0;
  std::map<std::string, std::int32_t> SourceLayerCounts;
  std::map<std::string, std::int32_t> SourceKindCounts;
  std::map<std::string, std::int32_t> RoleCounts;
  std::map<std::string, std::int32_t> ModeCounts;
  std::vector<VuldoMaterialBindingMetadata> Bindings;
  std::string DataBoundary;

  bool operator==(const VuldoMaterialBindingSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoMaterialBindingSummaryMetadata, LevelIndex, Scheme, BindingCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, MissingCount, UnsupportedCount, MetadataOnlyCount,
             UnresolvedCount, SourceLayerCounts, SourceKindCounts, RoleCounts, ModeCounts, Bindings,
             DataBoundary)

struct VuldoMaterialBindingPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::string Scheme;
  // By key, ordinally.
  std::vector<VuldoMaterialBindingMetadata> Bindings;

  VuldoMaterialBindingSummaryMetadata ToSummary() const;

  bool operator==(const VuldoMaterialBindingPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoMaterialBindingPlanMetadata, LevelIndex, Scheme, Bindings)

namespace VuldoMaterialBindingPlanner {

inline constexpr std::string_view Scheme = "vuldo-material-binding-v1";

// One plan per level that has a layer reference, levels ascending.
std::vector<VuldoMaterialBindingPlanMetadata> Build(
    const std::vector<LayerReferenceMetadata>& layer_references,
    const std::vector<VuldoTextureResolutionSummaryMetadata>& texture_resolution_summaries);

// The text after the last "/" or "\", upper case.
std::string NormalizeFilename(std::string_view filename);

}  // namespace VuldoMaterialBindingPlanner

}  // namespace vuldo
