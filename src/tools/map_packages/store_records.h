// The records of the map package store compilers: the file manifest that pins every stored file, and the
// results that a build, an extension and a profile upgrade return to their caller. The catalog itself is the
// map model's own record (maps/providers/package_store.h), which readers validate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/encounter_environment.h"

namespace vuldo {

namespace VuldoProductionMapPackageStoreFormatV01 {
inline constexpr std::string_view CatalogSchema = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01";
// The encounter profile upgrade skips this name while it walks a base store's file list, because
// the old catalog holds the old package hashes and a new one is written at publication.
inline constexpr std::string_view CatalogFileName = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json";
inline constexpr std::string_view FileManifestSchema = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_FILE_MANIFEST_V01";
// The file manifest does not list itself, so a check that compares a store's folder with its
// listed files has to add this name by hand, as the profile upgrade does.
inline constexpr std::string_view FileManifestName =
    "VULDO_PRODUCTION_MAP_PACKAGE_STORE_FILE_MANIFEST_V01.json";
// The profile upgrade refuses a package when one of its catalog entries names another compression
// than this.
inline constexpr std::string_view Compression = "GZIP_UTF8";
inline constexpr std::string_view MapCompilerId = "VULDO_MAP_PACKAGE_COMPILER_V02";
inline constexpr std::string_view PresentationProfile = "CLASSIC_ORIGINAL";
inline constexpr std::string_view MaterializationKind = "SETTLEMENT_INTERIOR_INSTANCE_V01";
// The roles of the file manifest.
inline constexpr std::string_view RuntimeCatalogRole = "RUNTIME_CATALOG";
// Roles pass through the profile upgrade unchanged: a rewritten package is recorded under the role
// it had in the base manifest.
inline constexpr std::string_view PackageRole = "COMPRESSED_NORMALIZED_MAP";
inline constexpr std::string_view ManifestRole = "MAP_PACKAGE_MANIFEST";
inline constexpr std::string_view SharedPackageRole = "SHARED_SETTLEMENT_INTERIOR_TEMPLATE_MAP";
inline constexpr std::string_view SharedManifestRole = "SHARED_SETTLEMENT_INTERIOR_TEMPLATE_MANIFEST";
// The store compilers, each of whose stores is a base for extension and upgrade.
inline constexpr std::string_view DirectCompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V01";
inline constexpr std::string_view SharedCompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V02";
inline constexpr std::string_view ExtensionCompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V03";
inline constexpr std::string_view UpgradeCompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V04";
}  // namespace VuldoProductionMapPackageStoreFormatV01

// One row of the file manifest. A file replays when it exists with this length and this hash.
struct VuldoProductionMapPackageStoreFileV01 {
  // "/" between folders.
  std::string RelativePath;
  // Length of the file as stored, so for a package it is the gzip length and not the length of the
  // JSON inside.
  std::int64_t Bytes = 0;
  // Hash of the stored bytes. For a package it has to equal StoredPackageSha256 in each catalog
  // entry that points at the file; the hash of the inflated JSON is a separate value.
  std::string Sha256;
  std::string Role;

  bool operator==(const VuldoProductionMapPackageStoreFileV01&) const = default;
};
// The members are named one by one, so a member added to the struct has to be added to this list
// as well.
VULDO_FIELDS(VuldoProductionMapPackageStoreFileV01, RelativePath, Bytes, Sha256, Role)

struct VuldoProductionMapPackageStoreFileManifestV01 {
  std::string Schema;
  std::string Result;
  // Identifies the compiler that wrote the store. A profile upgrade reports this value of its base
  // as BaseCompilerId.
  std::string CompilerId;
  std::int32_t PayloadFileCount = 0;
  std::int64_t PayloadBytes = 0;
  // Every file but this manifest, by relative path.
  std::vector<VuldoProductionMapPackageStoreFileV01> Files;

  bool operator==(const VuldoProductionMapPackageStoreFileManifestV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageStoreFileManifestV01, Schema, Result, CompilerId, PayloadFileCount,
             PayloadBytes, Files)

struct VuldoProductionMapPackageStoreBuildResultV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string MapCompilerId;
  std::string PresentationProfile;
  // Counts start at zero and the flags below at false, so a result that was never filled in does
  // not read as a finished build.
  std::int32_t ExpectedMapCount = 0;
  std::int32_t PackagedMapCount = 0;
  std::int32_t ArtifactHashReplayCount = 0;
  // The listed files and the file manifest.
  std::int32_t PayloadFileCount = 0;
  // Byte totals need 64 bits: two packages at the inflation limit of 2^30 bytes add up to 2^31,
  // one more than std::int32_t can hold.
  std::int64_t PackageUncompressedBytes = 0;
  std::int64_t PackageStoredBytes = 0;
  std::int64_t ManifestBytes = 0;
  std::string CatalogSha256;
  std::string FileManifestSha256;
  bool DeterministicCompression = false;
  bool OutputHashReplay = false;
  std::string OutputRoot;
  std::int32_t DirectMapCount = 0;
  std::int32_t MaterializedMapCount = 0;
  std::int32_t StoredPackageIdentityCount = 0;

