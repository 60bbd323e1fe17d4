#include "scene/actors/population_billboard.h"

#include <cmath>

#include "scene/presentation/fixture_billboards.h"

namespace vuldo {

VuldoPopulationBillboardRuntime::VuldoPopulationBillboardRuntime()
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}) {}

engine::Quat VuldoPopulationBillboardRuntime::CameraFacingRotation(const engine::Camera& camera) {
  const engine::Node& eye = camera.GetNode();
  engine::Vec3 forward = eye.Forward();
  forward.y = 0;
  const float squared = forward.x * forward.x + forward.z * forward.z;
  if (squared > 0.000001f) {
    if (std::sqrt(squared) > 0.00001f) forward /= std::sqrt(squared);
    return engine::LookRotation(forward, engine::kUp);
  }
  return engine::AxisRotation(eye.EulerAngles().y, engine::kUp);
}

void VuldoPopulationBillboardRuntime::FaceCamera(const engine::Camera& camera) {
  engine::Node& node = GetNode();
  node.SetRotation(CameraFacingRotation(camera));
  engine::Vec3 scale = node.LocalScale();
  scale.x = MirrorX ? -std::abs(scale.x) : std::abs(scale.x);
  node.SetLocalScale(scale);
}

void VuldoPopulationBillboardRuntime::OnAfterUpdate() {
  if (const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene())) FaceCamera(*camera);
}

}  // namespace vuldo
