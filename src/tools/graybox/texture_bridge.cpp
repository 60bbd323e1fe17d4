/*
 * Turns a texture export manifest into a set of chosen PNG paths with counts, then judges these
 * counts for the build's marker. LoadPrismTextureExportBridge indexes the records by upper-case
 * filename, walks the fixed table of required names, then the enemy sprite tables, and sorts its
 * lists into joined text. PNG paths are taken relative to the manifest's own folder, and a picture
 * counts when its file exists. MakeMarker runs afterwards on the load and on the validated
 * replacement plan, so the candidates have to pass through that validation in between.
 */
#include "tools/graybox/texture_bridge.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoPrismTextureExportBridge {
namespace {

namespace reader = VuldoReplacementCatalogProfileReader;

// 64 MiB, or 67,108,864 bytes, given to the file read as its limit.
constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{64} << 20;

using Names = std::vector<std::string>;

// The comparison is exact. It works for manifest names because the caller looks them up by the
// upper-case spelling of the tables.
bool Contains(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The error_code overload makes a path that is missing or can't be examined answer false instead
// of throwing, so one bad entry doesn't stop the load.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string MakeBridgeSelectionSummary(const std::string& file, const std::string& png,
                                       const std::string& folder) {
  return file + "->" + MakeRelativeBridgePath(png, folder);
}

// Takes the list by value because it sorts it: callers keep their order, and the static tables can
// be passed in. Sorting makes the text independent of the order in which names were found.
std::string SortedJoin(Names names, std::string_view separator) {
  std::sort(names.begin(), names.end());
  return Join(names, separator);
}

// The PNGs of a record that exist, in list order.
Names ExistingPngs(const PrismTextureExportRecordDocument& record, const std::string& folder) {
  Names pngs;
  for (const std::string& path : record.OutputPngPaths) {
    // Blank entries are skipped before resolving, since an empty path would resolve to the folder
    // itself.
    if (IsBlank(path)) continue;
    std::string resolved = ResolvePrismTextureBridgeOutputPath(path, folder);
    if (IsFile(resolved)) pngs.push_back(std::move(resolved));
  }
  return pngs;
}

std::string Segment(std::string_view path) { return reader::GetLastPathSegment(path); }

// The manifest is read leniently: names in any letter case, comments, trailing commas, the last of a
// repeated name.
json::ReadOptions PrismTextureBridgeJsonOptions() {
  json::ReadOptions options;
  options.Lenient = true;
  options.IgnoreCase = true;
  options.RepeatedNames = json::Duplicates::LastWins;
  return options;
}

using Records = std::map<std::string, const PrismTextureExportRecordDocument*>;

// The kind's sprite files in table order: each exported creature animation with pictures on disk counts, and
// the first of them decides the kind's sprite.
void AddFirstDungeonEnemySpriteBridgeRecords(PrismTextureExportBridgeLoad& load, Names& summaries,
                                             const Records& records, const std::string& folder,
                                             const std::string& kind, const Names& files) {
  for (const std::string& file : files) {
    const auto found = records.find(file);
    // The status must match exactly, the format in any letter case. A sprite file that fails here
    // is passed over silently; it isn't added to the missing names.
    if (found == records.end() || found->second->DecodeStatus != "exported" ||
        ToUpper(found->second->SourceFormat) != "CFA")
      continue;
    const Names pngs = ExistingPngs(*found->second, folder);
    if (pngs.empty()) continue;
    ++load.EnemySpriteRecordCount;
    load.EnemySpriteFramePngCount += static_cast<std::int32_t>(pngs.size());
    const std::string chosen = SelectFirstEnemySpriteFramePath(pngs);
    summaries.push_back(MakeBridgeSelectionSummary(file, chosen, folder));
    // try_emplace keeps the first entry for a kind. If RAT1.CFA has no pictures and RAT2.CFA and
    // RAT3.CFA do, both are counted, but RAT2.CFA supplies the rat's sprite.
    load.SelectedEnemySpriteByKind.try_emplace(
        kind,
        PrismTextureExportEnemySpriteSelection{kind, file, chosen, MakeRelativeBridgePath(chosen, folder),
                                               static_cast<std::int32_t>(pngs.size())});
  }
}

}  // namespace

