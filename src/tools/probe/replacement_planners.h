// Whether each asset of a level would come from a developer's accepted replacement or from the copy.
//
// Both planners only compare names with the replacement catalog, ignoring letter case: they read, load and
// check no file. `VuldoAudioReplacementPlanner` labels every sound of every level for a run;
// `VuldoAssetResolutionPlanner` labels every texture, sound, special binding and item id of one level.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "tools/probe/asset_dependencies.h"
#include "tools/probe/probe_records.h"

namespace vuldo {

struct VuldoAssetResolutionMetadata {
  // "VoxelTexture", "FlatTexture", "Sound", "SpecialTextureBinding" or "ItemId".
  std::string Kind;
  // "VOXEL:WALLB.SET", "FLAT:...", "SOUND:...", the special key, or "ITEM:7".
  std::string Key;
  std::optional<std::string> Filename;
  std::optional<std::int32_t> NumericId;
  // "Replacement", "LocalInstallFallback" or "MetadataOnly".
  std::string Mode;

  bool operator==(const VuldoAssetResolutionMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetResolutionMetadata, Kind, Key, Filename, NumericId, Mode)

struct VuldoAssetResolutionSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t ResolutionCount = 0;
  std::int32_t ReplacementCount = 0;
  std::int32_t LocalInstallFallbackCount = 0;
  std::int32_t MetadataOnlyCount = 0;
  std::map<std::string, std::int32_t> KindCounts;
  std::map<std::string, std::int32_t> ModeCounts;

  bool operator==(const VuldoAssetResolutionSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetResolutionSummaryMetadata, LevelIndex, ResolutionCount, ReplacementCount,
             LocalInstallFallbackCount, MetadataOnlyCount, KindCounts, ModeCounts)

struct VuldoAssetResolutionPlanMetadata {
  std::int32_t LevelIndex = 0;
  // By kind, then key, ordinally.
  std::vector<VuldoAssetResolutionMetadata> Resolutions;

  VuldoAssetResolutionSummaryMetadata ToSummary() const;

  bool operator==(const VuldoAssetResolutionPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoAssetResolutionPlanMetadata, LevelIndex, Resolutions)

struct VuldoAudioReplacementMetadata {
  // "SOUND:" and the file name.
  std::string Key;
  // Upper case.
  std::string Filename;
  // "Replacement" or "LocalInstallFallbackInMemory".
  std::string Mode;
  bool HasReplacement = false;
  std::string LoaderHint;
  std::vector<std::string> Notes;

  bool operator==(const VuldoAudioReplacementMetadata&) const = default;
};
VULDO_FIELDS(VuldoAudioReplacementMetadata, Key, Filename, Mode, HasReplacement, LoaderHint, Notes)

struct VuldoAudioReplacementSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::string Scheme;
  std::int32_t EntryCount = 0;
  std::int32_t ReplacementCount = 0;
  std::int32_t LocalInstallFallbackInMemoryCount = 0;
  std::map<std::string, std::int32_t> ModeCounts;
  std::vector<VuldoAudioReplacementMetadata> Entries;
  std::string DataBoundary;

  bool operator==(const VuldoAudioReplacementSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoAudioReplacementSummaryMetadata, LevelIndex, Scheme, EntryCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, ModeCounts, Entries, DataBoundary)

struct VuldoAudioReplacementPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::string Scheme;
  // One per sound of the level, names equal ignoring case taken once, in order ignoring case.
  std::vector<VuldoAudioReplacementMetadata> Entries;

  VuldoAudioReplacementSummaryMetadata ToSummary() const;

  bool operator==(const VuldoAudioReplacementPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoAudioReplacementPlanMetadata, LevelIndex, Scheme, Entries)

namespace VuldoAssetResolutionPlanner {

// The names in upper case, for lookups that ignore letter case.
std::set<std::string> MakeFilenameSet(const std::vector<std::string>& filenames);

VuldoAssetResolutionPlanMetadata Build(const VuldoAssetDependencySummaryMetadata& dependency_summary,
                                       const VuldoReplacementCatalog& replacement_catalog);

}  // namespace VuldoAssetResolutionPlanner

namespace VuldoAudioReplacementPlanner {

inline constexpr std::string_view Scheme = "vuldo-replacement-audio-v1";

// One plan per summary, in order.
std::vector<VuldoAudioReplacementPlanMetadata> Build(
    const std::vector<VuldoAssetDependencySummaryMetadata>& dependency_summaries,
    const VuldoReplacementCatalog& replacement_catalog);

VuldoAudioReplacementPlanMetadata BuildForLevel(const VuldoAssetDependencySummaryMetadata& dependency_summary,
                                                const std::set<std::string>& replacement_sounds);

VuldoAudioReplacementMetadata BuildEntry(std::string_view filename,
                                         const std::set<std::string>& replacement_sounds);

}  // namespace VuldoAudioReplacementPlanner

}  // namespace vuldo
