#include "engine/platform/memory.h"

#include <cstdlib>
#include <utility>

#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vuldo::engine {
namespace {

// The allocator's own figures: the free room that a pool keeps at its top as it shrinks, and the least free
// room at the top that makes it shrink.
constexpr int kTopPad = 128 << 10;
constexpr int kTrimThreshold = 128 << 10;

}  // namespace

void ConfigureAllocator() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void RetireIdleThreads() {
  if (!Workers().Idle() || !VuldoLazyAudioMaterializationSchedulerV01::Idle()) return;
#if defined(__GLIBC__)
  // Each thread shrinks its own pool as it ends, down to the pad; the main thread allocates nothing
  // meanwhile, so no pool grows by the pad in that time.
  mallopt(M_TOP_PAD, 0);
  mallopt(M_TRIM_THRESHOLD, 0);
#endif
  Workers().Retire();
  VuldoLazyAudioMaterializationSchedulerV01::Retire();
  // A thread started before the retired ones have ended would find none of their pools free, and the
  // allocator would make it a new one.
  Workers().JoinRetired();
  VuldoLazyAudioMaterializationSchedulerV01::JoinRetired();
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ReleaseOnWorker(std::shared_ptr<void> garbage) {
  if (garbage == nullptr) return;
  (void)Workers().Run([garbage = std::move(garbage)]() mutable { garbage.reset(); });
}

}  // namespace vuldo::engine
