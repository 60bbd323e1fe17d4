#include "gameplay/body/eye.h"

#include <algorithm>

#include "engine/collision/collider.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

// How far the view stands behind the body's axis; zero when it stands on it or has no body.
float SetBack(const engine::Node& eye) { return eye.Parent() != nullptr ? -eye.LocalPosition().z : 0.0f; }

// How far into a face that the sphere already touches the way back may lean and still count as along it.
constexpr float kAlongTouch = 1e-3f;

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

void ViewSetBack::OnAfterUpdate() {
  engine::Node& eye = GetNode();
  const engine::Node* rig = eye.Parent();
  if (rig == nullptr) return;
  engine::Vec3 local = eye.LocalPosition();
  const engine::Vec3 axis = rig->TransformPoint({local.x, local.y, 0.0f});
  const engine::Vec3 behind = -rig->Forward();
  const auto own = [rig](const engine::Collider& collider) {
    for (const engine::Node* node = &collider.GetNode(); node != nullptr; node = node->Parent())
      if (node == rig) return true;
    return false;
  };
  engine::CollisionWorld& world = GetScene().System<engine::CollisionWorld>();
  // What the sphere already touches at the axis holds the view only where going back would press into it: a
  // swimmer's slim body lets the axis come within the sphere of a wall ahead or beside, and the view must
  // still stand back from the wall ahead, or its face fills the screen. A mesh, which may fold back across
  // the way, holds the view whatever its side.
  hits_.clear();
  world.SphereCastAll({axis, behind}, Clearance, Farthest, engine::Triggers::Ignore, hits_);
  float clear = Farthest;
  for (const engine::RayHit& hit : hits_) {
    if (own(*hit.Collider)) continue;
    const bool touching = hit.Distance <= 0.0f;
    if (touching && hit.Collider->Kind() != engine::ColliderKind::Mesh &&
        glm::dot(hit.Normal, behind) >= -kAlongTouch)
      continue;
    clear = std::max(0.0f, hit.Distance);
    break;
  }
  if (set_back_ < 0.0f || clear <= set_back_)
    set_back_ = clear;
  else
    set_back_ = std::min(clear, set_back_ + Easing * float(GetScene().Time().Delta));
  local.z = -set_back_;
  eye.SetLocalPosition(local);
}

}  // namespace vuldo
