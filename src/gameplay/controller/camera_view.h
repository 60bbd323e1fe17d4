// The player's view over the camera and the rig that carries it: where the player stands and faces on the
// bound map, what the eye sees and aims at, and which colliders are the player's own.
//
// The rig is the camera's parent node (the camera itself without one); the player's body is the nearest
// `Body` at or above the camera. Without a camera the view sees nothing, faces heading 0 and places the
// player at its owner's node. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"

namespace vuldo {

class CameraView final : public PlayerView {
 public:
  // All three must outlive the view; `camera` may be replaced or emptied at any time.
  CameraView(const engine::Handle<engine::Camera>& camera, const std::optional<BoundMap>& map,
             const engine::Component& owner)
      : camera_(camera), map_(map), owner_(owner) {}

  VuldoPoint2 PlayerPoint() const override;
  std::int32_t CameraHeading() const override;
  std::optional<engine::Ray> EyeRay() const override;
  bool InView(engine::Vec3 world) const override;
  bool ClearLine(engine::Vec3 world) const override;
  std::optional<engine::RayHit> AimRay(float max_distance, bool include_triggers) const override;
  std::optional<engine::RayHit> AimSphere(float radius, float max_distance,
                                          bool include_triggers) const override;
  bool IsPlayer(const engine::Collider& collider) const override;
  bool WalkingOn() const override { return walking_on_; }
  // Set by the frame's input, before the world steps.
  void SetWalkingOn(bool walking) { walking_on_ = walking; }

  // The bound map's coordinate root; "PLAYER_COORDINATE_MAP_ROOT_REQUIRED" unbound.
  engine::Node& RequireCoordinateMapRoot() const;
  // The node of the body that carries the camera (the camera's own node without one);
  // "PLAYER_CAMERA_REQUIRED".
  engine::Node& PlayerCollisionRoot() const;
  // Moves the rig to the point at its map-local height, facing the heading, with its body switched off
  // meanwhile so that nothing is pushed or triggered on the way. Nothing without a camera.
  void RestorePlayerTransform(VuldoPoint2 point, std::int32_t heading) const;

 private:
  engine::Camera* Camera() const { return camera_.Get(); }

  const engine::Handle<engine::Camera>& camera_;
  const std::optional<BoundMap>& map_;
  const engine::Component& owner_;
  bool walking_on_ = false;
};

}  // namespace vuldo
