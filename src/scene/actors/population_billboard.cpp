#include "scene/actors/population_billboard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/collision/collision_world.h"
#include "scene/actors/actor_animation.h"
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

float VuldoPopulationBillboardRuntime::ClearDepth(engine::Vec3 eye, float height, engine::Vec3 outward,
                                                  float depth) const {
  engine::CollisionWorld* world = GetScene().FindSystem<engine::CollisionWorld>();
  if (world == nullptr) return depth;
  std::vector<engine::RayHit>& hits = hits_;
  hits.clear();
  world->RaycastAll({{eye.x, height, eye.z}, outward}, depth, engine::Triggers::Ignore, hits);
  float clear = depth;
  for (const engine::RayHit& hit : hits) {
    // Bodies, the player's own among them, walk; what stands is a wall, a door or a block.
    if (hit.Collider == nullptr || hit.Collider->Kind() == engine::ColliderKind::Body) continue;
    clear = std::min(clear, hit.Distance - HeldPictureWallGap);
  }
  return clear;
}

void VuldoPopulationBillboardRuntime::HoldPicture(const engine::Camera& camera) {
  engine::Node* picture = HeldPicture.Get();
  if (picture == nullptr) return;
  namespace Animation = VuldoActorAnimationV01;
  const engine::Node& node = GetNode();
  const engine::Node& eye = camera.GetNode();
  const float height = std::abs(node.LossyScale().y);
  const engine::Vec3 centre = node.Position();
  const float foot_y = centre.y - height * 0.5f;
  engine::Vec3 forward = eye.Forward();
  const float pitch_up = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
  const float nearest =
      Animation::CreaturePictureNearestDepthFor(eye.Position().y - foot_y, camera.FieldOfView(), pitch_up);
  forward.y = 0.0f;
  const float forward_length = glm::length(forward);
  forward = forward_length > 0.0001f ? forward / forward_length : engine::Vec3{0.0f};
  engine::Vec3 towards = eye.Position() - centre;
  towards.y = 0.0f;
  const float distance = glm::length(towards);
  // Straight under the eye, the picture goes along the line of sight.
  engine::Vec3 to_eye = distance > 0.0001f ? towards / distance : -forward;
  const float half_view = camera.FieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f;
  // How tall the picture may be drawn, held `depth` deep, with its top under the line of sight.
  const auto highest = [&](float depth) {
    return eye.Position().y - foot_y - depth * (1.0f - HeldPictureHighestShare) * std::tan(half_view);
  };
  // Where the picture is held from: the pile itself, along the line from the eye through it. A pile at the
  // player's feet, nearer than where the floor meets the view's bottom edge, is held straight ahead instead,
  // kept to its own side: one beside the feet would otherwise be pushed out along the line to it, off the
  // side of the view, and one that the eye has passed over would stand behind the eye. Not so for an eye as
  // low as a swimmer's beside the bank, which would see it only as a speck.
  engine::Vec3 lies = centre;
  engine::Vec3 from = eye.Position();
  float along = distance;
  held_at_foot_ = distance < nearest && highest(nearest) >= height * 0.25f;
  if (held_at_foot_) {
    // From the point abreast of the eye on the pile's own side, as deep as the pile lies ahead of the eye;
    // one passed over lies there.
    const float depth = std::max(0.0f, -glm::dot(towards, forward));
    from = centre + forward * glm::dot(towards, forward);
    lies = from + forward * depth;
    to_eye = -forward;
    along = depth;
  }
  const float ahead = -glm::dot(to_eye, forward);
  float shown = Animation::CreaturePictureDistance(along, ahead, 0.0f, true, nearest);
  if (shown > along + 0.0001f) shown = std::max(along, ClearDepth(from, centre.y, -to_eye, shown));
  float growth = std::clamp(shown / std::max(along, 0.0001f), 1.0f, Animation::CreaturePictureLargestGrowth);
  // Held deeper, the picture keeps its top under the line of sight of a level view, so that it never hides
  // the middle of the view; it is drawn at most as tall as that allows, smaller than itself if need be. The
  // limit comes in over the first `HeldPictureEaseDepth` that the picture is held deeper, so that it does
  // not jump as the player walks up to it.
  const float limit = std::max(highest(shown), 0.0f) / std::max(height, 0.0001f);
  const float held = std::clamp((shown - along) / HeldPictureEaseDepth, 0.0f, 1.0f);
  growth = std::min(growth, growth + (limit - growth) * held);
  // Grown about its centre, the picture is lifted by the growth so that its foot stays on the floor.
  const engine::Vec3 at = lies + to_eye * (along - shown) + engine::kUp * (height * 0.5f * (growth - 1.0f));
  held_at_foot_ = held_at_foot_ && growth > 0.0f;
  picture->SetLocalPosition(node.InverseTransformPoint(at));
  picture->SetLocalScale({growth, growth, 1.0f});
}

void VuldoPopulationBillboardRuntime::OnAfterUpdate() {
  if (const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene())) {
    FaceCamera(*camera);
    HoldPicture(*camera);
  }
}

}  // namespace vuldo
