/*
 * Answers requests for a visual group by authenticating it against both routing indexes, building
 * a manifest in memory and handing that to the receipt store. The authority path stops there and
 * makes no member. The full path runs the authority path first, then has the materializer make the
 * group and records a second manifest that depends on its result. The key-list and window requests
 * build on these two paths, and the window produces only the members it was asked for, one asset
 * request each.
 */
#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "content/context.h"
#include "content/ondemand/cache_locks.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/group_manifest.h"
#include "content/ondemand/receipts.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoDirectContentRequestV01 {
namespace {

using Result = VuldoDirectContentRequestResultV01;

constexpr std::string_view kGroupFamily = "EXACT_VISUAL_GROUP";

// What one authentication pass established. `Members` runs parallel to `Group.AssetKeys`, and
// `Routes` holds on to the main index state those members were read from, so the receipt later
// names the path of that same state.
struct AuthenticatedMembers {
  std::string Id;
  VisualGroupRoute Group;
  std::shared_ptr<const RoutingIndexState> Routes;
  std::vector<AssetRoute> Members;
};

// Returns a copy, so callers do not depend on the index state held here.
VisualGroupRoute FindGroup(VuldoContentContext& context, const std::string& id) {
  const auto visual = context.RoutingIndexes().Visual();
  const auto found = visual->Groups.find(id);
  RequireData(found != visual->Groups.end(), "DIRECT_CONTENT_VISUAL_GROUP_UNOWNED:{}", id);
  return found->second;
}

// Ties the two indexes together: the visual index supplies the key list and the expected hash, the
// main index supplies each member's route. The session must be active before this runs, which both
// callers check first.
AuthenticatedMembers Authenticate(VuldoContentContext& context, std::string_view group_id) {
  AuthenticatedMembers authenticated;
  authenticated.Id = RequireGroupId(group_id);
  authenticated.Routes = context.RoutingIndexes().Main();
  authenticated.Group = FindGroup(context, authenticated.Id);
  for (const auto& key : authenticated.Group.AssetKeys) {
    const auto found = authenticated.Routes->Assets.find(key);
    RequireData(found != authenticated.Routes->Assets.end(),
                "DIRECT_CONTENT_VISUAL_GROUP_ASSET_UNOWNED:{}:{}", authenticated.Id, key);
    authenticated.Members.push_back(found->second);
    // A missing source file ends the request here, before any manifest is built, with an error
    // that names the member key and not the group.
    for (const auto& member : found->second.SourceMembers) RequireSourceMember(context, member, key);
  }
  // Recomputed from the main index routes, so a changed key spelling or route hash in either index
  // is refused. Everything after this may treat `Members` as the group's true content.
  RequireData(GroupRouteHash(authenticated.Id, authenticated.Members) == authenticated.Group.RouteSha256,
              "DIRECT_CONTENT_VISUAL_GROUP_ROUTE_HASH_MISMATCH:{}", authenticated.Id);
  return authenticated;
}

// Keeps the first of entries equal ignoring case, walking the members in the group's order.
std::vector<std::string> Union(const std::vector<AssetRoute>& members,
                               std::vector<std::string> AssetRoute::*list) {
  std::vector<std::string> merged;
  IgnoreCaseSet seen;
  for (const auto& member : members) {
    for (const auto& entry : member.*list) {
      // Lists {"A.x", "b"} and {"a.X", "c"} merge to "A.x", "b", "c": the first spelling wins and
      // first-seen order is kept.
      if (seen.insert(entry).second) merged.push_back(entry);
    }
  }
  return merged;
}

// Shared by both manifests, which differ only in kind, route kind, bytes and disposition. The
// route hash is the group's own, not that of a member.
VuldoRouteReceiptRequest GroupReceipt(const AuthenticatedMembers& authenticated, std::string_view kind,
                                      std::string_view route_kind, std::vector<std::uint8_t> manifest,
                                      std::string_view disposition) {
  VuldoRouteReceiptRequest request;
  request.Kind = std::string(kind);
  request.Key = authenticated.Id;
  request.Family = std::string(kGroupFamily);
  request.RouteKind = std::string(route_kind);
  request.RouteSha256 = authenticated.Group.RouteSha256;
  request.SourceMembers = Union(authenticated.Members, &AssetRoute::SourceMembers);
  request.Decoders = Union(authenticated.Members, &AssetRoute::Decoders);
  request.NormalizedHashes = Union(authenticated.Members, &AssetRoute::NormalizedHashes);
  request.ProducerStageIds = {authenticated.Group.ProducerId};
  request.IndexPath = authenticated.Routes->Path;
  // Hash and size must be taken before the move below empties `manifest`.
  request.ExpectedArtifactSha256 = Sha256HexLower(manifest);
  request.ExpectedArtifactBytes = static_cast<std::int64_t>(manifest.size());
  // The producer outlives this function, so it shares ownership of the bytes and returns a fresh
  // copy on each call. What it produces therefore always matches the expected hash and size set
  // above.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(manifest));
  request.InProcessProducer = [shared] { return *shared; };
  request.ProducerDisposition = std::string(disposition);
  return request;
}

}  // namespace

