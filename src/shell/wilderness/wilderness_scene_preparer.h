// The one wilderness window whose scene is built ahead of the player, out of sight, a slice a frame.
//
// Each frame of play it steps the preparation in progress for at most 2 ms (16 work units a step, the budget
// checked after each step), or until the preparation waits for a part that a worker makes, and, when idle,
// starts the window that the predictor names, once that window is compiled. The finished scene is held until
// a gate or a window shift takes it and commits it; only one is held, so a newer one releases the older
// through the map loader, and so do an evicted window and a session reset. A preparation that fails, or ends
// without handing over its map, is forgotten and its failure recorded under the window's map id, so that it
// is not tried again. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/loader/map_loader.h"
#include "shell/wilderness/wilderness_predictor.h"
#include "shell/wilderness/wilderness_window_cache.h"

namespace vuldo {

class WildernessScenePreparer {
 public:
  static constexpr std::int32_t WildernessRuntimePreparationBatchSize = 16;
  static constexpr double WildernessRuntimePreparationBudgetMilliseconds = 2.0;

  struct Services {
    // Null while no map loader exists: nothing is prepared.
    VuldoProductionMapLoaderV01* Loader = nullptr;
    WildernessWindowCache* Windows = nullptr;
    // The window map ids to prepare next, at most one.
    std::function<std::vector<std::string>()> Predict;
    // A monotonic clock in milliseconds; the system's steady clock when empty.
    std::function<double()> Milliseconds;
  };

  explicit WildernessScenePreparer(Services services);
  WildernessScenePreparer(const WildernessScenePreparer&) = delete;
  WildernessScenePreparer& operator=(const WildernessScenePreparer&) = delete;
  ~WildernessScenePreparer();

  // Starts building the window's scene unless one is being built or the window's scene is held.
  void Start(const WildernessWindowPtr& window);
  // The frame step: true when it stepped a preparation (not when the preparation only waits for a worker).
  bool AdvanceWildernessRuntimePreparation();
  // Holds a finished scene, releasing one held under the same id and the oldest beyond the limit.
  // "MAP_LOADER_REQUIRED" without the loader.
  void StorePreparedWildernessRuntime(std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared);
  // Hands a held scene over to the caller, who commits it; null when none is held.
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> TakePreparedWildernessRuntime(std::string_view map_id);
  bool Holds(std::string_view map_id) const { return prepared_.contains(std::string(map_id)); }
  void TouchPreparedWildernessRuntime(std::string_view map_id);
  // Releases the held scene of a window, if any (its window left the cache).
  void Release(std::string_view map_id);

  // Forgets the preparation in progress and releases every held scene and every staged map of the loader.
  void ResetForSession();

  const std::string& ActiveMapId() const { return active_map_id_; }
  bool Preparing() const { return active_.has_value(); }
  std::size_t PreparedCount() const { return prepared_.size(); }

 private:
  double Now() const;
  void ForgetActive();
  void ReleaseThroughLoader(const std::shared_ptr<VuldoPreparedProductionMapPrismV01>& prepared);

  Services services_;
  std::optional<VuldoMapPreparationV01> active_;
  std::string active_map_id_;
  // Set by the preparation's completion; shared so that a forgotten preparation writes nowhere that matters.
  std::shared_ptr<std::shared_ptr<VuldoPreparedProductionMapPrismV01>> active_result_;
  std::map<std::string, std::shared_ptr<VuldoPreparedProductionMapPrismV01>, std::less<>> prepared_;
  std::vector<std::string> order_;
};

}  // namespace vuldo