  bool operator==(const VuldoProductionMapPackageStoreBuildResultV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageStoreBuildResultV01, Schema, Result, CompilerId, MapCompilerId,
             PresentationProfile, ExpectedMapCount, PackagedMapCount, ArtifactHashReplayCount,
             PayloadFileCount, PackageUncompressedBytes, PackageStoredBytes, ManifestBytes, CatalogSha256,
             FileManifestSha256, DeterministicCompression, OutputHashReplay, OutputRoot, DirectMapCount,
             MaterializedMapCount, StoredPackageIdentityCount)

struct VuldoProductionMapPackageStoreExtensionResultV01 {
  std::string Schema;
  std::string Result;
  // "EXTEND_DIRECT_MAPS" or "REPLACE_DIRECT_MAPS".
  std::string Operation;
  std::string CompilerId;
  std::string MapCompilerId;
  std::string PresentationProfile;
  std::string BaseCatalogSha256;
  std::string BaseFileManifestSha256;
  std::int32_t BaseMapCount = 0;
  std::int32_t AddedMapCount = 0;
  std::int32_t ReplacedMapCount = 0;
  std::int32_t FinalMapCount = 0;
  std::int32_t BaseManifestedFileCount = 0;
  std::int32_t AddedManifestedFileCount = 0;
  std::int32_t ReplacedManifestedFileCount = 0;
  std::int32_t FinalManifestedFileCount = 0;
  std::int32_t FinalStoreFileCount = 0;
  std::int32_t BasePayloadHashReplayCount = 0;
  std::int32_t AddedArtifactHashReplayCount = 0;
  std::int64_t AddedPackageUncompressedBytes = 0;
  std::int64_t AddedPackageStoredBytes = 0;
  std::int64_t AddedManifestBytes = 0;
  std::string CatalogSha256;
  std::string FileManifestSha256;
  bool DeterministicCompression = false;
  bool OutputHashReplay = false;
  std::string OutputRoot;

  bool operator==(const VuldoProductionMapPackageStoreExtensionResultV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageStoreExtensionResultV01, Schema, Result, Operation, CompilerId,
             MapCompilerId, PresentationProfile, BaseCatalogSha256, BaseFileManifestSha256, BaseMapCount,
             AddedMapCount, ReplacedMapCount, FinalMapCount, BaseManifestedFileCount,
             AddedManifestedFileCount, ReplacedManifestedFileCount, FinalManifestedFileCount,
             FinalStoreFileCount, BasePayloadHashReplayCount, AddedArtifactHashReplayCount,
             AddedPackageUncompressedBytes, AddedPackageStoredBytes, AddedManifestBytes, CatalogSha256,
             FileManifestSha256, DeterministicCompression, OutputHashReplay, OutputRoot)

// One package's JSON upgraded to the profile its family expects.
struct VuldoProductionMapPackageProfileUpgradeV01 {
  // The canonical serialization of the upgraded package, not the caller's text with a patch
  // applied.
  std::string PackageJson;
  // Taken over the bytes of PackageJson before compression, so it does not depend on the gzip
  // encoding.
  std::string PackageSha256;
  VuldoNormalizedEncounterEnvironmentProfileV01 Profile;
  // Compares only the profile that was read with the expected one; a change to the chasm floors
  // does not set it.
  bool ProfileChanged = false;
  // Compares the whole text with the input. A package that already has the right profile but is
  // spaced differently from the canonical form gives ProfileChanged false and this flag true.
  bool CanonicalBytesChanged = false;

  bool operator==(const VuldoProductionMapPackageProfileUpgradeV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageProfileUpgradeV01, PackageJson, PackageSha256, Profile, ProfileChanged,
             CanonicalBytesChanged)

struct VuldoProductionMapPackageStoreProfileUpgradeResultV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string BaseCompilerId;
  // Counts catalog entries, not files. A shared template with three map entries adds 3 here and 1
  // to PhysicalPackageCount.
  std::int32_t MapCount = 0;
  // Entries that carry a materialization record, which includes the entry of the shared template
  // itself.
  std::int32_t MaterializedMapCount = 0;
  std::int32_t PhysicalPackageCount = 0;
  // Packages whose JSON text changed. The others are compressed and written again too, but are not
  // counted here.
  std::int32_t UpdatedPhysicalPackageCount = 0;
  // This count and the next two count each physical package once by its resolved mode, and
  // together they must equal PhysicalPackageCount or the upgrade fails.
  std::int32_t SettlementMode0PackageCount = 0;
  std::int32_t DungeonMode3PackageCount = 0;
  std::int32_t InteriorMode4PackageCount = 0;
  std::int32_t BaseHashReplayCount = 0;
  // Two for each shared template: one that gives the template back and one that makes another
  // interior.
  std::int32_t MaterializationProbeCount = 0;
  std::int32_t ManifestedFileCount = 0;
  // The recorded files plus the file manifest, set after the folder listing was found to match
  // exactly.
  std::int32_t PhysicalFileCount = 0;
  std::string CatalogSha256;
  std::string FileManifestSha256;
  // Set only on success: a package that compressed to two different results stops the upgrade
  // before anything is published.
  bool DeterministicCompression = false;
  bool OutputHashReplay = false;
  std::string OutputRoot;

  bool operator==(const VuldoProductionMapPackageStoreProfileUpgradeResultV01&) const = default;
};
VULDO_FIELDS(VuldoProductionMapPackageStoreProfileUpgradeResultV01, Schema, Result, CompilerId,
             BaseCompilerId, MapCount, MaterializedMapCount, PhysicalPackageCount,
             UpdatedPhysicalPackageCount, SettlementMode0PackageCount, DungeonMode3PackageCount,
             InteriorMode4PackageCount, BaseHashReplayCount, MaterializationProbeCount, ManifestedFileCount,
             PhysicalFileCount, CatalogSha256, FileManifestSha256, DeterministicCompression, OutputHashReplay,
             OutputRoot)

}  // namespace vuldo
