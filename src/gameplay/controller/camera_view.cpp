/*
 * Answers where the player stands and looks, and what lies in front of the eye, by reading the
 * camera's node afresh at each call. Sight and aim start from BodyEyePoint and go through the
 * scene's collision world, while positions pass through the coordinate bridge, relative to the
 * bound map's root, in both directions. Without a camera the sight queries answer false or empty,
 * whereas whatever needs the map root fails when no map is bound.
 */
#include "gameplay/controller/camera_view.h"

#include "base/error.h"
#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/scene.h"
#include "gameplay/body/eye.h"
#include "gameplay/controller/session.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {

engine::Node& CameraView::RequireCoordinateMapRoot() const { return vuldo::RequireCoordinateMapRoot(map_); }

VuldoPoint2 CameraView::PlayerPoint() const {
  engine::Node& root = RequireCoordinateMapRoot();
  // The owner's node stands in for a missing camera, so there is still a point to convert; the map
  // root is needed either way.
  const engine::Vec3 world = Camera() != nullptr ? BodyEyePoint(*Camera()) : owner_.GetNode().Position();
  const auto point = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(&root, world);
  return {point.X, point.Y};
}

std::int32_t CameraView::CameraHeading() const {
  if (Camera() == nullptr) return 0;
  return HeadingFromYawDegrees(Camera()->GetNode().EulerAngles().y);
}

std::optional<engine::Ray> CameraView::EyeRay() const {
  if (Camera() == nullptr) return std::nullopt;
  const engine::Node& eye = Camera()->GetNode();
  return engine::Ray{BodyEyePoint(*Camera()), eye.Forward()};
}

bool CameraView::InView(engine::Vec3 world) const {
  if (Camera() == nullptr) return false;
  const engine::Vec3 viewport = Camera()->WorldToViewportPoint(world);
  // A point behind the camera can still project into the 0 to 1 square, so the depth test has to
  // go with the other four.
  return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f &&
         viewport.y <= 1.0f;
}

bool CameraView::ClearLine(engine::Vec3 world) const {
  if (Camera() == nullptr) return false;
  const engine::Vec3 from = BodyEyePoint(*Camera());
  const engine::Vec3 offset = world - from;
  const float distance = glm::length(offset);
  // An eye exactly on the point has nothing in between, and returning here keeps the division
  // below from dividing by zero.
  if (distance <= 0.0f) return true;
  const engine::Ray ray{from, offset / distance};
  // The ray ends at the point, so what stands behind it can't block the line, and trigger volumes
  // don't count as obstacles.
  return !owner_.GetScene()
              .System<engine::CollisionWorld>()
              .Raycast(ray, distance, engine::Triggers::Ignore)
              .has_value();
}

std::optional<engine::RayHit> CameraView::AimRay(float max_distance, bool include_triggers) const {
  const std::optional<engine::Ray> ray = EyeRay();
  if (!ray) return std::nullopt;
  return owner_.GetScene().System<engine::CollisionWorld>().Raycast(
      *ray, max_distance, include_triggers ? engine::Triggers::Include : engine::Triggers::Ignore);
}

std::optional<engine::RayHit> CameraView::AimSphere(float radius, float max_distance,
                                                    bool include_triggers) const {
  const std::optional<engine::Ray> ray = EyeRay();
  if (!ray) return std::nullopt;
  return owner_.GetScene().System<engine::CollisionWorld>().SphereCast(
      *ray, radius, max_distance, include_triggers ? engine::Triggers::Include : engine::Triggers::Ignore,
      [this](const engine::Collider& collider) { return IsPlayer(collider); });
}

// Walks up from the camera's node, then also accepts the camera's siblings directly under the rig.
// A collider on a child of the camera, or deeper under a sibling, isn't matched.
bool CameraView::IsPlayer(const engine::Collider& collider) const {
  if (Camera() == nullptr) return false;
  for (const engine::Node* node = &Camera()->GetNode(); node != nullptr; node = node->Parent())
    if (node == &collider.GetNode()) return true;
  const engine::Node* rig = Camera()->GetNode().Parent();
  return rig != nullptr && collider.GetNode().Parent() == rig;
}

engine::Node& CameraView::PlayerCollisionRoot() const {
  RequireOperation(Camera() != nullptr, "PLAYER_CAMERA_REQUIRED");
  engine::Node& eye = Camera()->GetNode();
  if (engine::Body* body = eye.GetComponentInParent<engine::Body>()) return body->GetNode();
  return eye;
}

void CameraView::RestorePlayerTransform(VuldoPoint2 point, std::int32_t heading) const {
  if (Camera() == nullptr) return;
  engine::Node& camera = Camera()->GetNode();
  engine::Node& rig = camera.Parent() != nullptr ? *camera.Parent() : camera;
  engine::Body* body = rig.GetComponent<engine::Body>();
  if (body == nullptr) body = camera.GetComponentInParent<engine::Body>();
  // Remembered so that a body that was already off stays off afterwards.
  const bool body_was_enabled = body != nullptr && body->Enabled();
  if (body_was_enabled) body->SetEnabled(false);
  rig.SetPosition(VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorldPreservingMapLocalY(
      &RequireCoordinateMapRoot(), point.X, point.Y, rig.Position()));
  // The heading sets yaw alone: the rig's pitch and roll become zero, and a camera below the rig
  // keeps its own local rotation.
  rig.SetEulerAngles({0.0f, static_cast<float>(YawDegreesFromHeading(heading)), 0.0f});
  if (body_was_enabled) body->SetEnabled(true);
}

}  // namespace vuldo
