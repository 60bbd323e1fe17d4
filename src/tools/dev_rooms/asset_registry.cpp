/*
 * Reads the asset and alias files into records and answers lookups over them. `Load` runs
 * `ReadJsonLines` on each file with the matching line reader, and the constructor then builds the
 * indexes and rejects duplicates and dangling aliases. Because nothing is returned until both
 * steps succeed, the lookups can rely on those rules. The indexes hold positions or asset ids
 * rather than pointers, so they stay valid when a registry is copied or moved.
 */
#include "tools/dev_rooms/asset_registry.h"

#include <fstream>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/text/strings.h"
#include "tools/dev_rooms/registry_properties.h"

namespace vuldo::dev_room_registry {
namespace {

constexpr const char* ArrayElementRule = "must contain only non-empty strings.";

// Gives the place in the quoted form that error messages use, such as 'assets.jsonl:12'.
std::string LineLocation(const std::string& path, std::int32_t line) {
  return "'" + path + ":" + std::to_string(line) + "'";
}

void RequireSchema(const json::Value& object, const char* expected, const std::string& path,
                   std::int32_t line) {
  // The readers call this before reading other properties, so a record of another schema is
  // reported as such and not as one with a missing property.
  const std::string found = RequiredString(object, "schema_version", LineLocation(path, line));
  RequireData(found == expected, "Unsupported Dev Room schema '{}' at '{}:{}'; expected '{}'.", found, path,
              line, expected);
}

}  // namespace

template <typename Record>
std::vector<Record> DevRoomAssetRegistry::ReadJsonLines(const std::filesystem::path& path,
                                                        const LineReader<Record>& read_line) {
  // Binary mode hands the bytes to the parser without line-end translation.
  std::ifstream in(path, std::ios::binary);
  Require(in.is_open(), ErrorKind::FileNotFound, "Could not open '{}'.", path.string());
  std::vector<Record> records;
  std::string text;
  for (std::int32_t line = 1; std::getline(in, text); ++line) {
    if (IsBlank(text)) continue;
    json::Value object;
    try {
      object = json::Parse(text, {.RepeatedNames = json::Duplicates::Keep});
    } catch (const Error& error) {
      // The parser sees a single line and cannot know the file, so its error is wrapped with the
      // path and line and kept as the cause.
      Error malformed(ErrorKind::InvalidData,
                      "Malformed Dev Room JSONL at '" + path.string() + ":" + std::to_string(line) + "'.");
      malformed.CausedBy(error);
      throw malformed;
    }
    // A line such as [1] is valid JSON and passes the parser, but has no properties to read.
    RequireData(object.IsObject(), "JSONL record must be an object.");
    records.push_back(read_line(object, path.string(), line));
  }
  // `std::getline` stops both at the end of the file and on a read error. Without this check, a
  // read that broke off would pass for a shorter file. An empty file does reach its end and gives
  // no records.
  Require(in.eof(), ErrorKind::InputOutput, "Could not read '{}'.", path.string());
  return records;
}

// The template's body is in this source file, so other files can link only to the instantiations
// named here. A further record type needs its own line.
template std::vector<DevRoomAssetRecord> DevRoomAssetRegistry::ReadJsonLines(
    const std::filesystem::path&, const LineReader<DevRoomAssetRecord>&);
template std::vector<DevRoomAssetAlias> DevRoomAssetRegistry::ReadJsonLines(
    const std::filesystem::path&, const LineReader<DevRoomAssetAlias>&);

DevRoomAssetRecord DevRoomAssetRegistry::ReadAsset(const json::Value& object, const std::string& path,
                                                   std::int32_t line) {
  RequireSchema(object, CurrentAssetSchema, path, line);
  const std::string where = LineLocation(path, line);
  DevRoomAssetRecord asset;
  asset.AssetId = RequiredString(object, "asset_id", where);
  asset.CanonicalSourceKey = RequiredString(object, "canonical_source_key", where);
  asset.AssetFamily = RequiredString(object, "asset_family", where);
  asset.DisplayName = RequiredString(object, "display_name", where);
  asset.MediaType = RequiredString(object, "media_type", where);
  asset.DevRoomZone = RequiredString(object, "dev_room_zone", where);
  asset.DevRoomPageKey = RequiredString(object, "dev_room_page_key", where);
  asset.AuthorityDisposition = RequiredString(object, "authority_disposition", where);
  asset.PrivateSourceStatus = RequiredString(object, "private_source_status", where);
  // These paths may be absent, unlike the properties above. The catalog generator takes a missing
  // `PrismReadyAssetPath` to mean that there is no picture to measure.
  asset.PrivateSourcePath = OptionalString(object, "private_source_path", where);
  asset.DecodedAssetPath = OptionalString(object, "decoded_asset_path", where);
  asset.PrismReadyAssetPath = OptionalString(object, "prism_ready_asset_path", where);
  asset.Aliases = StringArray(object, "aliases", where, ArrayElementRule);
  asset.Blockers = StringArray(object, "blockers", where, ArrayElementRule);
  return asset;
}

DevRoomAssetAlias DevRoomAssetRegistry::ReadAlias(const json::Value& object, const std::string& path,
                                                  std::int32_t line) {
  RequireSchema(object, CurrentAliasSchema, path, line);
  const std::string where = LineLocation(path, line);
  const json::Value* active = object.Find("active");
  // The flag has to be present: falling back to the field's default of false would silently drop
  // the alias from the index.
  RequireData(active != nullptr && active->IsBool(), "{} requires boolean property 'active'.", where);
  DevRoomAssetAlias alias;
  alias.Active = active->AsBool();
  alias.AliasId = RequiredString(object, "alias_id", where);
  alias.CanonicalAssetId = RequiredString(object, "canonical_asset_id", where);
  alias.AliasType = RequiredString(object, "alias_type", where);
  return alias;
}

DevRoomAssetRegistry DevRoomAssetRegistry::Load(const std::filesystem::path& asset_path,
                                                const std::filesystem::path& alias_path) {
  // The record type is spelled out because it cannot be deduced from a plain function passed where
  // a `std::function` is expected.
  auto assets = ReadJsonLines<DevRoomAssetRecord>(asset_path, ReadAsset);
  auto aliases = ReadJsonLines<DevRoomAssetAlias>(alias_path, ReadAlias);
  return DevRoomAssetRegistry(std::move(assets), std::move(aliases));
}

DevRoomAssetRegistry::DevRoomAssetRegistry(std::vector<DevRoomAssetRecord> assets,
                                           std::vector<DevRoomAssetAlias> aliases)
    : assets_(std::move(assets)), alias_records_(std::move(aliases)) {
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    const DevRoomAssetRecord& asset = assets_[i];
    // `emplace` reports false when the key is already there, so inserting and testing for a
    // duplicate are one step.
    RequireData(assets_by_id_.emplace(asset.AssetId, i).second, "Duplicate active Dev Room asset ID '{}'.",
                asset.AssetId);
    RequireData(assets_by_source_key_.emplace(asset.CanonicalSourceKey, i).second,
                "Duplicate canonical Dev Room source key '{}'.", asset.CanonicalSourceKey);
  }
  // This runs after the asset loop, so an alias may name an asset at any position in the file.
  for (const DevRoomAssetAlias& alias : alias_records_) {
    if (!alias.Active) continue;
    // The target has to be an asset id. An alias that points at another alias's id fails here, so
    // resolving takes one step and cannot loop.
    RequireData(assets_by_id_.contains(alias.CanonicalAssetId),
                "Dev Room alias '{}' targets missing asset '{}'.", alias.AliasId, alias.CanonicalAssetId);
    RequireData(aliases_.emplace(alias.AliasId, alias.CanonicalAssetId).second,
                "Duplicate active Dev Room alias '{}'.", alias.AliasId);
  }
}

