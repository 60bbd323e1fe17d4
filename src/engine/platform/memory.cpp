#include "engine/platform/memory.h"

#include <cstdlib>
#include <utility>

#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vuldo::engine {

void ConfigureAllocator() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

void RetireIdleThreads() {
  if (!Workers().Idle() || !VuldoLazyAudioMaterializationSchedulerV01::Idle()) return;
  Workers().Retire();
  VuldoLazyAudioMaterializationSchedulerV01::Retire();
  // A thread started before the retired ones have ended would find none of their pools free, and the
  // allocator would make it a new one.
  Workers().JoinRetired();
  VuldoLazyAudioMaterializationSchedulerV01::JoinRetired();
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
