#include "engine/platform/memory.h"

#include <cstdlib>
#include <utility>

#include "base/memory/map_region.h"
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

// The allocator's cache of freed blocks: a list for each block size from 32 bytes to 1,040 in steps of 16,
// each of at most seven blocks. A request of 24 bytes is the smallest block's, and each 16 more the next's.
constexpr std::size_t kCachedSizes = 64;
constexpr std::size_t kSmallestCachedRequest = 24;
constexpr std::size_t kCachedSizeStep = 16;
constexpr std::size_t kCachedPerSize = 7;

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

void ReturnCachedBlocks() {
#if defined(__GLIBC__)
  // Through volatile pointers, or the compiler could drop each pair of allocation and free.
  void* volatile cached[kCachedPerSize];
  void* volatile fresh[kCachedPerSize];
  for (std::size_t i = 0; i < kCachedSizes; ++i) {
    const std::size_t request = kSmallestCachedRequest + i * kCachedSizeStep;
    // The cache gives its blocks first, then the thread's own pool.
    for (void* volatile& block : cached) block = std::malloc(request);
    for (void* volatile& block : fresh) block = std::malloc(request);
    // The cache takes the blocks of its own pool again; once it is full, each of the others goes back to
    // the pool it came from.
    for (void* volatile& block : fresh) std::free(block);
    for (void* volatile& block : cached) std::free(block);
  }
#endif
}

void ReturnFreedMemory() {
  MapRegion::ReturnFreePages();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ReleaseOnWorker(std::shared_ptr<void> garbage) {
  if (garbage == nullptr) return;
  (void)Workers().Run([garbage = std::move(garbage)]() mutable { garbage.reset(); });
}

}  // namespace vuldo::engine
