// The developer rooms' asset registry: two JSON Lines files, one asset a line and one alias a line, each
// alias naming another id under which an asset may be asked for.
//
// Reading is strict and all-or-nothing: a fault fails with an invalid-data error naming the file and line
// (lines count from 1, blank ones included). The registry then answers lookups by asset id, source key and
// alias, and lists the assets of a family, zone or page in file order. Its asset record is not the catalog's
// record of the same name (dev_room_catalog).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/json/value.h"

namespace vuldo::dev_room_registry {

struct DevRoomAssetRecord {
  std::string AssetId;
  std::string CanonicalSourceKey;
  std::string AssetFamily;
  std::string DisplayName;
  std::string MediaType;
  std::string DevRoomZone;
  std::string DevRoomPageKey;
  std::string AuthorityDisposition;
  std::string PrivateSourceStatus;
  std::optional<std::string> PrivateSourcePath;
  std::optional<std::string> DecodedAssetPath;
  std::optional<std::string> PrismReadyAssetPath;
  // Carried as read; lookups by alias use the alias registry only.
  std::vector<std::string> Aliases;
  std::vector<std::string> Blockers;

  bool operator==(const DevRoomAssetRecord&) const = default;
};

struct DevRoomAssetAlias {
  std::string AliasId;
  std::string CanonicalAssetId;
  std::string AliasType;
  bool Active = false;

  bool operator==(const DevRoomAssetAlias&) const = default;
};

class DevRoomAssetRegistry {
 public:
  static constexpr const char* CurrentAssetSchema = "dev-room-asset-registry-v01";
  static constexpr const char* CurrentAliasSchema = "dev-room-asset-alias-v01";

  template <typename Record>
  using LineReader =
      std::function<Record(const json::Value& object, const std::string& path, std::int32_t line)>;

  // Reads the asset file, then the alias file, and validates both.
  static DevRoomAssetRegistry Load(const std::filesystem::path& asset_path,
                                   const std::filesystem::path& alias_path);

  // Indexes and validates: asset ids and source keys unique, active aliases unique and pointing at an asset.
  // Inactive aliases are neither checked nor indexed.
  DevRoomAssetRegistry(std::vector<DevRoomAssetRecord> assets, std::vector<DevRoomAssetAlias> aliases);

  const std::vector<DevRoomAssetRecord>& Assets() const { return assets_; }
  const std::vector<DevRoomAssetAlias>& AliasRecords() const { return alias_records_; }

  // Each a key-not-found error when nothing matches.
  const DevRoomAssetRecord& GetRequiredById(const std::string& asset_id) const;
  const DevRoomAssetRecord& GetRequiredBySourceKey(const std::string& key) const;
  // An asset id first, then an active alias.
  const DevRoomAssetRecord& ResolveAlias(const std::string& id) const;

  // In file order.
  std::vector<const DevRoomAssetRecord*> EnumerateFamily(const std::string& family) const;
  std::vector<const DevRoomAssetRecord*> EnumerateZone(const std::string& zone) const;
  std::vector<const DevRoomAssetRecord*> EnumeratePage(const std::string& page_key) const;

  // One record a non-blank line of the file.
  template <typename Record>
  static std::vector<Record> ReadJsonLines(const std::filesystem::path& path,
                                           const LineReader<Record>& read_line);
  static DevRoomAssetRecord ReadAsset(const json::Value& object, const std::string& path, std::int32_t line);
  static DevRoomAssetAlias ReadAlias(const json::Value& object, const std::string& path, std::int32_t line);

 private:
  std::vector<const DevRoomAssetRecord*> Where(std::string DevRoomAssetRecord::*field,
                                               const std::string& value) const;

  std::vector<DevRoomAssetRecord> assets_;
  std::vector<DevRoomAssetAlias> alias_records_;
  std::unordered_map<std::string, std::size_t> assets_by_id_;
  std::unordered_map<std::string, std::size_t> assets_by_source_key_;
  std::unordered_map<std::string, std::string> aliases_;
};

}  // namespace vuldo::dev_room_registry