// The session identity is part of the bytes, so the same group gives a different manifest, and a
// different artifact hash, under another session.
std::vector<std::uint8_t> BuildGroupAuthorityArtifact(VuldoContentContext& context, std::string_view key,
                                                      const VisualGroupRoute& group,
                                                      const std::vector<AssetRoute>& selected) {
  const std::string identity = RequireLowerHex64(context.SourceRuntime().SourceSessionIdentity(),
                                                 "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID");
  return WriteGroupManifest(GroupAuthorityManifestSchema, key, group.RouteSha256, identity, selected);
}

std::vector<std::uint8_t> BuildGroupArtifact(VuldoContentContext& context, std::string_view key,
                                             const VisualGroupRoute& group,
                                             const std::vector<AssetRoute>& selected,
                                             const VuldoRuntimeVisualGroupResultV01& result) {
  const std::string result_identity =
      RequireLowerHex64(result.SourceSessionIdentity, "DIRECT_CONTENT_TYPED_GROUP_SOURCE_IDENTITY_INVALID");
  const std::string active_identity = RequireLowerHex64(context.SourceRuntime().SourceSessionIdentity(),
                                                        "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID");
  // Refuses a materializer result for another group, route or session, or one that covers only
  // part of the group: 12 selected members with a reported count of 11 fail here, before a
  // manifest can claim all 12.
  RequireData(result.SchemaId == VuldoRuntimeVisualGroupResultV01::Schema && result.GroupId == key &&
                  result.RouteSha256 == group.RouteSha256 && result_identity == active_identity &&
                  result.AssetCount == static_cast<std::int32_t>(selected.size()),
              "DIRECT_CONTENT_TYPED_GROUP_RESULT_INVALID:{}", key);
  return WriteGroupManifest(GroupManifestSchema, key, group.RouteSha256, result_identity, selected);
}

// Accepts only a passed receipt of the full group request; one of kind "GROUP_AUTHORITY" is
// refused. A null receipt is refused too, and the message then says "UNKNOWN", as it does for an
// empty key.
void RequireMaterializedExactGroupReceipt(const Result* receipt) {
  RequireData(
      receipt != nullptr && receipt->SchemaId == Result::ResultSchema && receipt->Result == "PASS" &&
          receipt->RequestKind == "GROUP" && receipt->RouteKind == "EXACT_TYPED_ASSET_GROUP" &&
          receipt->PermanentlyDeleted == 0,
      "DIRECT_CONTENT_MATERIALIZED_GROUP_RECEIPT_REQUIRED:{}",
      receipt == nullptr || receipt->RequestKey.empty() ? std::string("UNKNOWN") : receipt->RequestKey);
}

Result RequireExactGroupAuthority(VuldoContentContext& context, std::string_view group_id) {
  RequireActiveSession(context);
  const AuthenticatedMembers authenticated = Authenticate(context, group_id);
  auto manifest =
      BuildGroupAuthorityArtifact(context, authenticated.Id, authenticated.Group, authenticated.Members);
  return RequireRouteReceipt(
      context,
      GroupReceipt(authenticated, "GROUP_AUTHORITY", "EXACT_TYPED_ASSET_GROUP_AUTHORITY", std::move(manifest),
                   VuldoDirectContentDisposition::TypedGroupAuthorityAuthenticated));
}

