/*
 * Turns a requested asset path into a materialized artifact with its receipt, by way of the
 * routing indexes held in the content context. RequireAsset checks the session, normalizes the
 * path, finds the route in the main index and hands it to a visual or a typed branch. The visual
 * branch chooses between an announced artifact, a group's authority manifest and the plain main
 * index; the typed branch works under a request lock and may call the document producer. The
 * branches that succeed end in RequireRouteReceipt, which gets a request filled from the route.
 * Family and map requests are checked and then refused with an error naming the provider they
 * need.
 */
#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/files/input_file.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "content/context.h"
#include "content/ondemand/cache_locks.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/group_manifest.h"
#include "content/ondemand/receipts.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoDirectContentRequestV01 {
namespace {

// 512 << 20 is 2^29, or 536,870,912 bytes. It is passed with each ReadFileBytes call here, because
// those reads hold the whole file in memory.
constexpr std::uint64_t kMaxArtifactBytes = std::uint64_t{512} << 20;
// The '#' tells a member inside the archive from the archive itself: "GLOBAL.QDA" asks for the
// whole file, while "GLOBAL.QDA#a/b" is looked up as "a/b".
constexpr std::string_view kArchiveMemberPrefix = "GLOBAL.QDA#";

using Result = VuldoDirectContentRequestResultV01;

// Position counts: {"A", "b"} equals {"a", "B"}, but {"a", "b"} does not equal {"b", "a"}. Two
// empty lists are equal.
bool SameIgnoringCase(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!EqualsIgnoreCase(a[i], b[i])) return false;
  }
  return true;
}

// The route hash must match to the letter, while source members and decoders may differ in case. A
// difference in any of the three means that the two indexes describe different routes for one key.
bool AgreesWith(const ArtifactRoute& artifact, const AssetRoute& route) {
  return artifact.RouteSha256 == route.RouteSha256 &&
         SameIgnoringCase(artifact.SourceMembers, route.SourceMembers) &&
         SameIgnoringCase(artifact.Decoders, route.Decoders);
}

// Fills in what follows from the route alone. Producer stages, the in-process producer, the
// expected hash and size and the disposition stay at their defaults, so each caller has to set
// those its branch needs.
VuldoRouteReceiptRequest AssetReceipt(const AssetRoute& route, const RoutingIndexState& routes) {
  VuldoRouteReceiptRequest request;
  request.Kind = "ASSET";
  request.Key = route.CanonicalKey;
  request.Family = route.Family;
  request.RouteKind = route.RouteKind;
  request.RouteSha256 = route.RouteSha256;
  request.SourceMembers = route.SourceMembers;
  request.Decoders = route.Decoders;
  request.NormalizedHashes = route.NormalizedHashes;
  request.IndexPath = routes.Path;
  return request;
}

// Both codes end in ':' because the asset key is appended to them directly. Disposition is a view
// and does not own its text, so it must point at storage that outlives the call, such as a
// constant.
struct PublishedCopy {
  std::string UnsafeCode;
  std::string MismatchCode;
  std::string StageId;
  std::string_view Disposition;
};

// The visual materializer publishes the asset; the receipt then records a copy of exactly those bytes.
Result RequirePublishedVisualCopy(VuldoContentContext& context, const AssetRoute& route,
                                  const RoutingIndexState& routes, const PublishedCopy& copy) {
  // This has to come before the path is looked at: RequireOwnedRegularFile below throws when
  // nothing has been published there yet.
  context.VisualMaterializer()->RequireActiveAsset(route.CanonicalKey);
  const std::string cache_root = FullPathText(context.SourceRuntime().OnDemandCacheRoot());
  const std::string published = PublishedVisualArtifactPath(context, route.CanonicalKey, route.RouteSha256);
  // The check adds its own reason after the key, so a missing file reads as the unsafe code, the
  // key and then ":PATH_INVALID".
  RequireOwnedRegularFile(cache_root, published, copy.UnsafeCode + route.CanonicalKey);
  // One buffer serves for the hash, the size and the producer, so the three agree even if the file
  // changes after this read. The shared pointer lets the lambda below be copied without copying
  // the bytes.
  const auto bytes =
      std::make_shared<const std::vector<std::uint8_t>>(ReadFileBytes(published, kMaxArtifactBytes));
  const std::string expected = Sha256HexLower(*bytes);

  VuldoRouteReceiptRequest request = AssetReceipt(route, routes);
  request.ProducerStageIds = {copy.StageId};
  request.InProcessProducer = [bytes] { return *bytes; };
  request.ExpectedArtifactSha256 = expected;
  request.ExpectedArtifactBytes = static_cast<std::int64_t>(bytes->size());
  request.ProducerDisposition = std::string(copy.Disposition);
  Result result = RequireRouteReceipt(context, request);
  // The result is not taken at its word: the file it names is measured and hashed again. The order
  // of the terms matters, since size and hash are read only once IsFile has held.
  RequireData(result.ContentSha256 == expected && IsFile(result.ArtifactPath) &&
                  FileSize(result.ArtifactPath) == bytes->size() &&
                  Sha256FileHexLower(result.ArtifactPath) == expected,
              "{}{}", copy.MismatchCode, route.CanonicalKey);
  return result;
}

