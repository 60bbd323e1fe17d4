// Which classic files each level of a map needs, and whether the copy has them.
//
// `VuldoAssetDependencyManifestBuilder` walks the cells and triggers of every level structure and lists the
// voxel textures, flat textures, sounds, special texture bindings and item ids they use, each with its count
// of uses. `VuldoAssetAvailabilityChecker` looks the texture and sound names of each level up in the file
// provider's index: where the file is, its length and whether the archive stores it compressed. Neither
// opens a file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/archive/file_provider.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_interactions.h"
#include "source/maps/mif_metadata.h"
#include "source/maps/navigation_plan.h"

namespace vuldo {

struct VuldoAssetDependencyMetadata {
  // "VoxelTexture", "FlatTexture", "ItemId", "SpecialTextureBinding" or "Sound".
  std::string Kind;
  // "VOXEL:3", "FLAT:12", "ITEM:7", "SOUND:2", or the INF's special texture name.
  std::string Key;
  std::optional<std::string> Filename;
  std::optional<std::int32_t> NumericId;
  std::int32_t UsageCount = 0;

  bool operator==(const VuldoAssetDependencyMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetDependencyMetadata, Kind, Key, Filename, NumericId, UsageCount)

// Counts and distinct names of one level's dependencies; its field order is part of the report's fingerprint.
struct VuldoAssetDependencySummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t UniqueDependencyCount = 0;
  std::int32_t DependencyUsageCount = 0;
  std::int32_t VoxelTextureDependencyCount = 0;
  std::int32_t FlatTextureDependencyCount = 0;
  std::int32_t SoundDependencyCount = 0;
  std::int32_t SpecialTextureBindingDependencyCount = 0;
  std::int32_t ItemIdDependencyCount = 0;
  // Kind to its total of uses, kinds in ordinal order.
  std::map<std::string, std::int32_t> DependencyKindUsageCounts;
  // Distinct names, each list in ordinal order.
  std::vector<std::string> VoxelTextureFilenames;
  std::vector<std::string> FlatTextureFilenames;
  std::vector<std::string> SoundFilenames;
  std::vector<std::string> SpecialTextureKeys;
  // One per item id dependency, ascending by id.
  std::vector<VuldoItemIdCountMetadata> ItemIdCounts;

  bool operator==(const VuldoAssetDependencySummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetDependencySummaryMetadata, LevelIndex, UniqueDependencyCount, DependencyUsageCount,
             VoxelTextureDependencyCount, FlatTextureDependencyCount, SoundDependencyCount,
             SpecialTextureBindingDependencyCount, ItemIdDependencyCount, DependencyKindUsageCounts,
             VoxelTextureFilenames, FlatTextureFilenames, SoundFilenames, SpecialTextureKeys, ItemIdCounts)

struct VuldoAssetDependencyManifestMetadata {
  std::int32_t LevelIndex = 0;
  // One per distinct kind, key, file name and id; sorted by kind, key and file name, ordinally.
  std::vector<VuldoAssetDependencyMetadata> Dependencies;

  // Overflow when a total leaves the 32-bit range.
  VuldoAssetDependencySummaryMetadata ToSummary() const;

  bool operator==(const VuldoAssetDependencyManifestMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetDependencyManifestMetadata, LevelIndex, Dependencies)

struct VuldoAssetAvailabilityCheckMetadata {
  std::int32_t LevelIndex = 0;
  // "VoxelTexture", "FlatTexture" or "Sound".
  std::string Kind;
  std::string Filename;
  bool Exists = false;
  // "loose", "GLOBAL.QDA" or "missing".
  std::string Source;
  std::int64_t Length = 0;
  // Absent when the file is missing.
  std::optional<bool> Compressed;

  bool operator==(const VuldoAssetAvailabilityCheckMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetAvailabilityCheckMetadata, LevelIndex, Kind, Filename, Exists, Source, Length,
             Compressed)

struct VuldoAssetAvailabilitySummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t CheckedAssetCount = 0;
  std::int32_t AvailableAssetCount = 0;
  std::int32_t MissingAssetCount = 0;
  std::int32_t LooseAssetCount = 0;
  std::int32_t QdaAssetCount = 0;
  std::int32_t CompressedQdaAssetCount = 0;
  std::map<std::string, std::int32_t> KindCounts;
  // In ordinal order across kinds; a name missing under two kinds stands twice.
  std::vector<std::string> MissingFilenames;

  bool operator==(const VuldoAssetAvailabilitySummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetAvailabilitySummaryMetadata, LevelIndex, CheckedAssetCount, AvailableAssetCount,
             MissingAssetCount, LooseAssetCount, QdaAssetCount, CompressedQdaAssetCount, KindCounts,
             MissingFilenames)

struct VuldoAssetAvailabilityReportMetadata {
  std::int32_t LevelIndex = 0;
  // Sorted by kind, then file name, ordinally.
  std::vector<VuldoAssetAvailabilityCheckMetadata> Checks;

  VuldoAssetAvailabilitySummaryMetadata ToSummary() const;

  bool operator==(const VuldoAssetAvailabilityReportMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetAvailabilityReportMetadata, LevelIndex, Checks)

namespace VuldoAssetDependencyManifestBuilder {

// One manifest per level structure, in their order. A level without a MIF level of its index, without an
// INF or without interactions simply lacks the uses that need them: special bindings and sounds need an INF.
std::vector<VuldoAssetDependencyManifestMetadata> Build(
    const MifMetadata& mif, const std::vector<VuldoLevelStructureMetadata>& structures,
    const std::vector<MifInteractionMetadata>& interactions, const std::vector<InfMetadata>& info_metadata);

}  // namespace VuldoAssetDependencyManifestBuilder

namespace VuldoAssetAvailabilityChecker {

// One report per summary, in order; missing files are checks, not errors.
std::vector<VuldoAssetAvailabilityReportMetadata> Build(
    const VuldoFileProvider& provider,
    const std::vector<VuldoAssetDependencySummaryMetadata>& dependency_summaries);

}  // namespace VuldoAssetAvailabilityChecker

}  // namespace vuldo