const DevRoomAssetRecord& DevRoomAssetRegistry::GetRequiredById(const std::string& asset_id) const {
  const auto found = assets_by_id_.find(asset_id);
  Require(found != assets_by_id_.end(), ErrorKind::KeyNotFound, "Dev Room asset ID '{}' was not found.",
          asset_id);
  // The reference points into this registry and lives no longer than it does.
  return assets_[found->second];
}

const DevRoomAssetRecord& DevRoomAssetRegistry::GetRequiredBySourceKey(const std::string& key) const {
  const auto found = assets_by_source_key_.find(key);
  Require(found != assets_by_source_key_.end(), ErrorKind::KeyNotFound,
          "Dev Room source key '{}' was not found.", key);
  return assets_[found->second];
}

const DevRoomAssetRecord& DevRoomAssetRegistry::ResolveAlias(const std::string& id) const {
  // An asset id wins over an alias with the same spelling.
  if (const auto asset = assets_by_id_.find(id); asset != assets_by_id_.end()) return assets_[asset->second];
  const auto alias = aliases_.find(id);
  Require(alias != aliases_.end(), ErrorKind::KeyNotFound, "Dev Room asset alias '{}' was not found.", id);
  // The constructor has checked that each indexed alias has its asset, so this second lookup finds
  // it.
  return GetRequiredById(alias->second);
}

std::vector<const DevRoomAssetRecord*> DevRoomAssetRegistry::Where(std::string DevRoomAssetRecord::*field,
                                                                   const std::string& value) const {
  // The member pointer lets one scan serve family, zone and page. The comparison is exact,
  // including case, and no match gives an empty list instead of an error. The pointers refer into
  // `assets_`.
  std::vector<const DevRoomAssetRecord*> found;
  for (const DevRoomAssetRecord& asset : assets_)
    if (asset.*field == value) found.push_back(&asset);
  return found;
}

std::vector<const DevRoomAssetRecord*> DevRoomAssetRegistry::EnumerateFamily(
    const std::string& family) const {
  return Where(&DevRoomAssetRecord::AssetFamily, family);
}

std::vector<const DevRoomAssetRecord*> DevRoomAssetRegistry::EnumerateZone(const std::string& zone) const {
  return Where(&DevRoomAssetRecord::DevRoomZone, zone);
}

std::vector<const DevRoomAssetRecord*> DevRoomAssetRegistry::EnumeratePage(
    const std::string& page_key) const {
  return Where(&DevRoomAssetRecord::DevRoomPageKey, page_key);
}

}  // namespace vuldo::dev_room_registry
