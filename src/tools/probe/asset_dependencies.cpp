/*
 * Collects what each level uses, condenses it into summaries and checks the named files against a
 * provider. Data goes through four steps: the manifest builder merges uses into dependencies, the
 * manifest's ToSummary gives counts and distinct names, the checker turns those names into checks,
 * and the report's ToSummary counts the results. The steps share no state; the caller passes each
 * result on. Lists are sorted before they are returned or stripped of repeats, so their order does
 * not hang on the order of the cells, except among records with equal sort keys.
 */
#include "tools/probe/asset_dependencies.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "base/error.h"
#include "base/text/case.h"
#include "source/maps/level_info_chooser.h"

namespace vuldo {
namespace {

// The working set of one level: one record per kind, key, file name and id, the uses of a repeat added up.
// An absent file name and an empty one stay two records.
class DependencyAccumulator {
 public:
  // The merge key is built from copies, which leaves the arguments whole for the moves into the
  // new record. The position offered is the size before the push, hence the index that the record
  // is about to get. Adding the same kind, key, file name and id twice with 1 leaves one record
  // with a count of 2.
  void Add(std::string kind, std::string key, std::optional<std::string> filename,
           std::optional<std::int32_t> numeric_id, std::int32_t usage_count) {
    auto [found, added] = positions_.try_emplace(MergeKey{kind, key, filename, numeric_id}, records_.size());
    if (added)
      records_.push_back({std::move(kind), std::move(key), std::move(filename), numeric_id, usage_count});
    else
      records_[found->second].UsageCount += usage_count;
  }

  std::vector<VuldoAssetDependencyMetadata> ToDependencies() const {
    // Sorting works on a copy, because reordering records_ itself would make the indexes in
    // positions_ point at the wrong records.
    std::vector<VuldoAssetDependencyMetadata> dependencies = records_;
    // An absent file name sorts before every present one, the empty name included; equal keys keep the
    // order in which they were first met.
    std::stable_sort(dependencies.begin(), dependencies.end(), [](const auto& a, const auto& b) {
      // The id takes no part in the comparison, so records that differ only by id are equal here
      // and rely on the stable sort for their order.
      return std::tie(a.Kind, a.Key, a.Filename) < std::tie(b.Kind, b.Key, b.Filename);
    });
    return dependencies;
  }