// A stored authority manifest that was proven once is proven again only when its receipt or manifest file
// changed, so that serving every member of a large group stays linear.
struct AuthenticatedGroup {
  // Holding the index state keeps its address from being reused, which is what makes the pointer
  // comparison in Covers reliable after a newer index has been loaded.
  std::shared_ptr<const RoutingIndexState> Routes;
  std::string ReceiptPath;
  std::string ManifestPath;
  // The identities both files had when the proof was made. Covers compares them with the present
  // ones, and a difference in either calls for a new proof.
  FileIdentity Receipt;
  FileIdentity Manifest;
  // One "key<tab>route hash" row for each member of the group, compared ignoring case.
  IgnoreCaseSet Rows;
};

// Lives in a context slot, so proofs are shared by the threads using one context and not carried
// over to another context. A slot type must be default-constructible and guard its own state,
// hence the mutex.
class AuthenticatedGroups {
 public:
  // False means that the group has to be proven again: it is unknown, was proven against another
  // index state, or one of its files changed. A current proof that lacks the row is an error
  // instead, because proving the same manifest again would not add it.
  bool Covers(const std::string& group_id, const RoutingIndexState& routes, const std::string& row) {
    std::optional<AuthenticatedGroup> entry;
    {
      const std::lock_guard lock(sync_);
      const auto found = groups_.find(group_id);
      // The index state is compared by address, so a reloaded index leads to a new proof even when
      // its contents are equal.
      if (found == groups_.end() || found->second.Routes.get() != &routes) return false;
      // Copied out so that the file checks below run without the lock, and a Remember on another
      // thread cannot change the entry under them.
      entry = found->second;
    }
    try {
      if (ReadFileIdentity(entry->ReceiptPath) != entry->Receipt) return false;
      if (ReadFileIdentity(entry->ManifestPath) != entry->Manifest) return false;
    } catch (const Error&) {
      // An identity that cannot be read counts as changed; the full proof then reports what is
      // wrong.
      return false;
    }
    // Kept outside the try block, since the catch there would turn this error into a plain false.
    // The message shows the part of the row before the tab, which is the asset key.
    RequireData(entry->Rows.contains(row), "DIRECT_CONTENT_GROUP_MEMBER_BINDING_MISSING:{}",
                row.substr(0, row.find('\t')));
    return true;
  }

  // A newer proof replaces the older one for the same group. When two threads prove a group at the
  // same time, the later call's entry stays.
  void Remember(const std::string& group_id, AuthenticatedGroup group) {
    const std::lock_guard lock(sync_);
    groups_.insert_or_assign(group_id, std::move(group));
  }

 private:
  std::mutex sync_;
  IgnoreCaseMap<AuthenticatedGroup> groups_;
};

