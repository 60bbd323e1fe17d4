/*
 * Compiles one streaming source per location on a worker and feeds it to a runtime component on
 * the map loader's node. Ensure starts the compile for a location; the continuous advance then
 * collects the result, configures the runtime once a presentation compiler is available, and
 * rebinds it to the loaded window and player. Separately, the presentation prewarm runs at most
 * once, and the runtime's configuration waits for it while the direct source is active. The state
 * shared between these calls is the task, its location and generation, the finished source and the
 * failure text.
 */
#include "shell/wilderness/wilderness_streamer.h"

#include <utility>

#include "base/log/log.h"
#include "base/workers/worker_pool.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/presentation_compiler.h"

namespace vuldo {
namespace {

// Serves as both block coordinates of the compile request, so the request does not depend on which
// window the player is in.
constexpr std::int32_t SettlementWindowBlock = 31;

}  // namespace

WildernessStreamer::WildernessStreamer(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Windows != nullptr, "windows");
  RequireArgument(static_cast<bool>(services_.CompileSource), "compileSource");
}

// An injected pool takes precedence over the shared workers.
WorkerPool& WildernessStreamer::Pool() const {
  return services_.Pool != nullptr ? *services_.Pool : Workers();
}

void WildernessStreamer::AdvanceWildernessPresentationPrewarm() {
  // Once the outcome is observed, be it success, failure or nothing to do, later calls return
  // here. An inactive direct source does not count as an outcome, so the prewarm can still start
  // on a later frame.
  if (prewarm_observed_ || services_.Assets == nullptr) return;
  if (!services_.DirectSourceActive || !services_.DirectSourceActive()) return;
  if (!prewarm_) {
    try {
      prewarm_ = services_.Assets->PrewarmSourceCompleteWildernessArtifacts(Pool());
    } catch (const Error& error) {
      prewarm_observed_ = true;
      prewarm_failure_ = error.Message();
      LogWarning("WILDERNESS_PRESENTATION_ARTIFACT_PREWARM_FAILED:" + prewarm_failure_);
      return;
    }
    // Nothing to produce: there is no store or no session, and so nothing to wait for.
    if (!prewarm_) {
      prewarm_observed_ = true;
      return;
    }
  }
  // Polled instead of waited for, so the frame is not held up by the workers.
  if (!prewarm_->IsDone()) return;
  prewarm_observed_ = true;
  if (const std::exception_ptr error = prewarm_->Error()) {
    prewarm_failure_ = ToError(error).Message();
    LogWarning("WILDERNESS_PRESENTATION_ARTIFACT_PREWARM_FAILED:" + prewarm_failure_);
  } else {
    LogInformation("WILDERNESS_PRESENTATION_ARTIFACT_PREWARM=PASS");
  }
}

void WildernessStreamer::EnsureWildernessContinuousStreaming(
    const WildernessWindowCompileAuthority& authority) {
  // The checks follow the stages of one location: configured runtime, finished source, running
  // task, failed compile. Each of them makes a repeated call for the same location do nothing, so
  // this can be called every frame.
  const VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get();
  if (runtime != nullptr && runtime->LocationId == authority.LocationId) return;
  if (source_ != nullptr && source_->LocationId == authority.LocationId) return;
  if (task_.IsValid() && location_id_ == authority.LocationId) return;
  // A location whose compile failed is not compiled again until another location or a reset.
  if (!failure_.empty() && location_id_ == authority.LocationId) return;
  ObserveAbandonedWildernessStreamingSourceTask();
  source_.reset();
  failure_.clear();
  location_id_ = authority.LocationId;
  // Remembered so that a result made before the window cache moved to another generation can be
  // recognised and dropped.
  task_generation_ = services_.Windows->Generation();
  // The worker may run after the caller's reference is gone, so the task owns copies of the
  // authority and of the compile function.
  WildernessWindowCompileAuthority owned = authority;
  task_ = Pool().Run([compile = services_.CompileSource, owned = std::move(owned)] {
    return compile(owned.Request(SettlementWindowBlock, SettlementWindowBlock), owned.SettlementPackage);
  });
}

void WildernessStreamer::ObserveAbandonedWildernessStreamingSourceTask() {
  // The task keeps its own error and nothing waits on it: dropping the handle leaves the worker to finish,
  // and its result can never be adopted.
  task_ = {};
}

