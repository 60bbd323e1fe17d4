// A new store from a verified base store in which every physical package carries the encounter profile and
// the chasm floors of its map family.

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/surface_rules.h"
#include "maps/model/canonical_json.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/interior_packages.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/store_format.h"

namespace vuldo::VuldoProductionMapPackageStoreCompilerV04 {
namespace {

namespace fs = std::filesystem;
namespace files = VuldoPackageStoreFilesV01;
namespace format = VuldoProductionMapPackageStoreFormatV01;
namespace profiles = VuldoNormalizedEncounterEnvironmentProfilesV01;
using Profile = VuldoNormalizedEncounterEnvironmentProfileV01;

// One table serves both the base store and the new one. The final true folds backslashes, so
// "maps\a.gz" is tested as "maps/a.gz" instead of being refused. The table is a function-local
// static, so the returned reference stays valid for callers that keep it.
const files::PathMessages& Paths() {
  static const files::PathMessages paths{
      "Package-store relative path escaped ownership: ", "Package-store relative path escaped root: ", true};
  return paths;
}

// The views point at string literals, so the table can be copied freely. Failed ends where the
// staging path is appended; that folder stays on disk after a failure, and the message is how a
// user finds it.
const files::StagingMessages& Staging() {
  static const files::StagingMessages messages{
      .Paths = Paths(),
      .OutputExists = "Profiled package-store output already exists and will not be overwritten: ",
      .NoParent = "Profiled package-store output must have a parent directory.",
      .Failed = "Production package-store profile upgrade failed; retained staging directory: ",
      .WriteCollision = "Profiled package-store payload already exists: ",
      .CopyCollision = "Profiled package-store payload already exists: ",
      .ReplayFailed = "Profiled package-store output replay or file ownership failed.",
  };
  return messages;
}

// Giving UnownedFiles a text switches on the check for files the base manifest does not list. The
// upgrade carries over listed files only, so without the check an extra file in the base would
// vanish from the new store unnoticed.
const files::ReaderMessages& Reader() {
  static const files::ReaderMessages messages{
      .Paths = Paths(),
      .CatalogNull = "Base runtime catalog is null.",
      .ManifestNull = "Base file manifest is null.",
      .CatalogIdentity = "Base runtime catalog identity or denominator is invalid.",
      .ManifestIdentity = "Base file manifest identity or denominator is invalid.",
      .CatalogNotOwned = "Base catalog is not owned by its file manifest.",
      .PayloadReplay = "Base file hash replay failed: ",
      .UnownedFiles = "Base store contains missing or unowned physical files.",
  };
  return messages;
}

// Whether the package's identity carries a profile at all: a package without one is refused, never given
// the reader's fail-closed default.
struct IdentityProbe {
  std::optional<Profile> EncounterEnvironmentProfile;
};
VULDO_FIELDS(IdentityProbe, EncounterEnvironmentProfile)
struct PackageProbe {
  IdentityProbe Identity;
};
VULDO_FIELDS(PackageProbe, Identity)

bool IsInteriorFamily(std::string_view family) {
  // The match is exact and case-sensitive. It decides whether the expected profile comes from the
  // map family or from the interior's source file name.
  return family == "LOCATION_OWNED_SERVICE_INTERIOR" || family == "LOCATION_OWNED_PALACE_INTERIOR";
}

// The primary source's file name without extension, upper case, trailing digits dropped: TAVERN3.MIF gives
// TAVERN.
std::string InteriorStem(std::string_view primary_source) {
  // "#" separates as well as the slashes do, and the last separator wins, so ARCHIVE#TAVERN3.MIF
  // is reduced to TAVERN3.MIF.
  const auto slash = primary_source.find_last_of("#/\\");
  std::string_view name = slash == std::string_view::npos ? primary_source : primary_source.substr(slash + 1);
  // Only the last extension goes: A.B.MIF becomes A.B. A name without a dot is kept whole.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  // Digits are dropped from the end only, so R2D2 gives R2D. A name made of digits alone gives an
  // empty stem.
  std::string stem = ToUpper(name);
  while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
  return stem;
}

// Two probes a shared template: it gives itself back, and it makes a second interior with its own id and
// its family's profile.
std::int32_t ValidateMaterializationProbes(
    const fs::path& store, const std::vector<VuldoProductionMapPackageCatalogEntryV01>& entries) {
  namespace materializer = VuldoSettlementInteriorPackageMaterializerV01;
  // The map below sorts by path; this list keeps the order in which the catalog first names each
  // package, so probes run and fail in catalog order.
  std::vector<std::string> order;
  // The groups point into `entries`, which must not change while they are in use.
  std::map<std::string, std::vector<const VuldoProductionMapPackageCatalogEntryV01*>, std::less<>> groups;
  for (const auto& entry : entries) {
    // Maps without a materialization descriptor have no template to probe and are passed over.
    if (!entry.Materialization || !entry.Materialization->Descriptor) continue;
    auto& group = groups[entry.PackageRelativePath];
    if (group.empty()) order.push_back(entry.PackageRelativePath);
    group.push_back(&entry);
  }
  std::int32_t probes = 0;
  for (const auto& path : order) {
    const auto& group = groups.at(path);
    std::vector<const VuldoProductionMapPackageCatalogEntryV01*> templates;
    for (const auto* entry : group) {
      // The template is the entry whose own map id is the one its descriptor names as template.
      if (entry->Materialization->Descriptor->TemplateMapId == entry->MapId) templates.push_back(entry);
    }
    // At least two entries are required because the second probe needs an instance other than the
    // template, and group[1] below relies on it.
    RequireData(templates.size() == 1 && group.size() >= 2,
                "Profiled shared template group needs one template and a second instance: {}", path);
    const auto* t = templates.front();
    // Takes the first entry that is not the template: a group of T, A, B probes A, and so does a
    // group of A, T.
    const auto* probe = group.front() == t ? group[1] : group.front();
    // Both texts are read back from the staged files, so the probes exercise what will be
    // published and not a copy still in memory.
    const std::string package_text = files::StrictUtf8(
        VuldoProductionMapPackageStoreCompilerV01::DecodeGzip(
            ReadFileBytes(files::OwnedPath(store, t->PackageRelativePath, Paths()), std::uint64_t{1} << 31)),
        "Profiled shared template package is not UTF-8: " + t->PackageRelativePath);
    const std::string manifest_text = files::StrictUtf8(
        ReadFileBytes(files::OwnedPath(store, t->ManifestRelativePath, Paths()), std::uint64_t{1} << 31),
        "Profiled shared template manifest is not UTF-8: " + t->ManifestRelativePath);
    const auto self = materializer::Materialize(package_text, manifest_text, *t->Materialization->Descriptor);
    // The comparison is byte for byte. Any change of spacing or member order made by the
    // materializer fails here, even when the JSON means the same.
    RequireData(self.PackageJson == package_text && self.ManifestJson == manifest_text,
                "Profiled shared template does not self-materialize exactly: {}", t->MapId);
    const auto other =
        materializer::Materialize(package_text, manifest_text, *probe->Materialization->Descriptor);
    RequireData(Trim(other.PackageJson) != "null", "Profiled cross-materialized package is null: {}",
                probe->MapId);
    // The second interior goes through the same profile rule as a stored package, so a template
    // upgraded to a wrong profile shows up in the map made from it.
    const auto package = VuldoNormalizedMapImporterV02::ReadPackage(other.PackageJson);
    const Profile expected = ResolveExpectedProfile(package);
    expected.Validate();
    RequireData(
        package.Identity.MapId == probe->MapId && package.Identity.EncounterEnvironmentProfile == expected,
        "Profiled cross-materialization changed identity/profile: {}", probe->MapId);
    probes += 2;
  }
  return probes;
}

}  // namespace

// Chooses the profile without changing the package. A profile that is kept is validated here; one
// built from the family or the file name is returned unvalidated, so callers validate the result
// before they use it.
Profile ResolveExpectedProfile(const VuldoNormalizedMapPackage& package) {
  const auto& identity = package.Identity;
  const Profile& current = identity.EncounterEnvironmentProfile;
  if (!IsInteriorFamily(identity.MapFamily)) {
    const Profile family = profiles::ForMapFamily(identity.MapFamily, identity.SourceKind);
    // The family's profile wins in three cases: its mode is negative, its mode differs from the
    // current one, or the current disposition contains FAIL_CLOSED. With family mode 3, a current
    // mode of 0 is replaced, while a current mode of 3 that is not fail-closed is kept with all
    // its other fields. A negative mode returned here is refused later, when the packages are
    // counted by mode.
    if (family.EnvironmentMode05E6 < 0 || family.EnvironmentMode05E6 != current.EnvironmentMode05E6 ||
        Contains(current.ProductDisposition, "FAIL_CLOSED"))
      return family;
    current.Validate();
    return current;
  }
  // An interior that already has mode 4 and a known subtype keeps its profile; a subtype below
  // zero counts as unresolved.
  if (current.EnvironmentMode05E6 == 4 && current.InteriorSubtype0D48 >= 0) {
    current.Validate();
    return current;
  }
  // The subtype is worked out from the source file name, so a primary source ending in TAVERN3.MIF
  // is looked up as TAVERN.
  const std::int32_t subtype = VuldoSettlementInteriorInstanceCompilerV01::ResolveEncounterInteriorSubtype(
      InteriorStem(package.Provenance.PrimarySource));
  // The availability and source flag come over from the current profile, so the rebuild does not
  // lose them.
  return profiles::InteriorMode4(subtype, current.Mode4Availability191D, current.SourceFlag1013);
}

// Works on text alone and touches no files. The profile and the floors are both replaced before
// serialization, so the returned text, hash and flags describe the same package.
VuldoProductionMapPackageProfileUpgradeV01 UpgradePackageJson(std::string_view package_json) {
  // Blank text is the caller's mistake and raises an argument error; a literal JSON null is bad
  // content and raises invalid data.
  RequireArgument(!IsBlank(package_json), "packageJson", "Normalized package JSON is required.");
  RequireData(Trim(package_json) != "null", "Normalized package is null.");
  // This must come before ReadPackage: once the full reader has run, a missing profile can no
  // longer be told from a default one.
  RequireData(json::Read<PackageProbe>(package_json).Identity.EncounterEnvironmentProfile.has_value(),
              "Normalized package carries no encounter environment profile.");
  VuldoNormalizedMapPackage package = VuldoNormalizedMapImporterV02::ReadPackage(package_json);
  const Profile expected = ResolveExpectedProfile(package);
  expected.Validate();
  VuldoProductionMapPackageProfileUpgradeV01 upgrade;
  // Compared before the package's profile is overwritten below; afterwards the two would always be
  // equal.
  upgrade.ProfileChanged = package.Identity.EncounterEnvironmentProfile != expected;
  // Each descriptor is moved out, normalized for the map family and put back in its place, so the
  // number and order of floors stay as they were.
  for (auto& floor : package.FloorDescriptors)
    floor =
        VuldoNormalizedMapImporterV02::NormalizeChasmDescriptor(package.Identity.MapFamily, std::move(floor));
  package.Identity.EncounterEnvironmentProfile = expected;
  upgrade.PackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
  // Hashes the JSON and not the gzip file, whose hash is taken when the file is written.
  upgrade.PackageSha256 =
      VuldoProductionMapPackageStoreCompilerV01::Sha256Bytes(files::ToBytes(upgrade.PackageJson));
  upgrade.Profile = expected;
  upgrade.CanonicalBytesChanged = upgrade.PackageJson != package_json;
  return upgrade;
}

// Starts from a copy, so everything except the package hashes, including the map id and the path,
// is carried over.
VuldoProductionMapPackageCatalogEntryV01 UpgradeCatalogEntry(
    const VuldoProductionMapPackageCatalogEntryV01& entry, const PackageRewrite& rewrite) {
  auto upgraded = entry;
  upgraded.StoredPackageSha256 = rewrite.StoredPackageSha256;
  // The hash of the inflated package has two homes: an entry with a materialization record keeps
  // it there as StoredPackageContentSha256, while a direct map keeps it as its own PackageSha256.
  if (upgraded.Materialization) {
    upgraded.Materialization->StoredPackageContentSha256 = rewrite.PackageSha256;
  } else {
    upgraded.PackageSha256 = rewrite.PackageSha256;
  }
  return upgraded;
}

namespace {

using CatalogEntries = std::vector<const VuldoProductionMapPackageCatalogEntryV01*>;
using PackageGroups = std::map<std::string, CatalogEntries, std::less<>>;
using Rewrites = std::map<std::string, PackageRewrite, std::less<>>;

// The catalog entries of each physical package, which the file manifest must list.
PackageGroups GroupByPackage(const files::StoreDocuments& base) {
  // The groups hold pointers into the base catalog, so `base` has to outlive them unchanged. Maps
  // that share a template fall into one group because they name the same path.
  PackageGroups groups;
  for (const auto& entry : base.Catalog.Entries) groups[entry.PackageRelativePath].push_back(&entry);
  std::map<std::string, const VuldoProductionMapPackageStoreFileV01*, std::less<>> listed;
  for (const auto& file : base.Manifest.Files) listed.emplace(file.RelativePath, &file);
  // Runs before the staging folder is made, so a catalog that names an unlisted package fails
  // without leaving anything on disk.
  RequireData(std::ranges::all_of(groups, [&](const auto& group) { return listed.contains(group.first); }),
              "One or more catalog packages are absent from the file manifest.");
  return groups;
}

// Called once for each physical package, however many maps share it. Any mode but 0, 3 and 4 is
// refused, negative ones included, which is what lets the three counts add up to the number of
// packages.
void CountEncounterMode(VuldoProductionMapPackageStoreProfileUpgradeResultV01& result, std::int32_t mode,
                        const std::string& map_id) {
  switch (mode) {
    case 0:
      ++result.SettlementMode0PackageCount;
      break;
    case 3:
      ++result.DungeonMode3PackageCount;
      break;
    case 4:
      ++result.InteriorMode4PackageCount;
      break;
    default:
      Throw(ErrorKind::InvalidData, "Physical package resolved an unsupported encounter mode: " + map_id);
  }
}

// Reads one physical package, gives it its expected profile and writes it back compressed.
PackageRewrite RewritePackage(files::StagedStore& store, const fs::path& base_path,
                              const VuldoProductionMapPackageStoreFileV01& file, const CatalogEntries& owners,
                              bool& deterministic,
                              VuldoProductionMapPackageStoreProfileUpgradeResultV01& result) {
  // Every map that uses the file must name the hash the manifest has for it, so one stale entry in
  // a shared group is enough to stop the upgrade.
  RequireData(std::ranges::all_of(owners,
                                  [&](const auto* e) {
                                    return e->Compression == format::Compression &&
                                           e->StoredPackageSha256 == file.Sha256;
                                  }),
              "Catalog package compression/hash disagreement: {}", file.RelativePath);
  const auto stored =
      ReadFileBytes(files::OwnedPath(base_path, file.RelativePath, Paths()), std::uint64_t{1} << 32);
  const auto upgrade =
      UpgradePackageJson(files::StrictUtf8(VuldoProductionMapPackageStoreCompilerV01::DecodeGzip(stored),
                                           "Profiled package is not UTF-8: " + file.RelativePath));
  RequireData(Trim(upgrade.PackageJson) != "null", "Upgraded normalized package is null: {}",
              file.RelativePath);
  // The upgraded text is parsed again, so the checks below cover the JSON that gets written and
  // not the object it was serialized from.
  const auto upgraded = VuldoNormalizedMapImporterV02::ReadPackage(upgrade.PackageJson);
  upgraded.Identity.EncounterEnvironmentProfile.Validate();
  // The package's own map id must match exactly one entry of its group. For a shared package used
  // by A, B and C that holds A's map the count is 1; an id that no entry has, or that two have, is
  // refused.
  RequireData(
      std::ranges::count_if(owners, [&](const auto* e) { return e->MapId == upgraded.Identity.MapId; }) == 1,
      "Physical package identity has no exact catalog owner: {}", upgraded.Identity.MapId);
  CountEncounterMode(result, upgrade.Profile.EnvironmentMode05E6, upgraded.Identity.MapId);
  // Unequal compression only clears the flag here, and the caller tests it after the last package;
  // a failed round trip throws at once.
  const auto gzip =
      files::CompressChecked(files::ToBytes(upgrade.PackageJson), deterministic,
                             "Profiled deterministic gzip round trip failed: " + file.RelativePath);
  // The path and role are those of the base file, so the new store has the same set of files and
  // the catalog's paths stay right. The returned record is read before another file is added to
  // the list.
  const auto& written = store.Write(file.RelativePath, gzip, file.Role);
  if (upgrade.CanonicalBytesChanged) ++result.UpdatedPhysicalPackageCount;
  // The values are given by position and must follow the member order of PackageRewrite: first the
  // JSON's hash, then the stored file's, and at the end their lengths in the same order.
  return PackageRewrite{upgrade.PackageSha256,
                        written.Sha256,
                        upgrade.Profile,
                        upgrade.CanonicalBytesChanged,
                        static_cast<std::int64_t>(upgrade.PackageJson.size()),
                        written.Bytes};
}

// The base catalog pointing at the rewritten packages, with the same maps under the same ids.
VuldoProductionMapPackageCatalogV01 UpgradedCatalog(
    const files::StoreDocuments& base, const Rewrites& rewrites,
    VuldoProductionMapPackageStoreProfileUpgradeResultV01& result) {
  VuldoProductionMapPackageCatalogV01 catalog = base.Catalog;
  for (auto& entry : catalog.Entries) {
    // Each entry is replaced where it stands. at() throws for a path without a rewrite, so every
    // package has to be done before this is called.
    entry = UpgradeCatalogEntry(entry, rewrites.at(entry.PackageRelativePath));
    if (entry.Materialization) ++result.MaterializedMapCount;
  }
  // Sorting brings equal ids side by side, which the duplicate test below depends on: A, B, B is
  // refused at the second B.
  std::ranges::sort(catalog.Entries, {}, &VuldoProductionMapPackageCatalogEntryV01::MapId);
  RequireData(
      catalog.Entries.size() == base.Catalog.Entries.size() &&
          std::ranges::adjacent_find(catalog.Entries, {}, &VuldoProductionMapPackageCatalogEntryV01::MapId) ==
              catalog.Entries.end(),
      "Profiled runtime catalog denominator or stable IDs changed.");
  result.MapCount = static_cast<std::int32_t>(catalog.Entries.size());
  return catalog;
}

}  // namespace

// The order matters: the output is refused if it exists, then the base is verified in full, and
// only then is a staging folder made. The base store is only read, and the output root appears by
// the rename at the very end.
VuldoProductionMapPackageStoreProfileUpgradeResultV01 UpgradeEncounterProfiles(
    const fs::path& base_store_root, const fs::path& output_root) {
  RequireArgument(!IsBlank(base_store_root.string()) && !IsBlank(output_root.string()), "outputRoot",
                  "Base store and output roots are required.");
  const fs::path base_path = FullPath(base_store_root);
  Require(IsFolder(base_path), ErrorKind::DirectoryNotFound, "{}", base_path.string());
  // Checked before the base is read, so an output that is already there fails without hashing a
  // whole store first.
  const fs::path output = files::RequireNewOutput(output_root.string(), Staging());
  VuldoProductionMapPackageStoreProfileUpgradeResultV01 result;
  const auto base = files::ReadVerifiedStore(base_path, Reader(), result.BaseHashReplayCount);
  const PackageGroups groups = GroupByPackage(base);

  files::StagedStore store(output, Staging(), false);
  Rewrites rewrites;
  // All work on the staging folder happens inside Run, so any failure is reported together with
  // the path of the folder left behind. The lambda fills `result` and `rewrites` by reference as
  // it goes.
  store.Run([&] {
    bool deterministic = true;
    for (const auto& file : base.Manifest.Files) {
      // The old catalog is not copied: its hashes belong to the old packages, and Publish writes
      // the new catalog under this name.
      if (file.RelativePath == format::CatalogFileName) continue;
      const auto group = groups.find(file.RelativePath);
      // A file that no catalog entry names as its package is carried over unchanged with its
      // record.
      if (group == groups.end()) {
        store.Copy(base_path, file, Paths());
        continue;
      }
      rewrites.emplace(file.RelativePath,
                       RewritePackage(store, base_path, file, group->second, deterministic, result));
    }
    result.PhysicalPackageCount = static_cast<std::int32_t>(rewrites.size());
    // Equal sizes show that every package the catalog names was met in the manifest and rewritten.
    // The second test ties the modes to the total: 100 packages could be 60, 30 and 10.
    RequireData(rewrites.size() == groups.size() &&
                    result.PhysicalPackageCount == result.SettlementMode0PackageCount +
                                                       result.DungeonMode3PackageCount +
                                                       result.InteriorMode4PackageCount,
                "Profiled physical-package denominator mismatch.");
    const VuldoProductionMapPackageCatalogV01 catalog = UpgradedCatalog(base, rewrites, result);
    // Tested before Publish, so packages whose compression is not repeatable never reach the
    // output root.
    RequireData(deterministic, "Profiled package-store output replay or file ownership failed.");
    const auto published = store.Publish(
        catalog, CompilerId,
        [&](const auto& sorted) {
          // The records must number as many as in the base: of 41 base files, 40 are copied or
          // rewritten and the skipped catalog comes back as a new one. The list is sorted by path,
          // so a repeated path would stand next to its twin.
          RequireData(
              sorted.size() == base.Manifest.Files.size() &&
                  std::ranges::adjacent_find(
                      sorted, {}, &VuldoProductionMapPackageStoreFileV01::RelativePath) == sorted.end(),
              "Profiled file-manifest denominator changed.");
        },
        [&] {
          // Runs on the staged files before the rename, while a failure still leaves no output
          // root.
          result.MaterializationProbeCount = ValidateMaterializationProbes(store.Staging(), catalog.Entries);
          // The manifest is not among the recorded files and is added by hand. Sorting strings
          // gives the byte order of ListStoreFiles, so one comparison catches both a missing and
          // an extra file.
          std::vector<std::string> expected;
          for (const auto& file : store.Files()) expected.push_back(file.RelativePath);
          expected.emplace_back(format::FileManifestName);
          std::ranges::sort(expected);
          RequireData(files::ListStoreFiles(store.Staging()) == expected,
                      "Profiled package-store output replay or file ownership failed.");
          result.PhysicalFileCount = static_cast<std::int32_t>(expected.size());
        });
    result.CatalogSha256 = published.CatalogSha256;
    result.FileManifestSha256 = published.FileManifestSha256;
    result.ManifestedFileCount = published.ManifestedFileCount;
  });
  // Reached only when Run returned without throwing, which is why the result and the two flags
  // below can be set as constants.
  result.Schema = std::string(ResultSchema);
  result.Result = "PASS";
  result.CompilerId = std::string(CompilerId);
  result.BaseCompilerId = base.Manifest.CompilerId;
  result.DeterministicCompression = true;
  result.OutputHashReplay = true;
  result.OutputRoot = output.string();
  return result;
}

}  // namespace vuldo::VuldoProductionMapPackageStoreCompilerV04
