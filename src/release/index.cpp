/*
 * Checks lists of assets and groups and turns them into two JSON documents, each with its SHA-256.
 * Write fixes the order: Route checks the assets and hashes their routes, CheckGroups resolves
 * group members against that result, WriteMain builds the main document, and WriteVisual embeds
 * the digest of those finished bytes. The routed map shared by these steps holds pointers into the
 * caller's asset vector, which must stay unchanged until Write returns. Sorted maps make the order
 * of the assets irrelevant, but the order of keys within a group is kept as given.
 */
#include "release/index.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/writer.h"
#include "base/text/case.h"
#include "content/ondemand/group_manifest.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoReleaseIndexWriterV01 {
namespace {

namespace request = VuldoDirectContentRequestV01;

// Indented, and only the characters below U+0020 escaped. Members are written in the order of their names.
constexpr json::WriteOptions kIndexForm{.Escaping = json::Escape::Minimal};

// Comparing with the returned form also refuses a key that is accepted but rewritten. A rejection
// becomes false, so that CheckAsset can report it under its own message; exceptions other than
// Error pass through.
bool IsNormalKey(const std::string& key) {
  try {
    return request::RequireRelativeAssetPath(key) == key;
  } catch (const Error&) {
    return false;
  }
}

bool IsNormalGroupId(const std::string& id) {
  try {
    return request::RequireGroupId(id) == id;
  } catch (const Error&) {
    return false;
  }
}

// One of the eight families of the index, or the material catalog's own: the presentation manifest requires
// "ATLAS" of every atlas texture's route.
bool IsKnownFamily(std::string_view family) {
  return family == "ATLAS" ||
         std::ranges::find(request::RequiredFamilies, family) != std::end(request::RequiredFamilies);
}

void CheckAsset(const VuldoReleaseAsset& asset) {
  RequireData(IsNormalKey(asset.Key), "RELEASE_INDEX_KEY_INVALID:{}", asset.Key);
  RequireData(IsKnownFamily(asset.Family), "RELEASE_INDEX_FAMILY_UNKNOWN:{}", asset.Key);
  RequireData(asset.RouteKind != request::MapRouteKind, "RELEASE_INDEX_MAP_ROUTE:{}", asset.Key);
  // A missing artifact is valid. One that is present needs a lower-case digest and a byte count
  // that is not negative, so zero bytes pass.
  const bool artifact_valid =
      !asset.Artifact || (asset.Artifact->Bytes >= 0 && IsLowerHexSha256(asset.Artifact->Sha256));
  RequireData(!asset.RouteKind.empty() && !asset.DecoderId.empty() &&
                  IsLowerHexSha256(asset.NormalizedHash) && artifact_valid,
              "RELEASE_INDEX_ASSET_INVALID:{}", asset.Key);
}

// An empty list is still written as an empty array, so the member is present either way.
void Strings(json::Writer& writer, std::string_view name, const std::vector<std::string>& items) {
  writer.Name(name);
  writer.BeginArray();
  for (const auto& item : items) writer.String(item);
  writer.EndArray();
}

void StringMember(json::Writer& writer, std::string_view name, std::string_view value) {
  writer.Name(name);
  writer.String(value);
}

// `text` must be the string behind the writer's sink. The writer is finished before the copy, so
// the bytes are those of a closed document.
VuldoBytes Finish(std::string& text, json::Writer& writer) {
  writer.Finish();
  return VuldoBytes(text.begin(), text.end());
}

struct Routed {
  // Borrowed from the vector given to Write, never owned here.
  const VuldoReleaseAsset* Asset = nullptr;
  std::string RouteSha256;
};

// Assets by the bytes of their keys.
using RoutedAssets = std::map<std::string, Routed>;

RoutedAssets Route(const std::vector<VuldoReleaseAsset>& assets) {
  RoutedAssets routed;
  // The map below compares keys byte by byte and would hold "a.png" beside "A.png". This set
  // refuses such a pair, which CheckGroups relies on when it looks keys up ignoring case.
  IgnoreCaseSet seen;
  for (const auto& asset : assets) {
    CheckAsset(asset);
    RequireData(seen.insert(asset.Key).second, "RELEASE_INDEX_KEY_REPEATED:{}", asset.Key);
    routed.emplace(asset.Key, Routed{&asset, RouteSha256(asset)});
  }
  return routed;
}

// Hashes the route hashes of the family's assets, one a line in key order, so a changed route
// changes its family's hash too. A family without assets gets the hash of an empty text.
std::string FamilyTreeSha256(const RoutedAssets& routed, std::string_view family) {
  std::string text;
  for (const auto& [key, route] : routed)
    if (route.Asset->Family == family) text += route.RouteSha256 + "\n";
  return Sha256HexLower(text);
}

VuldoBytes WriteMain(const RoutedAssets& routed) {
  std::string text;
  json::StringSink sink(text);
  json::Writer writer(sink, kIndexForm);
  writer.BeginObject();
  writer.Name("assets");
  writer.BeginObject();
  for (const auto& [key, route] : routed) {
    const VuldoReleaseAsset& asset = *route.Asset;
    writer.Name(key);
    writer.BeginObject();
    // The calls stand in the order of the written names, so a new member has to go in at its
    // sorted place. The single decoder and hash are wrapped as lists of one.
    Strings(writer, "decoder_ids", {asset.DecoderId});
    StringMember(writer, "family", asset.Family);
    Strings(writer, "normalization_rules", asset.NormalizationRules);
    Strings(writer, "normalized_hashes", {asset.NormalizedHash});
    StringMember(writer, "route_kind", asset.RouteKind);
    StringMember(writer, "route_sha256", route.RouteSha256);
    Strings(writer, "source_members", asset.SourceMembers);
    writer.EndObject();
  }
  writer.EndObject();
  writer.Name("drevmoor_payload_bytes");
  writer.Int(0);
  writer.Name("families");
  writer.BeginArray();
  std::vector<std::string_view> families(std::begin(request::RequiredFamilies),
                                         std::end(request::RequiredFamilies));
  // Sorts a copy, so the output does not depend on the order in which RequiredFamilies lists them.
  std::ranges::sort(families);
  for (const std::string_view family : families) {
    writer.BeginObject();
    Strings(writer, "decoder_ids", {});
    StringMember(writer, "family", family);
    Strings(writer, "python_cold_fallback_stage_ids", {});
    StringMember(writer, "route_kind", ReleaseFamilyRouteKind);
    StringMember(writer, "target_route_tree_sha256", FamilyTreeSha256(routed, family));
    writer.EndObject();
  }
  writer.EndArray();
  StringMember(writer, "schema_id", request::RoutingIndexSchema);
  writer.EndObject();
  return Finish(text, writer);
}

struct CheckedGroup {
  // Spelled as the routed assets spell them, not as the group did.
  std::vector<std::string> AssetKeys;
  std::string RouteSha256;
};

std::map<std::string, CheckedGroup> CheckGroups(const RoutedAssets& routed,
                                                const std::vector<VuldoReleaseGroup>& groups) {
  // Finds a routed asset by a key in any case. The pointers lead into `routed`, whose nodes do not
  // move while it lives.
  IgnoreCaseMap<const Routed*> by_key;
  for (const auto& [key, route] : routed) by_key.emplace(key, &route);
  std::map<std::string, CheckedGroup> checked;
  // Kept outside the loop over the groups, so that a key counts as taken across all of them.
  IgnoreCaseSet owned;
  for (const auto& group : groups) {
    RequireData(
        IsNormalGroupId(group.GroupId) && !group.AssetKeys.empty() && !checked.contains(group.GroupId),
        "RELEASE_INDEX_GROUP_INVALID:{}", group.GroupId);
    std::vector<request::AssetRoute> members;
    std::vector<std::string> keys;
    for (const auto& key : group.AssetKeys) {
      const auto found = by_key.find(key);
      RequireData(found != by_key.end(), "RELEASE_INDEX_GROUP_MEMBER_UNROUTED:{}:{}", group.GroupId, key);
      RequireData(owned.insert(key).second, "RELEASE_INDEX_GROUP_MEMBER_SHARED:{}", key);
      // The routed spelling is used from here on: if the asset is "ui/a.png" and the group says
      // "UI/A.png", both the group hash and the written list get "ui/a.png".
      members.push_back({.CanonicalKey = found->first, .RouteSha256 = found->second->RouteSha256});
      keys.push_back(found->first);
    }
    const std::string route_sha256 = request::GroupRouteHash(group.GroupId, members);
    checked.emplace(group.GroupId, CheckedGroup{std::move(keys), route_sha256});
  }
  return checked;
}

VuldoBytes WriteVisual(const RoutedAssets& routed, const std::map<std::string, CheckedGroup>& groups,
                       std::string_view main_sha256) {
  std::string text;
  json::StringSink sink(text);
  json::Writer writer(sink, kIndexForm);
  writer.BeginObject();
  writer.Name("artifact_routes");
  writer.BeginObject();
  for (const auto& [key, route] : routed) {
    const VuldoReleaseAsset& asset = *route.Asset;
    // An asset without an artifact gets no entry here, yet it may still be a member of a group
    // below.
    if (!asset.Artifact) continue;
    writer.Name(key);
    writer.BeginObject();
    StringMember(writer, "artifact_sha256", asset.Artifact->Sha256);
    writer.Name("bytes");
    writer.Int(asset.Artifact->Bytes);
    Strings(writer, "decoder_ids", {asset.DecoderId});
    // Unlike the lists of the main index, this member is left out when it is empty.
    if (!asset.Artifact->NormalizedHashes.empty())
      Strings(writer, "normalized_hashes", asset.Artifact->NormalizedHashes);
    StringMember(writer, "producer_id", asset.DecoderId);
    StringMember(writer, "route_sha256", route.RouteSha256);
    Strings(writer, "source_members", asset.SourceMembers);
    writer.EndObject();
  }
  writer.EndObject();
  writer.Name("authority");
  writer.BeginObject();
  StringMember(writer, "main_routing_index_sha256", main_sha256);
  writer.EndObject();
  writer.Name("drevmoor_payload_bytes");
  writer.Int(0);
  writer.Name("groups");
  writer.BeginObject();
  for (const auto& [id, group] : groups) {
    writer.Name(id);
    writer.BeginObject();
    Strings(writer, "asset_keys", group.AssetKeys);
    StringMember(writer, "producer_id", ReleaseGroupProducer);
    StringMember(writer, "route_sha256", group.RouteSha256);
    writer.EndObject();
  }
  writer.EndObject();
  writer.Name("prehydrated_content_bytes");
  writer.Int(0);
  StringMember(writer, "schema_id", request::VisualRoutingIndexSchema);
  writer.EndObject();
  return Finish(text, writer);
}

void AppendList(std::string& text, const std::vector<std::string>& items) {
  text += std::to_string(items.size()) + "\n";
  for (const auto& item : items) text += item + "\n";
}

}  // namespace

