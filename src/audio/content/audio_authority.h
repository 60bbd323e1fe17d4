// The routing authority of the audio products: the audio routes of the main routing index and the assets of
// the lazy audio metadata, both read from the runtime manifests and pinned by the release profile.
//
// A route names the classic file a product is made from, its one decoder and its one normalized digest; the
// startup registry is the lazy metadata read as an audio registry, whose every asset must find its route.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/content/provider_records.h"
#include "audio/registry/audio_registry.h"
#include "base/text/case.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {

class RuntimeAuthority {
 public:
  std::string RuntimeRoot;
  std::string MetadataPath;
  // The routes of family "AUDIO_REQUESTED", by asset key ignoring case.
  IgnoreCaseMap<AudioRoute> Routes;
  // In file order.
  std::vector<LazyAssetMetadata> MetadataAssets;

  // Reads both manifests. Invalid data "LAZY_AUDIO_AUTHORITY_DENOMINATOR_INVALID" unless the metadata holds
  // exactly `asset_count` assets and the routes are more; "LAZY_AUDIO_ROUTE_REPEATED:<key>" for a key that
  // repeats ignoring case; the JSON reader's errors for a missing member or a value of the wrong kind.
  static std::shared_ptr<const RuntimeAuthority> Load(std::string_view runtime_root,
                                                      std::string_view routing_index_path,
                                                      std::string_view metadata_path,
                                                      std::int32_t asset_count);

  // Invalid data "LAZY_AUDIO_ROUTE_MISSING:<key>".
  const AudioRoute& RequireRoute(std::string_view key) const;
  // The one asset of that decoded name, ignoring case; invalid operation
  // "LAZY_AUDIO_METADATA_ASSET_NOT_SINGLE:<name>" for none or several.
  const LazyAssetMetadata& RequireMetadataByDecodedName(std::string_view decoded_name) const;
};

// The authority of the current runtime root, loaded once and kept while the root stays. Its manifests must
// have the profile's digests: file-not-found "LAZY_AUDIO_ROUTING_INDEX_IDENTITY_MISMATCH" or
// "LAZY_AUDIO_METADATA_IDENTITY_MISMATCH" otherwise. A failure leaves the cache as it was.
std::shared_ptr<const RuntimeAuthority> GetAuthority();
// "Runtime/hydrator-runtime" below the install root.
std::string RuntimeRootPath();

// The path below `root`, when the file there has `pinned_sha256`; else file-not-found
// "<label>_IDENTITY_MISMATCH" naming the path.
std::string RequireRuntimeFile(std::string_view root, std::string_view relative_path,
                               std::string_view pinned_sha256, std::string_view label);

// A member is a plain file name, or "GLOBAL.QDA#" and a plain file name.
bool ValidAudioSourceMember(std::string_view member);
// Invalid data "LAZY_AUDIO_ASSET_ROUTE_AUTHORITY_MISMATCH:<key>" unless the route is an audio route of that
// source, with that one decoder and that one digest.
void ValidateAssetRoute(const AudioRoute& route, std::string_view source_name, std::string_view decoder,
                        std::string_view decoded_sha256, std::string_view key);
// Every asset of the registry finds its route, and the registry key has its single-hash route. Invalid data
// "LAZY_AUDIO_ROUTE_DENOMINATOR_MISMATCH" and "LAZY_AUDIO_REGISTRY_ROUTE_INVALID".
void ValidateMetadataRoutes(const RuntimeAuthority& authority, const VuldoOriginalAudioRegistryV01& registry);

// The request key of a decoded name.
std::string AssetKeyFor(std::string_view decoded_name);

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