// Both branches establish that the group's authority covers this asset, by the remembered proof or
// by a full one. The asset's own bytes are dealt with afterwards, in RequirePublishedVisualCopy.
Result RequireGroupOwnedVisualAsset(VuldoContentContext& context, const AssetRoute& route,
                                    const VisualGroupRoute& group,
                                    const std::shared_ptr<const RoutingIndexState>& routes) {
  AuthenticatedGroups& remembered = context.Slot<AuthenticatedGroups>();
  // The row must be built just as the rows put into proven.Rows below, key, tab and route hash, or
  // no member would be found.
  if (remembered.Covers(group.GroupId, *routes, route.CanonicalKey + "\t" + route.RouteSha256)) {
    // The remembered proof covers the manifest; each member is still looked for in the player's data.
    for (const auto& member : route.SourceMembers) RequireSourceMember(context, member, route.CanonicalKey);
  } else {
    // The proof is remembered only after both calls have returned. If either throws, nothing is
    // stored and the next request starts over.
    const Result receipt = RequireExactGroupAuthority(context, group.GroupId);
    RequireAuthenticatedGroupMember(context, receipt, group, route, *routes);
    AuthenticatedGroup proven{routes,
                              receipt.ReceiptPath,
                              receipt.ArtifactPath,
                              ReadFileIdentity(receipt.ReceiptPath),
                              ReadFileIdentity(receipt.ArtifactPath),
                              {}};
    for (const auto& key : group.AssetKeys) {
      // The lookup with at() finds each key, because RequireAuthenticatedGroupMember has just
      // required every key of the group to be in this same index state.
      const auto& member = routes->Assets.at(key);
      proven.Rows.insert(member.CanonicalKey + "\t" + member.RouteSha256);
    }
    remembered.Remember(group.GroupId, std::move(proven));
  }
  return RequirePublishedVisualCopy(
      context, route, *routes,
      {"DIRECT_CONTENT_GROUP_MEMBER_ARTIFACT_UNSAFE:",
       "DIRECT_CONTENT_GROUP_MEMBER_RECEIPT_IDENTITY_MISMATCH:", group.ProducerId,
       VuldoDirectContentDisposition::VisualGroupMemberMaterialized});
}

// Serves visual assets that the visual index lists neither as an artifact nor under a group. No
// hash is announced for them, so the expected one is computed from the published file.
Result RequireMainIndexOwnedVisualAsset(VuldoContentContext& context, const AssetRoute& route,
                                        const RoutingIndexState& routes) {
  return RequirePublishedVisualCopy(
      context, route, routes,
      {"DIRECT_CONTENT_MAIN_VISUAL_ARTIFACT_UNSAFE:", "DIRECT_CONTENT_MAIN_VISUAL_RECEIPT_IDENTITY_MISMATCH:",
       std::string(VisualProviderId), VuldoDirectContentDisposition::MainIndexVisualMaterialized});
}

// The order of the branches sets precedence: an announced artifact wins over group ownership,
// because it states the exact hash and size to expect, and the main index serves what is left.
Result RequireVisualAsset(VuldoContentContext& context, const std::string& path, const AssetRoute& route,
                          const std::shared_ptr<const RoutingIndexState>& routes) {
  const auto visual = context.RoutingIndexes().Visual();
  if (const auto artifact = visual->Artifacts.find(route.CanonicalKey); artifact != visual->Artifacts.end()) {
    const ArtifactRoute announced = artifact->second;
    // The visual index and the main index are separate sources. The announced hash is used only if
    // both describe the same route.
    RequireData(AgreesWith(announced, route), "DIRECT_CONTENT_VISUAL_ROUTE_AUTHORITY_MISMATCH:{}", path);
    VuldoRouteReceiptRequest request = AssetReceipt(route, *routes);
    request.ProducerStageIds = {announced.ProducerId};
    // The artifact route is captured by value but the context by reference, so this producer must
    // not be kept beyond the context's life. It publishes first and reads second, and the read
    // throws on bytes other than those announced.
    request.InProcessProducer = [&context, announced] {
      context.VisualMaterializer()->RequireActiveAsset(announced.CanonicalKey);
      return ReadPublishedVisualArtifact(context, announced);
    };
    request.ExpectedArtifactSha256 = announced.ArtifactSha256;
    request.ExpectedArtifactBytes = announced.ArtifactBytes;
    request.ProducerDisposition = std::string(VuldoDirectContentDisposition::VisualMaterialized);
    return RequireRouteReceipt(context, request);
  }
  if (const auto owner = visual->GroupOwners.find(route.CanonicalKey); owner != visual->GroupOwners.end()) {
    return RequireGroupOwnedVisualAsset(context, route, visual->Groups.at(owner->second), routes);
  }
  return RequireMainIndexOwnedVisualAsset(context, route, *routes);
}

