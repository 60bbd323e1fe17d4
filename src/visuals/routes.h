// The visual routes: what the two shipped routing indexes say of each classic picture and each visual group,
// as the visual provider reads them.
//
// An asset route names one frame of one classic member, drawn at a fixed size with one palette, and the
// normalized RGBA hash that proves it. A group route lists assets that are asked for together, in frame
// order. A catalog is built whole once per provider and never changed, so any number of threads may read it;
// its maps compare keys ignoring case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "content/ondemand/routes.h"

namespace vuldo {
namespace json {
class Value;
}

struct VisualAssetRoute {
  // As written in the main index.
  std::string AssetKey;
  std::string Family;
  std::string RouteKind;
  // 64 lower-case hex digits: part of the product's content key and of its cache file's identity.
  std::string RouteSha256;
  // In index order, possibly with the archive prefix "GLOBAL.QDA#".
  std::vector<std::string> SourceMembers;
  std::vector<std::string> DecoderIds;
  // The expected normalized RGBA hash of the decoded frame; empty when the index gives none.
  std::string NormalizedHash;
  // From the first "RGBA8_PIXELS_<w>x<h>" rule; 0 and 0 without one.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The upper-case extension, without its dot, of the first member with a visual extension; empty for none.
  std::string SourceFormat;
  // The published artifact of the key, from the visual index.
  std::optional<std::string> ArtifactSha256;
  std::int64_t ArtifactBytes = -1;

  bool operator==(const VisualAssetRoute&) const = default;
};

// A group route is the content side's record: upper-case id, route digest, producer and asset keys in frame
// order (at least one, no two equal ignoring case, once the catalog has checked it).
using VisualGroupRoute = VuldoDirectContentRequestV01::VisualGroupRoute;

struct VisualRouteCatalog {
  IgnoreCaseMap<VisualAssetRoute> Assets;
  IgnoreCaseMap<VisualGroupRoute> Groups;

  // Reads both index files. File-not-found "VISUAL_ROUTING_INDEX_MISSING" for a missing one; with
  // `production`, invalid data "VISUAL_ROUTING_INDEX_HASH_MISMATCH" unless each file's digest is its pin.
  // Then `FromDocuments`.
  static VisualRouteCatalog Load(const std::string& main_path, const std::string& visual_path,
                                 bool production, std::string_view pinned_main_sha256,
                                 std::string_view pinned_visual_sha256);
  // The catalog of two parsed indexes, whatever their files' digests, as long as the visual index cites the
  // pinned main index. Invalid data "VISUAL_ROUTING_INDEX_AUTHORITY_INVALID" for a wrong schema, a payload
  // count that is not 0 or another main digest; "VISUAL_ROUTING_STRING_INVALID:<name>",
  // "VISUAL_ROUTING_INTEGER_INVALID:<name>" and "VISUAL_ROUTING_SHA256_INVALID:<name>" for a bad field;
  // "VISUAL_GROUP_ID_INVALID" and "VISUAL_GROUP_ROUTE_INVALID:<id>" for a bad group. A repeated name replaces
  // the earlier one.
  static VisualRouteCatalog FromDocuments(const json::Value& main, const json::Value& visual,
                                          std::string_view pinned_main_sha256);
};

// The digest of a group: its id, then each member's key and route digest by the lower-case key, one a line.
std::string ComputeVisualGroupRouteSha256(const std::string& group_id,
                                          const std::vector<std::string>& asset_keys,
                                          const IgnoreCaseMap<VisualAssetRoute>& assets);

}  // namespace vuldo
