// Where the system's own content lives on disk, and the two path rules that the content side relies on.
//
// The install root holds the shipped runtime manifests under "Runtime/hydrator-runtime"; activation points it
// at the player's data folder. The on-demand cache is activated once per context. `ResolveOwnedPath` never
// lets a relative path leave its root, and `RequireAddressedArtifactParent` creates an artifact's folders one
// by one and refuses links among them. Full paths are lexical (`FullPath`): links are not resolved.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "content/ondemand/cache_store.h"

namespace vuldo {

// The roots of one content context. Any thread may use it.
class VuldoContentRoots {
 public:
  std::optional<std::string> InstallRootOverride() const;
  // A blank text clears the override; anything else is stored as its full path.
  void SetInstallRootOverride(std::string_view root);
  // The override, or the folder of the running program.
  std::string ResolveInstallRoot() const;

  bool OnDemandCacheActive() const;
  // Invalid operation "ON_DEMAND_CACHE_NOT_ACTIVE" before activation.
  std::string OnDemandCacheRoot() const;
  // "Hydrated/Assets" below the cache root.
  std::string OnDemandAssetsRoot() const;
  // The on-demand cache is the only store kind, so the hydrated store is the cache.
  bool HydratedStoreActive() const { return OnDemandCacheActive(); }
  std::string HydratedStoreRoot() const { return OnDemandCacheRoot(); }
  std::string HydratedAssetsRoot() const { return OnDemandAssetsRoot(); }
  // Argument "On-demand cache root is required." ("cacheRoot"); directory-not-found
  // "ON_DEMAND_CACHE_ROOT_MISSING:<path>" (the folder is never created here); invalid operation
  // "ON_DEMAND_CACHE_ALREADY_ACTIVE" for a second, different root. The same root again is harmless.
  void ActivateOnDemandCache(std::string_view cache_root);
  // Always invalid operation "PUBLIC_LEGACY_HYDRATED_STORE_ACTIVATION_FORBIDDEN".
  [[noreturn]] void ActivateHydratedStore(std::string_view store_root);
  // "Hydrated/Assets/StreamingAssets" below the cache; there is no fallback folder, so before activation
  // invalid operation "PUBLIC_STREAMING_ASSETS_FALLBACK_FORBIDDEN" whatever the argument.
  std::string ResolveStreamingAssets(std::string_view fallback_streaming_assets_path) const;
  // Below the assets root; invalid operation "HYDRATED_RUNTIME_STORE_NOT_ACTIVE" before activation.
  std::string ResolveHydratedAsset(std::string_view relative_to_assets) const;
  // Forgets the cache root; the install root override stays.
  void ResetForSourceReconfiguration();
  void ResetForTests() { ResetForSourceReconfiguration(); }

 private:
  mutable std::mutex sync_;
  std::optional<std::string> install_root_override_;
  std::optional<std::string> on_demand_cache_root_;
};

namespace VuldoRuntimeContentRootV01 {

// The same limit as the on-demand cache store's.
using VuldoDirectContentRequestV01::LegacySafePathCharacterLimit;
inline constexpr std::string_view HydratedAssetsRelativePath = "Hydrated/Assets";

// The full path of `relative_path` below `root`. Argument "Root is required." ("root"); invalid data
// "HYDRATED_RUNTIME_PATH_NOT_RELATIVE:<relative>" for a blank or rooted path and
// "HYDRATED_RUNTIME_PATH_ESCAPES_STORE:<relative>" for one that leaves the root or names the root itself.
// Inner ".." segments are fine while the result stays below the root.
std::string ResolveOwnedPath(std::string_view root, std::string_view relative_path);

// The artifact of an identity text: the lower-case SHA-256 of the text, then as below. Invalid data
// "HYDRATED_RUNTIME_ADDRESS_IDENTITY_INVALID" for a blank text.
std::string ResolveAddressedArtifact(std::string_view cache_root, std::string_view namespace_id,
                                     std::string_view authenticated_identity, std::string_view suffix);
// cache/namespace/hh/hash+suffix. Invalid data "HYDRATED_RUNTIME_ADDRESS_NAMESPACE_INVALID" (1 to 4 of a-z,
// 0-9), "..._HASH_INVALID" (64 lower-case hex), "..._SUFFIX_INVALID" (a dot and 1 to 3 of a-z, 0-9);
// path-too-long "HYDRATED_RUNTIME_ADDRESS_PATH_TOO_LONG:<length>:240" from 241 characters.
std::string ResolveAddressedArtifactFromHash(std::string_view cache_root, std::string_view namespace_id,
                                             std::string_view identity_sha256, std::string_view suffix);
// Creates the artifact's parent folders below the cache root, each a plain folder and no link. Invalid data
// "HYDRATED_RUNTIME_ADDRESS_ESCAPES_CACHE", "HYDRATED_RUNTIME_CACHE_ROOT_UNSAFE",
// "HYDRATED_RUNTIME_ADDRESS_PARENT_INVALID", "HYDRATED_RUNTIME_ADDRESS_PARENT_ESCAPE" and
// "HYDRATED_RUNTIME_ADDRESS_PARENT_UNSAFE:<part>". Folders made before a failure stay.
void RequireAddressedArtifactParent(std::string_view cache_root, std::string_view artifact_path);

// The roots of the current content context.
VuldoContentRoots& Current();

}  // namespace VuldoRuntimeContentRootV01
}  // namespace vuldo
