/*
 * Labels the asset names of a level as replaced, left to the local install or metadata only, by
 * looking them up in upper-case sets built from the replacement catalog. The asset planner gathers
 * a record per listed texture, sound, special key and item id, then sorts them. The audio planner
 * first merges sound names that differ just in case, then writes one entry for each. Each plan
 * counts its own modes in ToSummary by comparing with the very strings the builders wrote, so a
 * mode renamed in one place must be renamed in the other.
 */
#include "tools/probe/replacement_planners.h"

#include <algorithm>
#include <tuple>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

constexpr std::string_view kAudioBoundary =
    "metadata only; audio replacement planning stores sound filenames, modes, loader hints, and notes but no "
    "audio "
    "samples, replacement audio bytes, original Vuldo asset bytes, or full replacement paths";

// Appends one record per name and does not merge repeats. The name keeps its own case in Key and
// Filename and is upper-cased just for the lookup, so `replaced` must already hold upper-case
// names. With prefix "SOUND:", the name "door.voc" gets the key "SOUND:door.voc" and counts as
// replaced when the set holds "DOOR.VOC".
void AddFiles(std::vector<VuldoAssetResolutionMetadata>& resolutions, std::string_view kind,
              std::string_view prefix, const std::vector<std::string>& filenames,
              const std::set<std::string>& replaced) {
  for (const std::string& filename : filenames)
    resolutions.push_back(
        {.Kind = std::string(kind),
         .Key = std::string(prefix) + filename,
         .Filename = filename,
         .Mode = replaced.contains(ToUpper(filename)) ? "Replacement" : "LocalInstallFallback"});
}

}  // namespace

namespace VuldoAssetResolutionPlanner {

std::set<std::string> MakeFilenameSet(const std::vector<std::string>& filenames) {
  std::set<std::string> set;
  // Spellings that differ just in case fall together: "Wall.set" and "WALL.SET" leave one element.
  for (const std::string& filename : filenames) set.insert(ToUpper(filename));
  return set;
}

VuldoAssetResolutionPlanMetadata Build(const VuldoAssetDependencySummaryMetadata& dependency_summary,
                                       const VuldoReplacementCatalog& replacement_catalog) {
  std::vector<VuldoAssetResolutionMetadata> resolutions;
  AddFiles(resolutions, "VoxelTexture", "VOXEL:", dependency_summary.VoxelTextureFilenames,
           MakeFilenameSet(replacement_catalog.VoxelTextureFilenames));
  AddFiles(resolutions, "FlatTexture", "FLAT:", dependency_summary.FlatTextureFilenames,
           MakeFilenameSet(replacement_catalog.FlatTextureFilenames));
  AddFiles(resolutions, "Sound", "SOUND:", dependency_summary.SoundFilenames,
           MakeFilenameSet(replacement_catalog.SoundFilenames));
  // Special keys and item ids are not looked up in the catalog. Their Filename stays null, and
  // NumericId is set for items alone.
  for (const std::string& key : dependency_summary.SpecialTextureKeys)
    resolutions.push_back({.Kind = "SpecialTextureBinding", .Key = key, .Mode = "MetadataOnly"});
  for (const VuldoItemIdCountMetadata& item : dependency_summary.ItemIdCounts)
    resolutions.push_back({.Kind = "ItemId",
                           .Key = "ITEM:" + std::to_string(item.ItemId),
                           .NumericId = item.ItemId,
                           .Mode = "MetadataOnly"});
  // The order is that of text, not of numbers: "ITEM:10" comes before "ITEM:7" because '1' sorts
  // below '7'. Records equal in both kind and key keep the order in which they were added, so the
  // same input gives the same list.
  std::stable_sort(resolutions.begin(), resolutions.end(), [](const auto& a, const auto& b) {
    return std::tie(a.Kind, a.Key) < std::tie(b.Kind, b.Key);
  });
  return {dependency_summary.LevelIndex, std::move(resolutions)};
}

}  // namespace VuldoAssetResolutionPlanner

