// Reading the developer rooms' catalog: the document's schema, its contract against the expected contract,
// the measured counts against the records, and then the index (catalog_index.h).
//
// The catalog describes one copy, so its expected contract (the digests of the registries and the family
// table it was made from, and the counts measured then) is written beside it and passed in. Failures are
// errors raised to the caller; nothing is returned in part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/dev_rooms/catalog_index.h"
#include "tools/dev_rooms/catalog_records.h"

namespace vuldo::dev_room_catalog {

inline constexpr const char* CatalogSchema = "dev-room-prism-catalog-v01.1";
inline constexpr const char* ExpectedContractId = "DEV_ROOM_ASSET_REGISTRY_CONTRACT_V01_1_CORRECTED_FROZEN";
inline constexpr const char* ExpectedContractVersion = "V01.1";
inline constexpr const char* ExpectedAssetSchema = "dev-room-asset-registry-v01";
inline constexpr const char* ExpectedFamilySchema = "dev-room-asset-family-registry-v01.1";
inline constexpr const char* ExpectedZoneSchema = "dev-room-zone-manifest-v01";
inline constexpr const char* ExpectedPageSchema = "dev-room-page-manifest-v01.1";

// Invalid-operation errors: a text field that differs, counts or the quest-item flag that differ from
// `expected`, or a default page size outside 1..256. The two carried family counts take part in no rule.
void ValidateIdentity(const DevRoomRegistryContract& contract, const DevRoomRegistryContract& expected);

namespace DevRoomCatalogLoader {

DevRoomCatalogIndex LoadFromJson(std::string_view text, const std::string& identity,
                                 const DevRoomRegistryContract& expected);
// The file's absolute path names it in messages.
DevRoomCatalogIndex LoadFromFile(const std::filesystem::path& path, const DevRoomRegistryContract& expected);
// The schema, the contract and the thirteen counts of the records.
void ValidateDocument(const DevRoomCatalogDocument& document, const std::string& identity,
                      const DevRoomRegistryContract& expected);
void RequireCount(std::int64_t actual, std::int64_t expected, std::string_view label,
                  const std::string& identity);

}  // namespace DevRoomCatalogLoader
}  // namespace vuldo::dev_room_catalog
