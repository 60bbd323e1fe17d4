// The two builds of a new store: every map under its own id, and the direct maps with shared interiors.

#include <algorithm>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/interior_packages.h"
#include "tools/map_packages/result_selection.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/store_format.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
namespace files = VuldoPackageStoreFilesV01;
namespace format = VuldoProductionMapPackageStoreFormatV01;
namespace selection = VuldoMapBuildResultSelectionV01;

const files::StagingMessages& DirectStaging() {
  static const files::StagingMessages messages{
      .Paths = {"Package-store output path is not safe: ", "Package-store output path escapes staging: "},
      .OutputExists = "Production package-store output already exists and will not be overwritten: ",
      .NoParent = "Package-store output must have a parent directory.",
      .Failed = "Production package-store build failed; retained staging directory: ",
      .WriteCollision = "Package-store payload path collision: ",
      .CopyCollision = "Package-store payload path collision: ",
      .ReplayFailed = "Package-store output hash replay failed.",
  };
  return messages;
}

const files::StagingMessages& SharedStaging() {
  // Starts from a copy of the direct table and replaces three texts, so the path, existing-output,
  // missing-parent and copy-collision messages keep the direct wording.
  static const files::StagingMessages messages = [] {
    files::StagingMessages m = DirectStaging();
    m.Failed = "Shared production package-store build failed; retained staging directory: ";
    m.WriteCollision = "Shared package-store payload path collision: ";
    m.ReplayFailed = "Shared package-store output hash replay failed.";
    return m;
  }();
  return messages;
}

// Keeps the package's own level order, unlike the arrival anchors below, which are sorted.
std::vector<std::string> LevelIds(const VuldoNormalizedMapPackage& package) {
  std::vector<std::string> ids;
  for (const auto& level : package.Levels) ids.push_back(level.LevelId);
  return ids;
}

std::vector<std::string> ArrivalAnchorIds(const VuldoNormalizedMapPackage& package) {
  std::vector<std::string> ids;
  for (const auto& anchor : package.PlayerStartAnchors) ids.push_back(anchor.AnchorId);
  std::ranges::sort(ids);
  return ids;
}

// Running sums over one build, passed by reference through the storing functions. Deterministic
// starts true and goes to CompressChecked with each payload; both builds require it to be still
// true before they publish.
struct Totals {
  std::int32_t ArtifactReplays = 0;
  std::int64_t Uncompressed = 0;
  std::int64_t Stored = 0;
  std::int64_t Manifests = 0;
  bool Deterministic = true;
};

// Stores one verified map under its own id and returns its catalog entry.
VuldoProductionMapPackageCatalogEntryV01 StoreDirect(files::StagedStore& store,
                                                     const selection::VerifiedPackageSource& source,
                                                     Totals& totals) {
  const std::string& map_id = source.Descriptor.MapId;
  // The package bytes are compressed exactly as they were verified, without being serialized
  // again, so the content hash from LoadVerified still describes what the archive unpacks to.
  const auto gzip = files::CompressChecked(source.PackageUtf8, totals.Deterministic,
                                           "Deterministic gzip round trip failed: " + map_id);
  VuldoProductionMapPackageCatalogEntryV01 entry;
  entry.MapId = map_id;
  entry.LocationId = source.Descriptor.LocationId;
  // Map "m1" is stored as "maps/m1.json.gz" and "manifests/m1.json". The paths are relative to the
  // store root, and the catalog entry keeps the same strings that are passed to Write.
  entry.PackageRelativePath = "maps/" + map_id + ".json.gz";
  entry.ManifestRelativePath = "manifests/" + map_id + ".json";
  entry.Compression = std::string(format::Compression);
  // Two different hashes: this one covers the uncompressed package, the next one the gzip file as
  // written. Swapping them would make a reader's check fail on an intact store.
  entry.PackageSha256 = source.PackageSha256;
  entry.StoredPackageSha256 = store.Write(entry.PackageRelativePath, gzip, format::PackageRole).Sha256;
  entry.ManifestSha256 =
      store.Write(entry.ManifestRelativePath, source.ManifestUtf8, format::ManifestRole).Sha256;
  entry.LevelIds = LevelIds(source.Package);
  entry.ArrivalAnchorIds = ArrivalAnchorIds(source.Package);
  totals.ArtifactReplays += source.ArtifactHashReplayCount;
  totals.Uncompressed += static_cast<std::int64_t>(source.PackageUtf8.size());
  totals.Stored += static_cast<std::int64_t>(gzip.size());
  totals.Manifests += static_cast<std::int64_t>(source.ManifestUtf8.size());
  return entry;
}