const Names& FirstDungeonTextureBridgeDependencyOnlyFilenames() {
  static const Names names = {"START.INF", "START.MIF"};
  return names;
}
const Names& FirstDungeonTextureBridgeVoxelFilenames() {
  static const Names names = {"FLOORA.SET", "FLOORB.SET", "GATE.IMG",  "SCELL.IMG",
                              "SWATER.IMG", "WALLA.SET",  "WALLB.SET", "WALL_D05.IMG"};
  return names;
}
const Names& FirstDungeonTextureBridgeFlatFilenames() {
  static const Names names = {"BAGAGE1.IMG", "CHAINS1.IMG", "CHAINS2.IMG", "EQUIPMEN.IMG",
                              "KEY.IMG",     "ROOTS1.IMG",  "ROOTS2.IMG",  "TREASRE2.IMG"};
  return names;
}
// These names are expected to have no export. They are still in the required table, so their
// absence shows up in the missing count, which MakeMarker allows for.
const Names& FirstDungeonTextureBridgeUnsupportedFilenames() {
  static const Names names = {"GOBLIN.DFA", "RAT.DFA"};
  return names;
}
const Names& FirstDungeonRatEnemySpriteFilenames() {
  static const Names names = {"RAT1.CFA", "RAT2.CFA", "RAT3.CFA", "RAT4.CFA", "RAT5.CFA", "RAT6.CFA"};
  return names;
}
const Names& FirstDungeonGoblinEnemySpriteFilenames() {
  static const Names names = {"GOBLIN1.CFA", "GOBLIN2.CFA", "GOBLIN3.CFA",
                              "GOBLIN4.CFA", "GOBLIN5.CFA", "GOBLIN6.CFA"};
  return names;
}
const Names& FirstDungeonTextureBridgeRequiredFilenames() {
  // Built once, on the first call, from the four tables in this order. The rat and goblin sprite
  // tables are left out, which is why their gaps never count as missing required names.
  static const Names names = [] {
    Names all;
    for (const Names* table :
         {&FirstDungeonTextureBridgeDependencyOnlyFilenames(), &FirstDungeonTextureBridgeVoxelFilenames(),
          &FirstDungeonTextureBridgeFlatFilenames(), &FirstDungeonTextureBridgeUnsupportedFilenames()})
      all.insert(all.end(), table->begin(), table->end());
    return all;
  }();
  return names;
}

std::string ResolvePrismTextureBridgeOutputPath(std::string_view path, std::string_view folder) {
  const std::string trimmed(Trim(path));
  // The drive check is separate because a path such as C:/out/KEY.png isn't absolute to
  // std::filesystem on other platforms and would be joined to the folder.
  if (std::filesystem::path(trimmed).is_absolute() || reader::IsWindowsDriveRooted(trimmed)) return trimmed;
  return (FullPath(std::string(folder)) / trimmed).string();
}

std::string MakeRelativeBridgePath(std::string_view path, std::string_view folder) {
  try {
    const std::string full = FullPathText(path);
    std::string base = FullPathText(folder);
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    // The closing slash keeps the prefix test to whole folder names. With folder /out,
    // /out/a/b.png gives a/b.png, while /outside/b.png doesn't match /out/ and gives just b.png,
    // so no outer path gets into the result.
    base += '/';
    if (full.size() >= base.size() && ToUpper(full.substr(0, base.size())) == ToUpper(base))
      return ReplaceAll(full.substr(base.size()), "\\", "/");
    return Segment(full);
  } catch (const Error&) {
    return Segment(path);
  }
}

// Prefers the picture marked as frame 000 wherever it stands in the list, then falls back to the
// first one. An empty list gives empty text.
std::string SelectFirstSetFramePath(const Names& pngs) {
  for (const std::string& png : pngs)
    if (Segment(png).find("__frame_000") != std::string::npos) return png;
  return pngs.empty() ? std::string() : pngs.front();
}

// The same choice as for SET files, but creature frames are marked without the underscore before
// the number, so the two functions can't be swapped.
std::string SelectFirstEnemySpriteFramePath(const Names& pngs) {
  for (const std::string& png : pngs)
    if (Segment(png).find("__frame000") != std::string::npos) return png;
  return pngs.empty() ? std::string() : pngs.front();
}

