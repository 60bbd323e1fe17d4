// The far wilderness around the loaded window, and the textures it needs.
//
// Once a session of the player's data is active, a background task has every texture of the wilderness
// produced, once for the life of the game. For the location of the compile authority a worker compiles the
// streaming source (the location's whole grid of templates) once; the streamer adopts it, configures the
// streaming geometry runtime on the map loader's node with it (after the texture task, when there is one) and
// each frame binds the runtime to the loaded window and the player's place. Another location's authority
// abandons the compile in flight and starts its own; a result of an older generation is dropped. A failed
// compile leaves the wilderness without far geometry and is not retried for that location. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/geometry/point2.h"
#include "base/workers/task.h"
#include "maps/wilderness/streaming_source.h"
#include "scene/builder/wilderness_streaming.h"
#include "shell/wilderness/wilderness_window_cache.h"

namespace vuldo {

class VuldoHydratedMapAssetSessionV01;
class VuldoProductionMapLoaderV01;
class WorkerPool;

class WildernessStreamer {
 public:
  using SourcePtr = std::shared_ptr<const VuldoWildernessStreamingSourceV02>;

  struct Services {
    VuldoProductionMapLoaderV01* Loader = nullptr;
    VuldoHydratedMapAssetSessionV01* Assets = nullptr;
    // The pool of the compile and of the texture task; the process's when null.
    WorkerPool* Pool = nullptr;
    std::function<bool()> DirectSourceActive;
    // Compiles a location's streaming source from the request of the settlement's own window and the
    // settlement package; runs on a worker and may read only these.
    std::function<VuldoWildernessStreamingSourceV02(const VuldoWildernessRuntimeWindowRequestV01&,
                                                    const std::shared_ptr<const VuldoNormalizedMapPackage>&)>
        CompileSource;
    // The gameplay controller's player point, none without a controller.
    std::function<std::optional<VuldoPoint2>()> PlayerPoint;
    // The window cache's generation, and its authority.
    WildernessWindowCache* Windows = nullptr;
  };

  explicit WildernessStreamer(Services services);
  WildernessStreamer(const WildernessStreamer&) = delete;
  WildernessStreamer& operator=(const WildernessStreamer&) = delete;

  // The texture task: started once, observed once, never again for the life of the streamer.
  void AdvanceWildernessPresentationPrewarm();
  // Starts the source compile of the authority's location unless it is held, compiling or configured.
  void EnsureWildernessContinuousStreaming(const WildernessWindowCompileAuthority& authority);
  // Adopts a finished compile, configures the runtime and binds it to the loaded window.
  void AdvanceWildernessContinuousStreaming();
  // Binds the runtime to the loaded map and the player's point in it: a window binds, any other map unbinds.
  void BindLoadedWindow();
  // Forgets the compile in flight; its result can never be adopted.
  void ObserveAbandonedWildernessStreamingSourceTask();
  // Drops the source, its task and failure and unbinds the runtime; the texture task is kept.
  void ResetForSession();

  // "COMPILING_SOURCE", "FAILED:" and the message, "NOT_CONFIGURED", or the runtime's own result.
  std::string State() const;
  std::int32_t VisibleBlockCount() const;
  std::int32_t CollisionProxyCount() const;
  const SourcePtr& Source() const { return source_; }
  const std::string& Failure() const { return failure_; }
  const std::string& PresentationPrewarmFailure() const { return prewarm_failure_; }
  VuldoWildernessStreamingRuntimeV02* Runtime() const { return runtime_.Get(); }

 private:
  WorkerPool& Pool() const;

  Services services_;
  SourcePtr source_;
  Task<VuldoWildernessStreamingSourceV02> task_;
  std::int64_t task_generation_ = 0;
  std::string location_id_;
  std::string failure_;
  engine::Handle<VuldoWildernessStreamingRuntimeV02> runtime_;
  std::optional<Task<void>> prewarm_;
  bool prewarm_observed_ = false;
  std::string prewarm_failure_;
};

}  // namespace vuldo