void WildernessStreamer::AdvanceWildernessContinuousStreaming() {
  if (task_.IsValid() && task_.IsDone()) {
    // Moved out and cleared before the result is read, so each task is handled once and State
    // stops reporting a compile.
    const Task<VuldoWildernessStreamingSourceV02> task = std::move(task_);
    task_ = {};
    if (const std::exception_ptr error = task.Error()) {
      failure_ = ToError(error).Message();
      // A result from an older generation is dropped without a failure text, so the next Ensure
      // call for that location compiles again.
      LogWarning("WILDERNESS_CONTINUOUS_STREAMING_SOURCE_FAILED:" + failure_);
    } else if (task_generation_ == services_.Windows->Generation()) {
      source_ = std::make_shared<const VuldoWildernessStreamingSourceV02>(task.Get());
    }
  }
  VuldoProductionMapLoaderV01* loader = services_.Loader;
  if (loader == nullptr) return;
  VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get();
  // Configuring happens only when the runtime is missing or belongs to another location. Until a
  // compiler is found the source is kept and each call tries again.
  if (source_ != nullptr && (runtime == nullptr || runtime->LocationId != source_->LocationId)) {
    NormalizedMapPrismGenerator* generator = loader->CurrentGenerator();
    VuldoMapPresentationCompilerV01* compiler =
        generator != nullptr ? generator->PresentationCompiler.Get() : nullptr;
    if (compiler == nullptr && loader->BootstrapGenerator)
      compiler = loader->BootstrapGenerator->PresentationCompiler.Get();
    if (compiler != nullptr) {
      const bool direct = services_.DirectSourceActive && services_.DirectSourceActive();
      // The far ground waits for its textures.
      if (direct && prewarm_ && !prewarm_->IsDone()) return;
      // With the direct source active and a settlement package at hand the catalog comes from the
      // asset service; in the other cases it comes from the presentation compiler.
      std::shared_ptr<const VuldoPresentationAssetCatalogV01> assets;
      const auto& authority = services_.Windows->Authority();
      if (direct && authority != nullptr && services_.Assets != nullptr && authority->SettlementPackage) {
        assets = services_.Assets->LoadSourceCompleteWildernessCatalog(*authority->SettlementPackage);
      } else {
        // The compiler's catalog, loaded now when no build has loaded it yet.
        compiler->RequiredAssets();
        assets = compiler->AssetCatalog;
      }
      if (runtime == nullptr) {
        // A component already on the loader's node is reused, so a second one is not added when
        // the handle is empty.
        runtime = loader->GetNode().GetComponent<VuldoWildernessStreamingRuntimeV02>();
        if (runtime == nullptr)
          runtime = &loader->GetNode().AddComponent<VuldoWildernessStreamingRuntimeV02>(Pool());
        runtime_ = engine::Handle<VuldoWildernessStreamingRuntimeV02>(*runtime);
      }
      // Called before Profile is read, in the same way as RequiredAssets before AssetCatalog.
      compiler->RequiredProfile();
      runtime->Configure(source_, assets, compiler->Profile);
    }
  }
  BindLoadedWindow();
}

// Binds only when both a player position and a generated root exist. Otherwise the empty id and
// null root unbind the runtime, so it does not hold on to a window that is gone.
void WildernessStreamer::BindLoadedWindow() {
  VuldoProductionMapLoaderV01* loader = services_.Loader;
  VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get();
  if (loader == nullptr || runtime == nullptr) return;
  const std::optional<VuldoPoint2> player = services_.PlayerPoint ? services_.PlayerPoint() : std::nullopt;
  NormalizedMapPrismGenerator* generator = loader->CurrentGenerator();
  engine::Node* root = generator != nullptr ? generator->GeneratedRoot() : nullptr;
  if (player && root != nullptr)
    runtime->BindActiveWindow(loader->CurrentMapId(), *player, root);
  else
    runtime->BindActiveWindow({}, {0, 0}, nullptr);
}

// The runtime is unbound but kept, as is the prewarm outcome. If the next session is in the
// runtime's location, Ensure returns early and the configured runtime is used again.
void WildernessStreamer::ResetForSession() {
  ObserveAbandonedWildernessStreamingSourceTask();
  source_.reset();
  failure_.clear();
  location_id_.clear();
  if (VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get())
    runtime->BindActiveWindow({}, {0, 0}, nullptr);
}

// An existing runtime's result hides the rest, so a compile for a new location does not show while
// the old runtime lives. A finished source without a runtime still reads as not configured.
std::string WildernessStreamer::State() const {
  if (const VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get()) return runtime->Result;
  if (task_.IsValid()) return "COMPILING_SOURCE";
  if (!failure_.empty()) return "FAILED:" + failure_;
  return "NOT_CONFIGURED";
}

// Zero as long as there is no runtime, the same as for the proxy count below.
std::int32_t WildernessStreamer::VisibleBlockCount() const {
  const VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get();
  return runtime != nullptr ? runtime->VisibleBlockCount : 0;
}

std::int32_t WildernessStreamer::CollisionProxyCount() const {
  const VuldoWildernessStreamingRuntimeV02* runtime = runtime_.Get();
  return runtime != nullptr ? runtime->CollisionProxyCount : 0;
}

}  // namespace vuldo
