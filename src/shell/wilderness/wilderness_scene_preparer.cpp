/*
 * Steps one scene preparation at a time and keeps finished scenes until they are taken or
 * released. The frame step either advances the active preparation or, when idle, asks the
 * predictor for an id and starts its compiled window. The completion callback puts its result in a
 * shared slot, which the frame step empties once stepping ends, passing the scene on to be stored.
 * Held scenes live in a map, with a parallel list of ids from oldest to newest that must name the
 * same windows. Discarded scenes go back through the map loader.
 */
#include "shell/wilderness/wilderness_scene_preparer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/error.h"

namespace vuldo {

WildernessScenePreparer::WildernessScenePreparer(Services services) : services_(std::move(services)) {
  // Failures are recorded through the window cache without a further null check, so it is required
  // here; the loader may be null.
  RequireArgument(services_.Windows != nullptr, "windows");
}

WildernessScenePreparer::~WildernessScenePreparer() = default;

double WildernessScenePreparer::Now() const {
  if (services_.Milliseconds) return services_.Milliseconds();
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void WildernessScenePreparer::Start(const WildernessWindowPtr& window) {
  // One preparation runs at a time: a request made during another is dropped, not queued, and a
  // later frame has to ask again.
  if (services_.Loader == nullptr || window == nullptr || active_ || Holds(window->MapId)) return;
  active_map_id_ = window->MapId;
  active_result_ = std::make_shared<std::shared_ptr<VuldoPreparedProductionMapPrismV01>>();
  // The callback holds only a weak reference. Once ForgetActive drops the slot, a late completion
  // finds nothing to write to and cannot leak into the next preparation.
  std::weak_ptr<std::shared_ptr<VuldoPreparedProductionMapPrismV01>> result = active_result_;
  try {
    active_.emplace(services_.Loader->Preparer().PrepareVerifiedWildernessPackageIncrementally(
        *window, window->LevelId, true, WildernessRuntimePreparationBatchSize,
        [result](std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared) {
          if (const auto slot = result.lock()) *slot = std::move(prepared);
        }));
  } catch (const Error& error) {
    // Copied first, because ForgetActive clears the member.
    const std::string map_id = active_map_id_;
    ForgetActive();
    services_.Windows->RecordWildernessPrewarmFailure(map_id, error);
  }
}

void WildernessScenePreparer::ForgetActive() {
  active_.reset();
  active_map_id_.clear();
  active_result_.reset();
}

bool WildernessScenePreparer::AdvanceWildernessRuntimePreparation() {
  if (services_.Loader == nullptr) return false;
  if (active_) {
    // Nothing to step while a worker makes the preparation's next part.
    if (active_->Waiting()) return false;
    // The clock is read after each step, so every call makes at least one step and may overrun.
    // With steps of 0.8 ms it returns after the third, at 2.4 ms.
    const double began = Now();
    bool more = true;
    try {
      while ((more = active_->Step())) {
        if (active_->Waiting() || Now() - began >= WildernessRuntimePreparationBudgetMilliseconds)
          return true;
      }
    } catch (const Error& error) {
      const std::string map_id = active_map_id_;
      ForgetActive();
      services_.Windows->RecordWildernessPrewarmFailure(map_id, error);
      return true;
    }
    // Stepping has ended here. The id and the result are both taken out before ForgetActive clears
    // them, which also leaves the preparer idle on each of the exits below.
    const std::string map_id = active_map_id_;
    std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared =
        active_result_ ? std::move(*active_result_) : nullptr;
    ForgetActive();
    // A preparation that ended without its map is forgotten and recorded, so that it does not stop every
    // later frame.
    if (prepared == nullptr) {
      services_.Windows->RecordWildernessPrewarmFailure(
          map_id, Error(ErrorKind::InvalidOperation, "WILDERNESS_RUNTIME_PREPARATION_DID_NOT_COMPLETE"));
      return true;
    }
    // A scene under the wrong id must not be stored, since a later take would hand over another
    // window. It is released and recorded before the error goes to the caller.
    if (prepared->MapId() != map_id) {
      ReleaseThroughLoader(prepared);
      const Error error(ErrorKind::InvalidOperation, "WILDERNESS_PREPARED_RUNTIME_IDENTITY_MISMATCH");
      services_.Windows->RecordWildernessPrewarmFailure(map_id, error);
      throw error;
    }
    StorePreparedWildernessRuntime(std::move(prepared));
    return true;
  }
  if (!services_.Predict) return false;
  // Only the first id not yet held is considered. If its window is not compiled nothing starts,
  // and a later frame asks again; if it is, the first step comes with the next call, hence false.
  for (const std::string& map_id : services_.Predict()) {
    if (Holds(map_id)) {
      TouchPreparedWildernessRuntime(map_id);
      continue;
    }
    if (WildernessWindowPtr window = services_.Windows->TryGetCachedWildernessWindow(map_id)) Start(window);
    return false;
  }
  return false;
}

void WildernessScenePreparer::ReleaseThroughLoader(
    const std::shared_ptr<VuldoPreparedProductionMapPrismV01>& prepared) {
  if (prepared != nullptr && services_.Loader != nullptr) services_.Loader->ReleasePreparedPackage(*prepared);
}

void WildernessScenePreparer::StorePreparedWildernessRuntime(
    std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared) {
  RequireOperation(services_.Loader != nullptr, "MAP_LOADER_REQUIRED");
  RequireArgument(prepared != nullptr, "prepared");
  const std::string map_id = prepared->MapId();
  // The older scene under this id is taken out before the assignment, which would otherwise
  // overwrite it without a release through the loader.
  if (const auto held = TakePreparedWildernessRuntime(map_id)) ReleaseThroughLoader(held);
  prepared_[map_id] = std::move(prepared);
  TouchPreparedWildernessRuntime(map_id);
  // With a limit of 1, storing B while A is held gives the order A, B, and A at the front is
  // released.
  while (prepared_.size() >
         static_cast<std::size_t>(WildernessPredictor::WildernessRuntimePreparedCacheLimit)) {
    const std::string oldest = order_.front();
    ReleaseThroughLoader(TakePreparedWildernessRuntime(oldest));
  }
}

std::shared_ptr<VuldoPreparedProductionMapPrismV01> WildernessScenePreparer::TakePreparedWildernessRuntime(
    std::string_view map_id) {
  const auto found = prepared_.find(map_id);
  if (found == prepared_.end()) return nullptr;
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared = std::move(found->second);
  prepared_.erase(found);
  // The id leaves the order list together with the map entry; a leftover would later be picked as
  // the oldest and match no scene.
  order_.erase(std::remove(order_.begin(), order_.end(), map_id), order_.end());
  return prepared;
}

void WildernessScenePreparer::TouchPreparedWildernessRuntime(std::string_view map_id) {
  // Removing before appending keeps each id in the list once, with the latest use at the back.
  order_.erase(std::remove(order_.begin(), order_.end(), map_id), order_.end());
  order_.emplace_back(map_id);
}

void WildernessScenePreparer::Release(std::string_view map_id) {
  ReleaseThroughLoader(TakePreparedWildernessRuntime(map_id));
}

void WildernessScenePreparer::ResetForSession() {
  // The active preparation is dropped first, so that its callback can no longer deliver a scene
  // into the session that is ending.
  ForgetActive();
  while (!order_.empty()) ReleaseThroughLoader(TakePreparedWildernessRuntime(order_.front()));
  prepared_.clear();
  if (services_.Loader != nullptr) services_.Loader->Preparer().ReleaseAllUncommittedPreparedPackages();
}

}  // namespace vuldo
