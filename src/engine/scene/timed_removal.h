// Timed removal: a node that destroys itself, with its subtree, once some seconds of scene time have passed
// while it was active, as a short-lived effect does.
#pragma once

#include "engine/scene/component.h"

namespace vuldo::engine {

class TimedRemoval : public Component {
 public:
  // A time of 0 or less removes the node in the next frame.
  explicit TimedRemoval(double seconds);

  double RemainingSeconds() const { return remaining_; }

 protected:
  void OnUpdate() override;

 private:
  double remaining_;
};

// Adds a `TimedRemoval` of `seconds` to `node`.
TimedRemoval& DestroyAfter(Node& node, double seconds);

}  // namespace vuldo::engine