namespace VuldoAudioReplacementPlanner {

VuldoAudioReplacementMetadata BuildEntry(std::string_view filename,
                                         const std::set<std::string>& replacement_sounds) {
  // Key, Filename and lookup all use this one form, so "Door.voc" gives "SOUND:DOOR.VOC". Keys
  // made by AddFiles keep the level's spelling, so the two plans can name one sound in different
  // case.
  std::string upper = ToUpper(filename);
  if (replacement_sounds.contains(upper))
    return {.Key = "SOUND:" + upper,
            .Filename = upper,
            .Mode = "Replacement",
            .HasReplacement = true,
            .LoaderHint = "FutureLocalUserReplacementAudio",
            .Notes = {"user replacement audio path accepted by replacement catalog validation; no audio "
                      "bytes loaded by "
                      "planner"}};
  // Reached by any name the set lacks. Whether the local install really has the sound is not
  // looked at.
  return {
      .Key = "SOUND:" + upper,
      .Filename = upper,
      .Mode = "LocalInstallFallbackInMemory",
      .HasReplacement = false,
      .LoaderHint = "FutureLocalVuldoInstallAudioFallback",
      .Notes = {
          "original Vuldo audio remains local-install, future in-memory fallback only; no audio bytes loaded "
          "by planner"}};
}

VuldoAudioReplacementPlanMetadata BuildForLevel(const VuldoAssetDependencySummaryMetadata& dependency_summary,
                                                const std::set<std::string>& replacement_sounds) {
  // Names equal ignoring case once, under the form met first, in order ignoring case.
  std::map<std::string_view, bool, IgnoreCaseLess> names;
  // try_emplace leaves a key that is already there alone, and the bool is a mere filler. The keys
  // are views into the strings of dependency_summary, which outlives this map.
  for (const std::string& filename : dependency_summary.SoundFilenames) names.try_emplace(filename, true);
  VuldoAudioReplacementPlanMetadata plan{dependency_summary.LevelIndex, std::string(Scheme), {}};
  for (const auto& [filename, unused] : names)
    plan.Entries.push_back(BuildEntry(filename, replacement_sounds));
  return plan;
}

std::vector<VuldoAudioReplacementPlanMetadata> Build(
    const std::vector<VuldoAssetDependencySummaryMetadata>& dependency_summaries,
    const VuldoReplacementCatalog& replacement_catalog) {
  // Built once and shared by all levels; BuildEntry relies on its names being upper case.
  const std::set<std::string> sounds =
      VuldoAssetResolutionPlanner::MakeFilenameSet(replacement_catalog.SoundFilenames);
  std::vector<VuldoAudioReplacementPlanMetadata> plans;
  plans.reserve(dependency_summaries.size());
  for (const VuldoAssetDependencySummaryMetadata& summary : dependency_summaries)
    plans.push_back(BuildForLevel(summary, sounds));
  return plans;
}

}  // namespace VuldoAudioReplacementPlanner

VuldoAssetResolutionSummaryMetadata VuldoAssetResolutionPlanMetadata::ToSummary() const {
  VuldoAssetResolutionSummaryMetadata summary{
      .LevelIndex = LevelIndex, .ResolutionCount = static_cast<std::int32_t>(Resolutions.size())};
  for (const VuldoAssetResolutionMetadata& resolution : Resolutions) {
    // A record must have both texts before it is counted, since they become the keys of the count
    // maps below.
    RequireArgument(!resolution.Kind.empty() && !resolution.Mode.empty(), "Resolutions",
                    "ASSET_RESOLUTION_WITHOUT_KIND_OR_MODE");
    // A mode other than these three still enters ResolutionCount and ModeCounts, so the three
    // counters need not add up to the total.
    summary.ReplacementCount += resolution.Mode == "Replacement" ? 1 : 0;
    summary.LocalInstallFallbackCount += resolution.Mode == "LocalInstallFallback" ? 1 : 0;
    summary.MetadataOnlyCount += resolution.Mode == "MetadataOnly" ? 1 : 0;
    ++summary.KindCounts[resolution.Kind];
    ++summary.ModeCounts[resolution.Mode];
  }
  return summary;
}

VuldoAudioReplacementSummaryMetadata VuldoAudioReplacementPlanMetadata::ToSummary() const {
  VuldoAudioReplacementSummaryMetadata summary{
      .LevelIndex = LevelIndex, .Scheme = Scheme, .EntryCount = static_cast<std::int32_t>(Entries.size())};
  for (const VuldoAudioReplacementMetadata& entry : Entries) {
    // Entries need a mode for the same reason as resolutions: it is the key in ModeCounts.
    RequireArgument(!entry.Mode.empty(), "Entries", "AUDIO_REPLACEMENT_WITHOUT_MODE");
    summary.ReplacementCount += entry.Mode == "Replacement" ? 1 : 0;
    summary.LocalInstallFallbackInMemoryCount += entry.Mode == "LocalInstallFallbackInMemory" ? 1 : 0;
    ++summary.ModeCounts[entry.Mode];
  }
  // The summary gets its own copy of the entries, and the plan stays unchanged.
  summary.Entries = Entries;
  summary.DataBoundary = std::string(kAudioBoundary);
  return summary;
}

}  // namespace vuldo
