/*
 * Checks, reads, writes and registers catalogs of stored map packages, while the calls that would
 * read a map from the store end in one refusal. A catalog passes through Validate on loading, on
 * serializing and on registering, so its rules hold at each of these doors. Validate goes from the
 * catalog's identity to single entries, then to duplicate ids, and last to entries that share a
 * file. Registration fills two maps under the same keys, one with the entries and one with their
 * root folders. The remaining functions are stateless helpers for paths, digests and text.
 */
#include "maps/providers/package_store.h"

#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/pack/gzip.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"

namespace vuldo {
namespace {

using Entry = VuldoProductionMapPackageCatalogEntryV01;
using Catalog = VuldoProductionMapPackageCatalogV01;

// Compact snake-case JSON; read ignoring the case of names.
constexpr json::WriteOptions StoreWrite{.Indented = false, .LineFeedAtEnd = false};
constexpr json::ReadOptions StoreRead{.IgnoreCase = true};
// 256 MiB, the limit LoadCatalog passes when it reads a catalog file.
constexpr std::uint64_t MaxCatalogBytes = std::uint64_t{256} << 20;

// The colon is part of the prefix, so for map "M1" the id "M1:0" belongs and "M10:0" does not. An
// empty list passes, which is why IsValidEntry tests LevelIds for emptiness separately; arrival
// anchors may be missing.
bool OwnedIds(const std::vector<std::string>& ids, const std::string& map_id) {
  return std::all_of(ids.begin(), ids.end(),
                     [&](const std::string& id) { return !IsBlank(id) && id.starts_with(map_id + ":"); });
}

// The caller must have made sure that Materialization is present, as it is dereferenced at once.
// Package and manifest digests have to be empty here, because the stored files belong to the
// template and not to this instance; the stored digests are mandatory instead. The descriptor's
// target must name this very entry, and its entry anchor must be one of the entry's arrival
// anchors, so a materialized entry needs at least one.
bool IsValidMaterialization(const Entry& entry) {
  const VuldoProductionMapPackageMaterializationV01& materialization = *entry.Materialization;
  if (!entry.PackageSha256.empty() || !entry.ManifestSha256.empty() ||
      !Catalog::IsSha256(entry.StoredPackageSha256) ||
      materialization.Kind != "SETTLEMENT_INTERIOR_INSTANCE_V01" ||
      !Catalog::IsSha256(materialization.StoredPackageContentSha256) ||
      !Catalog::IsSha256(materialization.StoredManifestSha256) || !materialization.Descriptor) {
    return false;
  }
  const VuldoSettlementInteriorPackageMaterializationDescriptorV01& d = *materialization.Descriptor;
  return d.Schema == VuldoSettlementInteriorPackageMaterializationSchema && !IsBlank(d.TemplateMapId) &&
         !IsBlank(d.TemplateLocationId) && !IsBlank(d.TemplateParentMapId) &&
         !IsBlank(d.TemplateParentLocationId) && !IsBlank(d.SourceMifName) &&
         Catalog::IsSha256(d.SourceMifSha256) &&
         Catalog::IsExactPrimarySourceId(d.SourcePrimaryRecordId, d.SourceMifName) &&
         d.StartingLevelIndex >= 0 && d.TargetMapId == entry.MapId &&
         d.TargetLocationId == entry.LocationId &&
         std::find(entry.ArrivalAnchorIds.begin(), entry.ArrivalAnchorIds.end(),
                   d.TargetEntryArrivalAnchorId) != entry.ArrivalAnchorIds.end();
}

// The shared-file rule over entries grouped by one path, each group checked against the other path.
bool SharedGroupsValid(const std::vector<Entry>& entries, std::string Entry::*grouped,
                       std::string Entry::*other) {
  // Groups hold pointers into `entries`, which must not change while they are in use. A path used
  // once needs no check. Two entries with package "p" but manifests "m1" and "m2" give two values
  // in `others` and fail; with the same manifest they must also be instances of one template.
  std::map<std::string, std::vector<const Entry*>> groups;
  for (const Entry& entry : entries) groups[entry.*grouped].push_back(&entry);
  for (const auto& [path, group] : groups) {
    if (group.size() < 2) continue;
    std::set<std::string> others;
    for (const Entry* entry : group) others.insert(entry->*other);
    if (others.size() != 1 || !Catalog::IsValidSharedMaterializationGroup(group)) return false;
  }
  return true;
}

}  // namespace

bool VuldoProductionMapPackageCatalogV01::IsSha256(std::string_view text) { return IsLowerHexSha256(text); }

// Backslashes are turned into slashes before the split, so "a\..\b" is refused like "a/../b" on
// every platform. An empty part, as in "a//b", is refused too. The test works on the text alone
// and needs no store folder.
bool VuldoProductionMapPackageCatalogV01::IsSafeRelativePath(std::string_view text) {
  if (IsBlank(text) || text.front() == '/' || text.front() == '\\' ||
      std::filesystem::path(text).is_absolute() || std::filesystem::path(text).has_root_name()) {
    return false;
  }
  std::string parts(text);
  std::replace(parts.begin(), parts.end(), '\\', '/');
  for (const std::string_view part : Split(std::string_view(parts), '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

// For "X.MIF" both "VULDO_ORIGINAL/GLOBAL.QDA#X.MIF" and "VULDO_ORIGINAL/X.MIF" match, in any
// letter case. The whole id is compared, so a longer path does not pass.
bool VuldoProductionMapPackageCatalogV01::IsExactPrimarySourceId(std::string_view id,
                                                                 std::string_view mif_name) {
  return EqualsIgnoreCase(id, "VULDO_ORIGINAL/GLOBAL.QDA#" + std::string(mif_name)) ||
         EqualsIgnoreCase(id, "VULDO_ORIGINAL/" + std::string(mif_name));
}

bool VuldoProductionMapPackageCatalogV01::IsValidEntry(const Entry& entry) {
  if (IsBlank(entry.MapId) || IsBlank(entry.LocationId)) return false;
  // The stored digest may be left empty in a plain entry, but IsValidMaterialization demands it.
  if (!entry.StoredPackageSha256.empty() && !IsSha256(entry.StoredPackageSha256)) return false;
  if (!IsSafeRelativePath(entry.PackageRelativePath) || !IsSafeRelativePath(entry.ManifestRelativePath))
    return false;
  if (entry.Compression != "GZIP_UTF8" && entry.Compression != "NONE_UTF8") return false;
  if (entry.LevelIds.empty() || !OwnedIds(entry.LevelIds, entry.MapId) ||
      !OwnedIds(entry.ArrivalAnchorIds, entry.MapId)) {
    return false;
  }
  // A plain entry must carry both content digests, while a materialized one must carry neither, so
  // the two forms cannot be mixed.
  if (!entry.Materialization) return IsSha256(entry.PackageSha256) && IsSha256(entry.ManifestSha256);
  return IsValidMaterialization(entry);
}

bool VuldoProductionMapPackageCatalogV01::IsValidSharedMaterializationGroup(
    std::span<const Entry* const> entries) {
  if (entries.size() < 2) return false;
  // Every descriptor is checked before the first one is dereferenced below.
  for (const Entry* entry : entries) {
    if (!entry->Materialization || !entry->Materialization->Descriptor) return false;
  }
  const Entry& first = *entries.front();
  const auto& m0 = *first.Materialization;
  const auto& d0 = *m0.Descriptor;
  // Each entry is compared with the first, which is enough because equality carries over to the
  // rest. The target map, location and anchor are left out on purpose: they are what differs
  // between instances of one template.
  for (const Entry* entry : entries) {
    const auto& m = *entry->Materialization;
    const auto& d = *m.Descriptor;
    if (entry->Compression != first.Compression || entry->StoredPackageSha256 != first.StoredPackageSha256 ||
        m.StoredPackageContentSha256 != m0.StoredPackageContentSha256 ||
        m.StoredManifestSha256 != m0.StoredManifestSha256 || d.TemplateMapId != d0.TemplateMapId ||
        d.TemplateLocationId != d0.TemplateLocationId || d.TemplateParentMapId != d0.TemplateParentMapId ||
        d.TemplateParentLocationId != d0.TemplateParentLocationId || d.SourceMifName != d0.SourceMifName ||
        d.SourceMifSha256 != d0.SourceMifSha256 || d.SourcePrimaryRecordId != d0.SourcePrimaryRecordId ||
        d.StartingLevelIndex != d0.StartingLevelIndex) {
      return false;
    }
  }
  return true;
}

void VuldoProductionMapPackageCatalogV01::Validate() const {
  RequireOperation(SchemaId == RequiredSchema && CompilerId == "VULDO_MAP_PACKAGE_COMPILER_V02" &&
                       PresentationProfile == "CLASSIC_ORIGINAL",
                   "MAP_PACKAGE_CATALOG_IDENTITY_MISMATCH");
  RequireOperation(!Entries.empty(), "MAP_PACKAGE_CATALOG_EMPTY");
  RequireOperation(std::all_of(Entries.begin(), Entries.end(), IsValidEntry),
                   "MAP_PACKAGE_CATALOG_ENTRY_INVALID");
  // The views point into the entries' own strings, which stay unchanged during this check.
  std::set<std::string_view> ids;
  for (const Entry& entry : Entries) {
    RequireOperation(ids.insert(entry.MapId).second, "MAP_PACKAGE_CATALOG_DUPLICATE_IDENTITY");
  }
  // Both directions are needed. Two entries with different packages but one manifest form groups
  // of one when grouped by package, so only the second call sees the sharing.
  RequireOperation(SharedGroupsValid(Entries, &Entry::PackageRelativePath, &Entry::ManifestRelativePath),
                   "MAP_PACKAGE_CATALOG_INVALID_SHARED_PAYLOAD");
  RequireOperation(SharedGroupsValid(Entries, &Entry::ManifestRelativePath, &Entry::PackageRelativePath),
                   "MAP_PACKAGE_CATALOG_INVALID_SHARED_MANIFEST");
}

void VuldoProductionMapPackageStoreV01::RequireLegacyStoreAllowed() {
  Throw(ErrorKind::InvalidOperation, "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
}

// No return statement is needed here or in the functions below, since RequireLegacyStoreAllowed is
// declared noreturn.
std::string VuldoProductionMapPackageStoreV01::ResolvedRoot() const { RequireLegacyStoreAllowed(); }

const VuldoProductionMapPackageCatalogV01& VuldoProductionMapPackageStoreV01::Catalog() const {
  RequireLegacyStoreAllowed();
}

bool VuldoProductionMapPackageStoreV01::HasMap(std::string_view) const { RequireLegacyStoreAllowed(); }

VuldoProductionMapPackagePayloadV01 VuldoProductionMapPackageStoreV01::Load(std::string_view) const {
  RequireLegacyStoreAllowed();
}

void VuldoProductionMapPackageStoreV01::EnsureCatalog() const { RequireLegacyStoreAllowed(); }

void VuldoProductionMapPackageStoreV01::EnsureDirectMap(std::string_view map_id) const {
  if (IsRegistered(map_id) || !VuldoDirectSourceRuntimeV01::Active()) return;
  VuldoDirectContentRequestV01::RequireMap(map_id);
}

void VuldoProductionMapPackageStoreV01::RegisterCatalog(const std::filesystem::path& root,
                                                        const VuldoProductionMapPackageCatalogV01& catalog) {
  // Validating first means that a catalog breaking a rule registers nothing at all.
  catalog.Validate();
  const std::string full_root = FullPath(root).string();
  for (const Entry& entry : catalog.Entries) {
    if (const auto known = entries_.find(entry.MapId); known != entries_.end()) {
      // Entries are compared by their compact JSON. Registering the same entry again is accepted
      // and skipped, so the map keeps the root it was first registered with, even if `root` is
      // another folder now.
      RequireOperation(json::Write(known->second, StoreWrite) == json::Write(entry, StoreWrite),
                       "MAP_PACKAGE_CATALOG_CONFLICT:{}", entry.MapId);
      continue;
    }
    entries_.emplace(entry.MapId, entry);
    entry_roots_.emplace(entry.MapId, full_root);
  }
}

// The root and catalog override fields keep their values; only registrations and read counters are
// cleared.
void VuldoProductionMapPackageStoreV01::ResetCatalogForTests() {
  entries_.clear();
  entry_roots_.clear();
  LastLoadedMapId.clear();
  PackageReadCount = 0;
}

VuldoProductionMapPackageCatalogV01 VuldoProductionMapPackageStoreV01::LoadCatalog(
    const std::filesystem::path& path) {
  const std::string text = ReadFileText(path, MaxCatalogBytes);
  // A bare "null", with or without surrounding blanks, gets its own code before the JSON reader
  // sees it.
  RequireOperation(Trim(text) != "null", "MAP_PACKAGE_CATALOG_DESERIALIZED_NULL");
  auto catalog = json::Read<VuldoProductionMapPackageCatalogV01>(text, StoreRead);
  catalog.Validate();
  return catalog;
}

std::string VuldoProductionMapPackageStoreV01::SerializeCatalog(
    const VuldoProductionMapPackageCatalogV01& catalog) {
  catalog.Validate();
  return json::Write(catalog, StoreWrite);
}

std::filesystem::path VuldoProductionMapPackageStoreV01::ResolveOwnedPath(const std::filesystem::path& root,
                                                                          std::string_view relative) {
  // Trailing separators are dropped so that the prefix built below ends in exactly one.
  std::string base = FullPath(root).string();
  while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  std::string joined(relative);
  std::replace(joined.begin(), joined.end(), '/',
               static_cast<char>(std::filesystem::path::preferred_separator));
  // Joining an absolute path replaces `base` altogether under the rules of std::filesystem, so the
  // prefix test below has to run on the joined result.
  const std::filesystem::path full = FullPath(std::filesystem::path(base) / joined);
  // The closing separator keeps out sibling folders: with base "/store" the prefix is "/store/",
  // which "/store2/x" does not start with. The store folder itself does not match either.
  const std::string prefix = base + static_cast<char>(std::filesystem::path::preferred_separator);
  const std::string text = full.string();
  // Where the separator is a backslash, as on Windows, letter case is ignored in the comparison;
  // elsewhere it must match exactly. The size test there spares a needless comparison of shorter
  // paths.
  const bool inside =
      std::filesystem::path::preferred_separator == '\\'
          ? text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix)
          : text.starts_with(prefix);
  RequireOperation(inside, "MAP_PACKAGE_PATH_ESCAPES_STORE");
  return full;
}

std::string VuldoProductionMapPackageStoreV01::Sha256(std::span<const std::uint8_t> bytes) {
  return Sha256HexLower(bytes);
}

std::string VuldoProductionMapPackageStoreV01::Sha256(std::string_view text) { return Sha256HexLower(text); }

std::string VuldoProductionMapPackageStoreV01::DecodeGzip(std::span<const std::uint8_t> bytes) {
  // The inflated bytes and the text copied from them exist side by side until the return, so a
  // large package briefly takes twice its size.
  const std::vector<std::uint8_t> inflated = GzipDecompress(bytes, MaxInflatedBytes);
  std::string text(inflated.begin(), inflated.end());
  RequireData(IsValidUtf8(text), "MAP_PACKAGE_TEXT_NOT_UTF8");
  return text;
}

// Works on a copy, so the catalog's entry keeps its empty digests. The result still carries its
// Materialization, and with digests filled in IsValidEntry refuses it, so it does not belong back
// in a catalog.
VuldoProductionMapPackageCatalogEntryV01 VuldoProductionMapPackageStoreV01::ResolvedEntry(
    const VuldoProductionMapPackageCatalogEntryV01& entry, std::string_view package_sha256,
    std::string_view manifest_sha256) {
  VuldoProductionMapPackageCatalogEntryV01 resolved = entry;
  resolved.PackageSha256 = package_sha256;
  resolved.ManifestSha256 = manifest_sha256;
  return resolved;
}

}  // namespace vuldo
