#include "scene/actors/player/missile_flight.h"

#include <algorithm>
#include <vector>

#include "engine/collision/collision_world.h"
#include "engine/scene/scene.h"

namespace vuldo {

VuldoMissileFlightV01::VuldoMissileFlightV01(engine::Vec3 direction, float maximum_distance,
                                             std::int32_t tick_limit, engine::Node* ignored_root,
                                             float radius)
    : direction_(glm::normalize(direction)),
      remaining_distance_(maximum_distance),
      remaining_ticks_(tick_limit),
      radius_(radius) {
  if (ignored_root) ignored_root_ = engine::Handle<engine::Node>(*ignored_root);
}

bool VuldoMissileFlightV01::TakeTick() {
  if (elapsed_ < TickSeconds) return false;
  elapsed_ -= TickSeconds;
  return true;
}

bool VuldoMissileFlightV01::SpendTickLimit() { return remaining_ticks_ > 0 && --remaining_ticks_ == 0; }

std::optional<VuldoMissileHitV01> VuldoMissileFlightV01::Step(engine::Scene& scene, engine::Node& missile,
                                                              float length) {
  const float step = std::min(remaining_distance_, length);
  const engine::Vec3 from = missile.Position();
  if (step <= 0) return VuldoMissileHitV01{from, nullptr};
  // Every hit, the caster's own colliders then passed over. After the first step a missile with a radius also
  // meets, at once, a collider that has come into its sphere since its last step. The first step leaves from
  // where the caster aimed, and like the aim it takes nothing that holds its start; nor does a ray, ever.
  const bool first = !stepped_;
  stepped_ = true;
  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(scene).SphereCastAll({from, direction_}, radius_, step, engine::Triggers::Ignore,
                                                  hits);
  const engine::Node* ignored = ignored_root_.Get();
  for (const engine::RayHit& hit : hits) {
    const engine::Node& struck = hit.Collider->GetNode();
    if (ignored != nullptr && (&struck == ignored || struck.IsDescendantOf(*ignored))) continue;
    if (first && hit.Distance <= 0.0f) continue;
    return VuldoMissileHitV01{hit.Point, hit.Collider};
  }
  missile.SetPosition(from + direction_ * step);
  remaining_distance_ -= step;
  if (remaining_distance_ <= 0.00001f) return VuldoMissileHitV01{missile.Position(), nullptr};
  return std::nullopt;
}

}  // namespace vuldo
