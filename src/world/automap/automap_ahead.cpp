/*
 * Holds at most one background compile in a slot guarded by a mutex. Start fills the slot and Take
 * empties it, and neither compiles nor waits under the lock.
 */
#include "world/automap/automap_ahead.h"

#include <mutex>
#include <utility>

#include "base/workers/worker_pool.h"
#include "world/automap/automap_compiler.h"

namespace vuldo::VuldoAutomapAheadV01 {
namespace {

struct Ahead {
  std::shared_ptr<const VuldoNormalizedMapPackage> Package;
  Task<std::shared_ptr<const VuldoAutomapPackageV02>> Compile;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

Ahead& Slot() {
  static Ahead slot;
  return slot;
}

}  // namespace

void Start(std::shared_ptr<const VuldoNormalizedMapPackage> package) {
  if (package == nullptr) return;
  // The worker's own shared pointer keeps the package alive, even if the slot is refilled
  // meanwhile.
  Task<std::shared_ptr<const VuldoAutomapPackageV02>> compile = Workers().Run([package] {
    return std::make_shared<const VuldoAutomapPackageV02>(VuldoGenericAutomapTopologyV02::Compile(*package));
  });
  // Declared outside the locked block, so the displaced entry is destroyed after the lock is
  // released.
  Ahead last;
  {
    const std::lock_guard hold(Lock());
    last = std::exchange(Slot(), Ahead{std::move(package), std::move(compile)});
  }
}

std::shared_ptr<const VuldoAutomapPackageV02> Take(const VuldoNormalizedMapPackage& package) {
  Ahead taken;
  {
    const std::lock_guard hold(Lock());
    // The slot keeps its package alive, so no other package can have its address.
    if (Slot().Package.get() != &package) return nullptr;
    taken = std::exchange(Slot(), Ahead{});
  }
  taken.Compile.Wait();
  if (taken.Compile.Error()) return nullptr;
  return taken.Compile.Get();
}

}  // namespace vuldo::VuldoAutomapAheadV01
