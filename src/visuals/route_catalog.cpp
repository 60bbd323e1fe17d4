/*
 * Builds the asset and group tables from two JSON routing indexes, and refuses both as a whole
 * when a required field, a digest or a group does not hold. Load deals with the files and their
 * pinned digests, then passes the parsed documents to FromDocuments. That checks the headers,
 * collects the artifact digests, builds the assets and takes the groups last, because a group's
 * digest is computed from the route digests of its assets. The getters name the offending field in
 * their errors; only GetStrings takes a missing field for an empty list.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "content/ondemand/group_manifest.h"
#include "content/ondemand/producers.h"
#include "visuals/routes.h"
#include "visuals/visual_keys.h"

namespace vuldo {
namespace {

constexpr std::string_view kMainSchema = "QUORVANE_0_9_0_ON_DEMAND_ROUTING_INDEX_V01";
constexpr std::string_view kVisualSchema = "QUORVANE_0_9_0_ON_DEMAND_VISUAL_ROUTING_V01";
// 268,435,456 bytes, applied to each index separately.
constexpr std::uint64_t kMaxIndexBytes = 256ull << 20;
constexpr std::string_view kDimensionsPrefix = "RGBA8_PIXELS_";

// Returns a reference into the parsed document, which must outlive its use.
const json::Value& RequireObject(const json::Value& object, std::string_view name) {
  const json::Value& value = json::RequireMember(object, name);
  RequireData(value.IsObject(), "JSON_OBJECT_EXPECTED:{}", name);
  return value;
}

std::string GetString(const json::Value& object, std::string_view name) {
  // A parent that is not an object counts as lacking the member, so both cases end in the same
  // named error.
  const json::Value* value = object.IsObject() ? object.Find(name) : nullptr;
  RequireData(value && value->IsString() && !IsBlank(value->AsString()), "VISUAL_ROUTING_STRING_INVALID:{}",
              name);
  return value->AsString();
}

std::int64_t GetInt64(const json::Value& object, std::string_view name) {
  const json::Value* value = object.IsObject() ? object.Find(name) : nullptr;
  // Parsed from the number's own text, so large values keep all their digits. 9223372036854775808,
  // one above the 64-bit maximum, gives no number and fails below.
  const auto number = value && value->IsNumber() && value->IsInteger()
                          ? TryParseInteger<std::int64_t>(value->NumberText())
                          : std::nullopt;
  RequireData(number.has_value(), "VISUAL_ROUTING_INTEGER_INVALID:{}", name);
  return *number;
}

std::string GetLowerHex(const json::Value& object, std::string_view name) {
  std::string value = GetString(object, name);
  // Upper-case digits are refused because digests are later compared as plain text with computed
  // lower-case ones.
  RequireData(IsLowerHexSha256(value), "VISUAL_ROUTING_SHA256_INVALID:{}", name);
  return value;
}

// Lenient on purpose of its callers' optional lists: a missing field or one that is not an array
// gives an empty list, and nulls and empty strings are skipped, so ["a", null, "", "b"] gives a
// and b. An item of another type is still an error.
std::vector<std::string> GetStrings(const json::Value& object, std::string_view name) {
  const json::Value* value = object.IsObject() ? object.Find(name) : nullptr;
  std::vector<std::string> strings;
  if (!value || !value->IsArray()) return strings;
  for (const json::Value& item : value->Items()) {
    if (item.IsNull()) continue;
    RequireData(item.IsString(), "JSON_STRING_EXPECTED:{}", name);
    if (!item.AsString().empty()) strings.push_back(item.AsString());
  }
  return strings;
}

// The width and height digits of "RGBA8_PIXELS_<w>x<h>", whole and case-sensitive.
std::optional<std::pair<std::string_view, std::string_view>> MatchDimensions(std::string_view rule) {
  if (!rule.starts_with(kDimensionsPrefix)) return std::nullopt;
  rule.remove_prefix(kDimensionsPrefix.size());
  // "RGBA8_PIXELS_64x32" splits into "64" and "32". With "64x32x2" the split falls at the first x
  // and leaves "32x2", which fails the digit test. The views point into the caller's text.
  const std::size_t x = rule.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::string_view width = rule.substr(0, x);
  const std::string_view height = rule.substr(x + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(width) || !digits(height)) return std::nullopt;
  return std::pair{width, height};
}

// The size that a matching rule gives; an overflow error when it does not fit 32 bits.
std::pair<std::int32_t, std::int32_t> ParseDimensions(std::string_view rule) {
  // Dereferenced without a test, so the caller must pass a rule that MatchDimensions accepts.
  const auto [width, height] = *MatchDimensions(rule);
  const auto w = TryParseInteger<std::int32_t>(width);
  const auto h = TryParseInteger<std::int32_t>(height);
  // The pattern does not limit the number of digits: 2147483648 matches it but exceeds the signed
  // 32-bit range and is reported here.
  Require(w && h, ErrorKind::Overflow, "VISUAL_ROUTING_DIMENSIONS_OVERFLOW:{}",
          rule.substr(kDimensionsPrefix.size()));
  return {*w, *h};
}

// The first member with a visual extension decides; the result is empty when none has one.
std::string SourceFormatOf(const std::vector<std::string>& members) {
  for (const std::string& member : members) {
    if (HasVisualSourceExtension(member)) return SourceFormatWord(member);
  }
  return {};
}

// The field has to be present: a missing one raises the integer error and is not taken for zero.
bool IsWholeZero(const json::Value& object, std::string_view name) { return GetInt64(object, name) == 0; }

}  // namespace

std::string ComputeVisualGroupRouteSha256(const std::string& group_id,
                                          const std::vector<std::string>& asset_keys,
                                          const IgnoreCaseMap<VisualAssetRoute>& assets) {
  // A key that the catalog does not know counts with an empty route digest, so that the group fails its
  // check.
  std::vector<VuldoDirectContentRequestV01::AssetRoute> members(asset_keys.size());
  for (std::size_t i = 0; i < asset_keys.size(); ++i) {
    // Takes the key as the group spells it, although the lookup ignores case, so the spelling in
    // the index can affect the digest.
    members[i].CanonicalKey = asset_keys[i];
    if (const auto route = assets.find(asset_keys[i]); route != assets.end())
      members[i].RouteSha256 = route->second.RouteSha256;
  }
  return VuldoDirectContentRequestV01::GroupRouteHash(group_id, members);
}

VisualRouteCatalog VisualRouteCatalog::Load(const std::string& main_path, const std::string& visual_path,
                                            bool production, std::string_view pinned_main_sha256,
                                            std::string_view pinned_visual_sha256) {
  if (!IsFile(main_path) || !IsFile(visual_path))
    Throw(ErrorKind::FileNotFound, "VISUAL_ROUTING_INDEX_MISSING");
  // Both files are hashed before either is parsed. Without production mode this comparison is
  // skipped, but the pinned main digest still has to equal the one recorded in the visual index.
  if (production) {
    RequireData(Sha256FileHexLower(main_path) == pinned_main_sha256 &&
                    Sha256FileHexLower(visual_path) == pinned_visual_sha256,
                "VISUAL_ROUTING_INDEX_HASH_MISMATCH");
  }
  const json::Value main = json::Parse(ReadFileText(main_path, kMaxIndexBytes));
  const json::Value visual = json::Parse(ReadFileText(visual_path, kMaxIndexBytes));
  return FromDocuments(main, visual, pinned_main_sha256);
}

VisualRouteCatalog VisualRouteCatalog::FromDocuments(const json::Value& main, const json::Value& visual,
                                                     std::string_view pinned_main_sha256) {
  // Wrong values share this one code, while a missing or mistyped field is named by its getter.
  const auto authority = [](bool ok) { RequireData(ok, "VISUAL_ROUTING_INDEX_AUTHORITY_INVALID"); };
  authority(GetString(main, "schema_id") == kMainSchema);
  authority(IsWholeZero(main, "drevmoor_payload_bytes"));
  authority(GetString(visual, "schema_id") == kVisualSchema);
  authority(IsWholeZero(visual, "drevmoor_payload_bytes"));
  authority(IsWholeZero(visual, "prehydrated_content_bytes"));
  // Ties the visual index to the main index it was made for. The comparison is with the pin, as no
  // digest of the main document is computed here.
  authority(GetString(RequireObject(visual, "authority"), "main_routing_index_sha256") == pinned_main_sha256);

  IgnoreCaseMap<std::pair<std::string, std::int64_t>> artifacts;
  // The section is optional, but once present it must be an object with a valid digest and byte
  // count in each entry.
  if (const json::Value* routes = visual.Find("artifact_routes")) {
    RequireData(routes->IsObject(), "JSON_OBJECT_EXPECTED:artifact_routes");
    for (const json::Member& member : routes->Members()) {
      std::string digest = GetLowerHex(member.Value, "artifact_sha256");
      artifacts.insert_or_assign(member.Name, std::pair{std::move(digest), GetInt64(member.Value, "bytes")});
    }
  }

  VisualRouteCatalog catalog;
  for (const json::Member& member : RequireObject(main, "assets").Members()) {
    const json::Value& row = member.Value;
    VisualAssetRoute route;
    const std::vector<std::string> rules = GetStrings(row, "normalization_rules");
    // The first rule of the right form sets the size and later ones are ignored; without one,
    // width and height keep their defaults.
    const auto size_rule = std::find_if(rules.begin(), rules.end(), [](const std::string& rule) {
      return MatchDimensions(rule).has_value();
    });
    route.AssetKey = member.Name;
    route.SourceMembers = GetStrings(row, "source_members");
    route.SourceFormat = SourceFormatOf(route.SourceMembers);
    route.Family = GetString(row, "family");
    route.RouteKind = GetString(row, "route_kind");
    route.RouteSha256 = GetLowerHex(row, "route_sha256");
    route.DecoderIds = GetStrings(row, "decoder_ids");
    const auto hashes = GetStrings(row, "normalized_hashes");
    // Only the first hash is kept, and an empty string stands for a route that lists none.
    route.NormalizedHash = hashes.empty() ? std::string() : hashes.front();
    // The size is parsed only after the route's fields are read, so a bad field is named before it.
    if (size_rule != rules.end()) std::tie(route.Width, route.Height) = ParseDimensions(*size_rule);
    // Joined by key regardless of case. An asset without an entry keeps the default artifact
    // fields.
    if (const auto artifact = artifacts.find(member.Name); artifact != artifacts.end()) {
      route.ArtifactSha256 = artifact->second.first;
      route.ArtifactBytes = artifact->second.second;
    }
    catalog.Assets.insert_or_assign(member.Name, std::move(route));
  }

  for (const json::Member& member : RequireObject(visual, "groups").Members()) {
    VisualGroupRoute group;
    group.GroupId = NormalizeGroupId(member.Name);
    group.AssetKeys = GetStrings(member.Value, "asset_keys");
    // Recomputed from the assets just loaded, so a group goes invalid when the route digest of any
    // member changes without its own being renewed.
    const std::string expected =
        ComputeVisualGroupRouteSha256(group.GroupId, group.AssetKeys, catalog.Assets);
    group.RouteSha256 = GetLowerHex(member.Value, "route_sha256");
    IgnoreCaseSet seen;
    // An empty group is refused, and so is a repeated key: as the set ignores case, "a.png" beside
    // "A.png" fails. One bad group fails the whole catalog.
    bool valid = !group.AssetKeys.empty() && expected == group.RouteSha256;
    for (const std::string& key : group.AssetKeys) {
      valid = valid && seen.insert(key).second && catalog.Assets.contains(key);
    }
    RequireData(valid, "VISUAL_GROUP_ROUTE_INVALID:{}", group.GroupId);
    group.ProducerId = GetString(member.Value, "producer_id");
    // Copied first, because the group that owns the name is moved from in the same call.
    const std::string id = group.GroupId;
    catalog.Groups.insert_or_assign(id, std::move(group));
  }
  return catalog;
}

}  // namespace vuldo
