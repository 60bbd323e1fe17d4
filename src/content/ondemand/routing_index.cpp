/*
 * Turns the two pinned JSON indexes into lookup states and supplies the text and field checks they
 * share with the request code. The first accessor call for an index takes that index's mutex and
 * loads it: the file is hashed and parsed, its head is checked, its entries pass through the
 * readers into maps that refuse duplicates, and the finished set is checked for required names. A
 * failed check throws, and the cached pair of document and state is assigned after the load
 * returns, so no half-built state is visible.
 */
#include "content/ondemand/routing_index.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "content/context.h"

namespace vuldo {
namespace {

using namespace VuldoDirectContentRequestV01;

constexpr std::uint64_t kMaxIndexBytes = std::uint64_t{64} << 20;

// Compares the number's text, so 0.0 and 0e5 are refused although their value is zero. Null, which
// stands for an absent member, gives false too, so leaving the member out does not count as zero.
bool IsWholeZero(const json::Value* value) {
  return value != nullptr && value->IsNumber() && value->IsInteger() &&
         (value->NumberText() == "0" || value->NumberText() == "-0");
}

json::Value ReadPinned(const std::string& path, const std::optional<std::string>& expected,
                       std::string_view mismatch) {
  // Hashing comes before parsing, so a changed file ends in the mismatch error rather than a JSON
  // error. A missing file gives the same error without being hashed.
  RequireData(IsFile(path) && MatchesDigest(expected, Sha256FileHexLower(path)), "{}", mismatch);
  return json::Parse(ReadFileText(path, kMaxIndexBytes));
}

template <class Route>
void AddUnique(IgnoreCaseMap<Route>& map, const std::string& key, Route route, std::string_view what) {
  // A repeat fails the load instead of replacing the first route. Keys that differ in case alone
  // are repeats too: UI/A.png after ui/a.png is refused.
  RequireData(map.emplace(key, std::move(route)).second, "DIRECT_CONTENT_ROUTING_DUPLICATE_{}:{}", what, key);
}

AssetRoute ReadAsset(const json::Member& member) {
  AssetRoute route;
  route.CanonicalKey = member.Name;
  route.Family = RequireJsonString(member.Value, "family", "ASSET_FAMILY");
  route.RouteKind = RequireJsonString(member.Value, "route_kind", "ASSET_ROUTE_KIND");
  route.RouteSha256 = RequireLowerHex64(RequireJsonString(member.Value, "route_sha256", "ASSET_ROUTE_HASH"),
                                        "DIRECT_CONTENT_ASSET_ROUTE_HASH_INVALID");
  route.SourceMembers = RequireStringArray(member.Value, "source_members");
  route.Decoders = RequireStringArray(member.Value, "decoder_ids");
  route.NormalizedHashes = RequireStringArray(member.Value, "normalized_hashes");
  return route;
}

// Families are array items, so the JSON rule against repeated member names does not cover two
// items of one family; LoadMain catches those through AddUnique.
FamilyRoute ReadFamily(const json::Value& item) {
  FamilyRoute route;
  route.Family = RequireJsonString(item, "family", "FAMILY_NAME");
  route.RouteKind = RequireJsonString(item, "route_kind", "FAMILY_ROUTE_KIND");
  route.TargetRouteTreeSha256 =
      RequireLowerHex64(RequireJsonString(item, "target_route_tree_sha256", "FAMILY_TREE_HASH"),
                        "DIRECT_CONTENT_FAMILY_ROUTE_HASH_INVALID");
  route.Decoders = RequireStringArray(item, "decoder_ids");
  route.ProducerStageIds = RequireStringArray(item, "python_cold_fallback_stage_ids");
  return route;
}

ArtifactRoute ReadArtifact(const json::Member& member) {
  ArtifactRoute route;
  // Normalized before it becomes the map key, so two spellings that differ in their slashes
  // collide in AddUnique.
  route.CanonicalKey = RequireRelativeAssetPath(member.Name);
  const json::Value* bytes = member.Value.IsObject() ? member.Value.Find("bytes") : nullptr;
  RequireData(bytes != nullptr && bytes->IsNumber(), "DIRECT_CONTENT_ARTIFACT_LENGTH_INVALID:{}",
              route.CanonicalKey);
  route.ArtifactBytes = bytes->AsInt64();
  // Zero is allowed. A negative size is refused; in VuldoRouteReceiptRequest a negative number
  // means that no size is expected.
  RequireData(route.ArtifactBytes >= 0, "DIRECT_CONTENT_ARTIFACT_LENGTH_INVALID:{}", route.CanonicalKey);
  route.ProducerId = RequireJsonString(member.Value, "producer_id", "ARTIFACT_PRODUCER");
  route.ArtifactSha256 =
      RequireLowerHex64(RequireJsonString(member.Value, "artifact_sha256", "ARTIFACT_HASH"),
                        "DIRECT_CONTENT_ARTIFACT_HASH_INVALID");
  route.RouteSha256 =
      RequireLowerHex64(RequireJsonString(member.Value, "route_sha256", "ARTIFACT_ROUTE_HASH"),
                        "DIRECT_CONTENT_ARTIFACT_ROUTE_HASH_INVALID");
  route.SourceMembers = RequireStringArray(member.Value, "source_members");
  route.Decoders = RequireStringArray(member.Value, "decoder_ids");
  return route;
}

VisualGroupRoute ReadGroup(const json::Member& member) {
  VisualGroupRoute group;
  group.GroupId = RequireGroupId(member.Name);
  group.RouteSha256 =
      RequireLowerHex64(RequireJsonString(member.Value, "route_sha256", "VISUAL_GROUP_ROUTE_HASH"),
                        "DIRECT_CONTENT_VISUAL_GROUP_ROUTE_HASH_INVALID");
  group.ProducerId = RequireJsonString(member.Value, "producer_id", "VISUAL_GROUP_PRODUCER");
  // The vector keeps the frame order while the set finds repeats. Keys are compared normalized and
  // ignoring case: Pop\a.png and pop/A.png give two list entries but one set entry, so the group
  // is refused, as is an empty list.
  IgnoreCaseSet distinct;
  for (const auto& key : RequireStringArray(member.Value, "asset_keys")) {
    group.AssetKeys.push_back(RequireRelativeAssetPath(key));
    distinct.insert(group.AssetKeys.back());
  }
  RequireData(!group.AssetKeys.empty() && distinct.size() == group.AssetKeys.size(),
              "DIRECT_CONTENT_VISUAL_GROUP_ASSET_SET_INVALID:{}", group.GroupId);
  return group;
}

// Besides the presence of the groups, each population group must name the one producer, compared
// exactly, and list assets under the population prefix, compared ignoring case. A breach of these
// gets the same error as a missing group. Ids in group_order must already be in state.Groups, or
// at() throws.
bool HasRequiredGroups(const VisualRoutingIndexState& state, const std::vector<std::string>& group_order) {
  for (const std::string_view fixed : RequiredFixedGroups) {
    if (!state.Groups.contains(std::string(fixed))) return false;
  }
  bool interface_group = false;
  bool population_group = false;
  for (const auto& id : group_order) {
    interface_group = interface_group || StartsWithIgnoreCase(id, InterfaceGroupPrefix);
    if (!StartsWithIgnoreCase(id, PopulationGroupPrefix)) continue;
    population_group = true;
    const VisualGroupRoute& group = state.Groups.at(id);
    if (group.ProducerId != PopulationGroupProducer) return false;
    for (const auto& key : group.AssetKeys) {
      if (!StartsWithIgnoreCase(key, PopulationAssetPrefix)) return false;
    }
  }
  return interface_group && population_group;
}

}  // namespace

// Resolved anew on each call from the install root in force. A loaded state keeps the path it was
// read from until Reset, so changing the root alone does not reload it.
std::string VuldoRoutingIndexes::MainPath() const {
  const std::string manifests =
      VuldoRuntimeContentRootV01::ResolveOwnedPath(context_.Roots().ResolveInstallRoot(), ManifestsFolder);
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(manifests, RoutingIndexRelativePath);
}

std::string VuldoRoutingIndexes::VisualPath() const {
  const std::string manifests =
      VuldoRuntimeContentRootV01::ResolveOwnedPath(context_.Roots().ResolveInstallRoot(), ManifestsFolder);
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(manifests, VisualRoutingIndexRelativePath);
}

// Runs with routing_sync_ held by Main or MainDocument, so it must not call back into them: the
// mutex is not recursive.
VuldoRoutingIndexes::MainLoaded VuldoRoutingIndexes::LoadMain() {
  const std::string path = MainPath();
  auto document = std::make_shared<const json::Value>(ReadPinned(
      path, context_.Profile().Content.RoutingIndexSha256, "DIRECT_CONTENT_ROUTING_INDEX_HASH_MISMATCH"));
  std::string schema;
  const json::Value* assets = document->IsObject() ? document->Find("assets") : nullptr;
  const json::Value* families = document->IsObject() ? document->Find("families") : nullptr;
  RequireData(TryGetRootString(*document, "schema_id", schema) && schema == RoutingIndexSchema && assets &&
                  assets->IsObject() && families && families->IsArray(),
              "DIRECT_CONTENT_ROUTING_INDEX_INVALID");

  auto state = std::make_shared<RoutingIndexState>();
  state->Path = path;
  for (const auto& member : assets->Members())
    AddUnique(state->Assets, member.Name, ReadAsset(member), "ASSET");
  for (const auto& item : families->Items()) {
    FamilyRoute family = ReadFamily(item);
    // Copied first, because AddUnique takes the route by value: after the move, family.Family may
    // be empty by the time the key is used.
    const std::string name = family.Family;
    AddUnique(state->Families, name, std::move(family), "FAMILY");
  }
  for (const std::string_view required : RequiredFamilies) {
    RequireData(state->Families.contains(std::string(required)), "DIRECT_CONTENT_REQUIRED_FAMILY_MISSING");
  }
  return {std::move(document), std::move(state)};
}

VuldoRoutingIndexes::VisualLoaded VuldoRoutingIndexes::LoadVisual() {
  const std::string path = VisualPath();
  auto document = std::make_shared<const json::Value>(
      ReadPinned(path, context_.Profile().Content.VisualRoutingIndexSha256,
                 "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_HASH_MISMATCH"));
  const auto member = [&](std::string_view name) {
    return document->IsObject() ? document->Find(name) : nullptr;
  };
  std::string schema;
  std::string main_digest;
  const json::Value* authority = member("authority");
  const json::Value* groups = member("groups");
  const json::Value* artifacts = member("artifact_routes");
  const auto& pinned_main = context_.Profile().Content.RoutingIndexSha256;
  // The main digest named here is compared with the profile's pin, not with a loaded main index,
  // so this load needs neither that file nor routing_sync_. Both byte counters must be present and
  // written as 0.
  RequireData(TryGetRootString(*document, "schema_id", schema) && schema == VisualRoutingIndexSchema &&
                  authority && TryGetRootString(*authority, "main_routing_index_sha256", main_digest) &&
                  MatchesDigest(pinned_main, main_digest) && groups && groups->IsObject() && artifacts &&
                  artifacts->IsObject() && IsWholeZero(member("drevmoor_payload_bytes")) &&
                  IsWholeZero(member("prehydrated_content_bytes")),
              "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_INVALID");

  auto state = std::make_shared<VisualRoutingIndexState>();
  state->Path = path;
  for (const auto& entry : artifacts->Members()) {
    ArtifactRoute route = ReadArtifact(entry);
    const std::string key = route.CanonicalKey;
    AddUnique(state->Artifacts, key, std::move(route), "ARTIFACT");
  }
  std::vector<std::string> group_order;
  for (const auto& entry : groups->Members()) {
    VisualGroupRoute group = ReadGroup(entry);
    group_order.push_back(group.GroupId);
    AddUnique(state->Groups, group_order.back(), std::move(group), "GROUP");
  }
  for (const auto& id : group_order) {
    for (const auto& key : state->Groups.at(id).AssetKeys) {
      // ReadGroup has already refused repeats within a group, so a failure here means that two
      // groups list the same asset, which would leave its owner undecided.
      RequireData(state->GroupOwners.emplace(key, id).second,
                  "DIRECT_CONTENT_VISUAL_GROUP_ASSET_AMBIGUOUS:{}", key);
    }
  }
  RequireData(HasRequiredGroups(*state, group_order), "DIRECT_CONTENT_REQUIRED_VISUAL_GROUP_MISSING");
  return {std::move(document), std::move(state)};
}

std::shared_ptr<const RoutingIndexState> VuldoRoutingIndexes::Main() {
  // Held through the whole load, so threads that arrive during the first one wait and then share
  // its result. The returned pointer keeps its state alive after a Reset.
  const std::lock_guard lock(routing_sync_);
  if (!main_) main_ = LoadMain();
  return main_->State;
}

std::shared_ptr<const VisualRoutingIndexState> VuldoRoutingIndexes::Visual() {
  const std::lock_guard lock(visual_routing_sync_);
  if (!visual_) visual_ = LoadVisual();
  return visual_->State;
}

std::shared_ptr<const json::Value> VuldoRoutingIndexes::MainDocument() {
  const std::lock_guard lock(routing_sync_);
  if (!main_) main_ = LoadMain();
  return main_->Document;
}

std::shared_ptr<const json::Value> VuldoRoutingIndexes::VisualDocument() {
  const std::lock_guard lock(visual_routing_sync_);
  if (!visual_) visual_ = LoadVisual();
  return visual_->Document;
}

void VuldoRoutingIndexes::Reset() {
  // This is the one method that holds both mutexes; code that comes to need both must take them in
  // this order, or two threads could deadlock.
  const std::lock_guard main_lock(routing_sync_);
  const std::lock_guard visual_lock(visual_routing_sync_);
  main_.reset();
  visual_.reset();
}

namespace VuldoDirectContentRequestV01 {

std::shared_ptr<const RoutingIndexState> GetRoutingIndex() {
  return VuldoContentContext::Current().RoutingIndexes().Main();
}
std::shared_ptr<const VisualRoutingIndexState> GetVisualRoutingIndex() {
  return VuldoContentContext::Current().RoutingIndexes().Visual();
}
void ResetRoutingIndexesForTests() { VuldoContentContext::Current().RoutingIndexes().Reset(); }

std::string RequireRelativeAssetPath(std::string_view value) {
  std::string path = ReplaceAll(Trim(value), "\\", "/");
  // Counted in UTF-16 units after trimming, not in bytes: a character beyond U+FFFF counts as two.
  // The lower bound is tested before front(), which needs a non-empty string.
  const std::size_t length = Utf16Length(path);
  bool valid = length >= 1 && length <= 512 && path.front() != '/';
  if (valid) {
    // Whole segments are compared, so a..b passes while a/../b fails. UI/ fails as well, since it
    // ends in an empty segment.
    for (const std::string_view segment : Split(path, '/')) {
      valid = valid && !segment.empty() && segment != "." && segment != "..";
    }
  }
  RequireArgument(valid, "value", "DIRECT_CONTENT_ASSET_PATH_INVALID");
  return path;
}

std::string RequireGroupId(std::string_view value) {
  std::string id = ToUpper(Trim(value));
  // The size is in bytes, which equals characters for an accepted id because the loop admits ASCII
  // alone. For example, magic/runtime becomes MAGIC/RUNTIME and passes.
  bool valid =
      id.size() >= 3 && id.size() <= 160 && id.front() != '/' && id.back() != '/' && !Contains(id, "//");
  for (const char c : id) {
    valid = valid && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' ||
                      c == '_');
  }
  RequireArgument(valid, "value", "DIRECT_CONTENT_GROUP_ID_INVALID");
  return id;
}

bool TryGetRootString(const json::Value& element, std::string_view name, std::string& value) {
  value.clear();
  const json::Value* member = element.IsObject() ? element.Find(name) : nullptr;
  if (member == nullptr || !member->IsString()) return false;
  value = member->AsString();
  // Blank text is already in value when this returns false, so callers must go by the result and
  // not by whether value is empty. Accepted text is returned untrimmed.
  return !IsBlank(value);
}

std::string RequireJsonString(const json::Value& element, std::string_view name, std::string_view label) {
  std::string value;
  RequireData(TryGetRootString(element, name, value), "DIRECT_CONTENT_ROUTING_{}_INVALID", label);
  return value;
}

// An empty array gives an empty list, but an absent member fails. Blank items are kept.
std::vector<std::string> RequireStringArray(const json::Value& element, std::string_view name) {
  const json::Value* array = element.IsObject() ? element.Find(name) : nullptr;
  RequireData(array != nullptr && array->IsArray(), "DIRECT_CONTENT_ROUTING_ARRAY_INVALID:{}", name);
  std::vector<std::string> items;
  items.reserve(array->Items().size());
  for (const auto& item : array->Items()) {
    RequireData(item.IsString(), "DIRECT_CONTENT_ROUTING_ARRAY_VALUE_INVALID:{}", name);
    items.push_back(item.AsString());
  }
  return items;
}

std::string RequireLowerHex64(std::string_view value, std::string_view error) {
  // Folding the case first accepts upper-case digests and stores one spelling, so they can later
  // be compared as plain text.
  std::string lower = ToLower(value);
  RequireData(IsLowerHexSha256(lower), "{}", error);
  return lower;
}

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