// Exact imports go straight to the receipt, announced artifacts go through the document producer,
// and a route that fits neither ends in an error. The source members are checked before any of
// these, so missing player data is reported first.
Result RequireTypedAsset(VuldoContentContext& context, const std::string& path, const AssetRoute& route,
                         const RoutingIndexState& routes) {
  // Held until return, so requests for one path run one at a time within this context, whatever
  // the case of the path. It is a plain mutex: a producer that asked for the same path again on
  // this thread would block on itself. Request locks come first in the nesting order, before lock
  // files and folder locks.
  const auto lock = context.Locks().KeyLocks.Lock("ASSET\n" + path);
  for (const auto& member : route.SourceMembers) RequireSourceMember(context, member, path);
  // It takes exactly one decoder with exactly this name; a second decoder sends the route on to
  // the lookup below. The request carries no in-process producer and no expected hash or size.
  if (route.Decoders.size() == 1 && route.Decoders[0] == ExactImportDecoder) {
    VuldoRouteReceiptRequest request = AssetReceipt(route, routes);
    request.ProducerDisposition = std::string(VuldoDirectContentDisposition::TypedRegistryMaterialized);
    return RequireRouteReceipt(context, request);
  }
  const auto visual = context.RoutingIndexes().Visual();
  const auto artifact = visual->Artifacts.find(route.CanonicalKey);
  if (artifact != visual->Artifacts.end()) {
    const ArtifactRoute announced = artifact->second;
    // The shared pointer is also captured by the lambda below, which keeps the producer alive even
    // if another is set meanwhile. With none set, DocumentProducer throws here, before Supports is
    // asked.
    const auto producer = context.DocumentProducer();
    // An unsupported producer is not an error at this point; control falls through to the dispatch
    // at the end. The agreement of the two indexes is therefore required only for routes that will
    // be built here.
    if (producer->Supports(announced.ProducerId, route.CanonicalKey)) {
      RequireData(AgreesWith(announced, route), "DIRECT_CONTENT_REGISTRY_ROUTE_AUTHORITY_MISMATCH:{}", path);
      VuldoRouteReceiptRequest request = AssetReceipt(route, routes);
      request.ProducerStageIds = {announced.ProducerId};
      request.InProcessProducer = [producer, announced] {
        return producer->BuildCanonicalAsset(announced.ProducerId, announced.CanonicalKey);
      };
      request.ExpectedArtifactSha256 = announced.ArtifactSha256;
      request.ExpectedArtifactBytes = announced.ArtifactBytes;
      request.ProducerDisposition = std::string(VuldoDirectContentDisposition::TypedRegistryMaterialized);
      return RequireRouteReceipt(context, request);
    }
  }
  // Throws in every case, which is why no return follows in a function that has a result.
  DispatchRouteRequest("asset", route.CanonicalKey);
}

}  // namespace

// Comes first in both RequireAsset and RequireFamily, so an inactive session is reported ahead of
// a bad path or name.
void RequireActiveSession(VuldoContentContext& context) {
  RequireOperation(context.SourceRuntime().Active(), "DIRECT_CONTENT_REQUEST_SESSION_NOT_ACTIVE");
}

Result RequireAsset(VuldoContentContext& context, std::string_view relative_to_assets) {
  RequireActiveSession(context);
  const std::string path = RequireRelativeAssetPath(relative_to_assets);
  // The shared pointer must stay in scope to the end: `route` below is a reference into this index
  // state, which may be replaced in the context while the request runs.
  const auto routes = context.RoutingIndexes().Main();
  const auto found = routes->Assets.find(path);
  if (found == routes->Assets.end()) Throw(ErrorKind::FileNotFound, "DIRECT_CONTENT_ASSET_UNOWNED", path);
  const AssetRoute& route = found->second;
  RequireOperation(route.RouteKind != MapRouteKind, "DIRECT_CONTENT_MAP_ASSET_REQUIRES_REQUIRE_MAP:{}", path);
  // A key ending in ".json", in any case, is typed even where the route would otherwise count as
  // visual. The suffix is tested first, so IsVisualAssetRoute is not asked about such keys.
  const bool visual = !EndsWithIgnoreCase(route.CanonicalKey, ".json") &&
                      IsVisualAssetRoute(route.CanonicalKey, route.RouteKind, route.SourceMembers);
  return visual ? RequireVisualAsset(context, path, route, routes)
                : RequireTypedAsset(context, path, route, *routes);
}

