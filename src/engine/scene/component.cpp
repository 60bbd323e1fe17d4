/*
 * Keeps a component's enabled flag, its life anchor and its routines, and leaves liveness and the
 * stepping of routines to the scene.
 */
#include "engine/scene/component.h"

#include "base/error.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

Component::Component(ComponentSchedule schedule) : schedule_(schedule) {}

// Node, serial, anchor and routines keep their defaults, so handles to the original never refer to
// the copy.
Component::Component(const Component& other) : schedule_(other.schedule_), enabled_(other.enabled_) {}

Component::~Component() {
  if (anchor_) anchor_->Alive = false;
}

Scene& Component::GetScene() const { return node_->GetScene(); }

const std::shared_ptr<detail::LifeAnchor>& Component::Anchor() {
  if (!anchor_) anchor_ = std::make_shared<detail::LifeAnchor>(detail::LifeAnchor{!destroyed_, serial_});
  return anchor_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without a node only the flag changes.
  if (node_ != nullptr) node_->GetScene().Reconcile(*this);
}

}  // namespace vuldo::engine

namespace vuldo::engine {

RoutineId Component::StartRoutine(Routine routine) {
  RequireOperation(node_ != nullptr && !destroyed_, "COMPONENT_CANNOT_RUN_ROUTINES");
  RequireArgument(!routine.Done(), "routine", "ROUTINE_ALREADY_FINISHED");
  Scene& scene = GetScene();
  // Held by pointer so that `slot` stays valid if the first step starts another routine and the
  // vector grows.
  auto owned = std::make_unique<RoutineSlot>();
  RoutineSlot& slot = *owned;
  slot.Id = scene.NextSerial();
  slot.Body = std::move(routine);
  routines_.push_back(std::move(owned));
  scene.AdoptRoutines(*this);
  // Read before the step, after which the slot is not touched again.
  const RoutineId id = slot.Id;
  scene.StepRoutine(*this, slot);
  return id;
}

void Component::StopSlot(RoutineSlot& slot) {
  if (slot.Dead) return;
  if (slot.Running) {
    // A body cannot be destroyed while it is executing, so the stop is only recorded here.
    slot.StopRequested = true;
    return;
  }
  slot.Dead = true;
  // Moved out first, so that a closing step that stops routines again finds this one dead.
  Routine body = std::move(slot.Body);
  body.Reset();
}

void Component::StopRoutine(RoutineId id) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->Id == id) {
      StopSlot(*routines_[i]);
      return;
    }
  }
}

void Component::StopAllRoutines() {
  // The count is fixed first: routines started by a closing step are not stopped.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) StopSlot(*routines_[i]);
}

bool Component::IsRoutineRunning(RoutineId id) const {
  // A running routine with a stop requested still counts as running.
  for (const auto& slot : routines_)
    if (slot->Id == id) return !slot->Dead;
  return false;
}

}  // namespace vuldo::engine
