// The developer rooms' catalog made from one copy: one asset for each file of the copy's source index.
//
// The generator puts each file into a LEAF family of the authored table (family_table.h), decodes the still
// pictures that the visual codecs read and writes each one's first frame as a PNG under the approved staged
// prefix, and writes the three registries: families, assets and aliases (a file's name is its alias). It
// then reads those back through their strict readers, builds the catalog document from them, and writes it
// with its expected contract beside it: the digests of the three registries and of the table, and the counts
// it measured. Last it loads the catalog against that contract, so a folder it leaves always validates.
//
// What is not a ready picture is a placeholder: animations and films need animation validation, sounds and
// music audio validation, maps and their INF files runtime behaviour, a picture that fails to decode is
// missing or broken, and the rest stays private source only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/dev_rooms/catalog_index.h"
#include "tools/dev_rooms/catalog_records.h"

namespace vuldo {
class VuldoFileProvider;
}

namespace vuldo::dev_room_catalog {

inline constexpr const char* ResourcesCatalogPath = "DevRoomCatalogV01_1";
inline constexpr const char* CatalogFileName = "DevRoomCatalogV01_1.json";
inline constexpr const char* ContractFileName = "DevRoomCatalogV01_1.contract.json";
inline constexpr const char* FamilyRegistryFileName = "dev_room_family_registry.json";
inline constexpr const char* AssetRegistryFileName = "dev_room_asset_registry.jsonl";
inline constexpr const char* AliasRegistryFileName = "dev_room_alias_registry.jsonl";

struct DevRoomCatalogGeneration {
  std::filesystem::path CatalogPath;
  std::filesystem::path ContractPath;
  DevRoomRegistryContract Contract;
  std::int32_t PreviewCount = 0;
};

namespace DevRoomCatalogGenerator {

// Writes the registries, the previews, the catalog and its contract into `out` (made when missing) and
// validates the result. The source index's own errors pass through.
DevRoomCatalogGeneration Generate(const VuldoFileProvider& copy, const std::filesystem::path& out);

// The expected contract written beside a catalog; file errors and invalid data pass through.
DevRoomRegistryContract ReadExpectedContract(const std::filesystem::path& folder);

}  // namespace DevRoomCatalogGenerator

namespace DevRoomCatalogLoader {

// The catalog of `folder` checked against the contract beside it. Invalid data "Generated Dev Room catalog
// resource 'DevRoomCatalogV01_1' was not found." when the folder holds none.
DevRoomCatalogIndex LoadFromResources(const std::filesystem::path& folder);

}  // namespace DevRoomCatalogLoader
}  // namespace vuldo::dev_room_catalog