// Checks presence only and reads no content. A missing member is reported with the asset that
// needs it.
void RequireSourceMember(VuldoContentContext& context, std::string_view member,
                         std::string_view requested_asset) {
  const std::string name = ReplaceAll(member, "\\", "/");
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  if (EqualsIgnoreCase(name, "GLOBAL.QDA")) {
    // The archive as the file provider found it, whatever the case of its name on disk.
    const QdaArchive* archive = runtime.ValidatedSourceProvider().GlobalQda();
    // Without an archive from the provider, the expected place under the source root is tested
    // instead, so the error can name a path.
    const std::string tested = archive != nullptr ? archive->Path()
                                                  : VuldoRuntimeContentRootV01::ResolveOwnedPath(
                                                        runtime.ExternalSourceRoot(), "GLOBAL.QDA");
    if (!IsFile(tested)) Throw(ErrorKind::FileNotFound, "DIRECT_CONTENT_GLOBAL_QDA_MISSING", tested);
    return;
  }
  std::string_view relative = name;
  if (StartsWithIgnoreCase(relative, kArchiveMemberPrefix))
    relative.remove_prefix(kArchiveMemberPrefix.size());
  if (!runtime.ValidatedSourceProvider().TryGetFileMetadata(relative).Exists) {
    Throw(ErrorKind::FileNotFound, "DIRECT_CONTENT_SOURCE_MEMBER_MISSING:" + std::string(requested_asset),
          std::string(member));
  }
}

// Has no normal return, and callers with a result type rely on that. The command is upper-cased
// but the key is left alone: "asset" and "a/b" give
// "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:ASSET:a/b".
void DispatchRouteRequest(std::string_view command, std::string_view key) {
  Throw(ErrorKind::InvalidOperation,
        "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:" + ToUpper(command) + ":" + std::string(key));
}

// Accepts 1 to 64 characters after trimming and upper-casing, starting with a letter and going on
// with letters, digits or '_'. " props_2 " becomes "PROPS_2", while "2D" is refused for its first
// character.
std::string RequireFamilyName(std::string_view value) {
  std::string name = ToUpper(Trim(value));
  bool valid = !name.empty() && name.size() <= 64 && name.front() >= 'A' && name.front() <= 'Z';
  for (const char c : name) valid = valid && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  RequireArgument(valid, "value", "DIRECT_CONTENT_FAMILY_INVALID");
  return name;
}

// The checks run from general to specific: session, name, ownership, map route. The provider error
// from the dispatch is thus seen only for a known family that is not a map.
Result RequireFamily(VuldoContentContext& context, std::string_view family) {
  RequireActiveSession(context);
  const std::string name = RequireFamilyName(family);
  const auto routes = context.RoutingIndexes().Main();
  const auto found = routes->Families.find(name);
  RequireData(found != routes->Families.end(), "DIRECT_CONTENT_FAMILY_UNOWNED:{}", name);
  RequireOperation(found->second.RouteKind != MapRouteKind, "DIRECT_CONTENT_MAP_FAMILY_REQUIRES_REQUIRE_MAP");
  // The prefix keeps a family apart from an asset of the same name, which locks under "ASSET\n".
  // The lock is released as the dispatch's exception unwinds.
  const auto lock = context.Locks().KeyLocks.Lock("FAMILY\n" + name);
  DispatchRouteRequest("family", name);
}

// Takes no context and so checks no session. An empty id is refused first; " m1 " then gives
// "PUBLIC_TYPED_MAP_PROVIDER_REQUIRED:M1".
void RequireMap(std::string_view map_id) {
  const std::string id = ToUpper(Trim(map_id));
  RequireArgument(!id.empty(), "mapId", "MAP_ID_REQUIRED");
  Throw(ErrorKind::InvalidOperation, "PUBLIC_TYPED_MAP_PROVIDER_REQUIRED:" + id);
}

