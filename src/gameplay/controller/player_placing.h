// Where the player stands, for the journeys of the world: gates, windows and roads read the player's view,
// let the record follow the rig after a move, and set the rig to a point or to the record's place.
//
// The playable controller implements it over its camera view and its record. Main thread only.
#pragma once

#include <cstdint>

#include "base/geometry/point2.h"
#include "gameplay/controller/player_view.h"

namespace vuldo {

class PlayerPlacing {
 public:
  virtual ~PlayerPlacing() = default;

  virtual const PlayerView& View() const = 0;
  // The record's player takes the rig's position and heading.
  virtual void SynchronizePlayerTransformProjection() = 0;
  // Moves the rig to the point at its map-local height, facing the heading; nothing without a camera.
  virtual void RestorePlayerTransform(VuldoPoint2 point, std::int32_t heading) = 0;
  // Moves the rig to where the record has the player; "PLAYABLE_RUNTIME_STATE_NOT_INITIALIZED" without one.
  virtual void RestoreCanonicalPlayerTransformProjection() = 0;
};

}  // namespace vuldo
