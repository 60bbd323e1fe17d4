/*
 * Writes the shared capsule measures into a body and leaves its enabled state as it found it, so a
 * disabled one stays disabled.
 */
#include "scene/actors/population_collision.h"

namespace vuldo {

void ConfigurePopulationCollision(engine::Body& body) {
  const bool enabled = body.Enabled();
  if (enabled) body.SetEnabled(false);
  body.SetRadius(PopulationCollisionRadius);
  body.SetHeight(PopulationCollisionHeight);
  body.SetCenter({0, PopulationCollisionCenterY, 0});
  body.SetStepOffset(PopulationCollisionStepOffset);
  if (enabled) body.SetEnabled(true);
}

}  // namespace vuldo
