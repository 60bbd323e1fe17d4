// The writer of the two routing indexes of a release pack.
//
// The main index routes every asset by its key, with a route hash of its own, and names the eight content
// families; the visual index names the groups and the artifacts whose bytes are known, and binds itself to
// the main index by its digest. Both are written with sorted members, so the same assets give the same bytes
// in whatever order they were collected. Maps are never routed.
//
// The route hash is the lower-case SHA-256 of the key, the family, the route kind and the four lists (each
// after its length), one item a line: the cache address of an asset therefore changes with its content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "release/draft.h"
#include "source/archive/source_file.h"

namespace vuldo {

// The producer that every group of the visual index names.
inline constexpr std::string_view ReleaseGroupProducer = "ISOLATED_VISUAL_MULTI_SOURCE_GROUP_V01";
// The route kind of the typed documents and the exact imports.
inline constexpr std::string_view ReleaseTypedRouteKind = "IN_PROCESS_TYPED_REGISTRY";
// The route kind that the families carry; the request refuses every family all the same.
inline constexpr std::string_view ReleaseFamilyRouteKind = "IN_PROCESS_FAMILY_ROUTES";

struct VuldoReleaseIndexes {
  VuldoBytes Main;
  VuldoBytes Visual;
  // Lower-case hex of the two files.
  std::string MainSha256;
  std::string VisualSha256;
};

namespace VuldoReleaseIndexWriterV01 {

// Pack paths of the two files.
std::string MainIndexPath();
std::string VisualIndexPath();

std::string RouteSha256(const VuldoReleaseAsset& asset);

// Both files. Invalid data, before anything is written:
//   "RELEASE_INDEX_KEY_INVALID:<key>" for a key that a request could never name as written,
//   "RELEASE_INDEX_KEY_REPEATED:<key>" for two keys equal ignoring case,
//   "RELEASE_INDEX_FAMILY_UNKNOWN:<key>" for a family outside the eight,
//   "RELEASE_INDEX_MAP_ROUTE:<key>" for a map route,
//   "RELEASE_INDEX_ASSET_INVALID:<key>" for a blank route kind or decoder, or a hash that is not lower-case
//   hex, "RELEASE_INDEX_GROUP_INVALID:<id>" for an id that is not in upper-case normal form, a repeated id or
//   a group without members, "RELEASE_INDEX_GROUP_MEMBER_UNROUTED:<id>:<key>" and
//   "RELEASE_INDEX_GROUP_MEMBER_SHARED:<key>" for a member without a route or in a second group (or twice in
//   one).
VuldoReleaseIndexes Write(const std::vector<VuldoReleaseAsset>& assets,
                          const std::vector<VuldoReleaseGroup>& groups);

}  // namespace VuldoReleaseIndexWriterV01
}  // namespace vuldo
