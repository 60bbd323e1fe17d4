/*
 * Counts down by the scene's frame time in the last update band, then has the scene destroy the
 * whole node, not just this component.
 */
#include "engine/scene/timed_removal.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

TimedRemoval::TimedRemoval(double seconds) : Component({.Update = UpdateBand::Rest}), remaining_(seconds) {}

void TimedRemoval::OnUpdate() {
  remaining_ -= GetScene().Time().Delta;
  if (remaining_ <= 0.0) GetScene().Destroy(GetNode());
}

TimedRemoval& DestroyAfter(Node& node, double seconds) { return node.AddComponent<TimedRemoval>(seconds); }

}  // namespace vuldo::engine
