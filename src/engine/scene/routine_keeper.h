// The routines that an object starts on a component it does not own, kept so that none outlives the object.
//
// A routine's closing step often reaches back into the object that started it, while the component that runs
// the routine may stay in the scene after that object is gone. The object holds a keeper, and the keeper's
// end stops the routines still running; `StopAll` stops them earlier, when what they work for has ended.
// Their closing steps then run with `Dropping()` true, so they hand nothing back, since what they would hand
// it to may be gone already.
//
//   RoutineKeeper routines_;                          // a member of the object
//   routines_.Start(owner, OpenGate());
//   ...
//   const ScopeGuard closing([this] { if (!routines_.Dropping()) HandBack(); });
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/routine.h"

namespace vuldo::engine {

class RoutineKeeper {
 public:
  RoutineKeeper() = default;
  ~RoutineKeeper();
  RoutineKeeper(const RoutineKeeper&) = delete;
  RoutineKeeper& operator=(const RoutineKeeper&) = delete;

  // Starts `routine` on `owner` (`Component::StartRoutine`) and keeps it until it ends.
  RoutineId Start(Component& owner, Routine routine);
  // Stops every kept routine still running; the keeper starts new ones afterwards as before.
  void StopAll();
  // True while the keeper stops its routines.
  bool Dropping() const { return dropping_; }
  // Whether a kept routine still runs.
  bool Running() const;

 private:
  struct Kept {
    Handle<Component> Owner;
    RoutineId Id = 0;
  };

  std::vector<Kept> kept_;
  bool dropping_ = false;
};

}  // namespace vuldo::engine
