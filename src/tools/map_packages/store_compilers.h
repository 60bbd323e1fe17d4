// The store compilers: a new map package store from verified build results (every map under its own id, or
// with the settlement interiors served from one shared template per interior MIF), a store extended with or
// replacing direct maps, and a store whose packages carry the encounter profile their family expects.
//
// None writes an existing store or output: each stages a new store beside the output, replays every hash,
// and renames it into place. A failure after staging began leaves the staging folder for inspection.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "maps/providers/package_store.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "source/release_profile.h"
#include "tools/map_packages/store_records.h"

namespace vuldo {

namespace VuldoProductionMapPackageStoreCompilerV01 {
inline constexpr std::string_view BuildResultSchema = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_BUILD_RESULT_V01";

// Every map of the expected catalog from the newest passing attempt in `results_root`.
VuldoProductionMapPackageStoreBuildResultV01 Build(const std::filesystem::path& results_root,
                                                   const VuldoWorldMapSourceCatalogV01& expected_catalog,
                                                   const std::filesystem::path& output_root);
}  // namespace VuldoProductionMapPackageStoreCompilerV01

namespace VuldoProductionMapPackageStoreCompilerV02 {
inline constexpr std::string_view CompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V02";
inline constexpr std::string_view BuildResultSchema = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_BUILD_RESULT_V02";

// The direct maps and every interior of `interior_catalog`, the interiors materialized from the compiled
// templates in `interior_template_results_root`. `combined_expected_catalog` names every map of the store.
// The interior catalog is checked against the release profile's whole-world totals, and the templates, one
// per interior source MIF, are counted against its templates in use.
VuldoProductionMapPackageStoreBuildResultV01 BuildSharedSettlementInteriors(
    const std::filesystem::path& direct_results_root,
    const VuldoWorldMapSourceCatalogV01& direct_expected_catalog,
    const std::filesystem::path& interior_template_results_root,
    const VuldoSettlementInteriorInstanceCatalogV01& interior_catalog, const ReleaseProfileWorld& totals,
    const VuldoWorldMapSourceCatalogV01& combined_expected_catalog, const std::filesystem::path& output_root);

// The file stem of a template: the MIF name without extension, upper case, "-" and the first 16 digits of
// its digest. Invalid data "Shared source-MIF identity is not path safe: " + the MIF name.
std::string SharedStem(std::string_view source_mif_name, std::string_view source_mif_sha256);
// `id` with the template's map id at its start replaced by the target's. Invalid data "Template stable ID is
// not owned by its template map: " + id.
std::string ProjectMapOwnedId(std::string_view id, std::string_view template_map_id,
                              std::string_view target_map_id);
}  // namespace VuldoProductionMapPackageStoreCompilerV02

namespace VuldoProductionMapPackageStoreCompilerV03 {
inline constexpr std::string_view CompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V03";
inline constexpr std::string_view ResultSchema = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_EXTENSION_RESULT_V02";

// Adds every map of the expected catalog; none may be in the base store.
VuldoProductionMapPackageStoreExtensionResultV01 ExtendWithDirectMaps(
    const std::filesystem::path& base_store_root, const std::filesystem::path& direct_results_root,
    const VuldoWorldMapSourceCatalogV01& direct_expected_catalog, const std::filesystem::path& output_root);
// Replaces every map of the expected catalog; each must be a direct map of the base store.
VuldoProductionMapPackageStoreExtensionResultV01 ReplaceDirectMaps(
    const std::filesystem::path& base_store_root, const std::filesystem::path& direct_results_root,
    const VuldoWorldMapSourceCatalogV01& direct_expected_catalog, const std::filesystem::path& output_root);
}  // namespace VuldoProductionMapPackageStoreCompilerV03

namespace VuldoProductionMapPackageStoreCompilerV04 {
inline constexpr std::string_view CompilerId = "VULDO_PRODUCTION_MAP_PACKAGE_STORE_COMPILER_V04";
inline constexpr std::string_view ResultSchema =
    "VULDO_PRODUCTION_MAP_PACKAGE_STORE_PROFILE_UPGRADE_RESULT_V01";

// The encounter profile the package's family expects, or its own when that already fits.
VuldoNormalizedEncounterEnvironmentProfileV01 ResolveExpectedProfile(
    const VuldoNormalizedMapPackage& package);
// One package's canonical JSON with the expected profile and its family's chasm floors.
VuldoProductionMapPackageProfileUpgradeV01 UpgradePackageJson(std::string_view package_json);
// One physical package as the upgrade wrote it, keyed by its relative path.
struct PackageRewrite {
  std::string PackageSha256;
  std::string StoredPackageSha256;
  VuldoNormalizedEncounterEnvironmentProfileV01 Profile;
  bool Changed = false;
  std::int64_t UncompressedBytes = 0;
  std::int64_t StoredBytes = 0;

  bool operator==(const PackageRewrite&) const = default;
};
// The entry pointing at the rewritten package: a materialized entry takes the new stored hash and the new
// content hash in its descriptor, any other the new package and stored hashes. Nothing else changes.
VuldoProductionMapPackageCatalogEntryV01 UpgradeCatalogEntry(
    const VuldoProductionMapPackageCatalogEntryV01& entry, const PackageRewrite& rewrite);
// A new store in which every physical package is upgraded.
VuldoProductionMapPackageStoreProfileUpgradeResultV01 UpgradeEncounterProfiles(
    const std::filesystem::path& base_store_root, const std::filesystem::path& output_root);
}  // namespace VuldoProductionMapPackageStoreCompilerV04

}  // namespace vuldo