 private:
  using MergeKey =
      std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::int32_t>>;
  // Holds indexes rather than pointers, since records_ may move its elements as it grows. Records
  // are only ever appended, so an index stays right.
  std::map<MergeKey, std::size_t> positions_;
  std::vector<VuldoAssetDependencyMetadata> records_;
};

// Counts one use per reference, not per distinct asset; the accumulator does the merging. A cell
// without a reference adds nothing.
void AddCellDependencies(DependencyAccumulator& accumulator, const LayerCellReferenceMetadata& cell,
                         const InfMetadata* inf) {
  if (cell.Reference == nullptr) return;
  const LayerReferenceMetadata& reference = *cell.Reference;
  for (const TextureReferenceMetadata& texture : reference.Textures) {
    if (texture.Entry)
      accumulator.Add("VoxelTexture", "VOXEL:" + std::to_string(texture.Entry->Index),
                      texture.Entry->Filename, texture.Entry->Index, 1);
    // Stands after the voxel texture is counted, so a level without an INF still lists its voxel
    // textures and loses just the special bindings.
    if (inf == nullptr || !texture.ClampedTextureId) continue;
    for (const auto& [name, id] : inf->SpecialTextureIds) {
      // Looks names up by id, the reverse of the map's direction, so the scan does not stop at a
      // match: two names bound to one id give two dependencies.
      if (id != *texture.ClampedTextureId) continue;
      // A texture without an entry still yields its binding, with the file name absent instead of
      // empty.
      accumulator.Add("SpecialTextureBinding", name,
                      texture.Entry ? std::optional<std::string>(texture.Entry->Filename) : std::nullopt,
                      *texture.ClampedTextureId, 1);
    }
  }
  if (reference.Flat && reference.Flat->Entry) {
    const FlatEntryMetadata& entry = *reference.Flat->Entry;
    accumulator.Add("FlatTexture", "FLAT:" + std::to_string(entry.Index), entry.Filename, entry.Index, 1);
    // An item comes only by way of a flat's entry and names no file, so it reaches the summary's
    // id counts but not the availability checks.
    if (entry.ItemId)
      accumulator.Add("ItemId", "ITEM:" + std::to_string(*entry.ItemId), std::nullopt, *entry.ItemId, 1);
  }
}

// Narrows a total that was summed in 64 bits. Both limits themselves pass: 2147483647 is returned,
// 2147483648 raises Overflow.
std::int32_t Checked32(std::int64_t total) {
  Require(
      total >= std::numeric_limits<std::int32_t>::min() && total <= std::numeric_limits<std::int32_t>::max(),
      ErrorKind::Overflow, "ASSET_DEPENDENCY_USAGE_OVERFLOW:{}", total);
  return static_cast<std::int32_t>(total);
}

// The dependencies of one kind that name a file, by file name.
std::vector<const VuldoAssetDependencyMetadata*> WithFilename(
    const std::vector<VuldoAssetDependencyMetadata>& all, std::string_view kind) {
  // The pointers lead into the caller's vector, which must outlive the selection and not be
  // changed meanwhile.
  std::vector<const VuldoAssetDependencyMetadata*> selected;
  for (const VuldoAssetDependencyMetadata& dependency : all)
    if (dependency.Kind == kind && dependency.Filename) selected.push_back(&dependency);
  // The manifest's order by key does not put equal file names side by side: VOXEL:1 and VOXEL:3
  // may share a file that VOXEL:2 does not. Distinct needs them adjacent.
  std::stable_sort(selected.begin(), selected.end(),
                   [](auto* a, auto* b) { return *a->Filename < *b->Filename; });
  return selected;
}

// Sorted texts with repeats dropped.
std::vector<std::string> Distinct(std::vector<std::string> sorted) {
  // Removes neighbouring repeats only, so unsorted input would keep some of them.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

// Takes a selection made by WithFilename: each pointer must have a file name, as it is
// dereferenced without a test, and the names must already be sorted.
std::vector<std::string> DistinctFilenames(const std::vector<const VuldoAssetDependencyMetadata*>& selected) {
  std::vector<std::string> names;
  for (const auto* dependency : selected) names.push_back(*dependency->Filename);
  return Distinct(std::move(names));
}

void AddChecks(const VuldoFileProvider& provider, std::int32_t level_index, std::string_view kind,
               const std::vector<std::string>& filenames,
               std::vector<VuldoAssetAvailabilityCheckMetadata>& checks) {
  // One check per name ignoring case, under the form met first, in order of the names ignoring case.
  std::map<std::string_view, bool, IgnoreCaseLess> names;
  // The keys are views into the caller's strings, which stay unchanged while the map is in use. A
  // later spelling does not replace the first: "WALL.IMG" followed by "Wall.img" gives one lookup,
  // under "WALL.IMG".
  for (const std::string& filename : filenames) names.try_emplace(filename, true);
  for (const auto& [filename, unused] : names) {
    const FileMetadata file = provider.TryGetFileMetadata(filename);
    VuldoAssetAvailabilityCheckMetadata check{.LevelIndex = level_index,
                                              .Kind = std::string(kind),
                                              .Filename = std::string(filename),
                                              .Exists = file.Exists,
                                              .Source = file.Exists ? file.Source : "missing"};
    if (file.Exists) {
      check.Length = file.Length;
      // A found file whose metadata has no compression flag is reported as not compressed.
      // Compressed is thus set exactly when the file exists, and a missing file keeps Length 0.
      check.Compressed = file.Compressed.value_or(false);
    }
    checks.push_back(std::move(check));
  }
}

}  // namespace

namespace VuldoAssetDependencyManifestBuilder {

std::vector<VuldoAssetDependencyManifestMetadata> Build(
    const MifMetadata& mif, const std::vector<VuldoLevelStructureMetadata>& structures,
    const std::vector<MifInteractionMetadata>& interactions, const std::vector<InfMetadata>& info_metadata) {
  const LevelInfoChooser chooser(info_metadata);
  std::map<std::int32_t, const MifInteractionMetadata*> interactions_by_level;
  // Should two interaction records carry the same level index, the first one counts and later ones
  // are ignored. The map points into the caller's vector.
  for (const MifInteractionMetadata& record : interactions)
    interactions_by_level.try_emplace(record.LevelIndex, &record);

  std::vector<VuldoAssetDependencyManifestMetadata> manifests;
  manifests.reserve(structures.size());
  for (const VuldoLevelStructureMetadata& structure : structures) {
    // Levels are matched by their Index value, not by position in the MIF, and the first match is
    // taken.
    const auto level = std::find_if(
        mif.Levels.begin(), mif.Levels.end(),
        [&](const MifLevelMetadata& candidate) { return candidate.Index == structure.LevelIndex; });
    // The chooser is asked even when no MIF level matched, with null in its place; its answer may
    // be null as well, which the code below allows for.
    const InfMetadata* inf = chooser.ForLevel(level != mif.Levels.end() ? &*level : nullptr);
    // A fresh accumulator per structure keeps uses from merging across levels.
    DependencyAccumulator accumulator;
    for (const auto* cells : {&structure.FlorCells, &structure.Map1Cells, &structure.Map2Cells})
      for (const LayerCellReferenceMetadata& cell : *cells) AddCellDependencies(accumulator, cell, inf);
    const auto record = interactions_by_level.find(structure.LevelIndex);
    if (record != interactions_by_level.end() && inf != nullptr) {
      for (const MifTriggerRecordMetadata& trigger : record->second->Triggers) {
        // A trigger adds a sound only if its index is not negative and the INF has a file name for
        // it. Several triggers with one index merge into a single dependency with their number as
        // its count.
        if (trigger.SoundIndex < 0) continue;
        const auto sound = inf->SoundFilenames.find(trigger.SoundIndex);
        if (sound == inf->SoundFilenames.end()) continue;
        accumulator.Add("Sound", "SOUND:" + std::to_string(trigger.SoundIndex), sound->second,
                        trigger.SoundIndex, 1);
      }
    }
    manifests.push_back({structure.LevelIndex, accumulator.ToDependencies()});
  }
  return manifests;
}

}  // namespace VuldoAssetDependencyManifestBuilder

namespace VuldoAssetAvailabilityChecker {

std::vector<VuldoAssetAvailabilityReportMetadata> Build(
    const VuldoFileProvider& provider,
    const std::vector<VuldoAssetDependencySummaryMetadata>& dependency_summaries) {
  std::vector<VuldoAssetAvailabilityReportMetadata> reports;
  reports.reserve(dependency_summaries.size());
  for (const VuldoAssetDependencySummaryMetadata& summary : dependency_summaries) {
    std::vector<VuldoAssetAvailabilityCheckMetadata> checks;
    AddChecks(provider, summary.LevelIndex, "VoxelTexture", summary.VoxelTextureFilenames, checks);
    AddChecks(provider, summary.LevelIndex, "FlatTexture", summary.FlatTextureFilenames, checks);
    AddChecks(provider, summary.LevelIndex, "Sound", summary.SoundFilenames, checks);
    // AddChecks delivers names in an order that ignores case, and voxel textures before flat ones.
    // This sort makes the order ordinal: "FlatTexture" goes first, and "C.IMG" before "b.IMG".
    std::stable_sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) {
      return std::tie(a.Kind, a.Filename) < std::tie(b.Kind, b.Filename);
    });
    reports.push_back({summary.LevelIndex, std::move(checks)});
  }
  return reports;
}

}  // namespace VuldoAssetAvailabilityChecker

