// The compiled wilderness windows around the player: a small cache, a queue of windows to compile, one
// compile at a time on a worker, and the table of windows that failed.
//
// Windows are compiled in the order the predictor asks for them (the newest first, the oldest falling off
// the back of the queue), kept least recently used first up to six, and never evicted while the player is
// on one. The windows of a location that the player has left are let go, and so are all but two while the
// player is in the settlement: the wilderness's memory goes back once the player is out of it. A failure is
// recorded once under its identity (a window map id, or "AUTHORITY:" and a location id) and never retried
// until the failure identity changes (another source session or presentation requirements) or the session is
// reset. A reset counts the generation up, and a compile that finishes for an older generation is dropped
// unseen.
//
// The cache raises "authority resolved" whenever it resolves a location's compile authority, so that the
// streaming follows the location, and "window evicted" when a window leaves it, so that its prepared scene
// goes too. A worker owns its request and the compile authority inside it; dropping a task never blocks. Each
// compile gives the memory that it used on the way back to the system. An evicted window is freed on a worker
// too.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/workers/task.h"
#include "gameplay/actors/navigation.h"
#include "maps/model/package.h"
#include "maps/wilderness/window.h"
#include "world/automap/automap_package.h"

namespace vuldo {

class WorkerPool;

// What every window of one location is compiled from; immutable, read by workers.
struct WildernessWindowCompileAuthority {
  std::string LocationId;
  std::uint32_t GeneratorSeed = 0;
  // The upper-case file name of the settlement's base map.
  std::string SettlementBaseMifContext;
  // The terrain family at the location.
  std::int32_t ClimateClass = 0;
  std::shared_ptr<const VuldoNormalizedMapPackage> SettlementPackage;

  // The window request of these inputs for a block.
  VuldoWildernessRuntimeWindowRequestV01 Request(std::int32_t block_x, std::int32_t block_y) const;
};

// One window to compile; immutable.
struct WildernessWindowPrewarmRequest {
  std::int64_t Generation = 0;
  std::string MapId;
  std::int32_t BlockX = 0;
  std::int32_t BlockY = 0;
  std::shared_ptr<const WildernessWindowCompileAuthority> Authority;
};

using WildernessWindowPtr = std::shared_ptr<const VuldoWildernessRuntimeWindowV01>;
using WildernessAutomapPtr = std::shared_ptr<const VuldoAutomapPackageV02>;
using WildernessNavigationPtr = std::shared_ptr<const NavigationGrid>;
using WildernessFailure = std::shared_ptr<const Error>;

class WildernessWindowCache {
 public:
  static constexpr std::size_t WildernessWindowCacheLimit = 6;
  // In the settlement: the window behind the gate that the player last stood nearest, and the one before.
  static constexpr std::size_t WildernessSettlementWindowLimit = 2;
  static constexpr std::size_t WildernessPrewarmQueueLimit = 8;
  static constexpr std::string_view AuthorityFailurePrefix = "AUTHORITY:";

  struct Services {
    // The pool the compiles run on; the process's when null.
    WorkerPool* Pool = nullptr;
    // Compiles a window; runs on a worker and may read only the request.
    std::function<VuldoWildernessRuntimeWindowV01(const WildernessWindowPrewarmRequest&)> Compile;
    // Builds the compile authority of a location; its errors pass to the caller of the queueing.
    std::function<std::shared_ptr<const WildernessWindowCompileAuthority>(std::string_view location_id)>
        BuildAuthority;
    // The identity under which recorded failures hold.
    std::function<std::string()> FailureIdentity;
    // The map the player is on, which is never evicted.
    std::function<std::string()> CurrentMapId;
    // Raised for every authority resolved, new or held.
    std::function<void(const std::shared_ptr<const WildernessWindowCompileAuthority>&)> AuthorityResolved;
    // Raised after a window left the cache.
    std::function<void(const std::string& map_id)> WindowEvicted;
    // Raised once for each failure recorded, after it was logged.
    std::function<void(const std::string& identity, const Error& error)> FailureRecorded;
  };

  explicit WildernessWindowCache(Services services);
  WildernessWindowCache(const WildernessWindowCache&) = delete;
  WildernessWindowCache& operator=(const WildernessWindowCache&) = delete;

  // True only when a new request was queued. With priority the request goes to the front and the back one
  // falls off a full queue; without, a full queue refuses it.
  bool TryQueueWildernessWindowPrewarm(std::string_view location_id, std::int32_t block_x,
                                       std::int32_t block_y, bool priority);
  // Adopts a finished compile and starts the next one.
  void AdvanceWildernessPrewarm();
  // Adopts the compile in flight once it has finished, or waiting for it.
  void CompleteActiveWildernessPrewarm(bool wait);
  // The window, blocking the main thread for the compile in flight and its own when it must.
  // "WILDERNESS_WINDOW_PREPARATION_FAILED:" + id, with the recorded error as inner error, for a failed
  // window; "WILDERNESS_WINDOW_PREPARATION_NOT_SCHEDULED:" + id when nothing could compile it.
  WildernessWindowPtr Require(std::string_view location_id, std::int32_t block_x, std::int32_t block_y);

