/*
 * Builds one shared authority from two JSON manifests and checks audio routes against it.
 * GetAuthority works out the runtime root, has RequireRuntimeFile compare both files with the
 * profile's digests, and then passes their paths to Load. The result stays in the content
 * context's slot behind a mutex, and a different root replaces it. ValidateMetadataRoutes joins a
 * registry to the authority by decoded name and hands each asset to ValidateAssetRoute.
 */
#include "audio/content/audio_authority.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "content/context.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {
namespace {

constexpr std::uint64_t MostManifestBytes = std::uint64_t{256} << 20;
constexpr std::string_view ArchivePrefix = "GLOBAL.QDA#";

// One entry of the index as the JSON holds it; Load copies it into an AudioRoute once the family
// matches.
struct RoutingIndexRoute {
  std::string Family;
  std::string RouteSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> DecoderIds;
  std::vector<std::string> NormalizedHashes;
};
// A null family or route digest reads as an empty string instead of failing, so an entry with a
// null family parses and is then skipped as not audio.
VULDO_FIELDS(RoutingIndexRoute, VULDO_FIELD(Family, json::NullKeepsDefault),
             VULDO_FIELD(RouteSha256, json::NullKeepsDefault), SourceMembers, DecoderIds, NormalizedHashes)

struct MetadataDocument {
  std::vector<LazyAssetMetadata> Assets;
};
VULDO_FIELDS(MetadataDocument, Assets)

struct AuthorityCache {
  std::mutex Sync;
  std::shared_ptr<const RuntimeAuthority> Authority;
};

std::string Text(std::string_view path) { return ReadFileText(std::string(path), MostManifestBytes); }

}  // namespace

std::shared_ptr<const RuntimeAuthority> RuntimeAuthority::Load(std::string_view runtime_root,
                                                               std::string_view routing_index_path,
                                                               std::string_view metadata_path,
                                                               std::int32_t asset_count) {
  auto authority = std::make_shared<RuntimeAuthority>();
  authority->RuntimeRoot = runtime_root;
  authority->MetadataPath = metadata_path;

  const std::string index = Text(routing_index_path);
  const json::Value root = json::Parse(index);
  const json::Value* assets = root.IsObject() ? root.Find("assets") : nullptr;
  RequireData(assets != nullptr && assets->IsObject(), "JSON_WRONG_TYPE:assets: expected an object");
  // Each entry is parsed before its family is known, so a malformed entry of another family fails
  // the whole load too.
  for (const auto& [key, value] : assets->Members()) {
    const RoutingIndexRoute route = json::FromTree<RoutingIndexRoute>(value);
    if (route.Family != AudioRouteFamily) continue;
    // The map ignores case, so "X/a.wav" and "x/A.wav" collide here. Without the check, emplace
    // would silently keep the first of them.
    const bool added = authority->Routes
                           .emplace(key, AudioRoute{route.Family, route.RouteSha256, route.SourceMembers,
                                                    route.DecoderIds, route.NormalizedHashes})
                           .second;
    RequireData(added, "LAZY_AUDIO_ROUTE_REPEATED:{}", key);
  }

  authority->MetadataAssets = json::Read<MetadataDocument>(Text(metadata_path)).Assets;
  // The routes must outnumber the assets because the registry has a route of its own beside one
  // for each asset: with 100 assets, 100 routes fail and 101 pass. The sizes are widened to a
  // signed type, so a negative count matches nothing.
  RequireData(static_cast<std::int64_t>(authority->MetadataAssets.size()) == asset_count &&
                  static_cast<std::int64_t>(authority->Routes.size()) > asset_count,
              "LAZY_AUDIO_AUTHORITY_DENOMINATOR_INVALID");
  return authority;
}

// The reference points into this authority, so the caller must keep the authority alive while
// using it.
const AudioRoute& RuntimeAuthority::RequireRoute(std::string_view key) const {
  const auto found = Routes.find(std::string(key));
  RequireData(found != Routes.end(), "LAZY_AUDIO_ROUTE_MISSING:{}", key);
  return found->second;
}

// Walks the whole list instead of stopping at the first match, since a second asset of the same
// name must be an error and not a silent choice.
const LazyAssetMetadata& RuntimeAuthority::RequireMetadataByDecodedName(std::string_view decoded_name) const {
  const LazyAssetMetadata* match = nullptr;
  int count = 0;
  for (const LazyAssetMetadata& asset : MetadataAssets) {
    if (!EqualsIgnoreCase(asset.DecodedName, decoded_name)) continue;
    match = &asset;
    ++count;
  }
  RequireOperation(count == 1, "LAZY_AUDIO_METADATA_ASSET_NOT_SINGLE:{}", decoded_name);
  return *match;
}

std::string RuntimeRootPath() {
  const std::filesystem::path root =
      std::filesystem::path(VuldoContentContext::Current().Roots().ResolveInstallRoot()) / "Runtime" /
      "hydrator-runtime";
  return FullPath(root).string();
}

