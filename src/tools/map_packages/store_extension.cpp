// A new store from a verified base store with direct maps added or replaced.

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "tools/map_packages/result_selection.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/store_format.h"

namespace vuldo::VuldoProductionMapPackageStoreCompilerV03 {
namespace {

namespace fs = std::filesystem;
namespace files = VuldoPackageStoreFilesV01;
namespace format = VuldoProductionMapPackageStoreFormatV01;
namespace selection = VuldoMapBuildResultSelectionV01;

// The texts live in a function-local static, so they are built on first use and the returned
// reference stays valid for the rest of the run, however long a reader or staged store holds on to
// it.
const files::PathMessages& Paths() {
  static const files::PathMessages paths{"Package-store path is not safe: ",
                                         "Package-store path escapes its owned root: "};
  return paths;
}

const files::StagingMessages& Staging() {
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // new text goes in at its declared place. WriteCollision is reported for newly written payloads
  // and CopyCollision for files taken over from the base.
  static const files::StagingMessages messages{
      .Paths = Paths(),
      .OutputExists = "Production package-store output already exists and will not be overwritten: ",
      .NoParent = "Production package-store output must have a parent directory.",
      .Failed = "Production package-store direct-map merge failed; retained staging directory: ",
      .WriteCollision = "Package-store extension payload already exists: ",
      .CopyCollision = "Package-store extension destination already exists: ",
      .ReplayFailed = "Merged package-store output hash replay failed.",
  };
  return messages;
}

// UnownedFiles is left at its default here. When that text is empty, ReadVerifiedStore does not
// compare the folder listing with the manifest, and an extra file in the base folder is simply not
// carried over, because CopyBasePayloads walks the manifest and not the folder.
const files::ReaderMessages& Reader() {
  static const files::ReaderMessages messages{
      .Paths = Paths(),
      .CatalogNull = "Base production package catalog is null.",
      .ManifestNull = "Base production package-store manifest is null.",
      .CatalogIdentity = "Base production package catalog identity or denominator is invalid.",
      .ManifestIdentity = "Base production package-store manifest is invalid.",
      .CatalogNotOwned = "Base runtime catalog is not owned by its file manifest.",
      .PayloadReplay = "Base package-store payload hash replay failed: ",
  };
  return messages;
}

// The entry checks of a base store, after its files were replayed.
void ValidateBaseEntries(const files::StoreDocuments& base) {
  // Maps each manifested path to its record, by pointer into base.Manifest.Files, so the base must
  // stay unchanged while this is used. ReadVerifiedStore has already refused repeated paths, so
  // emplace drops nothing.
  std::map<std::string, const VuldoProductionMapPackageStoreFileV01*, std::less<>> listed;
  for (const auto& file : base.Manifest.Files) listed.emplace(file.RelativePath, &file);
  for (const auto& entry : base.Catalog.Entries) {
    // The colon closes the map id. With map "m1" the prefix is "m1:", which accepts "m1:level0"
    // but not "m10:level0", an id of another map.
    const std::string prefix = entry.MapId + ":";
    // The explicit empty test is needed because all_of is true for an empty list; a map without
    // levels or without arrival anchors is refused.
    const auto owned = [&](const auto& ids) {
      return !ids.empty() && std::ranges::all_of(ids, [&](const auto& id) { return id.starts_with(prefix); });
    };
    const auto package = listed.find(entry.PackageRelativePath);
    const auto manifest = listed.find(entry.ManifestRelativePath);
    // The end() tests stand before the hash comparison, since && stops at the first false term and
    // package->second may only be read when the path was found. Comparing with the file record
    // ties the entry to bytes whose hash was already replayed.
    RequireData(!IsBlank(entry.MapId) && !IsBlank(entry.LocationId) &&
                    entry.Compression == format::Compression && owned(entry.LevelIds) &&
                    owned(entry.ArrivalAnchorIds) && package != listed.end() && manifest != listed.end() &&
                    entry.StoredPackageSha256 == package->second->Sha256,
                "Base catalog entry does not resolve to verified store payloads: {}", entry.MapId);
    // A materialized entry keeps its hashes in the Materialization descriptor, a direct one in the
    // entry itself. For both, the manifest hash is compared with the file record, while the hash
    // of the uncompressed package is tested for its length of 64 digits, as no package is unpacked
    // here.
    if (entry.Materialization) {
      RequireData(entry.Materialization->StoredPackageContentSha256.size() == 64 &&
                      entry.Materialization->StoredManifestSha256 == manifest->second->Sha256,
                  "Base materialized-map catalog hashes are invalid: {}", entry.MapId);
    } else {
      RequireData(entry.PackageSha256.size() == 64 && entry.ManifestSha256 == manifest->second->Sha256,
                  "Base direct-map catalog hashes are invalid: {}", entry.MapId);
    }
  }
}

using ExpectedMaps = std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>>;
using PathSet = std::set<std::string, std::less<>>;

// The base entries that a replacement takes out: every expected map must be one of them, none shared.
// An extension takes out none, and none of the expected maps may be in the base already.
std::vector<const VuldoProductionMapPackageCatalogEntryV01*> ReplacedEntries(
    const files::StoreDocuments& base, const ExpectedMaps& expected, bool replace) {
  // Both lists are filled in either mode and judged afterwards. With base maps a, b, c and
  // expected maps b, d, a replacement fails because d is missing, and an extension fails because b
  // already exists. The returned pointers refer into base.Catalog.Entries, so the base must
  // outlive them.
  std::vector<std::string> existing;
  std::vector<const VuldoProductionMapPackageCatalogEntryV01*> replaced;
  for (const auto& entry : base.Catalog.Entries) {
    if (expected.contains(entry.MapId)) {
      existing.push_back(entry.MapId);
      replaced.push_back(&entry);
    }
  }
  // binary_search below needs sorted ids, and the collision message lists them in a stable order.
  std::ranges::sort(existing);
  if (replace) {
    std::vector<std::string> missing;
    for (const auto& [id, record] : expected) {
      if (!std::ranges::binary_search(existing, id)) missing.push_back(id);
    }
    RequireData(missing.empty(), "Direct-map replacement must select only existing map IDs; missing={}",
                Join(missing, ","));
    // A shared package file can serve several entries. Replacing one of them would make
    // CopyBasePayloads leave that file out while the other entries still point at it.
    RequireData(std::ranges::none_of(replaced, [](const auto* e) { return e->Materialization.has_value(); }),
                "Direct-map replacement cannot replace a materialized shared package entry.");
  } else {
    RequireData(existing.empty(), "Direct-map extension collides with existing map IDs: {}",
                Join(existing, ","));
    replaced.clear();
  }
  return replaced;
}

// Copies the base's payloads but the catalog and the replaced maps' files, and returns the paths it copied.
PathSet CopyBasePayloads(files::StagedStore& store, const files::StoreDocuments& base,
                         const fs::path& base_path,
                         const std::vector<const VuldoProductionMapPackageCatalogEntryV01*>& replaced) {
  // Paths are taken from the entries, not rebuilt from the map ids, so a replaced map's files are
  // left out under whatever names the base gave them.
  PathSet excluded;
  for (const auto* entry : replaced) {
    excluded.insert(entry->PackageRelativePath);
    excluded.insert(entry->ManifestRelativePath);
  }
  PathSet payload_paths;
  for (const auto& file : base.Manifest.Files) {
    // The catalog is skipped because Publish writes a new one under the same name, and Write
    // refuses a path that already exists.
    if (file.RelativePath == format::CatalogFileName || excluded.contains(file.RelativePath)) continue;
    // The copy is not hashed at this point. The base record travels with it, and Publish replays
    // the staged file against that record, so a file that changed after the base was verified
    // still stops the merge.
    store.Copy(base_path, file, Paths());
    RequireData(payload_paths.insert(file.RelativePath).second, "Duplicate base-store payload path: {}",
                file.RelativePath);
  }
  return payload_paths;
}

// Writes one verified map under its own id and returns its catalog entry, counting its bytes in `result`.
VuldoProductionMapPackageCatalogEntryV01 StoreAddedMap(
    files::StagedStore& store, const std::string& map_id, const VuldoWorldMapSourceRecordV01& record,
    const selection::VerifiedPackageSource& source, PathSet& payload_paths, bool& deterministic,
    VuldoProductionMapPackageStoreExtensionResultV01& result) {
  // Writes two payloads, the gzip package and the plain manifest, and leaves the catalog entry to
  // the caller. A failed round trip throws at once, whereas differing compression only clears
  // `deterministic`, which MergeDirectMaps tests after the last map.
  result.AddedArtifactHashReplayCount += source.ArtifactHashReplayCount;
  const auto gzip = files::CompressChecked(source.PackageUtf8, deterministic,
                                           "Deterministic gzip round trip failed: " + map_id);
  VuldoProductionMapPackageCatalogEntryV01 entry;
  entry.MapId = map_id;
  entry.LocationId = record.LocationId;
  entry.PackageRelativePath = "maps/" + map_id + ".json.gz";
  entry.ManifestRelativePath = "manifests/" + map_id + ".json";
  // Both names are claimed before anything is written. The set already holds the copied base
  // paths, so a new map cannot take a file that belongs to a kept one; a replaced map's old names
  // were not copied and are therefore free.
  RequireData(payload_paths.insert(entry.PackageRelativePath).second &&
                  payload_paths.insert(entry.ManifestRelativePath).second,
              "Direct-map merge payload path collides: {}", map_id);
  entry.Compression = std::string(format::Compression);
  // Two different hashes: PackageSha256 comes with the verified source, StoredPackageSha256 is
  // what Write computed over the gzip bytes. The hash is copied out of the returned record at
  // once, because the next Write may move the records.
  entry.PackageSha256 = source.PackageSha256;
  entry.StoredPackageSha256 = store.Write(entry.PackageRelativePath, gzip, format::PackageRole).Sha256;
  entry.ManifestSha256 =
      store.Write(entry.ManifestRelativePath, source.ManifestUtf8, format::ManifestRole).Sha256;
  // Levels keep the order of the package, while the anchor ids are sorted below.
  for (const auto& level : source.Package.Levels) entry.LevelIds.push_back(level.LevelId);
  for (const auto& anchor : source.Package.PlayerStartAnchors)
    entry.ArrivalAnchorIds.push_back(anchor.AnchorId);
  std::ranges::sort(entry.ArrivalAnchorIds);
  result.AddedPackageUncompressedBytes += static_cast<std::int64_t>(source.PackageUtf8.size());
  result.AddedPackageStoredBytes += static_cast<std::int64_t>(gzip.size());
  result.AddedManifestBytes += static_cast<std::int64_t>(source.ManifestUtf8.size());
  return entry;
}

// The merged entries are the base's maps, with the expected ones added when extending, each once.
void RequireMergedDenominator(const files::StoreDocuments& base, const ExpectedMaps& expected, bool replace,
                              const std::vector<VuldoProductionMapPackageCatalogEntryV01>& entries) {
  // Expects `entries` sorted by map id, since the lists are compared position by position. Base a,
  // c extended with b gives a, b, c; the same base with c replaced stays a, c. A repeated id would
  // sit beside its twin after sorting, which adjacent_find detects.
  std::vector<std::string> denominator;
  for (const auto& entry : base.Catalog.Entries) denominator.push_back(entry.MapId);
  if (!replace) {
    for (const auto& [id, record] : expected) denominator.push_back(id);
  }
  std::ranges::sort(denominator);
  std::vector<std::string> entry_ids;
  for (const auto& entry : entries) entry_ids.push_back(entry.MapId);
  RequireData(entry_ids == denominator && std::ranges::adjacent_find(entry_ids) == entry_ids.end(),
              "Merged package-store catalog does not cover the exact denominator.");
}

// The merge's identity and counts beside what the store's run recorded.
void DescribeMerge(VuldoProductionMapPackageStoreExtensionResultV01& result,
                   const files::StoreDocuments& base, std::int32_t count, bool replace,
                   std::int32_t base_replayed, const fs::path& output) {
  // Must run after the staged run has succeeded, because FinalStoreFileCount is derived from the
  // FinalManifestedFileCount set there, and the two flags further down are plain true only because
  // a failed check would have thrown before this point.
  result.Schema = std::string(ResultSchema);
  result.Result = "PASS";
  result.Operation = replace ? "REPLACE_DIRECT_MAPS" : "EXTEND_DIRECT_MAPS";
  result.CompilerId = std::string(CompilerId);
  result.MapCompilerId = std::string(format::MapCompilerId);
  result.PresentationProfile = std::string(format::PresentationProfile);
  result.BaseCatalogSha256 = base.CatalogSha256;
  result.BaseFileManifestSha256 = base.ManifestSha256;
  result.BaseMapCount = static_cast<std::int32_t>(base.Catalog.Entries.size());
  result.AddedMapCount = replace ? 0 : count;
  result.ReplacedMapCount = replace ? count : 0;
  result.BaseManifestedFileCount = static_cast<std::int32_t>(base.Manifest.Files.size());
  // Each map brings two files, its package and its manifest. A base of 5 direct maps lists 11
  // files with its catalog; adding 2 maps adds 4, giving 15 manifested files and 16 in the store,
  // as the file manifest does not list itself.
  result.AddedManifestedFileCount = replace ? 0 : 2 * count;
  result.ReplacedManifestedFileCount = replace ? 2 * count : 0;
  result.FinalStoreFileCount = result.FinalManifestedFileCount + 1;
  result.BasePayloadHashReplayCount = base_replayed;
  result.DeterministicCompression = true;
  result.OutputHashReplay = true;
  result.OutputRoot = output.string();
}

// Inputs are read and checked in full before the StagedStore is constructed, so a bad argument,
// base or selection fails without leaving a staging folder behind.
VuldoProductionMapPackageStoreExtensionResultV01 MergeDirectMaps(
    const fs::path& base_root, const fs::path& results_root,
    const VuldoWorldMapSourceCatalogV01& expected_catalog, const fs::path& output_root, bool replace) {
  RequireArgument(
      !IsBlank(base_root.string()) && !IsBlank(results_root.string()) && !IsBlank(output_root.string()),
      "outputRoot", "Base store, direct results, and output roots are required.");
  expected_catalog.Validate();
  const fs::path base_path = FullPath(base_root);
  Require(IsFolder(base_path), ErrorKind::DirectoryNotFound, "{}", base_path.string());
  const fs::path results = FullPath(results_root);
  Require(IsFolder(results), ErrorKind::DirectoryNotFound, "{}", results.string());
  // Tested early, so that an occupied output fails before the base is hashed. The rename in
  // Publish refuses an existing target again at the end.
  const fs::path output = files::RequireNewOutput(output_root.string(), Staging());

  std::int32_t base_replayed = 0;
  const auto base = files::ReadVerifiedStore(base_path, Reader(), base_replayed);
  ValidateBaseEntries(base);

  // Holds pointers into expected_catalog, which the caller keeps alive. Being ordered by map id,
  // it also fixes the order in which the new packages are loaded and written.
  ExpectedMaps expected;
  for (const auto& record : expected_catalog.Records) expected.emplace(record.MapId, &record);
  const auto replaced = ReplacedEntries(base, expected, replace);
  selection::IdSet ids;
  for (const auto& [id, record] : expected) ids.insert(id);
  const auto& messages = selection::ExtensionMessages();
  const auto selected = selection::SelectLatestPassingResults(results, ids, ids, messages);
  selection::RequireExactSelection(ids, selected, "Direct-map extension result denominator mismatch; ");

  // The false leaves out the folder for shared settlement interiors. A base that has such
  // templates still works, because Copy creates the parent folder of each file it brings over.
  files::StagedStore store(output, Staging(), false);
  VuldoProductionMapPackageStoreExtensionResultV01 result;
  store.Run([&] {
    PathSet payload_paths = CopyBasePayloads(store, base, base_path, replaced);
    std::vector<VuldoProductionMapPackageCatalogEntryV01> entries;
    // Kept entries go over unchanged, which is right because their payloads were copied under the
    // same relative paths with the same hashes.
    for (const auto& entry : base.Catalog.Entries) {
      if (!replace || !expected.contains(entry.MapId)) entries.push_back(entry);
    }
    bool deterministic = true;
    for (const auto& [map_id, record] : expected) {
      const auto source = selection::LoadVerified(selected.at(map_id), *record, messages);
      entries.push_back(StoreAddedMap(store, map_id, *record, source, payload_paths, deterministic, result));
    }
    // Needed by the position-wise comparison in RequireMergedDenominator, and it puts the
    // published catalog in map id order.
    std::ranges::sort(entries, {}, &VuldoProductionMapPackageCatalogEntryV01::MapId);
    RequireMergedDenominator(base, expected, replace, entries);
    RequireData(deterministic, "Deterministic direct-map compression replay did not match.");
    VuldoProductionMapPackageCatalogV01 catalog;
    catalog.Entries = std::move(entries);
    // Publish hands the records over sorted by path, so looking at neighbours is enough to find a
    // repeated path.
    const auto published = store.Publish(catalog, CompilerId, [](const auto& sorted) {
      RequireData(std::ranges::adjacent_find(
                      sorted, {}, &VuldoProductionMapPackageStoreFileV01::RelativePath) == sorted.end(),
                  "Merged package-store file manifest contains duplicate paths.");
    });
    result.CatalogSha256 = published.CatalogSha256;
    result.FileManifestSha256 = published.FileManifestSha256;
    result.FinalManifestedFileCount = published.ManifestedFileCount;
    // Counted from the catalog, as `entries` was moved from above.
    result.FinalMapCount = static_cast<std::int32_t>(catalog.Entries.size());
  });
  DescribeMerge(result, base, static_cast<std::int32_t>(expected.size()), replace, base_replayed, output);
  return result;
}

}  // namespace

VuldoProductionMapPackageStoreExtensionResultV01 ExtendWithDirectMaps(
    const fs::path& base_store_root, const fs::path& direct_results_root,
    const VuldoWorldMapSourceCatalogV01& catalog, const fs::path& output_root) {
  // Passing false makes a map id that already exists in the base an error and books the counts as
  // added.
  return MergeDirectMaps(base_store_root, direct_results_root, catalog, output_root, false);
}

VuldoProductionMapPackageStoreExtensionResultV01 ReplaceDirectMaps(
    const fs::path& base_store_root, const fs::path& direct_results_root,
    const VuldoWorldMapSourceCatalogV01& catalog, const fs::path& output_root) {
  // Passing true keeps the number of maps: base a, b, c with b replaced gives three entries again,
  // b's two files being written anew in the new store while the base folder is only read.
  return MergeDirectMaps(base_store_root, direct_results_root, catalog, output_root, true);
}

}  // namespace vuldo::VuldoProductionMapPackageStoreCompilerV03
