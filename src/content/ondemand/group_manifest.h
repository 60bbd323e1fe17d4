// The two text documents that record a visual group in the cache, and the group's route hash.
//
// The authority manifest lists every member with its route hash and binds the list to one source session; the
// typed manifest records that the visual materializer made every member. Both are UTF-8 lines, each ending in
// one line feed: the schema, the group id, the group's route hash, the session identity, the member count,
// then one line per member (key, tab, route hash) in plain byte order of the keys. The route hash orders the
// members by their lower-cased keys instead, and the group's own list keeps frame order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/ondemand/routes.h"

namespace vuldo::VuldoDirectContentRequestV01 {

inline constexpr std::string_view GroupAuthorityManifestSchema =
    "QUORVANE_0_9_0_TYPED_GROUP_AUTHORITY_MANIFEST_V01";
inline constexpr std::string_view GroupManifestSchema = "QUORVANE_0_9_0_TYPED_GROUP_MANIFEST_V01";

// The lower-case SHA-256 of the group id and each member's key and route hash, one a line.
std::string GroupRouteHash(std::string_view group_id, const std::vector<AssetRoute>& members);
// The member lines of a manifest, each "key\troute hash", in byte order of the keys.
std::vector<std::string> GroupManifestRows(const std::vector<AssetRoute>& members);
std::vector<std::uint8_t> WriteGroupManifest(std::string_view schema, std::string_view group_id,
                                             std::string_view route_sha256, std::string_view identity,
                                             const std::vector<AssetRoute>& members);

}  // namespace vuldo::VuldoDirectContentRequestV01