// The counts per kind count dependencies, while the name lists hold distinct names: VOXEL:1 and
// VOXEL:4 with the same file give a count of 2 and one name. Voxel, flat and sound dependencies
// without a file name are left out of their own counts, yet still enter the unique count and the
// usage totals.
VuldoAssetDependencySummaryMetadata VuldoAssetDependencyManifestMetadata::ToSummary() const {
  VuldoAssetDependencySummaryMetadata summary{
      .LevelIndex = LevelIndex, .UniqueDependencyCount = static_cast<std::int32_t>(Dependencies.size())};
  const auto voxel = WithFilename(Dependencies, "VoxelTexture");
  const auto flat = WithFilename(Dependencies, "FlatTexture");
  const auto sound = WithFilename(Dependencies, "Sound");
  std::vector<std::string> special_keys;
  std::vector<const VuldoAssetDependencyMetadata*> items;
  // Totals run in 64 bits so that the sum itself cannot wrap before Checked32 tests it.
  std::int64_t usage = 0;
  std::map<std::string, std::int64_t> kind_usage;
  for (const VuldoAssetDependencyMetadata& dependency : Dependencies) {
    RequireArgument(!dependency.Kind.empty(), "Kind", "ASSET_DEPENDENCY_WITHOUT_KIND");
    usage += dependency.UsageCount;
    kind_usage[dependency.Kind] += dependency.UsageCount;
    if (dependency.Kind == "SpecialTextureBinding") special_keys.push_back(dependency.Key);
    if (dependency.Kind == "ItemId" && dependency.NumericId) items.push_back(&dependency);
  }
  // Sorted here because Distinct drops adjacent repeats only; one special name can occur more than
  // once, with different ids or file names.
  std::stable_sort(special_keys.begin(), special_keys.end());
  std::stable_sort(items.begin(), items.end(),
                   [](auto* a, auto* b) { return *a->NumericId < *b->NumericId; });

  summary.DependencyUsageCount = Checked32(usage);
  summary.VoxelTextureDependencyCount = static_cast<std::int32_t>(voxel.size());
  summary.FlatTextureDependencyCount = static_cast<std::int32_t>(flat.size());
  summary.SoundDependencyCount = static_cast<std::int32_t>(sound.size());
  // Must be read before special_keys is moved into Distinct further down. It counts repeats, which
  // the list of keys no longer shows.
  summary.SpecialTextureBindingDependencyCount = static_cast<std::int32_t>(special_keys.size());
  summary.ItemIdDependencyCount = static_cast<std::int32_t>(items.size());
  for (const auto& [kind, total] : kind_usage) summary.DependencyKindUsageCounts[kind] = Checked32(total);
  summary.VoxelTextureFilenames = DistinctFilenames(voxel);
  summary.FlatTextureFilenames = DistinctFilenames(flat);
  summary.SoundFilenames = DistinctFilenames(sound);
  summary.SpecialTextureKeys = Distinct(std::move(special_keys));
  // Equal ids are not added together here; each item dependency gives its own entry.
  for (const auto* item : items) summary.ItemIdCounts.push_back({*item->NumericId, item->UsageCount});
  return summary;
}

