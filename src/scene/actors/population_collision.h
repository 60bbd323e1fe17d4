// The body of every population actor and citizen: an upright capsule 0.625 tall and 0.18 wide in radius,
// standing on the node's origin, that steps up 0.25.
#pragma once

#include "engine/collision/body.h"

namespace vuldo {

inline constexpr float PopulationCollisionRadius = 0.18f;
inline constexpr float PopulationCollisionHeight = 0.625f;
inline constexpr float PopulationCollisionCenterY = 0.3125f;
inline constexpr float PopulationCollisionStepOffset = 0.25f;
// What stops the player before a keeper, a guest or a ruler, who stand and are spoken to close up: against
// the player's body, 0.2 in radius, it keeps the eye at least half a cell from the person's middle even where
// the view cannot stand back, as beside a counter, so that the picture reads as a person and not as a few
// giant texels. Head on in the open, the whole figure shows above the interface.
inline constexpr float PersonStandOffRadius = 0.3f;
// A keeper stands in his counter's opening, the counter on both sides of him. He stops the player a whole
// cell from his middle, half a cell before the counter's front, so that the counter runs across the view
// between them and not along the player's sides.
inline constexpr float KeeperStandOffRadius = 0.8f;

// Gives `body` the population shape; an enabled body is disabled while it changes, so that the change is a
// teleport.
void ConfigurePopulationCollision(engine::Body& body);

}  // namespace vuldo
