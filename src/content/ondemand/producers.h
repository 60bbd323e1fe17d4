// The two producers that the on-demand request hands content to, and the rules that pick the visual routes.
//
// The visual materializer decodes classic pictures and publishes them in the cache; the document producer
// compiles typed registry documents from the player's data. Both live in modules further down, which call the
// on-demand request back, so they are interfaces here, set in the content context at activation. The
// materializer calls `RequireAsset` back on the same thread while it holds a group's lock: the request code
// holds no other lock across a call into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "content/service/byte_budget_cache.h"

namespace vuldo {

// What the visual materializer reports of one group it materialized.
struct VuldoRuntimeVisualGroupResultV01 {
  static constexpr std::string_view Schema = "VULDO_RUNTIME_VISUAL_GROUP_RESULT_V01";

  std::string SchemaId;
  std::string SourceSessionIdentity;
  std::string GroupId;
  std::string RouteSha256;
  std::int32_t AssetCount = 0;
  std::int64_t RgbaBytes = 0;
  std::int32_t FilesMaterialized = 0;
  VuldoCacheSnapshot CacheSnapshot;

  bool operator==(const VuldoRuntimeVisualGroupResultV01&) const = default;
};
VULDO_FIELDS(VuldoRuntimeVisualGroupResultV01, SchemaId, SourceSessionIdentity, GroupId, RouteSha256,
             AssetCount, RgbaBytes, FilesMaterialized, CacheSnapshot)

class IVuldoVisualMaterializer {
 public:
  virtual ~IVuldoVisualMaterializer() = default;

  // When it returns, the asset's bytes lie as a regular file at its visual artifact address in the cache
  // (namespace "v", identity "VISUAL", the source-session identity, the key and its route hash, one a line).
  virtual void RequireActiveAsset(std::string_view asset_key) = 0;
  // Materializes every member of the group, in order.
  virtual VuldoRuntimeVisualGroupResultV01 RequireActiveGroup(std::string_view group_id) = 0;
  // Forgets its state; the routing indexes are read again afterwards.
  virtual void ResetForTests() = 0;
};

class IVuldoDocumentProducer {
 public:
  virtual ~IVuldoDocumentProducer() = default;

  virtual bool Supports(std::string_view producer_id, std::string_view asset_key) const = 0;
  // The canonical bytes of the document; deterministic for a supported pair.
  virtual std::vector<std::uint8_t> BuildCanonicalAsset(std::string_view producer_id,
                                                        std::string_view asset_key) const = 0;
};

// Whether a routed asset is a picture that the visual materializer makes: route kind exactly
// "IN_PROCESS_SOURCE_INDEX", and a raw interface resource, a static presentation document, or a ".png" made
// from a classic picture file. Case is ignored in the key, prefix and extension tests.
bool IsVisualAssetRoute(std::string_view asset_key, std::string_view route_kind,
                        const std::vector<std::string>& source_members);
// The nine extensions of classic picture members, in the order in which a missing member is probed.
inline constexpr std::string_view VisualSourceExtensions[] = {".SET", ".RCI", ".IMG", ".MNU", ".CIF",
                                                              ".CFA", ".DFA", ".FLC", ".CEL"};
// Trimmed, backslashes made slashes, and a leading "GLOBAL.QDA#" (any case) dropped.
std::string StripArchivePrefix(std::string_view member);
// Whether the member, without its archive prefix, ends with one of `VisualSourceExtensions` (any case).
bool HasVisualSourceExtension(std::string_view member);
// A raw interface resource: below "GameStart/ClassicOriginal/Resources/VuldoClassicUI/", ending ".bytes".
bool IsRawUiArtifactKey(std::string_view asset_key);
// A ".json" below "Vuldo/ClassicOriginal/Presentation/", or the first-person view model registry.
bool IsStaticPresentationArtifactKey(std::string_view asset_key);
// Whether the materializer claims a group id: the interface, presentation, map and population groups and the
// fixed sets of game start, view models and magic.
bool IsVisualGroup(std::string_view group_id);

}  // namespace vuldo
