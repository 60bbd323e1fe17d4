// The two routing indexes of the on-demand cache: where they lie, how they are checked, loaded and dropped,
// and the small rules that the request code shares (asset paths, group ids, JSON fields, hex digests).
//
// Each index lies under "Runtime/hydrator-runtime/manifests" of the install root and is accepted only when
// its SHA-256 equals the digest of the release profile. A file is hashed, parsed and checked once per context
// (or once after a reset); a failed load publishes nothing and the next call tries again. The parsed document
// is kept too, so that other readers of the same file parse it no second time and keep only their own checks.
// Repeated member names fail the load, and 0.0 is not the integer 0.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "content/ondemand/routes.h"

namespace vuldo {

class VuldoContentContext;

class VuldoRoutingIndexes {
 public:
  explicit VuldoRoutingIndexes(VuldoContentContext& context) : context_(context) {}

  std::shared_ptr<const VuldoDirectContentRequestV01::RoutingIndexState> Main();
  std::shared_ptr<const VuldoDirectContentRequestV01::VisualRoutingIndexState> Visual();
  // The documents as parsed, after the digest check; loaded with their state.
  std::shared_ptr<const json::Value> MainDocument();
  std::shared_ptr<const json::Value> VisualDocument();
  // Both indexes are read again on their next use.
  void Reset();

  std::string MainPath() const;
  std::string VisualPath() const;

 private:
  struct MainLoaded {
    std::shared_ptr<const json::Value> Document;
    std::shared_ptr<const VuldoDirectContentRequestV01::RoutingIndexState> State;
  };
  struct VisualLoaded {
    std::shared_ptr<const json::Value> Document;
    std::shared_ptr<const VuldoDirectContentRequestV01::VisualRoutingIndexState> State;
  };
  MainLoaded LoadMain();
  VisualLoaded LoadVisual();

  VuldoContentContext& context_;
  std::mutex routing_sync_;
  std::mutex visual_routing_sync_;
  std::optional<MainLoaded> main_;
  std::optional<VisualLoaded> visual_;
};

namespace VuldoDirectContentRequestV01 {

// The indexes of the current context.
std::shared_ptr<const RoutingIndexState> GetRoutingIndex();
std::shared_ptr<const VisualRoutingIndexState> GetVisualRoutingIndex();
void ResetRoutingIndexesForTests();

// Trimmed, backslashes made slashes; 1 to 512 characters, not rooted, no empty, "." or ".." segment; case
// kept. Argument "DIRECT_CONTENT_ASSET_PATH_INVALID" ("value").
std::string RequireRelativeAssetPath(std::string_view value);
// Trimmed and upper-cased; 3 to 160 of A-Z, 0-9, "-", ".", "/", "_", not beginning or ending with "/", no
// "//". Argument "DIRECT_CONTENT_GROUP_ID_INVALID" ("value").
std::string RequireGroupId(std::string_view value);

// The member's text when the element is an object whose member `name` is a string that is not blank.
bool TryGetRootString(const json::Value& element, std::string_view name, std::string& value);
// Invalid data "DIRECT_CONTENT_ROUTING_<label>_INVALID" when `TryGetRootString` finds nothing.
std::string RequireJsonString(const json::Value& element, std::string_view name, std::string_view label);
// Invalid data "DIRECT_CONTENT_ROUTING_ARRAY_INVALID:<name>" for no array, and
// "DIRECT_CONTENT_ROUTING_ARRAY_VALUE_INVALID:<name>" for an item that is not a string.
std::vector<std::string> RequireStringArray(const json::Value& element, std::string_view name);

// Lower-cased, then exactly 64 of 0-9 and a-f; invalid data with `error` otherwise.
std::string RequireLowerHex64(std::string_view value, std::string_view error);

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