std::optional<PrismTextureExportBridgeLoad> LoadPrismTextureExportBridge(std::string_view manifest_path) {
  if (IsBlank(manifest_path)) return std::nullopt;
  const std::string path(Trim(manifest_path));
  if (!IsFile(path))
    Throw(ErrorKind::FileNotFound, "Prism texture export manifest file was not found.", Segment(path));
  PrismTextureExportManifestDocument manifest;
  try {
    // Reading as an optional lets a manifest without a value become an empty document: the load
    // then succeeds with all 20 required names missing. The file read is inside the try too, so
    // its errors are wrapped the same way.
    manifest = json::Read<std::optional<PrismTextureExportManifestDocument>>(
                   ReadFileText(path, kMaxManifestBytes), PrismTextureBridgeJsonOptions())
                   .value_or(PrismTextureExportManifestDocument{});
  } catch (const Error& failure) {
    Error wrapped(ErrorKind::InvalidOperation, "Prism texture export manifest JSON could not be parsed.");
    wrapped.CausedBy(failure);
    throw wrapped;
  }
  const std::filesystem::path full = FullPath(path);
  const std::string folder =
      full.has_parent_path() ? full.parent_path().string() : std::filesystem::current_path().string();

  // The map points into manifest.Records, so the manifest must stay alive and unchanged until the
  // last lookup.
  Records records;
  for (const PrismTextureExportRecordDocument& record : manifest.Records)
    if (!IsBlank(record.OriginalFilename))
      records.try_emplace(ToUpper(Segment(record.OriginalFilename)), &record);

  PrismTextureExportBridgeLoad load;
  load.ManifestFilename = Segment(path);
  load.ManifestPathSha256 = Sha256Hex(VuldoReplacementCatalogValidator::NormalizePathForHash(path));
  load.ManifestSchema = manifest.Schema;
  load.RequiredFilenameCount = static_cast<std::int32_t>(FirstDungeonTextureBridgeRequiredFilenames().size());
  Names missing, sets, voxels, flats, sprites;
  for (const std::string& file : FirstDungeonTextureBridgeRequiredFilenames()) {
    const auto found = records.find(file);
    if (found == records.end()) {
      missing.push_back(file);
      continue;
    }
    const PrismTextureExportRecordDocument& record = *found->second;
    ++load.MatchedRequiredRecordCount;
    if (record.DecodeStatus == "dependency_only") {
      ++load.DependencyOnlyRecordCount;
      continue;
    }
    // A record with any other status counts as matched, but neither as exported nor as missing.
    if (record.DecodeStatus != "exported") continue;
    ++load.ExportedRecordCount;
    const Names pngs = ExistingPngs(record, folder);
    if (pngs.empty()) {
      // An exported record without a PNG on disk is counted as exported and also listed as
      // missing, since it can't give a candidate.
      missing.push_back(file);
      continue;
    }
    const auto count = static_cast<std::int32_t>(pngs.size());
    // Must come before the plain voxel branch, which would accept the same filenames and take the
    // first PNG instead of frame 000.
    if (Contains(FirstDungeonTextureBridgeVoxelFilenames(), file) && ToUpper(record.SourceFormat) == "SET") {
      const std::string chosen = SelectFirstSetFramePath(pngs);
      load.Candidates.push_back({"VoxelTexture", file, chosen});
      sets.push_back(MakeBridgeSelectionSummary(file, chosen, folder));
      ++load.SetAssetCount;
      load.SetFramePngCount += count;
    } else if (Contains(FirstDungeonTextureBridgeVoxelFilenames(), file)) {
      load.Candidates.push_back({"VoxelTexture", file, pngs.front()});
      voxels.push_back(MakeBridgeSelectionSummary(file, pngs.front(), folder));
      ++load.VoxelImageAssetCount;
      load.VoxelImagePngCount += count;
    } else if (Contains(FirstDungeonTextureBridgeFlatFilenames(), file)) {
      load.Candidates.push_back({"FlatTexture", file, pngs.front()});
      flats.push_back(MakeBridgeSelectionSummary(file, pngs.front(), folder));
      ++load.FlatImageAssetCount;
      load.FlatImagePngCount += count;
    }
  }
  AddFirstDungeonEnemySpriteBridgeRecords(load, sprites, records, folder, "Rat",
                                          FirstDungeonRatEnemySpriteFilenames());
  AddFirstDungeonEnemySpriteBridgeRecords(load, sprites, records, folder, "Goblin",
                                          FirstDungeonGoblinEnemySpriteFilenames());
  // Counted apart from the missing list: a name without a record is in both, a record with a
  // status other than exported is just here.
  for (const std::string& file : FirstDungeonTextureBridgeUnsupportedFilenames()) {
    const auto found = records.find(file);
    if (found == records.end() || found->second->DecodeStatus != "exported")
      ++load.ExpectedUnsupportedMissingCount;
  }
  load.MissingRequiredFilenameCount = static_cast<std::int32_t>(missing.size());
  load.ReplacementCandidateCount = static_cast<std::int32_t>(load.Candidates.size());
  load.DependencyOnlyFilenames = SortedJoin(FirstDungeonTextureBridgeDependencyOnlyFilenames(), ",");
  load.MissingRequiredFilenames = SortedJoin(missing, ",");
  load.SelectedSetFramePngs = SortedJoin(sets, ";");
  load.SelectedVoxelImagePngs = SortedJoin(voxels, ";");
  load.SelectedFlatImagePngs = SortedJoin(flats, ";");
  load.SelectedEnemySpritePngs = SortedJoin(sprites, ";");
  return load;
}

