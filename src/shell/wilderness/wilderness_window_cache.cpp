/*
 * Turns requests for wilderness windows into compiled ones without stalling the frame, compiling
 * one at a time on a worker while the main thread does the bookkeeping. A request passes from the
 * queue to the active slot, and its result goes to the maps of windows, automaps and navigation
 * grids, or to the failure table. Adopting a result starts the next request, so a regular advance
 * keeps the queue moving, while a blocking caller puts its window in front and waits. The maps
 * share map ids with the recency order that picks what to evict, and queue and id set must change
 * together.
 */
#include "shell/wilderness/wilderness_window_cache.h"

#include <algorithm>
#include <utility>

#include "base/log/log.h"
#include "base/text/shared_text.h"
#include "base/workers/worker_pool.h"
#include "engine/platform/memory.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/state/load_planner.h"
#include "world/automap/automap_compiler.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;

}  // namespace

// The pointer must not be null, since rethrowing a null one is undefined; the caller here tests it
// first. The handler for our own error comes first, so that its kind survives instead of becoming
// an invalid operation.
Error ToError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& caught) {
    return caught;
  } catch (const std::exception& caught) {
    return Error(ErrorKind::InvalidOperation, caught.what());
  } catch (...) {
    return Error(ErrorKind::InvalidOperation, "UNKNOWN_ERROR");
  }
}

VuldoWildernessRuntimeWindowRequestV01 WildernessWindowCompileAuthority::Request(std::int32_t block_x,
                                                                                 std::int32_t block_y) const {
  // The values are positional and must follow the field order of the request. The settlement
  // package is not part of it and has to travel beside it.
  return {LocationId, GeneratorSeed, SettlementBaseMifContext, ClimateClass, block_x, block_y};
}

WildernessWindowCache::WildernessWindowCache(Services services) : services_(std::move(services)) {
  // Only these two functions are mandatory. The other callbacks are tested before each call, and a
  // null pool falls back to the process's own. The checks read the member because the parameter
  // has already been moved from.
  RequireArgument(static_cast<bool>(services_.Compile), "compile");
  RequireArgument(static_cast<bool>(services_.BuildAuthority), "buildAuthority");
}

bool WildernessWindowCache::TryQueueWildernessWindowPrewarm(std::string_view location_id,
                                                            std::int32_t block_x, std::int32_t block_y,
                                                            bool priority) {
  // Must run before the failure lookup below, or a failure recorded under an earlier identity
  // would still refuse the window.
  EnsureWildernessFailureAuthorityCurrent();
  const std::string map_id = wild::BuildMapId(location_id, block_x, block_y);
  if (windows_.contains(map_id)) {
    // Asking for a cached window counts as use, so a window that is still being predicted moves
    // away from eviction.
    TouchWildernessWindow(map_id);
    return false;
  }
  if (failures_.contains(map_id)) return false;
  if (active_ && active_->MapId == map_id) return false;
  if (queued_ids_.contains(map_id)) {
    if (priority) {
      // The result is used without a test for the end, which holds only because queued_ids_ names
      // exactly the requests in queue_. With A, B, C queued, a priority request for C gives C, A,
      // B; without priority the order stays.
      const auto found = std::find_if(queue_.begin(), queue_.end(),
                                      [&map_id](const auto& request) { return request.MapId == map_id; });
      // Moved out before the erase, which invalidates the iterator. The request keeps the
      // authority it was queued with.
      WildernessWindowPrewarmRequest request = std::move(*found);
      queue_.erase(found);
      queue_.push_front(std::move(request));
    }
    return false;
  }
  // The authority is resolved before the queue is touched, so an error from building it leaves the
  // queue as it was. The resolved callback is therefore raised even when a full queue then refuses
  // the request.
  WildernessWindowPrewarmRequest request{generation_, map_id, block_x, block_y,
                                         ResolveWildernessCompileAuthority(location_id)};
  if (priority) {
    // Makes room for one: with the limit of 8, a queue of 8 loses its back request, and the push
    // brings it to 8 again. A dropped id also leaves the set, so that it can be queued later.
    while (queue_.size() > WildernessPrewarmQueueLimit - 1) {
      queued_ids_.erase(queue_.back().MapId);
      queue_.pop_back();
    }
    queue_.push_front(std::move(request));
  } else {
    if (queue_.size() > WildernessPrewarmQueueLimit - 1) return false;
    queue_.push_back(std::move(request));
  }
  queued_ids_.insert(map_id);
  return true;
}