// Compares the recorded fields first and touches the disk after that, so a result for another
// request or session fails before any file is hashed.
void ValidateRouteResult(VuldoContentContext& context, const Result& result, std::string_view kind,
                         std::string_view key, std::string_view family, std::string_view route_kind,
                         std::string_view route_sha256, std::string_view cache_root,
                         std::string_view index_path) {
  // Strings are compared exactly, case included. A profile without a routing index hash counts as
  // "", which only a result with an empty hash matches.
  RequireData(result.SchemaId == Result::ResultSchema && result.Result == "PASS" &&
                  result.RequestKind == kind && result.RequestKey == key && result.Family == family &&
                  result.RouteKind == route_kind && result.RouteSha256 == route_sha256 &&
                  result.SourceSessionIdentity == context.SourceRuntime().SourceSessionIdentity() &&
                  result.RoutingIndexSha256 == context.Profile().Content.RoutingIndexSha256.value_or("") &&
                  result.PermanentlyDeleted == 0 && !IsBlank(result.ArtifactPath) &&
                  !IsBlank(result.ContentSha256),
              "DIRECT_CONTENT_MATERIALIZED_RESULT_INVALID:{}:{}", kind, key);
  // The path must lie in the cache before the file is opened. The cache root itself would pass
  // IsWithin, but it is a folder and fails IsFile.
  const std::string artifact = FullPathText(result.ArtifactPath);
  RequireData(IsWithin(artifact, cache_root) && IsFile(artifact),
              "DIRECT_CONTENT_MATERIALIZED_ARTIFACT_INVALID:{}:{}", kind, key);
  const std::string expected =
      RequireLowerHex64(result.ContentSha256, "DIRECT_CONTENT_MATERIALIZED_HASH_INVALID");
  RequireData(Sha256FileHexLower(artifact) == expected &&
                  EqualsIgnoreCase(FullPathText(result.CatalogPath), FullPathText(index_path)),
              "DIRECT_CONTENT_MATERIALIZED_ARTIFACT_INVALID:{}:{}", kind, key);
}

// Joins a tag, the session, the key and the route hash with newlines, so a new session or a
// changed route yields another identity for the same key. The spelling of the key counts too;
// callers here pass the canonical one.
std::string PublishedVisualArtifactPath(VuldoContentContext& context, std::string_view canonical_key,
                                        std::string_view route_sha256) {
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  const std::string identity = "VISUAL\n" + runtime.SourceSessionIdentity() + "\n" +
                               std::string(canonical_key) + "\n" + std::string(route_sha256);
  return VuldoRuntimeContentRootV01::ResolveAddressedArtifact(FullPathText(runtime.OnDemandCacheRoot()), "v",
                                                              identity, ".v");
}

std::vector<std::uint8_t> ReadPublishedVisualArtifact(VuldoContentContext& context,
                                                      const ArtifactRoute& route) {
  const std::string path = PublishedVisualArtifactPath(context, route.CanonicalKey, route.RouteSha256);
  // Kept apart from the mismatch below: this error says that nothing was published, the later one
  // that something else was.
  if (!IsFile(path)) Throw(ErrorKind::FileNotFound, "DIRECT_CONTENT_VISUAL_ARTIFACT_NOT_PUBLISHED", path);
  std::vector<std::uint8_t> bytes = ReadFileBytes(path, kMaxArtifactBytes);
  const std::string expected =
      RequireLowerHex64(route.ArtifactSha256, "DIRECT_CONTENT_VISUAL_ARTIFACT_HASH_INVALID");
  // The size is compared first, so a file of the wrong length fails without being hashed.
  RequireData(
      static_cast<std::int64_t>(bytes.size()) == route.ArtifactBytes && Sha256HexLower(bytes) == expected,
      "DIRECT_CONTENT_VISUAL_ARTIFACT_IDENTITY_MISMATCH:{}", route.CanonicalKey);
  return bytes;
}

