// Turns a population sprite to the viewer: after every frame's update it takes the camera's viewing
// direction flattened to the ground, so the sprite stays upright with its front to the camera and every
// sprite of a crowd stands parallel. A mirrored sprite keeps a negative x scale; its collider turns and
// mirrors with it. Main thread only.
#pragma once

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

  // Looking along the camera's flattened forward direction with world up; for a camera looking straight up
  // or down, the turn about the vertical axis by its yaw.
  static engine::Quat CameraFacingRotation(const engine::Camera& camera);
  void FaceCamera(const engine::Camera& camera);

 protected:
  void OnAfterUpdate() override;

 private:
  engine::Handle<engine::Camera> active_camera_;
};

}  // namespace vuldo