  // A cached window, marked most recently used; null when not cached.
  WildernessWindowPtr TryGetCachedWildernessWindow(std::string_view map_id);
  bool Contains(std::string_view map_id) const { return windows_.contains(std::string(map_id)); }
  void TouchWildernessWindow(std::string_view map_id);
  // The automap, when given, was compiled from the window's package.
  void StoreWildernessWindow(WildernessWindowPtr window, WildernessAutomapPtr automap = nullptr,
                             WildernessNavigationPtr navigation = nullptr);
  // The automap that the worker which compiled a cached window compiled from its package, when `package` is
  // that package; null when the window is not cached, holds another package, or its automap could not be
  // compiled there.
  WildernessAutomapPtr CompiledAutomap(std::string_view map_id,
                                       const VuldoNormalizedMapPackage* package) const;
  // The same for the navigation grid of the window's level, which the worker built from the package.
  WildernessNavigationPtr CompiledNavigation(std::string_view map_id,
                                             const VuldoNormalizedMapPackage* package) const;

  // The location's authority, held or built; raises "authority resolved".
  std::shared_ptr<const WildernessWindowCompileAuthority> ResolveWildernessCompileAuthority(
      std::string_view location_id);
  const std::shared_ptr<const WildernessWindowCompileAuthority>& Authority() const { return authority_; }

  // Empties the failure table when the failure identity changed.
  void EnsureWildernessFailureAuthorityCurrent();
  // Records the first error of an identity and logs it once; true for a new entry.
  bool RecordWildernessPrewarmFailure(std::string_view identity, const Error& error);
  // The recorded error of an identity, null when none.
  WildernessFailure Failure(std::string_view identity) const;

  // Lets go of the windows, queued requests, compile in flight and authority of every other location than
  // `location_id`, and of the location's own windows all but the `limit` most recently used. The window
  // that the player is on is kept. A worker frees them and gives the memory back to the system: the task,
  // empty when nothing was let go.
  Task<void> KeepWildernessWindows(std::string_view location_id, std::size_t limit);

  // Forgets the compile in flight; it runs to its end and its result is never adopted.
  void ObserveAbandonedWildernessPrewarmTask();
  // A new generation, and every cache, queue, table and counter empty.
  void ResetForSession();

  std::int64_t Generation() const { return generation_; }
  std::size_t WindowCount() const { return windows_.size(); }
  std::int32_t CompletedCount() const { return completed_count_; }
  std::int32_t FailureCount() const { return failure_count_; }
  // The map id of the compile in flight, empty when none.
  std::string ActiveMapId() const { return active_ ? active_->MapId : std::string(); }
  bool CompileInFlight() const { return active_task_.IsValid(); }
  // The queued map ids, front first.
  std::vector<std::string> QueuedMapIds() const;
  // The cached map ids, least recently used first.
  const std::vector<std::string>& CacheOrder() const { return order_; }

 private:
  // A window and its automap, made together on the worker.
  struct Compiled {
    WildernessWindowPtr Window;
    WildernessAutomapPtr Automap;
    WildernessNavigationPtr Navigation;
  };

  void StartNext();
  // Evicts the least recently used windows that `leaves` names, sparing the current map, until `keep`
  // windows are left or none of the rest is named; adds them to `evicted`.
  void Evict(std::size_t keep, const std::function<bool(std::string_view map_id)>& leaves,
             std::vector<Compiled>& evicted);
  // Lets a worker free the evicted windows, and then, when asked, give the freed memory back to the system;
  // the worker's task, empty when there was nothing to free.
  Task<void> FreeOnWorker(std::vector<Compiled> evicted, bool return_memory);

  Services services_;
  std::map<std::string, WildernessWindowPtr, std::less<>> windows_;
  std::map<std::string, WildernessAutomapPtr, std::less<>> automaps_;
  std::map<std::string, WildernessNavigationPtr, std::less<>> navigation_;
  std::vector<std::string> order_;
  std::deque<WildernessWindowPrewarmRequest> queue_;
  std::set<std::string, std::less<>> queued_ids_;
  std::map<std::string, WildernessFailure, std::less<>> failures_;
  std::string failure_identity_;
  std::shared_ptr<const WildernessWindowCompileAuthority> authority_;
  std::optional<WildernessWindowPrewarmRequest> active_;
  // The window is made shared on the worker, so that the main thread takes it without copying it; its
  // automap is compiled there too, so that entering the window does not compile it on the main thread.
  Task<Compiled> active_task_;
  std::int64_t generation_ = 0;
  std::int32_t completed_count_ = 0;
  std::int32_t failure_count_ = 0;
};

// The error an exception pointer holds, as one of ours: another exception becomes an invalid-operation
// error with its text.
Error ToError(const std::exception_ptr& error);

}  // namespace vuldo
