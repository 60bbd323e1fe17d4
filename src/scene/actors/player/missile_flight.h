// The flight of one missile through the map, apart from how it is drawn: its direction, the distance it
// may still go, and for arrows and wanderlights the classic ticks it may still fly.
//
// Missiles move in ticks of 1/12 s; each tick is two steps of 50 classic units, after a first step of 200
// units at launch. Along each step a sphere of the missile's radius, or for a radius of 0 a ray, finds the
// nearest collider that is not under the ignored root (the caster's own body); after the first step that
// includes one that has come into the sphere. A missile whose distance runs out ends where it is, with no
// collider.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "rules/rpg/magic/presentation.h"

namespace vuldo {

namespace engine {
class Collider;
class Scene;
}  // namespace engine

struct VuldoMissileHitV01 {
  // Where the missile met what it struck (for a sphere the point of contact, on the body and not on the
  // missile's line), or where it ended.
  engine::Vec3 Point{0, 0, 0};
  // Null where the distance ran out.
  engine::Collider* Collider = nullptr;
};

class VuldoMissileFlightV01 {
 public:
  static constexpr double TickSeconds = VuldoSpellPresentationAuthorityV01::SourceFrameSeconds();
  static constexpr float StepLength =
      static_cast<float>(VuldoSpellPresentationAuthorityV01::ProjectileSubstepPrismUnits());
  static constexpr float LaunchStepLength =
      static_cast<float>(VuldoSpellPresentationAuthorityV01::ProjectileSpawnOffsetPrismUnits());

  // `direction` of non-zero length; `tick_limit` 0 for a missile that flies until it hits or its distance
  // runs out; `radius` 0 for a missile as thin as a ray.
  VuldoMissileFlightV01(engine::Vec3 direction, float maximum_distance, std::int32_t tick_limit,
                        engine::Node* ignored_root, float radius = 0.0f);

  // Adds the time of a frame; `TakeTick` then hands out the whole ticks it holds, one at a time.
  void Elapse(double seconds) { elapsed_ += seconds; }
  bool TakeTick();
  // Whether a tick-limited flight has just spent its last tick; counts the tick.
  bool SpendTickLimit();

  // Moves `missile` up to `length` along the flight: the hit where it struck something or its distance ran
  // out, else none.
  std::optional<VuldoMissileHitV01> Step(engine::Scene& scene, engine::Node& missile, float length);

  engine::Vec3 Direction() const { return direction_; }
  float RemainingDistance() const { return remaining_distance_; }

 private:
  engine::Vec3 direction_;
  float remaining_distance_;
  std::int32_t remaining_ticks_;
  float radius_;
  engine::Handle<engine::Node> ignored_root_;
  double elapsed_ = 0;
  bool stepped_ = false;
};

}  // namespace vuldo