// Takes the entries by value, so sorting does not disturb the caller's list. The order by map id
// makes the catalog independent of the order of storing, and the shared build relies on it when it
// compares the entries with its sorted id set.
VuldoProductionMapPackageCatalogV01 Catalog(std::vector<VuldoProductionMapPackageCatalogEntryV01> entries) {
  VuldoProductionMapPackageCatalogV01 catalog;
  catalog.SchemaId = std::string(format::CatalogSchema);
  catalog.CompilerId = std::string(format::MapCompilerId);
  catalog.PresentationProfile = std::string(format::PresentationProfile);
  std::ranges::sort(entries, {}, &VuldoProductionMapPackageCatalogEntryV01::MapId);
  catalog.Entries = std::move(entries);
  return catalog;
}

// Fills the fields common to both builds; the counts of direct maps, materialized maps and stored
// packages are left to the caller. It must be called after publishing, since the hashes and the
// file count come from Published.
VuldoProductionMapPackageStoreBuildResultV01 Result(std::string_view schema, std::string_view compiler_id,
                                                    std::int32_t expected, std::size_t entries,
                                                    const Totals& totals,
                                                    const files::StagedStore::Published& published,
                                                    const fs::path& output) {
  VuldoProductionMapPackageStoreBuildResultV01 result;
  result.Schema = std::string(schema);
  result.Result = "PASS";
  result.CompilerId = std::string(compiler_id);
  result.MapCompilerId = std::string(format::MapCompilerId);
  result.PresentationProfile = std::string(format::PresentationProfile);
  result.ExpectedMapCount = expected;
  result.PackagedMapCount = static_cast<std::int32_t>(entries);
  result.ArtifactHashReplayCount = totals.ArtifactReplays;
  // The payload count is one above the manifested count: 10 manifested files give 11.
  result.PayloadFileCount = published.ManifestedFileCount + 1;
  result.PackageUncompressedBytes = totals.Uncompressed;
  result.PackageStoredBytes = totals.Stored;
  result.ManifestBytes = totals.Manifests;
  result.CatalogSha256 = published.CatalogSha256;
  result.FileManifestSha256 = published.FileManifestSha256;
  // A constant rather than a copy of the flag, because both builds already fail on a false
  // totals.Deterministic before Publish is reached.
  result.DeterministicCompression = true;
  result.OutputHashReplay = true;
  result.OutputRoot = output.string();
  return result;
}

// The values point into catalog.Records, so the catalog must outlive the index and its records
// must not move meanwhile. On a duplicate map id emplace would keep the first record.
std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>> Index(
    const VuldoWorldMapSourceCatalogV01& catalog) {
  std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>> index;
  for (const auto& record : catalog.Records) index.emplace(record.MapId, &record);
  return index;
}

// Checks the resolved path and returns it, so later steps work with the same path that was tested.
fs::path ExistingFolder(const fs::path& path) {
  const fs::path full = FullPath(path);
  Require(IsFolder(full), ErrorKind::DirectoryNotFound, "{}", full.string());
  return full;
}

}  // namespace