std::string MainIndexPath() {
  return std::string(request::ManifestsFolder) + "/" + std::string(request::RoutingIndexRelativePath);
}

std::string VisualIndexPath() {
  return std::string(request::ManifestsFolder) + "/" + std::string(request::VisualRoutingIndexRelativePath);
}

// For key k, family F, kind R, members m1 and m2, decoder D, hash H and no rules, the hashed lines
// are k, F, R, 2, m1, m2, 1, D, 1, H, 0. The artifact takes no part, so changing only its digest
// or size leaves the route hash as it was.
std::string RouteSha256(const VuldoReleaseAsset& asset) {
  std::string text = asset.Key + "\n" + asset.Family + "\n" + asset.RouteKind + "\n";
  AppendList(text, asset.SourceMembers);
  AppendList(text, {asset.DecoderId});
  AppendList(text, {asset.NormalizedHash});
  AppendList(text, asset.NormalizationRules);
  return Sha256HexLower(text);
}

VuldoReleaseIndexes Write(const std::vector<VuldoReleaseAsset>& assets,
                          const std::vector<VuldoReleaseGroup>& groups) {
  const RoutedAssets routed = Route(assets);
  const auto checked = CheckGroups(routed, groups);
  VuldoReleaseIndexes indexes;
  indexes.Main = WriteMain(routed);
  // Taken from the finished bytes, since the visual index records this digest. Any later change to
  // Main would break the link between the two.
  indexes.MainSha256 = Sha256HexLower(indexes.Main);
  indexes.Visual = WriteVisual(routed, checked, indexes.MainSha256);
  indexes.VisualSha256 = Sha256HexLower(indexes.Visual);
  return indexes;
}

}  // namespace vuldo::VuldoReleaseIndexWriterV01
