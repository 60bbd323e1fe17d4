// The result of an on-demand request, which is also the receipt that the cache stores for it.
//
// A receipt file is this record as one compact JSON object with snake-case keys in field order and a final
// line feed; it is read back with keys matched ignoring case. A stored receipt whose `PermanentlyDeleted` is
// not 0 is never used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoDirectContentRequestResultV01 {
  static constexpr std::string_view ResultSchema = "QUORVANE_0_9_0_DIRECT_CONTENT_REQUEST_RESULT_V01";

  std::string SchemaId;
  std::string Result;
  std::string Disposition;
  std::string MapId;
  std::string Family;
  std::string StoreRoot;
  std::string CatalogPath;
  std::string PackageSha256;
  std::string RequestKind;
  std::string RequestKey;
  std::string RelativePath;
  std::string SourceSessionIdentity;
  std::string RoutingIndexSha256;
  std::string RouteSha256;
  std::string RouteKind;
  std::string ReceiptPayloadSha256;
  std::string ReceiptPath;
  std::string ArtifactPath;
  std::string ContentSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> Decoders;
  std::vector<std::string> NormalizedHashes;
  std::vector<std::string> ProducerStageIds;
  std::int64_t ElapsedMs = 0;
  std::int32_t PermanentlyDeleted = 0;

  bool operator==(const VuldoDirectContentRequestResultV01&) const = default;
};
VULDO_FIELDS(VuldoDirectContentRequestResultV01, SchemaId, Result, Disposition, MapId, Family, StoreRoot,
             CatalogPath, PackageSha256, RequestKind, RequestKey, RelativePath, SourceSessionIdentity,
             RoutingIndexSha256, RouteSha256, RouteKind, ReceiptPayloadSha256, ReceiptPath, ArtifactPath,
             ContentSha256, SourceMembers, Decoders, NormalizedHashes, ProducerStageIds, ElapsedMs,
             PermanentlyDeleted)

// How a result came about.
namespace VuldoDirectContentDisposition {
inline constexpr std::string_view CacheHitValidated = "CACHE_HIT_VALIDATED";
inline constexpr std::string_view CacheHitAfterWaitValidated = "CACHE_HIT_AFTER_WAIT_VALIDATED";
inline constexpr std::string_view ExactSourceMaterialized = "IN_PROCESS_EXACT_SOURCE_MATERIALIZED";
inline constexpr std::string_view VisualMaterialized = "IN_PROCESS_VISUAL_MATERIALIZED";
inline constexpr std::string_view MainIndexVisualMaterialized = "IN_PROCESS_MAIN_INDEX_VISUAL_MATERIALIZED";
inline constexpr std::string_view VisualGroupMemberMaterialized =
    "IN_PROCESS_VISUAL_GROUP_MEMBER_MATERIALIZED";
inline constexpr std::string_view TypedRegistryMaterialized = "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED";
inline constexpr std::string_view TypedGroupMaterialized = "IN_PROCESS_TYPED_GROUP_MATERIALIZED";
inline constexpr std::string_view TypedGroupAuthorityAuthenticated =
    "IN_PROCESS_TYPED_GROUP_AUTHORITY_AUTHENTICATED";
inline constexpr std::string_view FullStoreHit = "FULL_R50_STORE_HIT";
}  // namespace VuldoDirectContentDisposition

}  // namespace vuldo
