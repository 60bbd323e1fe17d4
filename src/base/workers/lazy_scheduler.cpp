/*
 * Keeps the process's one gate in a function-local static, built on first use, and forwards the
 * public calls to its pool.
 */
#include "base/workers/lazy_scheduler.h"

namespace vuldo::VuldoLazyAudioMaterializationSchedulerV01 {
namespace {

struct Gate {
  CancellationSource Shutdown;
  // Two pool threads alone don't cap the work: a waiter may run a third task itself, and blocks
  // here.
  std::counting_semaphore<MaximumConcurrency> Slots{MaximumConcurrency};
  WorkerPool Pool{MaximumConcurrency};

  ~Gate() {
    // Must precede the drain, which otherwise would run all queued operations in full before exit.
    Shutdown.Cancel();
    Pool.Drain();
  }
};

Gate& TheGate() {
  static Gate gate;
  return gate;
}

}  // namespace

CancellationToken ShutdownToken() { return TheGate().Shutdown.Token(); }

namespace detail {
WorkerPool& Pool() { return TheGate().Pool; }
std::counting_semaphore<MaximumConcurrency>& Slots() { return TheGate().Slots; }
}  // namespace detail

void WaitIdle() { detail::Pool().WaitIdle(); }
bool Idle() { return detail::Pool().Idle(); }
std::uint64_t QueuedSoFar() { return detail::Pool().QueuedSoFar(); }
void Retire() { detail::Pool().Retire(); }
void JoinRetired() { detail::Pool().JoinRetired(); }

}  // namespace vuldo::VuldoLazyAudioMaterializationSchedulerV01