// Adopting a result already starts the next request. The start below serves the case where nothing
// was in flight.
void WildernessWindowCache::AdvanceWildernessPrewarm() {
  CompleteActiveWildernessPrewarm(false);
  if (active_task_.IsValid()) return;
  StartNext();
}

// Expects the active slot to be free, as both callers see to. Skips requests that have become
// pointless until one starts or the queue is empty.
void WildernessWindowCache::StartNext() {
  while (!queue_.empty()) {
    WildernessWindowPrewarmRequest request = std::move(queue_.front());
    queue_.pop_front();
    queued_ids_.erase(request.MapId);
    // Checked again because a window may have been stored, or its failure recorded, between
    // queueing and now.
    if (request.Generation != generation_ || windows_.contains(request.MapId) ||
        failures_.contains(request.MapId))
      continue;
    WorkerPool& pool = services_.Pool != nullptr ? *services_.Pool : Workers();
    // A copy stays on the main thread, which needs the map id and generation at adoption; the
    // original moves into the worker's closure.
    active_ = request;
    // The worker owns a copy of the request and of the compile function, and nothing else.
    active_task_ = pool.Run([compile = services_.Compile, owned = std::move(request)] {
      // Declared outside the inner block so that the result outlives the scratch, which must be
      // gone before freed memory is returned below.
      Compiled compiled;
      {
        // The tens of thousands of ids that the records hold until their package gives them one block lie
        // in chunks of their own, which go whole as the block replaces them: among the blocks that the
        // window keeps they would leave holes that stay with the worker's pool.
        const SharedTextScratch scratch;
        compiled.Window = std::make_shared<const VuldoWildernessRuntimeWindowV01>(compile(owned));
        // A package that the automap cannot be compiled from is left to the main thread, which reports it
        // when the window is entered, as it would without this.
        try {
          compiled.Automap = std::make_shared<const VuldoAutomapPackageV02>(
              VuldoGenericAutomapTopologyV02::Compile(compiled.Window->Package));
        } catch (const Error&) {
        }
        // Not guarded like the automap: an error here, as from the compile itself, fails the whole
        // window and is recorded when the task is adopted.
        compiled.Navigation = NavigationGrid::Build(compiled.Window->Package.Get(), compiled.Window->LevelId);
        // The package's index and its checks, which building the window's scene reads, are made here too; a
        // package that cannot be indexed is refused where it is built, as it would be without this.
        try {
          compiled.Window->Package->Index().StableIdsUnique();
          VuldoProductionMapLoaderRuntimeV01::ValidatePackageManifest(compiled.Window->Package,
                                                                      compiled.Window->Manifest);
        } catch (const Error&) {
        }
      }
      // What the compile used on the way, some tens of MB of small blocks, goes back to the system now. Kept
      // by the allocator, it would wait in the pool of whichever worker ran the compile, for that worker's
      // next use.
      engine::ReturnFreedMemory();
      return compiled;
    });
    return;
  }
}

void WildernessWindowCache::CompleteActiveWildernessPrewarm(bool wait) {
  if (!active_ || !active_task_.IsValid()) return;
  if (!wait && !active_task_.IsDone()) return;
  // Request and task move to locals and both members are cleared before anything else, so that the
  // slot is free for StartNext and callbacks raised below see no compile in flight.
  const WildernessWindowPrewarmRequest request = std::move(*active_);
  const Task<Compiled> task = std::move(active_task_);
  active_.reset();
  active_task_ = {};
  task.Wait();
  if (request.Generation != generation_) return;
  if (const std::exception_ptr error = task.Error()) {
    RecordWildernessPrewarmFailure(request.MapId, ToError(error));
  } else if (task.Get().Window->MapId != request.MapId) {
    // A window stored under an id other than the requested one would never be found by its
    // requester, so the mismatch is recorded as a failure of the requested id.
    RecordWildernessPrewarmFailure(
        request.MapId, Error(ErrorKind::InvalidOperation, "WILDERNESS_RUNTIME_WINDOW_IDENTITY_MISMATCH"));
  } else {
    StoreWildernessWindow(task.Get().Window, task.Get().Automap, task.Get().Navigation);
    ++completed_count_;
  }
  StartNext();
}

