/*
 * Builds a release pack into a folder and tests a finished pack against its copy. Build guards the
 * output path, opens the copy, has the pack built and publishes it last, so a refused path costs
 * no work. Verify activates the pack over a temporary user folder, then requests the routed keys
 * on workers and goes through groups, films, audio and narrative on the calling thread. The parts
 * add to one report and one failure list, so an Error in a single item is recorded and the run
 * goes on.
 */
#include "tools/release/release_tool.h"

#include <algorithm>
#include <mutex>

#include "audio/content/audio_provider.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/files/temporary_folder.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/routing_index.h"
#include "maps/presentation/active_map_product.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "quests/narrative/narrative_provider.h"
#include "release/activation.h"
#include "release/builder.h"
#include "visuals/active_provider.h"
#include "visuals/cinematic/cinematic_source.h"

namespace vuldo::VuldoReleaseToolV01 {
namespace {

namespace fs = std::filesystem;
namespace request = VuldoDirectContentRequestV01;
namespace audio = VuldoRuntimeAudioContentProviderV01;

constexpr std::string_view kFilms[] = {"INTRO", "SCROLL", "VISION"};

// Compares full paths as text, and the folder itself counts as inside. The added slash keeps
// siblings apart: /data/copy2 starts with /data/copy but not with /data/copy/, so it is outside.
bool IsWithin(const fs::path& path, const fs::path& folder) {
  const std::string inner = FullPath(path).string();
  const std::string outer = FullPath(folder).string();
  return inner == outer || inner.starts_with(outer + "/");
}

// Workers call this at the same time during the key pass, so the list may grow only under the
// lock.
void Record(std::mutex& sync, std::vector<std::pair<std::string, std::string>>& failures, std::string what,
            const Error& error) {
  const std::lock_guard lock(sync);
  failures.emplace_back(std::move(what), error.Message());
}

}  // namespace

std::string Build(const BuildRequest& build, WorkerPool& workers, const VuldoReleaseProgress& progress) {
  RequireOperation(!IsWithin(build.Out, build.Data), "RELEASE_OUT_INSIDE_COPY:{}", build.Out.string());
  // The link itself is looked at, not its target, so a dangling symbolic link counts as existing
  // instead of passing for a free path.
  RequireOperation(
      !fs::exists(fs::symlink_status(build.Out)) || (IsFolder(build.Out) && ListFolder(build.Out).empty()),
      "RELEASE_OUT_NOT_EMPTY:{}", build.Out.string());
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(build.Data, build.Description);
  const VuldoReleaseStepContext context{&workers, {}, progress};
  const VuldoReleasePackFiles files = VuldoReleaseBuilderV01::Build(copy, build.Options, context);
  const fs::path out = FullPath(build.Out);
  // An empty folder gives way to the pack, which then takes its place in one rename.
  if (IsFolder(out)) RemoveFile(out);
  // The path may have been taken while the pack was being built, so a refused publish reports the
  // same error as the check at the start.
  RequireOperation(VuldoReleasePackStoreV01::PublishFolder(out, files), "RELEASE_OUT_NOT_EMPTY:{}",
                   build.Out.string());
  return VuldoReleaseCopyV01::MissingFeatures(copy.Description);
}

namespace {

// Every audio product of the startup registry, music rendered and converted, in the media gate's slots.
void VerifyAudio(VerifyReport& report, std::mutex& sync,
                 std::vector<std::pair<std::string, std::string>>& failures) {
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry;
  try {
    registry = audio::RequireStartupRegistry();
  } catch (const Error& error) {
    // Without the registry there is no list of products to ask for, so this makes one entry and
    // ends the audio part.
    Record(sync, failures, "audio registry", error);
    return;
  }
  // Products are all requested before the first one is waited for, so their work can overlap. A
  // music asset gives two: with three assets, one of them music, the list holds four tasks.
  std::vector<std::pair<std::string, Task<std::string>>> products;
  for (const VuldoOriginalAudioAssetV01& asset : registry->Assets) {
    const std::string key = audio::AssetKeyFor(asset.DecodedName);
    products.emplace_back(key, audio::RequestDecodedAsset(key));
    if (asset.Channel == VuldoAudioChannelMusic)
      products.emplace_back(key + " (MIDI)", audio::RequestMidiAsset(key));
  }
  for (auto& [what, task] : products) {
    try {
      task.Get();
      ++report.AudioProducts;
    } catch (const Error& error) {
      Record(sync, failures, what, error);
    }
  }
}

// Every narrative route and every speech clip, decoded from an empty cache.
void VerifyNarrative(VerifyReport& report, std::vector<std::pair<std::string, std::string>>& failures) {
  namespace narrative = VuldoNarrativeContentProviderV01;
  std::mutex sync;
  std::shared_ptr<const VuldoInProcessNarrativeRuntimeV01> runtime;
  try {
    runtime = narrative::Runtime();
  } catch (const Error& error) {
    Record(sync, failures, "narrative", error);
    return;
  }
  for (const auto& [key, route] : runtime->Routes()) {
    const std::string what = route.Kind + ":" + route.Key;
    try {
      if (route.Kind == NarrativeKindDescriptiveMap) runtime->RequireDescriptiveMap(route.Key);
      if (route.Kind == NarrativeKindSpeechSection) runtime->RequireSpeechSection(route.Key);
      if (route.Kind == NarrativeKindQuestCore) runtime->RequireQuestCore();
      if (route.Kind == NarrativeKindQuestLogical) runtime->RequireQuestRecord(route.Key);
      // The route counts once and each of its clips once more, so a route with three clips that
      // all decode adds four.
      ++report.NarrativeProducts;
      for (const VuldoNarrativeSpeechClipRouteV01& clip : route.Clips) {
        runtime->RequireSpeechClip(clip.ClipName);
        ++report.NarrativeProducts;
      }
    } catch (const Error& error) {
      Record(sync, failures, what, error);
    }
  }
}

}  // namespace

VerifyReport Verify(const fs::path& data, const std::optional<fs::path>& description, const fs::path& pack,
                    WorkerPool& workers) {
  // Declared before the activation, which works inside it, so that it is destroyed after it.
  const TemporaryFolder user("vuldo-release-verify-");
  VuldoReleaseActivationRequest activation_request;
  activation_request.SourceRoot = data;
  activation_request.UserDataRoot = user.Path();
  activation_request.DescriptionFile = description;
  activation_request.Workers = &workers;
  VuldoReleaseCopyWithPack copy_with_pack{
      VuldoReleaseCopyV01::Open(data, description),
      VuldoReleasePack{FullPath(pack), VuldoReleasePackStoreV01::ReadPack(pack), false,
                       FolderLock::Lock(pack, FolderLock::Mode::Shared)}};
  const auto activation = VuldoReleaseActivationV01::Activate(std::move(copy_with_pack), activation_request);
  VuldoContentContext& context = activation->Context();

  std::mutex sync;
  std::vector<std::pair<std::string, std::string>> failures;
  VerifyReport report;
  // A failure here is recorded and not thrown, so the key pass still runs and shows what else
  // fails.
  try {
    VuldoActiveMapProductV01::ActivateMapProduct(context.SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId));
  } catch (const Error& error) {
    Record(sync, failures, std::string(VuldoRuntimeMapProviderV01::StartingDungeonMapId), error);
  }

