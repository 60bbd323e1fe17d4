#include "engine/platform/memory.h"

#include <cstdlib>
#include <utility>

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