WildernessWindowPtr WildernessWindowCache::Require(std::string_view location_id, std::int32_t block_x,
                                                   std::int32_t block_y) {
  const std::string map_id = wild::BuildMapId(location_id, block_x, block_y);
  const auto failed = [&map_id](const WildernessFailure& failure) {
    Error error(ErrorKind::InvalidOperation, "WILDERNESS_WINDOW_PREPARATION_FAILED:" + map_id);
    error.CausedBy(*failure);
    throw error;
  };
  // The cache is asked before the failure table, so a window that is held is returned whatever has
  // been recorded for its id.
  if (WildernessWindowPtr window = TryGetCachedWildernessWindow(map_id)) return window;
  EnsureWildernessFailureAuthorityCurrent();
  if (WildernessFailure failure = Failure(map_id)) failed(failure);
  // The result is ignored: false may mean that the window is already compiling or has just moved
  // to the front, and the loop covers both.
  TryQueueWildernessWindowPrewarm(location_id, block_x, block_y, true);
  // At most one foreign compile comes first. If X is in flight and W is wanted, the first round
  // waits for X, whose adoption starts W from the front of the queue; the second round waits for
  // W, and the third finds it cached.
  while (true) {
    if (WildernessWindowPtr window = TryGetCachedWildernessWindow(map_id)) return window;
    AdvanceWildernessPrewarm();
    if (WildernessWindowPtr window = TryGetCachedWildernessWindow(map_id)) return window;
    if (WildernessFailure failure = Failure(map_id)) failed(failure);
    // With no task left to wait for, the loop could never end, so it stops with an error.
    RequireOperation(active_task_.IsValid(), "WILDERNESS_WINDOW_PREPARATION_NOT_SCHEDULED:{}", map_id);
    CompleteActiveWildernessPrewarm(true);
  }
}

WildernessWindowPtr WildernessWindowCache::TryGetCachedWildernessWindow(std::string_view map_id) {
  const auto found = windows_.find(map_id);
  if (found == windows_.end()) return nullptr;
  // Changes only the recency order, so the iterator into windows_ stays valid. The returned share
  // keeps the window alive even if it is evicted later.
  TouchWildernessWindow(map_id);
  return found->second;
}

WildernessAutomapPtr WildernessWindowCache::CompiledAutomap(std::string_view map_id,
                                                            const VuldoNormalizedMapPackage* package) const {
  const auto window = windows_.find(map_id);
  const auto found = automaps_.find(map_id);
  // Packages are compared by address, so an equal package held elsewhere gets null. This keeps an
  // automap from being used with a package it was not compiled from. The lookup does not count as
  // use.
  if (window == windows_.end() || found == automaps_.end() || &window->second->Package.Get() != package)
    return nullptr;
  return found->second;
}

WildernessNavigationPtr WildernessWindowCache::CompiledNavigation(
    std::string_view map_id, const VuldoNormalizedMapPackage* package) const {
  const auto window = windows_.find(map_id);
  const auto found = navigation_.find(map_id);
  // The same address test as for the automap; a window stored without a grid also gives null.
  if (window == windows_.end() || found == navigation_.end() || &window->second->Package.Get() != package)
    return nullptr;
  return found->second;
}

// Moves the id to the back, the most recent end: A, B, C becomes B, C, A after touching A. The
// view is read again after the erase, so it must not point into order_.
void WildernessWindowCache::TouchWildernessWindow(std::string_view map_id) {
  const auto found = std::find(order_.begin(), order_.end(), map_id);
  if (found != order_.end()) order_.erase(found);
  order_.emplace_back(map_id);
}

