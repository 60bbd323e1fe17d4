// The worker pool: threads that run tasks (base/workers/task.h) off the main thread.
//
//   Task<Window> task = Workers().Run(token, [request](const CancellationToken& token) { return
//   Compile(request, token); });
//   ...
//   if (task.IsDone()) Adopt(task.Get());
//
// Work is given what it needs by value: a worker owns its inputs, and the caller may drop the task at once. A
// task that takes a `CancellationToken` gets the one it was started with; a task whose token is cancelled
// before it starts does not run and ends cancelled. Tasks start in the order they were queued.
//
// `Idle` tells whether nothing is queued or running as it asks; `WaitIdle` waits until nothing is.
// `QueuedSoFar` counts the tasks queued since the pool began, continuations among them: a caller that kept
// an earlier count tells by it whether any work was given since. `Drain` refuses new work, lets every task
// already given, and the continuations of those, run to the end, and stops the threads; the destructor
// drains, so the process's pool drains at exit. Neither may be called from the pool's own threads or tasks,
// which would wait for themselves.
//
// `Retire` ends the pool's threads, each once it has finished the task that it runs, and the tasks queued
// after it start fresh ones as they need them, up to the pool's size. A thread's end gives back what the
// allocator keeps for that thread alone: its cache of freed blocks, whose blocks lie in every thread's pool
// and which a trim passes by, and the thread teams that libraries started from it. As it ends, and each time
// it runs out of tasks, a thread has the allocator shrink the free room at the top of its own pool down to
// the pad in force then. `JoinRetired`
// waits until the threads retired so far have ended; a task of the pool may call it, and it passes over its
// own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/workers/cancellation.h"
#include "base/workers/task.h"

namespace vuldo {

class WorkerPool {
 public:
  // At least one thread.
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t ThreadCount() const;
  // Whether the calling thread is one of this pool's, or is running one of its tasks.
  bool IsWorkerThread() const;

  template <typename F>
  auto Run(F work) {
    return Run(CancellationToken{}, std::move(work));
  }

  // `work` takes either nothing or the token.
  template <typename F>
  auto Run(CancellationToken token, F work) {
    if constexpr (std::is_invocable_v<F&, const CancellationToken&>) {
      using Result = std::invoke_result_t<F&, const CancellationToken&>;
      auto bound = [work = std::move(work), token]() mutable -> Result { return work(token); };
      return Start<Result>(std::move(token), std::move(bound));
    } else {
      return Start<std::invoke_result_t<F&>>(std::move(token), std::move(work));
    }
  }

  bool Idle() const;
  std::uint64_t QueuedSoFar() const;
  void WaitIdle();
  void Retire();
  void JoinRetired();
  void Drain();

 private:
  template <typename Result, typename F>
  Task<Result> Start(CancellationToken token, F work) {
    detail::RequireAccepting(*core_);
    std::shared_ptr<detail::TaskState<Result>> state =
        std::make_shared<detail::TaskWork<Result, F>>(core_, std::move(token), std::move(work));
    state->Schedule();
    return detail::MakeTask(std::move(state));
  }

  static std::shared_ptr<detail::PoolCore> MakeCore(std::size_t threads);

  std::shared_ptr<detail::PoolCore> core_;
};

// The process's pool: one thread fewer than the machine has cores, at least two.
WorkerPool& Workers();

// Runs `body(i)` for every i below `count` on the pool, the calling thread taking part, and returns when all
// are done. Every index runs even when some fail; then the error of the lowest failing index is rethrown.
// Safe to call from a task.
void ParallelFor(WorkerPool& pool, std::size_t count, const std::function<void(std::size_t)>& body);

// `f(item)` for every item, in parallel; the results in the order of the items.
template <typename Item, typename F>
auto ParallelMap(WorkerPool& pool, const std::vector<Item>& items, F f) {
  using Result = std::invoke_result_t<F&, const Item&>;
  std::vector<std::optional<Result>> slots(items.size());
  ParallelFor(pool, items.size(), [&](std::size_t i) { slots[i].emplace(f(items[i])); });
  std::vector<Result> results;
  results.reserve(slots.size());
  for (auto& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace vuldo