Result RequireExactGroup(VuldoContentContext& context, std::string_view group_id) {
  // Called for its checks and its stored receipt; the returned value is not needed. It runs before
  // the group lock is taken.
  RequireExactGroupAuthority(context, group_id);
  RequireActiveSession(context);
  // The authority call hands back no members, so they are authenticated again, and the typed
  // manifest rests on this second reading.
  const AuthenticatedMembers authenticated = Authenticate(context, group_id);
  // Held until return, so it covers both the materializer run and the recording of its receipt for
  // this group.
  const auto lock = context.Locks().KeyLocks.Lock("GROUP\n" + authenticated.Id);
  if (!IsVisualGroup(authenticated.Id)) DispatchRouteRequest("group", authenticated.Id);
  // Runs on every call that gets this far, before the receipt store is asked, because the manifest
  // can only be built from a checked result.
  const VuldoRuntimeVisualGroupResultV01 materialized =
      context.VisualMaterializer()->RequireActiveGroup(authenticated.Id);
  auto manifest =
      BuildGroupArtifact(context, authenticated.Id, authenticated.Group, authenticated.Members, materialized);
  const Result receipt = RequireRouteReceipt(
      context, GroupReceipt(authenticated, "GROUP", "EXACT_TYPED_ASSET_GROUP", std::move(manifest),
                            VuldoDirectContentDisposition::TypedGroupMaterialized));
  RequireMaterializedExactGroupReceipt(&receipt);
  return receipt;
}

// Materializes the whole group before answering. The keys come back in the group's own order, not
// in the sorted order of the manifest rows.
std::vector<std::string> RequireExactGroupAssetKeys(VuldoContentContext& context, std::string_view group_id) {
  RequireExactGroup(context, group_id);
  return FindGroup(context, RequireGroupId(group_id)).AssetKeys;
}

// Unlike `RequireExactGroupAssetKeys`, this needs no materializer run: the keys are authenticated,
// but their artifacts may not exist yet.
std::vector<std::string> RequireExactGroupAuthorityAssetKeys(VuldoContentContext& context,
                                                             std::string_view group_id) {
  RequireExactGroupAuthority(context, group_id);
  return FindGroup(context, RequireGroupId(group_id)).AssetKeys;
}

std::vector<Result> RequireExactGroupMemberWindow(VuldoContentContext& context, std::string_view group_id,
                                                  std::int32_t requested_member_index,
                                                  std::int32_t lookahead_frames) {
  // Checked before any group work; the member index has to wait until the group's size is known.
  RequireInRange(lookahead_frames >= 0 && lookahead_frames <= MaximumVisualLookaheadFrames, "lookaheadFrames",
                 "DIRECT_CONTENT_VISUAL_LOOKAHEAD_RANGE_INVALID");
  RequireExactGroupAuthority(context, group_id);
  const std::string id = RequireGroupId(group_id);
  const std::vector<std::string> keys = FindGroup(context, id).AssetKeys;
  const auto count = static_cast<std::int64_t>(keys.size());
  // An empty group refuses every index, since 0 is already not below the count.
  if (requested_member_index < 0 || requested_member_index >= count) {
    Throw(ErrorKind::ArgumentOutOfRange, "DIRECT_CONTENT_VISUAL_GROUP_MEMBER_INDEX_INVALID:" + id,
          "requestedMemberIndex");
  }
  // The end is exclusive and clipped to the group: with 10 members, index 8 and lookahead 2, it is
  // min(10, 11) = 10, giving members 8 and 9. The 64-bit sum cannot overflow.
  const std::int64_t end =
      std::min<std::int64_t>(count, std::int64_t{requested_member_index} + lookahead_frames + 1);
  std::vector<Result> results;
  for (std::int64_t index = requested_member_index; index < end; ++index) {
    // An error from one member abandons the window; the caller gets no partial list.
    results.push_back(RequireAsset(context, keys[static_cast<std::size_t>(index)]));
  }
  return results;
}

Result RequireExactGroupAuthority(std::string_view group_id) {
  return RequireExactGroupAuthority(VuldoContentContext::Current(), group_id);
}
Result RequireExactGroup(std::string_view group_id) {
  return RequireExactGroup(VuldoContentContext::Current(), group_id);
}
std::vector<Result> RequireExactGroupMemberWindow(std::string_view group_id,
                                                  std::int32_t requested_member_index,
                                                  std::int32_t lookahead_frames) {
  return RequireExactGroupMemberWindow(VuldoContentContext::Current(), group_id, requested_member_index,
                                       lookahead_frames);
}

}  // namespace vuldo::VuldoDirectContentRequestV01