std::string RequireRuntimeFile(std::string_view root, std::string_view relative_path,
                               std::string_view pinned_sha256, std::string_view label) {
  const std::string path = VuldoRuntimeContentRootV01::ResolveOwnedPath(root, relative_path);
  // The file is hashed only when it exists and there is a digest to compare. An empty digest,
  // which is what callers pass when the profile has none, is refused rather than taken as "any
  // file". The comparison is exact against lower-case hex.
  const bool matches = IsFile(path) && !pinned_sha256.empty() && Sha256FileHexLower(path) == pinned_sha256;
  if (!matches) Throw(ErrorKind::FileNotFound, std::string(label) + "_IDENTITY_MISMATCH", path);
  return path;
}

std::shared_ptr<const RuntimeAuthority> GetAuthority() {
  AuthorityCache& cache = VuldoContentContext::Current().Slot<AuthorityCache>();
  // Held through the load as well, so simultaneous first callers wait and then share one
  // authority.
  const std::lock_guard lock(cache.Sync);
  const std::string root = RuntimeRootPath();
  // After a change of root, holders of the earlier authority keep it alive through their own
  // pointers.
  if (cache.Authority && cache.Authority->RuntimeRoot == root) return cache.Authority;
  const ReleaseProfile& profile = VuldoContentContext::Current().Profile();
  const std::string index =
      RequireRuntimeFile(root, RoutingIndexRelativePath, profile.Content.RoutingIndexSha256.value_or(""),
                         "LAZY_AUDIO_ROUTING_INDEX");
  const std::string metadata = RequireRuntimeFile(
      root, MetadataRelativePath, profile.Audio.LazyMetadataSha256.value_or(""), "LAZY_AUDIO_METADATA");
  cache.Authority =
      RuntimeAuthority::Load(root, index, metadata, profile.Audio.AssetCount.value_or(AssetCount));
  return cache.Authority;
}

bool ValidAudioSourceMember(std::string_view member) {
  std::string_view judged = member;
  // "GLOBAL.QDA#SONG.XMI" is judged as "SONG.XMI", while "OTHER.QDA#SONG.XMI" is refused for its
  // "#". The prefix is matched with its case, and standing alone it leaves an empty name, which
  // fails below.
  if (judged.starts_with(ArchivePrefix)) {
    judged.remove_prefix(ArchivePrefix.size());
  } else if (Contains(member, "#")) {
    return false;
  }
  return !judged.empty() && judged != "." && judged != ".." && !Contains(judged, "/") &&
         !Contains(judged, "\\");
}

// The source may be listed by its plain name or in its archive form, and further members are
// allowed if they are valid and not repeated.
void ValidateAssetRoute(const AudioRoute& route, std::string_view source_name, std::string_view decoder,
                        std::string_view decoded_sha256, std::string_view key) {
  const std::string archived = std::string(ArchivePrefix) + std::string(source_name);
  const auto& members = route.SourceMembers;
  const bool names_source = std::any_of(members.begin(), members.end(), [&](const std::string& m) {
    return m == source_name || m == archived;
  });
  const std::set<std::string_view> distinct(members.begin(), members.end());
  // The size tests stand before the [0] accesses and keep them in range when a list is empty.
  const bool ok = route.Family == AudioRouteFamily && !members.empty() && names_source &&
                  distinct.size() == members.size() &&
                  std::all_of(members.begin(), members.end(), ValidAudioSourceMember) &&
                  route.DecoderIds.size() == 1 && route.DecoderIds[0] == decoder &&
                  route.NormalizedHashes.size() == 1 && route.NormalizedHashes[0] == decoded_sha256;
  RequireData(ok, "LAZY_AUDIO_ASSET_ROUTE_AUTHORITY_MISMATCH:{}", key);
}

std::string AssetKeyFor(std::string_view decoded_name) {
  return std::string(OriginalAudioPrefix) + std::string(decoded_name);
}

// Source name and digest come from the registry but the decoder from the metadata, so a passing
// route agrees with both.
void ValidateMetadataRoutes(const RuntimeAuthority& authority,
                            const VuldoOriginalAudioRegistryV01& registry) {
  RequireData(registry.Assets.size() == authority.MetadataAssets.size(),
              "LAZY_AUDIO_ROUTE_DENOMINATOR_MISMATCH");
  for (const VuldoOriginalAudioAssetV01& asset : registry.Assets) {
    const std::string key = AssetKeyFor(asset.DecodedName);
    const AudioRoute& route = authority.RequireRoute(key);
    const LazyAssetMetadata& metadata = authority.RequireMetadataByDecodedName(asset.DecodedName);
    ValidateAssetRoute(route, asset.SourceName, metadata.Decoder, asset.DecodedSha256, key);
  }
  // Looked up directly and not through RequireRoute, so that a missing registry route fails with
  // the same code as a malformed one.
  const auto registry_route = authority.Routes.find(std::string(RegistryAssetKey));
  RequireData(registry_route != authority.Routes.end() && registry_route->second.Family == AudioRouteFamily &&
                  registry_route->second.NormalizedHashes.size() == 1,
              "LAZY_AUDIO_REGISTRY_ROUTE_INVALID");
}

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