// Each check counts as either available or missing, so these two add up to the checked count. The
// loose and archive counts go by the Source text instead, and the compressed count by the flag
// alone.
VuldoAssetAvailabilitySummaryMetadata VuldoAssetAvailabilityReportMetadata::ToSummary() const {
  VuldoAssetAvailabilitySummaryMetadata summary{
      .LevelIndex = LevelIndex, .CheckedAssetCount = static_cast<std::int32_t>(Checks.size())};
  std::vector<std::string> missing;
  for (const VuldoAssetAvailabilityCheckMetadata& check : Checks) {
    RequireArgument(!check.Kind.empty(), "Kind", "ASSET_CHECK_WITHOUT_KIND");
    summary.AvailableAssetCount += check.Exists ? 1 : 0;
    summary.MissingAssetCount += check.Exists ? 0 : 1;
    summary.LooseAssetCount += check.Source == "loose" ? 1 : 0;
    summary.QdaAssetCount += check.Source == "GLOBAL.QDA" ? 1 : 0;
    summary.CompressedQdaAssetCount += check.Compressed.value_or(false) ? 1 : 0;
    // Missing files are included, so the values over all kinds add up to the number of checks.
    ++summary.KindCounts[check.Kind];
    if (!check.Exists) missing.push_back(check.Filename);
  }
  // The checks come grouped by kind, so the missing names need a sort of their own to stand in one
  // order across kinds.
  std::stable_sort(missing.begin(), missing.end());
  summary.MissingFilenames = std::move(missing);
  return summary;
}

}  // namespace vuldo
