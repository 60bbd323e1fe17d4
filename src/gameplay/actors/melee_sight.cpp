/*
 * Answers three questions about a melee strike: the point aimed at on a creature, whether a point
 * is in view, and whether the eye has a clear line to it. The line test casts one ray and sorts
 * its hits into those to pass through, the target and obstacles.
 */
#include "gameplay/actors/melee_sight.h"

#include <vector>

#include "engine/collision/collision_world.h"
#include "engine/render/renderer.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"

namespace vuldo::MeleeSight {

engine::Vec3 MeleeTargetPoint(const VuldoPopulationActorRuntime& actor) {
  std::vector<engine::Renderer*> renderers;
  actor.GetNode().GetComponentsInChildren(renderers, engine::Inactive::Include);
  // With several renderers the first one found decides, not their combined bounds.
  if (!renderers.empty()) return renderers.front()->WorldBounds().Center();
  const engine::Vec3 position = actor.GetNode().Position();
  return {position.x, actor.CollisionProbeWorldY(), position.z};
}

bool IsInsideMeleeViewport(const PlayerView& view, engine::Vec3 point) { return view.InView(point); }

bool HasClearMeleeLine(const PlayerView& view, engine::Scene& scene, const engine::Node& target,
                       engine::Vec3 point) {
  const std::optional<engine::Ray> eye = view.EyeRay();
  if (!eye) return false;
  const engine::Vec3 d = point - eye->Origin;
  const float length_squared = glm::dot(d, d);
  if (length_squared <= 1e-6f) return true;
  const float length = std::sqrt(length_squared);
  std::vector<engine::RayHit> hits;
  // The extra 0.01 lets the ray touch a surface lying exactly at the point.
  engine::CollisionWorld::Of(scene).RaycastAll(engine::Ray{eye->Origin, engine::Normalized(d)},
                                               length + 0.01f, engine::Triggers::Ignore, hits);
  for (const engine::RayHit& hit : hits) {
    if (hit.Collider == nullptr || view.IsPlayer(*hit.Collider)) continue;
    const engine::Node& node = hit.Collider->GetNode();
    // The target's collider may sit on a child node, so descendants count too.
    if (&node == &target || node.IsDescendantOf(target)) return true;
    if (node.GetComponentInParent<VuldoPopulationActorRuntime>(engine::Inactive::Include) != nullptr ||
        node.GetComponentInParent<VuldoCitizenRuntimeV01>(engine::Inactive::Include) != nullptr)
      continue;
    // Anything else hit before the target, such as a wall, blocks the line.
    return false;
  }
  return true;
}

}  // namespace vuldo::MeleeSight
