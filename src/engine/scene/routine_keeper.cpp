#include "engine/scene/routine_keeper.h"

#include <utility>

namespace vuldo::engine {

RoutineKeeper::~RoutineKeeper() {
  dropping_ = true;
  // A routine whose component is gone ended with it.
  for (const Kept& kept : kept_)
    if (Component* owner = kept.Owner.Get()) owner->StopRoutine(kept.Id);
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
