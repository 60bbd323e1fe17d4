// Route receipts: where every routed request of the on-demand cache ends.
//
// Given the route that the indexes chose and, for content made in process, a producer, `RequireRouteReceipt`
// either proves that a valid artifact for exactly this route and source session is already in the cache and
// returns its receipt, or takes the key's lock file, produces the bytes, checks them against what the route
// promises, publishes the artifact under its content address, writes a new receipt and returns it. A receipt
// that exists but contradicts the route, the identity or the store is an error, never a miss: the key fails
// until the cache is repaired or replaced. Nothing is deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/ondemand/request_result.h"

namespace vuldo {

class VuldoContentContext;

struct VuldoRouteReceiptRequest {
  // "ASSET", "GROUP" or "GROUP_AUTHORITY".
  std::string Kind;
  std::string Key;
  std::string Family;
  std::string RouteKind;
  std::string RouteSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> Decoders;
  std::vector<std::string> NormalizedHashes;
  std::vector<std::string> ProducerStageIds;
  std::string IndexPath;
  // Without one, only the byte-exact copy of one classic file is allowed.
  std::function<std::vector<std::uint8_t>()> InProcessProducer;
  std::string ExpectedArtifactSha256;
  // Negative when no size is expected.
  std::int64_t ExpectedArtifactBytes = -1;
  std::string ProducerDisposition;
};

namespace VuldoDirectContentRequestV01 {

VuldoDirectContentRequestResultV01 RequireRouteReceipt(VuldoContentContext& context,
                                                       const VuldoRouteReceiptRequest& request);

// SHA-256 of seven lines: the result schema, kind, key, family, identity, routing-index digest, route hash.
std::string RouteIdentitySha(std::string_view kind, std::string_view key, std::string_view family,
                             std::string_view source_identity, std::string_view routing_index_sha256,
                             std::string_view route_sha256);
// SHA-256 of kind, a line feed and the key: the name of the key's receipt, lock file and staged files.
std::string KeyHash(std::string_view kind, std::string_view key);

// The valid stored receipt of a request, or nothing when there is none or it has no artifact yet.
std::optional<VuldoDirectContentRequestResultV01> TryLoadRouteReceipt(const std::string& receipt_path,
                                                                      const VuldoRouteReceiptRequest& request,
                                                                      std::string_view source_identity,
                                                                      std::string_view routing_index_sha256,
                                                                      std::string_view cache_root,
                                                                      std::string_view identity_hash);

void RequireExpectedProducedArtifactIdentity(const VuldoDirectContentRequestResultV01& result,
                                             std::string_view expected_sha256, std::int64_t expected_bytes,
                                             std::string_view kind, std::string_view key);

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
