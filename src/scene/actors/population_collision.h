// The body of every population actor and citizen: an upright capsule 0.625 tall and 0.18 wide in radius,
// standing on the node's origin, that steps up 0.25.
#pragma once

#include "engine/collision/body.h"

namespace vuldo {

inline constexpr float PopulationCollisionRadius = 0.18f;
inline constexpr float PopulationCollisionHeight = 0.625f;
inline constexpr float PopulationCollisionCenterY = 0.3125f;
inline constexpr float PopulationCollisionStepOffset = 0.25f;

// Gives `body` the population shape; an enabled body is disabled while it changes, so that the change is a
// teleport.
void ConfigurePopulationCollision(engine::Body& body);

}  // namespace vuldo