namespace VuldoProductionMapPackageStoreCompilerV01 {

VuldoProductionMapPackageStoreBuildResultV01 Build(const fs::path& results_root,
                                                   const VuldoWorldMapSourceCatalogV01& expected_catalog,
                                                   const fs::path& output_root) {
  RequireArgument(!IsBlank(results_root.string()), "resultsRoot", "Results root is required.");
  RequireArgument(!IsBlank(output_root.string()), "outputRoot", "Output root is required.");
  // Catalog, results folder and output location are checked before the result files are read, so a
  // wrong argument fails early.
  expected_catalog.Validate();
  const fs::path results = ExistingFolder(results_root);
  const fs::path output = files::RequireNewOutput(output_root.string(), DirectStaging());
  const auto expected = Index(expected_catalog);
  selection::IdSet ids;
  for (const auto& [id, record] : expected) ids.insert(id);
  const auto& messages = selection::DirectStoreMessages();
  // The same ids serve as required and allowed, so a passing result for a map outside the catalog
  // is a failure here, not something to pass over.
  const auto selected = selection::SelectLatestPassingResults(results, ids, ids, messages);
  // This check is what allows selected.at below: afterwards the selection has exactly the keys of
  // expected.
  selection::RequireExactSelection(ids, selected, "Package-store result denominator mismatch; ");

  files::StagedStore store(output, DirectStaging(), false);
  Totals totals;
  std::vector<VuldoProductionMapPackageCatalogEntryV01> entries;
  // Declared outside the lambda because the result record needs the published hashes after Run has
  // returned.
  files::StagedStore::Published published;
  store.Run([&] {
    // Each verified source is a temporary that ends with its push_back, so the loop does not hold
    // the bytes of two packages at once. Maps are handled in id order.
    for (const auto& [map_id, record] : expected)
      entries.push_back(
          StoreDirect(store, selection::LoadVerified(selected.at(map_id), *record, messages), totals));
    // Checked once after all maps have been compressed, and before Publish, so a store with an
    // unrepeatable archive is not published.
    RequireData(totals.Deterministic, "Deterministic package compression replay did not match.");
    published = store.Publish(Catalog(entries), CompilerId);
  });
  auto result = Result(BuildResultSchema, CompilerId, expected_catalog.SourceRecordCount, entries.size(),
                       totals, published, output);
  // Without sharing, one map means one stored package, hence both counts equal the number of
  // entries.
  result.DirectMapCount = static_cast<std::int32_t>(entries.size());
  result.StoredPackageIdentityCount = static_cast<std::int32_t>(entries.size());
  return result;
}

}  // namespace VuldoProductionMapPackageStoreCompilerV01