// Works in three layers: the receipt must belong to this group and session, the manifest must have
// the hash the receipt records, and the manifest's text must match what the index says now.
// Returning without an exception is the only sign of success.
void RequireAuthenticatedGroupMember(VuldoContentContext& context, const Result& receipt,
                                     const VisualGroupRoute& group, const AssetRoute& requested,
                                     const RoutingIndexState& routes) {
  const std::string& key = requested.CanonicalKey;
  const std::string identity = RequireLowerHex64(context.SourceRuntime().SourceSessionIdentity(),
                                                 "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID");
  // One matching stage among several is enough; a receipt without stages fails.
  bool producer_listed = false;
  for (const auto& stage : receipt.ProducerStageIds)
    producer_listed = producer_listed || stage == group.ProducerId;
  RequireData(receipt.SchemaId == Result::ResultSchema && receipt.Result == "PASS" &&
                  receipt.RequestKind == "GROUP_AUTHORITY" && receipt.RequestKey == group.GroupId &&
                  receipt.RouteKind == "EXACT_TYPED_ASSET_GROUP_AUTHORITY" &&
                  receipt.RouteSha256 == group.RouteSha256 && receipt.SourceSessionIdentity == identity &&
                  receipt.RoutingIndexSha256 == context.Profile().Content.RoutingIndexSha256.value_or("") &&
                  producer_listed && receipt.PermanentlyDeleted == 0,
              "DIRECT_CONTENT_GROUP_MEMBER_RECEIPT_INVALID:{}", key);
  const std::string cache_root = FullPathText(context.SourceRuntime().OnDemandCacheRoot());
  const std::string manifest_path = FullPathText(receipt.ArtifactPath);
  RequireOwnedRegularFile(cache_root, manifest_path, "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_UNSAFE:" + key);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(manifest_path, kMaxArtifactBytes);
  // The buffer hashed here is the one parsed below, so the file is not read a second time between
  // the two steps.
  RequireData(Sha256HexLower(bytes) == RequireLowerHex64(receipt.ContentSha256,
                                                         "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_HASH_INVALID"),
              "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_HASH_MISMATCH:{}", key);
  const std::string text(bytes.begin(), bytes.end());
  RequireData(IsValidUtf8(text), "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_INVALID:{}", key);
  const auto lines = Split(text, '\n');
  const std::size_t count = group.AssetKeys.size();
  // Five header lines, one row per asset and the empty piece after the last newline make count +
  // 6. For two assets that is 8 pieces: header at 0 to 4, rows at 5 and 6, the empty one at 7. The
  // size is tested first, which keeps the indexing in range. The count must be in plain form: "2"
  // passes, "02" does not.
  bool valid = lines.size() == count + 6 && lines.back().empty() &&
               lines[0] == GroupAuthorityManifestSchema && lines[1] == group.GroupId &&
               lines[2] == group.RouteSha256 && lines[3] == identity && !lines[4].empty() &&
               std::all_of(lines[4].begin(), lines[4].end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               lines[4] == std::to_string(count);
  RequireData(valid, "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_INVALID:{}", key);

  std::vector<AssetRoute> members;
  for (const auto& member_key : group.AssetKeys) {
    const auto found = routes.Assets.find(member_key);
    RequireData(found != routes.Assets.end(), "DIRECT_CONTENT_VISUAL_GROUP_ASSET_UNOWNED:{}:{}",
                group.GroupId, member_key);
    members.push_back(found->second);
  }
  // The rows are built from the present index, not taken from the manifest, so a manifest written
  // for older routes fails the comparison below.
  const std::vector<std::string> rows = GroupManifestRows(members);
  RequireData(!rows.empty(), "DIRECT_CONTENT_GROUP_MEMBER_BINDING_MISSING:{}", key);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RequireData(lines[5 + i] == rows[i], "DIRECT_CONTENT_GROUP_MEMBER_MANIFEST_ROW_MISMATCH:{}", key);
  }
  // A manifest can be right for its group and still not name the requested asset with this route
  // hash, so that is asked last.
  const std::string wanted = key + "\t" + requested.RouteSha256;
  RequireData(std::find(rows.begin(), rows.end(), wanted) != rows.end(),
              "DIRECT_CONTENT_GROUP_MEMBER_BINDING_MISSING:{}", key);
}

// Uses the context of this thread's scope, or else the installed one. Work on another thread needs
// InContext or the overload with a context to stay with the one that started it.
Result RequireAsset(std::string_view relative_to_assets) {
  return RequireAsset(VuldoContentContext::Current(), relative_to_assets);
}

}  // namespace vuldo::VuldoDirectContentRequestV01
