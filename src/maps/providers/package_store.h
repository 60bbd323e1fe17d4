// The map package store of the offline tools: a folder of compiled packages and manifests with one catalog,
// "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json".
//
// The game reads no map from it: every map comes from the typed map providers, so each read fails with
// "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN". What stands here is the catalog format, its validation and
// the registration rules that the store compilers share. Main thread for the store; the static operations
// anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/interior_materialization.h"

namespace vuldo {

struct VuldoProductionMapPackageMaterializationV01 {
  // "SETTLEMENT_INTERIOR_INSTANCE_V01".
  std::string Kind;
  // The shared template package's canonical text and its manifest file.
  std::string StoredPackageContentSha256;
  std::string StoredManifestSha256;
  std::optional<VuldoSettlementInteriorPackageMaterializationDescriptorV01> Descriptor;

  bool operator==(const VuldoProductionMapPackageMaterializationV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageMaterializationV01, Kind, StoredPackageContentSha256,
             StoredManifestSha256, Descriptor)

struct VuldoProductionMapPackageCatalogEntryV01 {
  std::string MapId;
  std::string LocationId;
  // Relative to the store folder.
  std::string PackageRelativePath;
  std::string ManifestRelativePath;
  // "GZIP_UTF8" or "NONE_UTF8".
  std::string Compression = "GZIP_UTF8";
  // The package's canonical text; empty for a materialized entry, as is the manifest digest.
  std::string PackageSha256;
  // The stored file as it lies on disk.
  std::string StoredPackageSha256;
  std::string ManifestSha256;
  std::vector<std::string> LevelIds;
  std::vector<std::string> ArrivalAnchorIds;
  // Present for an instance made from a shared template package.
  std::optional<VuldoProductionMapPackageMaterializationV01> Materialization;

  bool operator==(const VuldoProductionMapPackageCatalogEntryV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageCatalogEntryV01, MapId, LocationId, PackageRelativePath,
             ManifestRelativePath, Compression, PackageSha256, StoredPackageSha256, ManifestSha256, LevelIds,
             ArrivalAnchorIds, Materialization)

struct VuldoProductionMapPackageCatalogV01 {
  static constexpr std::string_view RequiredSchema = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01";

  std::string SchemaId = std::string(RequiredSchema);
  std::string CompilerId = "VULDO_MAP_PACKAGE_COMPILER_V02";
  std::string PresentationProfile = "CLASSIC_ORIGINAL";
  std::vector<VuldoProductionMapPackageCatalogEntryV01> Entries;

  bool operator==(const VuldoProductionMapPackageCatalogV01&) const = default;

  // Invalid operation with the code of the first rule the catalog breaks.
  void Validate() const;

  static bool IsValidEntry(const VuldoProductionMapPackageCatalogEntryV01& entry);
  // Two or more materialized entries of one template.
  static bool IsValidSharedMaterializationGroup(
      std::span<const VuldoProductionMapPackageCatalogEntryV01* const> entries);
  // 64 lower-case hex digits.
  static bool IsSha256(std::string_view text);
  // Not rooted, and no part empty, "." or ".." whichever separator is used.
  static bool IsSafeRelativePath(std::string_view text);
  static bool IsExactPrimarySourceId(std::string_view id, std::string_view mif_name);
};
VULDO_FIELDS(VuldoProductionMapPackageCatalogV01, SchemaId, CompilerId, PresentationProfile, Entries)

// What a read would hand back; nothing reads one here.
struct VuldoProductionMapPackagePayloadV01 {
  VuldoProductionMapPackageCatalogEntryV01 Entry;
  std::string PackageJson;
  std::string ManifestJson;
};

class VuldoProductionMapPackageStoreV01 {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_V01";
  static constexpr std::string_view DefaultRelativeRoot = "VuldoWorldAtlasV01";
  static constexpr std::string_view CatalogFileName = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json";
  // The largest package text a gzip file may inflate to.
  static constexpr std::size_t MaxInflatedBytes = std::size_t{1} << 30;

  std::string RelativeRoot = std::string(DefaultRelativeRoot);
  std::string RootOverride;
  std::string CatalogOverride;
  std::string LastLoadedMapId;
  std::int32_t PackageReadCount = 0;

  // Each fails with invalid operation "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN".
  std::string ResolvedRoot() const;
  const VuldoProductionMapPackageCatalogV01& Catalog() const;
  bool HasMap(std::string_view map_id) const;
  VuldoProductionMapPackagePayloadV01 Load(std::string_view map_id) const;
  void EnsureCatalog() const;
  // The one place that refuses.
  [[noreturn]] static void RequireLegacyStoreAllowed();

  // Nothing for a registered map or without an active source runtime; otherwise the refusal of the map
  // request.
  void EnsureDirectMap(std::string_view map_id) const;
  // Validates and registers the entries; "MAP_PACKAGE_CATALOG_CONFLICT:<map id>" for a map registered with
  // other content. Entries registered before a conflict stay.
  void RegisterCatalog(const std::filesystem::path& root, const VuldoProductionMapPackageCatalogV01& catalog);
  void ResetCatalogForTests();
  void RegisterExistingOnDemandStores() {}

  static VuldoProductionMapPackageCatalogV01 LoadCatalog(const std::filesystem::path& path);
  // Validated compact JSON.
  static std::string SerializeCatalog(const VuldoProductionMapPackageCatalogV01& catalog);
  // The full path of a stored file; "MAP_PACKAGE_PATH_ESCAPES_STORE" outside the store folder.
  static std::filesystem::path ResolveOwnedPath(const std::filesystem::path& root, std::string_view relative);
  static std::string Sha256(std::span<const std::uint8_t> bytes);
  static std::string Sha256(std::string_view text);
  // The strict UTF-8 text of a gzip file, at most 1 GiB.
  static std::string DecodeGzip(std::span<const std::uint8_t> bytes);
  static VuldoProductionMapPackageCatalogEntryV01 ResolvedEntry(
      const VuldoProductionMapPackageCatalogEntryV01& entry, std::string_view package_sha256,
      std::string_view manifest_sha256);

  bool IsRegistered(std::string_view map_id) const { return entries_.contains(std::string(map_id)); }

 private:
  std::map<std::string, VuldoProductionMapPackageCatalogEntryV01, std::less<>> entries_;
  std::map<std::string, std::string, std::less<>> entry_roots_;
};

}  // namespace vuldo