void WildernessWindowCache::StoreWildernessWindow(WildernessWindowPtr window, WildernessAutomapPtr automap,
                                                  WildernessNavigationPtr navigation) {
  RequireArgument(window != nullptr, "window");
  // Copied first, because the window is moved away on the next line and the id is needed to the
  // end.
  const std::string map_id = window->MapId;
  windows_[map_id] = std::move(window);
  // Without a new automap the old entry is erased, so that a replaced window never keeps the
  // automap of its predecessor; the navigation grid follows the same rule.
  if (automap != nullptr)
    automaps_[map_id] = std::move(automap);
  else
    automaps_.erase(map_id);
  if (navigation != nullptr)
    navigation_[map_id] = std::move(navigation);
  else
    navigation_.erase(map_id);
  // Touched before evicting, so the new window stands last in line. A seventh window pushes out
  // the first in the order that is not the player's map.
  TouchWildernessWindow(map_id);
  std::vector<Compiled> evicted;
  Evict(
      WildernessWindowCacheLimit, [](std::string_view) { return true; }, evicted);
  (void)FreeOnWorker(std::move(evicted), false);
}

// With A, B, C, D in order, two to keep and the player on A, A is passed over, B and C go, and A
// and D remain.
void WildernessWindowCache::Evict(std::size_t keep, const std::function<bool(std::string_view)>& leaves,
                                  std::vector<Compiled>& evicted) {
  const std::string current = services_.CurrentMapId ? services_.CurrentMapId() : std::string();
  std::size_t at = 0;
  while (windows_.size() > keep && at < order_.size()) {
    // A copy, because the entry in order_ is erased while the id is still needed for the lookups
    // and the callback.
    const std::string map_id = order_[at];
    const auto window = windows_.find(map_id);
    if (window == windows_.end()) {
      // Touched while not cached: nothing to free.
      order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    if (map_id == current || !leaves(map_id)) {
      ++at;
      continue;
    }
    // The next id slides into this position, so the index advances only past windows that are
    // spared.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
    const auto automap = automaps_.find(map_id);
    const auto navigation = navigation_.find(map_id);
    // The shares are moved out before the map entries are erased, so that erasing frees nothing
    // large on this thread.
    evicted.push_back(
        {.Window = std::move(window->second),
         .Automap = automap != automaps_.end() ? std::move(automap->second) : nullptr,
         .Navigation = navigation != navigation_.end() ? std::move(navigation->second) : nullptr});
    windows_.erase(window);
    if (automap != automaps_.end()) automaps_.erase(automap);
    if (navigation != navigation_.end()) navigation_.erase(navigation);
    if (services_.WindowEvicted) services_.WindowEvicted(map_id);
  }
}

Task<void> WildernessWindowCache::FreeOnWorker(std::vector<Compiled> evicted, bool return_memory) {
  if (evicted.empty()) return {};
  // A window is some 50 MB of small allocations: freeing it would stall the frame. Where the cache held the
  // last share, the worker frees it; nothing waits for that. When the player has left the windows behind,
  // the memory that the allocator then keeps goes back at once; in the wilderness it goes back after the next
  // compile.
  WorkerPool& pool = services_.Pool != nullptr ? *services_.Pool : Workers();
  return pool.Run([evicted = std::move(evicted), return_memory]() mutable {
    // The windows must go before the memory is returned; left to the closure's destruction, they
    // would be freed too late for it.
    evicted.clear();
    if (return_memory) engine::ReturnFreedMemory();
  });
}

Task<void> WildernessWindowCache::KeepWildernessWindows(std::string_view location_id, std::size_t limit) {
  const auto elsewhere = [location_id](std::string_view map_id) {
    // An id that cannot be parsed as a wilderness map counts as elsewhere and is let go.
    const auto window = wild::TryParseMapId(map_id);
    return !window || window->LocationId != location_id;
  };
  std::vector<Compiled> evicted;
  // Keeping zero means that the count never ends this pass early, so other locations' windows all
  // go except the player's current map. That spared window then counts towards the limit of the
  // second pass.
  Evict(0, elsewhere, evicted);
  Evict(
      limit, [](std::string_view) { return true; }, evicted);
  Task<void> freeing = FreeOnWorker(std::move(evicted), true);
  // No new compile starts here; the next advance takes one from what is left of the queue.
  if (active_ && elsewhere(active_->MapId)) ObserveAbandonedWildernessPrewarmTask();
  for (auto request = queue_.begin(); request != queue_.end();) {
    if (!elsewhere(request->MapId)) {
      ++request;
      continue;
    }
    // The id leaves the set first, since erasing the request destroys the string that is read
    // here.
    queued_ids_.erase(request->MapId);
    request = queue_.erase(request);
  }
  if (authority_ && authority_->LocationId != location_id) authority_.reset();
  return freeing;
}

std::shared_ptr<const WildernessWindowCompileAuthority>
WildernessWindowCache::ResolveWildernessCompileAuthority(std::string_view location_id) {
  if (!authority_ || authority_->LocationId != location_id) {
    std::shared_ptr<const WildernessWindowCompileAuthority> built = services_.BuildAuthority(location_id);
    // Checked before it is assigned, so a missing or mismatched authority leaves the held one in
    // place.
    RequireOperation(built != nullptr && built->LocationId == location_id,
                     "WILDERNESS_RUNTIME_AUTHORITY_REQUIRED");
    authority_ = std::move(built);
  }
  if (services_.AuthorityResolved) services_.AuthorityResolved(authority_);
  return authority_;
}

void WildernessWindowCache::EnsureWildernessFailureAuthorityCurrent() {
  const std::string identity = services_.FailureIdentity ? services_.FailureIdentity() : std::string();
  // An unchanged identity keeps the table, which is what stops failed windows from being compiled
  // again.
  if (identity == failure_identity_) return;
  failures_.clear();
  failure_count_ = 0;
  failure_identity_ = identity;
}

bool WildernessWindowCache::RecordWildernessPrewarmFailure(std::string_view identity, const Error& error) {
  // Brings the table to the current identity first, or the new entry could be cleared by the next
  // check as belonging to an older one.
  EnsureWildernessFailureAuthorityCurrent();
  if (failures_.contains(identity)) return false;
  // Entered before the callback is raised, so a listener can already look the failure up.
  failures_.emplace(std::string(identity), std::make_shared<const Error>(error));
  ++failure_count_;
  LogWarning("WILDERNESS_PREPARATION_FAILED:" + std::string(identity) + ":" + error.Message());
  if (services_.FailureRecorded) services_.FailureRecorded(std::string(identity), error);
  return true;
}

// Does not check the identity itself; a caller that needs current failures refreshes the table
// first, as Require does.
WildernessFailure WildernessWindowCache::Failure(std::string_view identity) const {
  const auto found = failures_.find(identity);
  return found == failures_.end() ? nullptr : found->second;
}

void WildernessWindowCache::ObserveAbandonedWildernessPrewarmTask() {
  // A task keeps its own error and nothing waits on it: dropping the handle leaves the worker to finish.
  active_task_ = {};
  // Cleared together with the task, because a request left here would make its map id look as if
  // it were still compiling and refuse to be queued.
  active_.reset();
}

// Unlike eviction, this raises no callback for the windows it drops.
void WildernessWindowCache::ResetForSession() {
  ++generation_;
  ObserveAbandonedWildernessPrewarmTask();
  queue_.clear();
  queued_ids_.clear();
  failures_.clear();
  failure_identity_.clear();
  // These three maps and the order below share their ids and are emptied together.
  windows_.clear();
  automaps_.clear();
  navigation_.clear();
  order_.clear();
  authority_.reset();
  completed_count_ = 0;
  failure_count_ = 0;
}

// Returns copies, so the list stays valid while the queue moves on.
std::vector<std::string> WildernessWindowCache::QueuedMapIds() const {
  std::vector<std::string> ids;
  for (const WildernessWindowPrewarmRequest& request : queue_) ids.push_back(request.MapId);
  return ids;
}

}  // namespace vuldo