VuldoGrayboxPrismTextureExportBridgeMarker MakeMarker(
    const std::optional<PrismTextureExportBridgeLoad>& load,
    const VuldoReplacementCatalogValidationPlanMetadata& plan, const VuldoGrayboxExpectedCounts& expected) {
  VuldoGrayboxPrismTextureExportBridgeMarker m;
  const auto accepted =
      static_cast<std::int32_t>(std::count_if(plan.Entries.begin(), plan.Entries.end(),
                                              [](const auto& entry) { return entry.Status == "Accepted"; }));
  // Set before the early return, so the marker reports accepted entries even when no bridge is
  // configured.
  m.AcceptedReplacementCatalogEntryCount = accepted;
  if (!load) {
    m.Status = "PrismPngBridgeNotConfigured";
    return m;
  }
  const PrismTextureExportBridgeLoad& l = *load;
  // The numbers follow from the tables: 4 SET files, 4 voxel images and 8 flats make 16
  // candidates, 6 rat and 6 goblin files make 12 sprite records, and the 2 missing names are the
  // DFA files. Accepted entries may exceed 16, as the plan can hold others. A changed table needs
  // changed numbers here.
  const bool ready = l.ReplacementCandidateCount == 16 && l.SetAssetCount == 4 &&
                     l.SetFramePngCount == expected.SetFramePngCount && l.FlatImageAssetCount == 8 &&
                     l.FlatImagePngCount == 8 && l.DependencyOnlyRecordCount == 2 &&
                     l.EnemySpriteRecordCount == 12 &&
                     l.EnemySpriteFramePngCount == expected.EnemySpriteFramePngCount &&
                     l.ExpectedUnsupportedMissingCount == 2 && l.MissingRequiredFilenameCount == 2 &&
                     accepted >= l.ReplacementCandidateCount;
  m.Status = ready ? "ReadyForFirstDungeonPrismPngBridgeBindingProof" : "NeedsPrismPngBridgeInspection";
  // Assigns just the shared base part, so the marker's own Scheme and Status stay, and the
  // candidates and chosen sprites with their unshortened paths are not copied.
  static_cast<PrismTextureExportBridgeTally&>(m) = l;
  const std::vector<std::string_view> dependency_only =
      Split(std::string_view(l.DependencyOnlyFilenames), ',');
  const auto lists = [&](std::string_view file) {
    return std::find(dependency_only.begin(), dependency_only.end(), file) != dependency_only.end();
  };
  m.SourceMifDependencyOnly = lists("START.MIF");
  m.SourceInfDependencyOnly = lists("START.INF");
  m.UsesPrismReadyPngBridge = true;
  return m;
}

}  // namespace vuldo::VuldoPrismTextureExportBridge
