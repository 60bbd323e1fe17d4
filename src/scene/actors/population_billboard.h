// Turns a population sprite to the viewer: after every frame's update it takes the camera's viewing
// direction flattened to the ground, so the sprite stays upright with its front to the camera and every
// sprite of a crowd stands parallel. A mirrored sprite keeps a negative x scale; its collider turns and
// mirrors with it.
//
// A sprite that lies low, a loot pile, may draw its picture on a child, the held picture: it stands no
// shallower in the view than where the floor meets the view's bottom edge, along the line from the eye, its
// foot on the floor, but never into the wall or door beyond. Held deeper, it is drawn no taller than keeps
// its top in the lower part of a level view, well under the view's middle. A pile at the player's feet,
// nearer than that edge, beside the feet or passed over by the eye, is held straight ahead on its own side:
// it shows at the foot of the view rather than under or beside it, leaves the cross clear, and never drops
// out of the view while the player stands on it; E takes it while it shows there. The sprite's node, its
// collider and its place stay where they are. Main thread only.
#pragma once

#include <vector>

#include "engine/collision/collider.h"

#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"

namespace vuldo {

class VuldoPopulationBillboardRuntime : public engine::Component {
 public:
  VuldoPopulationBillboardRuntime();

  bool MirrorX = false;
  // The actor that this sprite shows, set by the actor runtime.
  engine::Handle<engine::Node> FacingAnchor;
  // How far short of a wall beyond it the held picture stands.
  static constexpr float HeldPictureWallGap = 0.05f;
  // How high in a level view a picture held deeper may reach, as a share of the way from the view's bottom
  // edge to its middle.
  static constexpr float HeldPictureHighestShare = 0.6f;
  // How much deeper than it lies the held picture stands before that height holds in full.
  static constexpr float HeldPictureEaseDepth = 0.1f;
  // The child that draws the picture of a sprite that lies low; none for a sprite drawn on its own node.
  engine::Handle<engine::Node> HeldPicture;

  // Looking along the camera's flattened forward direction with world up; for a camera looking straight up
  // or down, the turn about the vertical axis by its yaw.
  static engine::Quat CameraFacingRotation(const engine::Camera& camera);
  void FaceCamera(const engine::Camera& camera);
  // Stands the held picture, if any, for the camera's view.
  void HoldPicture(const engine::Camera& camera);
  // Whether the last frame drew the held picture at the foot of the view, for a pile at the player's feet:
  // what E takes there.
  bool HeldAtFoot() const { return held_at_foot_; }

 protected:
  void OnAfterUpdate() override;

 private:
  // How far out from the eye, at `height`, along the horizontal `outward`, the way is clear up to `depth`.
  float ClearDepth(engine::Vec3 eye, float height, engine::Vec3 outward, float depth) const;

  engine::Handle<engine::Camera> active_camera_;
  bool held_at_foot_ = false;
  mutable std::vector<engine::RayHit> hits_;
};

}  // namespace vuldo
