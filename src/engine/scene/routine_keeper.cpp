#include "engine/scene/routine_keeper.h"

#include <algorithm>
#include <utility>

namespace vuldo::engine {

RoutineKeeper::~RoutineKeeper() { StopAll(); }

void RoutineKeeper::StopAll() {
  if (dropping_) return;
  dropping_ = true;
  // Taken first, so that a closing step that starts or stops routines finds the list it leaves.
  const std::vector<Kept> kept = std::exchange(kept_, {});
  // A routine whose component is gone ended with it.
  for (const Kept& each : kept)
    if (Component* owner = each.Owner.Get()) owner->StopRoutine(each.Id);
  dropping_ = false;
}

bool RoutineKeeper::Running() const {
  return std::ranges::any_of(kept_, [](const Kept& kept) {
    const Component* at = kept.Owner.Get();
    return at != nullptr && at->IsRoutineRunning(kept.Id);
  });
}

RoutineId RoutineKeeper::Start(Component& owner, Routine routine) {
  std::erase_if(kept_, [](const Kept& kept) {
    const Component* at = kept.Owner.Get();
    return at == nullptr || !at->IsRoutineRunning(kept.Id);
  });
  Handle<Component> handle(owner);
  const RoutineId id = owner.StartRoutine(std::move(routine));
  if (owner.IsRoutineRunning(id)) kept_.push_back({std::move(handle), id});
  return id;
}

}  // namespace vuldo::engine