  // The audio provider serves the audio routes; the content request serves every other key.
  std::vector<std::string> keys;
  for (const auto& [key, route] : context.RoutingIndexes().Main()->Assets)
    if (route.Family != audio::AudioRouteFamily) keys.push_back(key);
  std::ranges::sort(keys);
  report.Keys = static_cast<std::int64_t>(keys.size());
  // At least one chunk, or a pool that reports no threads would leave the keys unrequested.
  const std::size_t chunks = std::max<std::size_t>(1, workers.ThreadCount());
  const auto routes = context.RoutingIndexes().Main();
  const std::string cache_root = FullPathText(context.SourceRuntime().OnDemandCacheRoot());
  std::vector<Task<void>> tasks;
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    tasks.push_back(workers.Run([&, chunk] {
      // Each task walks the sorted keys in strides, which spreads neighbouring keys over the tasks
      // without a shared counter. With 4 chunks and 10 keys, chunk 1 takes 1, 5 and 9, and chunk 3
      // takes 3 and 7.
      for (std::size_t i = chunk; i < keys.size(); i += chunks) {
        try {
          // What the cache hands back must still answer the key's route, file and digest alike.
          const auto result = request::RequireAsset(context, keys[i]);
          const auto& route = routes->Assets.at(keys[i]);
          request::ValidateRouteResult(context, result, "ASSET", route.CanonicalKey, route.Family,
                                       route.RouteKind, route.RouteSha256, cache_root, routes->Path);
        } catch (const Error& error) {
          Record(sync, failures, keys[i], error);
        }
      }
    }));
  }
  // The tasks hold references to locals of this function, and the sort below reads the list
  // without the lock, so the tasks must have ended first.
  for (auto& task : tasks) task.Wait();
  // Workers finish in no fixed order. Sorting by key here, before the other parts append, gives a
  // stable list and keeps the later parts in their own order.
  std::ranges::sort(failures);

  std::vector<std::string> groups;
  for (const auto& [id, group] : context.RoutingIndexes().Visual()->Groups) groups.push_back(id);
  std::ranges::sort(groups);
  report.Groups = static_cast<std::int64_t>(groups.size());
  for (const std::string& id : groups) {
    try {
      request::RequireExactGroup(context, id);
    } catch (const Error& error) {
      Record(sync, failures, id, error);
    }
  }

  try {
    // One lease covers all films. If it or the manifest path cannot be had, a single entry named
    // "films" stands for the three and the count stays at 0.
    const VuldoVisualProviderLease lease;
    const std::string manifest = VuldoDirectCinematicSourceV07::ResolveDirectCinematicSourceManifestPathV07(
        activation->PackRoot().string(), *activation->Profile().Content.SourceValidationManifestSha256);
    for (const std::string_view film : kFilms) {
      try {
        VuldoDirectCinematicSourceV07::DecodeDirectCinematicFamilyV07(*lease, film, manifest, {});
        ++report.Films;
      } catch (const Error& error) {
        Record(sync, failures, std::string(film), error);
      }
    }
  } catch (const Error& error) {
    Record(sync, failures, "films", error);
  }
  VerifyAudio(report, sync, failures);
  VerifyNarrative(report, failures);
  for (auto& [what, message] : failures) report.Failures.push_back(what + ": " + message);
  return report;
}

}  // namespace vuldo::VuldoReleaseToolV01
