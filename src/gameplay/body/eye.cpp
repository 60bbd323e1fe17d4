#include "gameplay/body/eye.h"

#include "engine/scene/node.h"

namespace vuldo {
namespace {

// How far the view stands behind the body's axis; zero when it stands on it or has no body.
float SetBack(const engine::Node& eye) { return eye.Parent() != nullptr ? -eye.LocalPosition().z : 0.0f; }

}  // namespace

engine::Vec3 BodyEyePoint(const engine::Camera& view) {
  const engine::Node& eye = view.GetNode();
  if (SetBack(eye) <= 0.0f) return eye.Position();
  return eye.Parent()->TransformPoint({eye.LocalPosition().x, eye.LocalPosition().y, 0.0f});
}

engine::Ray PointerRay(const engine::Camera& view, engine::Vec2 screen) {
  engine::Ray ray = view.ScreenPointToRay(screen);
  const engine::Node& eye = view.GetNode();
  if (SetBack(eye) <= 0.0f) return ray;
  ray.Direction = engine::Normalized(ray.Direction);
  const engine::Vec3 facing = eye.Parent()->Forward();
  const float along = glm::dot(ray.Direction, facing);
  if (along > 0.01f)
    ray.Origin += ray.Direction * (glm::dot(BodyEyePoint(view) - ray.Origin, facing) / along);
  return ray;
}

}  // namespace vuldo
