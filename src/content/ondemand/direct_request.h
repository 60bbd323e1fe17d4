// On-demand requests: a routed, non-map runtime asset or visual group, as a verified file in the cache.
//
// `RequireAsset` validates the key, looks its route up in the main index and has the visual materializer, the
// document producer or a byte-exact copy of one classic file make it, through the route receipt store.
// Groups are authenticated against both indexes and recorded by two manifests. Maps never take this road;
// families and maps are refused with the code that names the typed provider they need. Any thread may ask.
//
// An unknown key and a missing source member are file-not-found errors: callers that treat a missing asset as
// "nothing" branch on that kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/ondemand/producers.h"
#include "content/ondemand/request_result.h"
#include "content/ondemand/routes.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoDirectContentRequestV01 {

inline constexpr int MaximumVisualLookaheadFrames = 2;
inline constexpr std::string_view VisualProviderId = "VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01";

VuldoDirectContentRequestResultV01 RequireAsset(VuldoContentContext& context,
                                                std::string_view relative_to_assets);
// Invalid operation "DIRECT_CONTENT_REQUEST_SESSION_NOT_ACTIVE" without an active source runtime.
void RequireActiveSession(VuldoContentContext& context);
// "GLOBAL.QDA" itself, "GLOBAL.QDA#" and a member, or a classic file by relative path; file-not-found
// "DIRECT_CONTENT_GLOBAL_QDA_MISSING" or "DIRECT_CONTENT_SOURCE_MEMBER_MISSING:<requested asset>".
void RequireSourceMember(VuldoContentContext& context, std::string_view member,
                         std::string_view requested_asset);
// Always invalid operation "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:<COMMAND>:<key>".
[[noreturn]] void DispatchRouteRequest(std::string_view command, std::string_view key);
// Never produces: an owned family that is not a map family ends in the refusal of `DispatchRouteRequest`.
VuldoDirectContentRequestResultV01 RequireFamily(VuldoContentContext& context, std::string_view family);
// Argument "DIRECT_CONTENT_FAMILY_INVALID" ("value").
std::string RequireFamilyName(std::string_view value);
// Argument "MAP_ID_REQUIRED" ("mapId") for a blank id; otherwise invalid operation
// "PUBLIC_TYPED_MAP_PROVIDER_REQUIRED:<ID>".
[[noreturn]] void RequireMap(std::string_view map_id);
// Whether a stored result still answers the route; invalid data otherwise.
void ValidateRouteResult(VuldoContentContext& context, const VuldoDirectContentRequestResultV01& result,
                         std::string_view kind, std::string_view key, std::string_view family,
                         std::string_view route_kind, std::string_view route_sha256,
                         std::string_view cache_root, std::string_view index_path);

// The receipt of the group's authority manifest.
VuldoDirectContentRequestResultV01 RequireExactGroupAuthority(VuldoContentContext& context,
                                                              std::string_view group_id);
// The receipt of the group's typed manifest, after the materializer made every member.
VuldoDirectContentRequestResultV01 RequireExactGroup(VuldoContentContext& context, std::string_view group_id);
std::vector<std::string> RequireExactGroupAssetKeys(VuldoContentContext& context, std::string_view group_id);
std::vector<std::string> RequireExactGroupAuthorityAssetKeys(VuldoContentContext& context,
                                                             std::string_view group_id);
// The requested member and up to `lookahead_frames` (0 to 2) after it, in member order.
std::vector<VuldoDirectContentRequestResultV01> RequireExactGroupMemberWindow(
    VuldoContentContext& context, std::string_view group_id, std::int32_t requested_member_index,
    std::int32_t lookahead_frames);
std::vector<std::uint8_t> BuildGroupAuthorityArtifact(VuldoContentContext& context, std::string_view key,
                                                      const VisualGroupRoute& group,
                                                      const std::vector<AssetRoute>& selected);
std::vector<std::uint8_t> BuildGroupArtifact(VuldoContentContext& context, std::string_view key,
                                             const VisualGroupRoute& group,
                                             const std::vector<AssetRoute>& selected,
                                             const VuldoRuntimeVisualGroupResultV01& result);
void RequireMaterializedExactGroupReceipt(const VuldoDirectContentRequestResultV01* receipt);

// The bytes of a published visual artifact, checked against its artifact route.
std::vector<std::uint8_t> ReadPublishedVisualArtifact(VuldoContentContext& context,
                                                      const ArtifactRoute& route);
// The visual artifact address of a routed key.
std::string PublishedVisualArtifactPath(VuldoContentContext& context, std::string_view canonical_key,
                                        std::string_view route_sha256);
// Proves that the group's stored authority manifest is intact, made for this session, and lists the
// requested asset with its route hash.
void RequireAuthenticatedGroupMember(VuldoContentContext& context,
                                     const VuldoDirectContentRequestResultV01& receipt,
                                     const VisualGroupRoute& group, const AssetRoute& requested,
                                     const RoutingIndexState& routes);

// The same over the current content context.
VuldoDirectContentRequestResultV01 RequireAsset(std::string_view relative_to_assets);
VuldoDirectContentRequestResultV01 RequireExactGroupAuthority(std::string_view group_id);
VuldoDirectContentRequestResultV01 RequireExactGroup(std::string_view group_id);
std::vector<VuldoDirectContentRequestResultV01> RequireExactGroupMemberWindow(
    std::string_view group_id, std::int32_t requested_member_index, std::int32_t lookahead_frames);

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
