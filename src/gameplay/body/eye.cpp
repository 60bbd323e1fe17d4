#include "gameplay/body/eye.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/collision/collider.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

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
  // A sweep passes over what it starts in, so a body slimmer than the sphere, as in water, that stands
  // against a wall keeps the view on its axis.
  std::array<engine::Collider*, 16> overlaps{};
  const std::size_t count = world.OverlapSphere(axis, Clearance, overlaps, engine::Triggers::Ignore);
  const bool hemmed = std::any_of(overlaps.begin(), overlaps.begin() + count,
                                  [&own](const engine::Collider* collider) { return !own(*collider); });
  float clear = 0.0f;
  if (!hemmed) {
    const std::optional<engine::RayHit> hit =
        world.SphereCast({axis, behind}, Clearance, Farthest, engine::Triggers::Ignore, own);
    clear = hit ? std::max(0.0f, hit->Distance) : Farthest;
  }
  if (set_back_ < 0.0f || clear <= set_back_)
    set_back_ = clear;
  else
    set_back_ = std::min(clear, set_back_ + Easing * float(GetScene().Time().Delta));
  local.z = -set_back_;
  eye.SetLocalPosition(local);
}

}  // namespace vuldo
