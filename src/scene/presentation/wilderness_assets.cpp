/*
 * Supplies the wilderness catalog and loads the textures it may need ahead of time on a worker
 * pool. The catalog and the prewarm task are each made once and kept with the source session they
 * belong to; a later call under another session fails instead of rebuilding. The prewarm turns
 * requirements into texture pairs, looks those up in the manifest for their paths, and hands the
 * resulting asset keys to one background job.
 */
#include "scene/presentation/wilderness_assets.h"

#include <map>
#include <set>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/presentation/weather_counterparts.h"
#include "scene/presentation/asset_rules.h"
#include "scene/presentation/lazy_catalog.h"

namespace vuldo {
namespace {

namespace assets = VuldoHydratedMapAssetsV01;
using Pair = VuldoPresentationTexturePairV01;

constexpr std::string_view SessionChanged = "WILDERNESS_PRESENTATION_PREWARM_SOURCE_SESSION_CHANGED";

std::string CurrentSession() { return VuldoDirectSourceRuntimeV01::Current().SourceSessionIdentity(); }

// The pairs that a wilderness may need, in order of first insertion: the requirements, the tavern door,
// the weather forms of those, and the distant land.
std::vector<Pair> RequiredPairs(const VuldoWildernessPresentationRequirementsV02& requirements) {
  std::vector<Pair> pairs;
  std::set<Pair> seen;
  const auto add = [&](Pair pair) {
    // The set keeps a copy, which leaves the pair free to be moved into the list.
    if (seen.insert(pair).second) pairs.push_back(std::move(pair));
  };
  for (const auto& requirement : requirements.Requirements) {
    RequireData(!IsBlank(requirement.TextureIdentity), "LAZY_MAP_PRESENTATION_STRING_EMPTY:texture_identity");
    RequireData(!IsBlank(requirement.TransparencyMode),
                "LAZY_MAP_PRESENTATION_STRING_EMPTY:transparency_mode");
    add({requirement.TextureIdentity, requirement.TransparencyMode});
  }
  add({"TAV_DOOR.IMG#frame:0", std::string(OpaqueTransparencyMode)});
  // Runs over a copy because `add` grows `pairs`, which could invalidate the loop. It also means
  // that weather forms are not resolved for further forms, and that the distant land added
  // afterwards gets none.
  for (const Pair& pair : std::vector<Pair>(pairs)) {
    VuldoWeatherSurfaceCounterpartsV01::Counterparts counterparts;
    if (!VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(pair.TextureIdentity, counterparts))
      continue;
    if (!IsBlank(counterparts.Rain)) add({counterparts.Rain, pair.TransparencyMode});
    if (!IsBlank(counterparts.Snow)) add({counterparts.Snow, pair.TransparencyMode});
  }
  for (Pair& pair : SourceCompleteWildernessDistantLandRequirements()) add(std::move(pair));
  return pairs;
}

std::string KeyOf(std::string_view path) {
  // Slashes are unified first, so that the prefix is recognised in either style: both
  // "Assets\Tex\a.png" and "Assets/Tex/a.png" become "Tex/a.png".
  std::string key = ReplaceAll(path, "\\", "/");
  if (key.starts_with("Assets/")) key.erase(0, 7);
  return key;
}

}  // namespace

std::shared_ptr<const VuldoPresentationAssetCatalogV01>
VuldoWildernessPresentationAssetsV01::LoadSourceCompleteWildernessCatalog(
    const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
    const VuldoNormalizedMapPackage& package) {
  const std::string session = CurrentSession();
  // Once a catalog exists the arguments are no longer read, and only the session is compared.
  if (catalog_) {
    RequireData(catalog_session_ == session, "WILDERNESS_PRESENTATION_SOURCE_SESSION_CHANGED");
    return catalog_;
  }
  catalog_ = VuldoLazyMapPresentationCatalogV01::Build(tools, profile, package, true);
  // Recorded after the build, so a build that fails leaves no catalog and the next call tries
  // again.
  catalog_session_ = session;
  return catalog_;
}

std::vector<std::string> VuldoWildernessPresentationAssetsV01::PrewarmAssetKeys(
    const VuldoPresentationAssetToolsV01& tools) {
  const VuldoWildernessPresentationRequirementsV02* requirements = tools.WildernessRequirements;
  RequireOperation(requirements != nullptr, "WILDERNESS_PRESENTATION_REQUIREMENTS_RESOURCE_REQUIRED");
  const json::Value manifest = json::Parse(
      VuldoPresentationTextureStoreV01::LoadRequiredHydratedTextAsset(assets::PresentationManifestAssetPath));
  VuldoLazyMapPresentationCatalogV01::RequireWildernessHeader(
      *requirements, tools.Release, "WILDERNESS_PRESENTATION_PREWARM_AUTHORITY_INVALID", false);
  const std::vector<Pair> pairs = RequiredPairs(*requirements);

  std::map<Pair, std::string> paths;
  const json::Value* entries = manifest.Find("material_entries");
  RequireData(entries != nullptr && entries->IsArray(), "LAZY_MAP_PRESENTATION_MATERIAL_ENTRIES_REQUIRED");
  for (const json::Value& entry : entries->Items()) {
    Pair key{assets::RequiredString(entry, "TextureIdentity"),
             assets::RequiredString(entry, "TransparencyMode")};
    const std::string& path = assets::RequiredString(entry, "texture_path");
    // The whole manifest is indexed, so a repeated pair fails even if the wilderness does not need
    // it. `emplace` gets a copy of the key, which the message still has to name.
    RequireData(paths.emplace(key, path).second, "WILDERNESS_PRESENTATION_PREWARM_MANIFEST_DUPLICATE:{}:{}",
                key.TextureIdentity, key.TransparencyMode);
  }

  std::vector<std::string> keys;
  // Different pairs can share one texture, for instance under two transparency modes, and its key
  // is then listed once, at its first use.
  std::set<std::string, std::less<>> seen;
  const auto add = [&](std::string_view path) {
    std::string key = KeyOf(path);
    if (seen.insert(key).second) keys.push_back(std::move(key));
  };
  for (const Pair& pair : pairs) {
    const auto found = paths.find(pair);
    // One missing pair fails the whole list, so no prewarm starts with part of its textures.
    RequireData(found != paths.end(), "WILDERNESS_PRESENTATION_PREWARM_BINDING_SET_INCOMPLETE");
    add(found->second);
  }
  for (const std::string& path : AnimatedWaterAssetPaths()) add(path);
  for (const std::string& path : AnimatedLavaAssetPaths()) add(path);
  return keys;
}

std::optional<Task<void>> VuldoWildernessPresentationAssetsV01::PrewarmSourceCompleteWildernessArtifacts(
    const VuldoPresentationAssetToolsV01& tools, WorkerPool& pool) {
  if (!VuldoContentContext::Current().Roots().HydratedStoreActive() || !VuldoDirectSourceRuntimeV01::Active())
    return std::nullopt;
  const std::string session = CurrentSession();
  // Repeated calls in one session share the same task, whether it is still running or has ended.
  if (prewarm_) {
    RequireData(prewarm_session_ == session, "{}", SessionChanged);
    return prewarm_;
  }
  // Gathered on the calling thread before the job starts, so a faulty manifest fails here and
  // leaves no task behind.
  std::vector<std::string> keys = PrewarmAssetKeys(tools);
  // The job holds a share of the context, which therefore lives until the job ends, and uses it
  // instead of looking up the current one.
  std::shared_ptr<VuldoContentContext> context = VuldoContentContext::CurrentShared();
  prewarm_ = pool.Run([context, keys = std::move(keys), session] {
    for (const std::string& key : keys) (void)VuldoDirectContentRequestV01::RequireAsset(*context, key);
    // Checked after the loads, so that a session that changed while they ran fails the task;
    // `session` is the identity taken before the job was queued.
    context->SourceRuntime().ValidatedSourceSession()->VerifyStillValid();
    RequireData(context->SourceRuntime().SourceSessionIdentity() == session, "{}", SessionChanged);
  });
  prewarm_session_ = session;
  return prewarm_;
}

}  // namespace vuldo