namespace VuldoProductionMapPackageStoreCompilerV02 {

// Names a shared file by its source: "Inn01.MIF" becomes "INN01-" followed by the first 16
// characters of the hash. Upper-casing fits the grouping of templates, which ignores case as well.
std::string SharedStem(std::string_view source_mif_name, std::string_view source_mif_sha256) {
  const auto dot = source_mif_name.rfind('.');
  const std::string stem =
      ToUpper(dot == std::string_view::npos ? source_mif_name : source_mif_name.substr(0, dot)) + "-" +
      std::string(source_mif_sha256.substr(0, 16));
  // The hash must have its full 64 characters although 16 are used. dot != 0 refuses a name such
  // as ".MIF" with nothing before the dot. A second dot also fails: "A.B.MIF" leaves "A.B", and a
  // dot is not an accepted character. Lower-case letters are accepted for the hash part.
  const bool safe = source_mif_sha256.size() == 64 && dot != 0 && std::ranges::all_of(stem, [](char c) {
                      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
                    });
  RequireData(safe, "Shared source-MIF identity is not path safe: {}", source_mif_name);
  return stem;
}

// Moves an id from the template to an instance by swapping the map id in front: "m1:L0" with
// template "m1" and target "m7" becomes "m7:L0". The colon in the check stops "m10:L0" from being
// taken for an id of "m1".
std::string ProjectMapOwnedId(std::string_view id, std::string_view template_map_id,
                              std::string_view target_map_id) {
  RequireData(id.starts_with(std::string(template_map_id) + ":"),
              "Template stable ID is not owned by its template map: {}", id);
  // Cutting at the length of the template id leaves the colon in the remainder, so it is not added
  // again.
  return std::string(target_map_id) + std::string(id.substr(template_map_id.size()));
}

namespace {

namespace materializer = VuldoSettlementInteriorPackageMaterializerV01;

using SourceIndex = std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>>;
using InteriorIndex = std::map<std::string, const VuldoSettlementInteriorInstanceV01*, std::less<>>;
// The interiors of each source MIF; the first is its template, the one with the smallest map id.
using TemplateGroups = SortedIgnoreCaseMap<std::vector<const VuldoSettlementInteriorInstanceV01*>>;

// Works for both index types, as it reads just their keys. The result is a copy and does not
// depend on the index afterwards.
template <typename Index>
selection::IdSet Ids(const Index& index) {
  selection::IdSet ids;
  for (const auto& [id, value] : index) ids.insert(id);
  return ids;
}

// The combined catalog holds the direct maps and the interiors, each once and nothing else.
void RequireCombinedDenominator(const selection::IdSet& direct_ids, const selection::IdSet& interior_ids,
                                const selection::IdSet& combined_ids) {
  std::vector<std::string> overlap, missing, unexpected;
  for (const auto& id : direct_ids) {
    if (interior_ids.contains(id)) overlap.push_back(id);
  }
  // Two sets are appended one after the other, so missing needs the sort below; overlap and
  // unexpected each come from one sorted set and are in order already.
  for (const auto* ids : {&direct_ids, &interior_ids}) {
    for (const auto& id : *ids) {
      if (!combined_ids.contains(id)) missing.push_back(id);
    }
  }
  for (const auto& id : combined_ids) {
    if (!direct_ids.contains(id) && !interior_ids.contains(id)) unexpected.push_back(id);
  }
  std::ranges::sort(missing);
  // With 3 direct maps and 2 interiors, the combined catalog has to hold exactly 5 ids.
  RequireData(overlap.empty() && missing.empty() && unexpected.empty() &&
                  combined_ids.size() == direct_ids.size() + interior_ids.size(),
              "Shared store catalog denominator mismatch; overlap={}; missing={}; unexpected={}",
              Join(overlap, ","), Join(missing, ","), Join(unexpected, ","));
}

// Each direct map and each interior keeps its source's identity in the combined catalog.
void RequireUnchangedSources(const SourceIndex& direct, const InteriorIndex& interiors,
                             const SourceIndex& combined) {
  for (const auto& [id, record] : direct) {
    // at() relies on RequireCombinedDenominator having run first: it proved that the direct and
    // interior ids are all present in the combined catalog.
    const auto* other = combined.at(id);
    RequireData(other->LocationId == record->LocationId && other->MifName == record->MifName &&
                    other->MifSha256 == record->MifSha256,
                "Direct source identity changed in the combined catalog: {}", id);
  }
  for (const auto& [id, interior] : interiors) {
    const auto* record = combined.at(id);
    // MIF names of interiors are compared without regard to case, while the direct records above
    // must match exactly. The hash comparison is exact in both.
    RequireData(record->LocationId == interior->InteriorLocationId &&
                    EqualsIgnoreCase(record->MifName, interior->SourceMifName) &&
                    record->MifSha256 == interior->SourceMifSha256,
                "Interior source identity changed in the combined catalog: {}", id);
  }
}

TemplateGroups GroupByTemplate(const InteriorIndex& interiors, const ReleaseProfileWorld& world_totals) {
  TemplateGroups groups;
  // The index is walked in map id order, so each group ends up sorted: interiors m3, m5 and m8 of
  // one MIF give m3 in front as template and m8 at the back as the probe. "INN.MIF" and "inn.mif"
  // fall into one group.
  for (const auto& [id, interior] : interiors) groups[interior->SourceMifName].push_back(interior);
  // The total is optional in the profile. Its presence has to be established before it is
  // dereferenced in the next check, and its absence gets a message of its own.
  Require(world_totals.TemplatesInUse.has_value(), ErrorKind::InvalidData,
          "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:TemplatesInUse:{}", ReleaseWholeWorldSwitch);
  RequireData(groups.size() == static_cast<std::size_t>(*world_totals.TemplatesInUse),
              "Settlement interior shared-template denominator changed.");
  return groups;
}

// The template's one primary source, which must be its own MIF in the container its record names.
const VuldoNormalizedSourceRecord& TemplatePrimary(const VuldoSettlementInteriorInstanceV01& t,
                                                   const VuldoWorldMapSourceRecordV01& record,
                                                   const selection::VerifiedPackageSource& source) {
  // The expected id depends on the container. For "INN.MIF" it is
  // "VULDO_ORIGINAL/GLOBAL.QDA#INN.MIF" in the archive and "VULDO_ORIGINAL/INN.MIF" as a loose
  // file; any other container is refused.
  std::string expected_primary;
  if (record.SourceContainer == "GLOBAL.QDA") {
    expected_primary = "VULDO_ORIGINAL/GLOBAL.QDA#" + t.SourceMifName;
  } else if (record.SourceContainer == "LOOSE") {
    expected_primary = "VULDO_ORIGINAL/" + t.SourceMifName;
  } else {
    Throw(ErrorKind::InvalidData, "Settlement interior template has an unsupported source container: " +
                                      record.SourceContainer + ":" + t.InteriorMapId);
  }
  // Collects all primaries instead of stopping at the first, so that a manifest with two is
  // refused just like one with none.
  std::vector<const VuldoNormalizedSourceRecord*> primaries;
  for (const auto& s : source.Manifest.SourceRecords) {
    if (s.Role == "PRIMARY_MAP") primaries.push_back(&s);
  }
  RequireData(primaries.size() == 1,
              "Selected settlement interior template does not own exactly one primary source: {}",
              t.InteriorMapId);
  const auto& primary = *primaries.front();
  // The source id is compared without regard to case, but the record is returned with its own
  // spelling. That spelling, not expected_primary, is what goes into the materialization
  // descriptions.
  RequireData(source.Package.Identity.MapId == t.InteriorMapId &&
                  source.Manifest.LocationId == t.InteriorLocationId &&
                  EqualsIgnoreCase(primary.SourceId, expected_primary) && primary.Sha256 == t.SourceMifSha256,
              "Selected settlement interior template has the wrong source identity: {}", t.InteriorMapId);
  return primary;
}

// The template materializes as itself byte for byte, and as its last instance under that instance's ids.
void ProveTemplateMaterializes(const std::vector<const VuldoSettlementInteriorInstanceV01*>& group,
                               const selection::VerifiedPackageSource& source,
                               const std::string& primary_id) {
  const VuldoSettlementInteriorInstanceV01& t = *group.front();
  const std::string package_text = files::StrictUtf8(
      source.PackageUtf8, "Shared settlement template package is not UTF-8: " + t.InteriorMapId);
  const std::string manifest_text = files::StrictUtf8(
      source.ManifestUtf8, "Shared settlement template manifest is not UTF-8: " + t.InteriorMapId);
  // Describing the template as its own target should change nothing. A difference in even one
  // byte, such as other spacing in the JSON, shows that materializing does more than replace
  // identities, and the build stops.
  const auto self =
      materializer::Materialize(package_text, manifest_text, materializer::Describe(t, t, primary_id));
  RequireData(self.PackageJson == package_text && self.ManifestJson == manifest_text,
              "Shared settlement template does not self-materialize byte-identically: {}", t.InteriorMapId);
  // With a single instance, front and back would be the same interior and the probe below would
  // merely repeat the self test. A source MIF used by one interior therefore fails the build.
  RequireData(group.size() >= 2, "Shared settlement template has no second stable instance: {}",
              t.SourceMifName);
  // The last instance has the greatest map id in the group, so it differs from the template and
  // the choice is the same on each run.
  const VuldoSettlementInteriorInstanceV01& probe = *group.back();
  const auto probed =
      materializer::Materialize(package_text, manifest_text, materializer::Describe(t, probe, primary_id));
  // Checks that the level ids carry the probe's map id, for example "m8:L0" for "m8", and that the
  // entry anchor named by the interior catalog exists in the materialized package.
  const bool probe_ok =
      std::ranges::all_of(probed.LevelIds,
                          [&](const auto& id) { return id.starts_with(probe.InteriorMapId + ":L"); }) &&
      std::ranges::find(probed.ArrivalAnchorIds, probe.EntryArrivalAnchorId) != probed.ArrivalAnchorIds.end();
  RequireData(probe_ok, "Shared settlement cross-instance probe failed: {}", probe.InteriorMapId);
}

// Where a template's package and manifest were stored, shared by all its instances' entries.
struct StoredTemplate {
  std::string PackagePath;
  std::string ManifestPath;
  // Hash of the gzip file as stored, unlike PackageSha256 in VerifiedPackageSource, which covers
  // the uncompressed package.
  std::string PackageSha256;
  std::string ManifestSha256;
};

StoredTemplate StoreTemplate(files::StagedStore& store, const VuldoSettlementInteriorInstanceV01& t,
                             const selection::VerifiedPackageSource& source, Totals& totals) {
  const auto gzip = files::CompressChecked(source.PackageUtf8, totals.Deterministic,
                                           "Shared template gzip round trip failed: " + t.InteriorMapId);
  // The stem includes part of the source hash, so two revisions of a MIF with the same name
  // normally get different files.
  const std::string stem = SharedStem(t.SourceMifName, t.SourceMifSha256);
  StoredTemplate stored;
  stored.PackagePath = "shared/settlement-interiors/" + stem + ".json.gz";
  stored.ManifestPath = "shared/settlement-interiors/" + stem + ".manifest.json";
  stored.PackageSha256 = store.Write(stored.PackagePath, gzip, format::SharedPackageRole).Sha256;
  stored.ManifestSha256 =
      store.Write(stored.ManifestPath, source.ManifestUtf8, format::SharedManifestRole).Sha256;
  // Totals grow once per template, whatever the number of instances: a group of 5 interiors adds
  // the bytes of one package.
  totals.ArtifactReplays += source.ArtifactHashReplayCount;
  totals.Uncompressed += static_cast<std::int64_t>(source.PackageUtf8.size());
  totals.Stored += static_cast<std::int64_t>(gzip.size());
  totals.Manifests += static_cast<std::int64_t>(source.ManifestUtf8.size());
  return stored;
}

// The catalog entry of one instance: the template's stored files, with the level and anchor ids it owns.
VuldoProductionMapPackageCatalogEntryV01 InstanceEntry(const VuldoSettlementInteriorInstanceV01& t,
                                                       const VuldoSettlementInteriorInstanceV01& x,
                                                       const selection::VerifiedPackageSource& source,
                                                       const StoredTemplate& stored,
                                                       const std::string& primary_id) {
  VuldoProductionMapPackageCatalogEntryV01 entry;
  entry.MapId = x.InteriorMapId;
  entry.LocationId = x.InteriorLocationId;
  // All instances of a group carry the same two paths and the same stored hash. What tells them
  // apart is the ids below and the materialization description.
  entry.PackageRelativePath = stored.PackagePath;
  entry.ManifestRelativePath = stored.ManifestPath;
  entry.Compression = std::string(format::Compression);
  entry.StoredPackageSha256 = stored.PackageSha256;
  // Ids are derived from the template's parsed package, so no package is materialized per instance
  // here. ProjectMapOwnedId fails on an id that does not begin with the template's map id.
  for (const auto& level : source.Package.Levels)
    entry.LevelIds.push_back(ProjectMapOwnedId(level.LevelId, t.InteriorMapId, x.InteriorMapId));
  for (const auto& anchor : source.Package.PlayerStartAnchors)
    entry.ArrivalAnchorIds.push_back(ProjectMapOwnedId(anchor.AnchorId, t.InteriorMapId, x.InteriorMapId));
  std::ranges::sort(entry.ArrivalAnchorIds);
  // The interior catalog names the anchor where a visitor arrives. It has to be among the
  // projected ids, or the entry would point to a place its package does not have.
  RequireData(
      std::ranges::find(entry.ArrivalAnchorIds, x.EntryArrivalAnchorId) != entry.ArrivalAnchorIds.end(),
      "Materialized target entry anchor is absent: {}", x.InteriorMapId);
  // The content hash of the package and the hash of the manifest describe the template's files and
  // are recorded here, not in the entry's own PackageSha256 and ManifestSha256, which this
  // function leaves unset. The values are given by position and must keep the order of the
  // struct's fields.
  entry.Materialization = VuldoProductionMapPackageMaterializationV01{
      std::string(format::MaterializationKind), source.PackageSha256, stored.ManifestSha256,
      materializer::Describe(t, x, primary_id)};
  return entry;
}

}  // namespace

VuldoProductionMapPackageStoreBuildResultV01 BuildSharedSettlementInteriors(
    const fs::path& direct_results_root, const VuldoWorldMapSourceCatalogV01& direct_catalog,
    const fs::path& template_results_root, const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog,
    const ReleaseProfileWorld& world_totals, const VuldoWorldMapSourceCatalogV01& combined_catalog,
    const fs::path& output_root) {
  RequireArgument(!IsBlank(direct_results_root.string()) && !IsBlank(template_results_root.string()) &&
                      !IsBlank(output_root.string()),
                  "outputRoot", "Direct results, interior-template results, and output roots are required.");
  // The three catalogs are validated one by one before they are compared with each other below.
  direct_catalog.Validate();
  combined_catalog.Validate();
  VuldoSettlementInteriorInstanceCompilerV01::ValidateCatalog(interior_catalog, world_totals);
  const fs::path direct_results = ExistingFolder(direct_results_root);
  const fs::path template_results = ExistingFolder(template_results_root);
  const fs::path output = files::RequireNewOutput(output_root.string(), SharedStaging());

  const auto direct = Index(direct_catalog);
  const auto combined = Index(combined_catalog);
  InteriorIndex interiors;
  // Holds pointers into interior_catalog, which must stay unchanged for the whole build; groups
  // later copies these pointers.
  for (const auto& interior : interior_catalog.InteriorInstances)
    interiors.emplace(interior.InteriorMapId, &interior);
  const selection::IdSet direct_ids = Ids(direct), combined_ids = Ids(combined);
  // Has to precede RequireUnchangedSources, which looks up ids in the combined index without
  // testing for them.
  RequireCombinedDenominator(direct_ids, Ids(interiors), combined_ids);
  RequireUnchangedSources(direct, interiors, combined);
  const TemplateGroups groups = GroupByTemplate(interiors, world_totals);

  const auto& messages = selection::SharedStoreMessages();
  // Allowing the combined ids lets the direct results folder also contain passing results of
  // interiors: they are passed over. A pass for a map outside the combined catalog still fails.
  const auto direct_selected =
      selection::SelectLatestPassingResults(direct_results, direct_ids, combined_ids, messages);
  selection::IdSet template_ids;
  // One result is needed per source MIF, that of the group's first interior. Passing results of
  // other instances in the template folder are allowed but not used.
  for (const auto& [mif, group] : groups) template_ids.insert(group.front()->InteriorMapId);
  const auto template_selected =
      selection::SelectLatestPassingResults(template_results, template_ids, combined_ids, messages);
  // After these two checks the at() calls on both selections below cannot miss.
  selection::RequireExactSelection(direct_ids, direct_selected,
                                   "Shared store direct result denominator mismatch; ");
  selection::RequireExactSelection(template_ids, template_selected,
                                   "Shared store interior-template result denominator mismatch; ");

  files::StagedStore store(output, SharedStaging(), true);
  Totals totals;
  std::vector<VuldoProductionMapPackageCatalogEntryV01> entries;
  files::StagedStore::Published published;
  store.Run([&] {
    for (const auto& [map_id, record] : direct)
      entries.push_back(
          StoreDirect(store, selection::LoadVerified(direct_selected.at(map_id), *record, messages), totals));
    // For each template the order is verify, prove, store, then list the instances. The proof
    // comes before the write, so a template that does not materialize correctly is not added to
    // the store.
    for (const auto& [mif, group] : groups) {
      const VuldoSettlementInteriorInstanceV01& t = *group.front();
      // The template is verified against its record in the combined catalog, the one that holds
      // interiors as well as direct maps.
      const auto source = selection::LoadVerified(template_selected.at(t.InteriorMapId),
                                                  *combined.at(t.InteriorMapId), messages);
      // Copies the id out of the manifest. The same string goes into the proof and into the
      // entries, so the descriptions listed in the catalog follow the form that was tested.
      const std::string primary_id = TemplatePrimary(t, *combined.at(t.InteriorMapId), source).SourceId;
      ProveTemplateMaterializes(group, source, primary_id);
      const StoredTemplate stored = StoreTemplate(store, t, source, totals);
      for (const VuldoSettlementInteriorInstanceV01* x : group)
        entries.push_back(InstanceEntry(t, *x, source, stored, primary_id));
    }
    auto catalog = Catalog(entries);
    std::vector<std::string> entry_ids;
    for (const auto& entry : catalog.Entries) entry_ids.push_back(entry.MapId);
    // Both sides are sorted by map id, so they can be compared position by position. A missing,
    // additional or repeated entry makes the ranges differ and fails the build before publishing.
    RequireData(std::ranges::equal(entry_ids, combined_ids),
                "Shared package-store entries do not cover the exact combined denominator.");
    RequireData(totals.Deterministic, "Deterministic package compression replay did not match.");
    published = store.Publish(catalog, CompilerId);
  });
  auto result = Result(BuildResultSchema, CompilerId, combined_catalog.SourceRecordCount, entries.size(),
                       totals, published, output);
  // With 100 direct maps and 30 interiors made from 4 templates, the store lists 130 maps but
  // holds 104 packages: direct plus groups, not direct plus interiors.
  result.DirectMapCount = static_cast<std::int32_t>(direct.size());
  result.MaterializedMapCount = static_cast<std::int32_t>(interiors.size());
  result.StoredPackageIdentityCount = static_cast<std::int32_t>(direct.size() + groups.size());
  return result;
}

}  // namespace VuldoProductionMapPackageStoreCompilerV02
}  // namespace vuldo
