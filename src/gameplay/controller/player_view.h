// The player as the rest of the game sees them: where they stand and face, what the camera shows, what
// lies on a clear line from the eye, and whether a collider is the player's own.
//
// `CameraView` implements it over the camera and the player's rig, and the controller hands it out as
// `View`; combat, magic and interactions ask it and never the camera. The eye is inside the player's capsule:
// the casts here start there and never report that capsule (the all-hits sphere sweep is the one query of the
// engine that would, at distance 0, and it is not offered), and the aim sweep also looks past any other
// collider of the player's rig. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry/point2.h"
#include "engine/collision/collider.h"
#include "engine/scene/math.h"

namespace vuldo {

class PlayerView {
 public:
  virtual ~PlayerView() = default;

  // The player's classic position: the camera's world position relative to the map's coordinate root.
  // "PLAYER_COORDINATE_MAP_ROOT_REQUIRED" when no map is bound.
  virtual VuldoPoint2 PlayerPoint() const = 0;
  // 0..511; 0 without a camera.
  virtual std::int32_t CameraHeading() const = 0;
  // The eye's world position and the unit direction it looks in; none without a camera.
  virtual std::optional<engine::Ray> EyeRay() const = 0;
  // Whether the world point lies inside the camera's view: in front of it and within the viewport.
  virtual bool InView(engine::Vec3 world) const = 0;
  // Whether nothing solid stands between the eye and the point (triggers ignored).
  virtual bool ClearLine(engine::Vec3 world) const = 0;
  // The nearest collider along the eye ray within `max_distance`, triggers included or not.
  virtual std::optional<engine::RayHit> AimRay(float max_distance, bool include_triggers) const = 0;
  // The nearest collider met by a sphere of `radius` swept along the eye ray, passing over the player's own.
  virtual std::optional<engine::RayHit> AimSphere(float radius, float max_distance,
                                                  bool include_triggers) const = 0;
  // Whether the collider belongs to the player's rig.
  virtual bool IsPlayer(const engine::Collider& collider) const = 0;
  // Whether this frame's input walks the player on (forward, back or sideways), whatever stops their body.
  virtual bool WalkingOn() const = 0;
};

}  // namespace vuldo
