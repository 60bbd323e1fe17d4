// What a creature's rules learn of the 3D scene: whether it may stand at a classic point (liquid cells,
// other actors, then any solid collider but its own), whether what stopped it is a door and opening that
// door through the game, and whether a spell or blow can reach from one point to another.
//
// One adapter serves one actor and is rebuilt when the actor's host changes. Doors are asked for first when
// a probe touches several colliders, so that a creature touching both a jamb and its door asks for the
// door. Main thread only; every adapter shares one 64-collider buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/collision/collider.h"
#include "engine/scene/handle.h"
#include "rules/combat/ai_geometry.h"

namespace vuldo {

class ActorHost;
class VuldoPopulationActorRuntime;

// Whether an actor's body fits at the middle of cell `x`, `y`, its feet at `elevation`, clear of what stands
// there for good: a tree's trunk, a solid fixture, a keeper or a guest, a thing on the floor. The probe is
// the one an actor's steps are tried with, so an actor placed there is free to walk off. Bodies that walk,
// the player's among them, are left to the cells that their places reserve.
bool ActorBodyFits(const engine::Node& root, std::int32_t x, std::int32_t y, float elevation);

class VuldoPrismActorCollisionAdapter final : public IVuldoRuntimeCollision {
 public:
  static constexpr float ProbeRadius = 0.18f;
  static constexpr std::size_t OverlapCapacity = 64;

  VuldoPrismActorCollisionAdapter(VuldoPopulationActorRuntime& owner, ActorHost* playable);

  bool Blocks(VuldoPoint2 point) override;
  bool IsDoor(VuldoPoint2 point) override;
  void RequestDoorOpen(VuldoPoint2 point) override;
  bool HasLineOfEffect(VuldoPoint2 source, VuldoPoint2 target) override;

  // The names of a node and its ancestors from the top down, joined by "/".
  static std::string HierarchyPath(const engine::Node& node);

 private:
  bool OwnedByOwner(const engine::Collider& collider) const;

  VuldoPopulationActorRuntime& owner_;
  ActorHost* playable_;
  engine::Handle<engine::Collider> last_door_;
};

}  // namespace vuldo
