// A game for actors to play against: the player stands where the test puts it, chosen classic points are
// water or taken by another actor, chosen colliders are doors or the player, and every blow, spell and door
// request is written down.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/collision/collider.h"
#include "scene/actors/actor_host.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo::testing {

class StandInHost final : public ActorHost {
 public:
  VuldoPoint2 Player;
  bool ActionsSuppressed = false;
  // Points of water, and points another actor stands on.
  std::set<std::pair<std::int32_t, std::int32_t>> Water;
  std::set<std::pair<std::int32_t, std::int32_t>> Occupied;
  std::set<const engine::Collider*> Doors;
  std::set<const engine::Collider*> PlayerColliders;
  std::vector<std::int32_t> Impacts;
  std::vector<std::int32_t> Spells;
  std::vector<const engine::Collider*> DoorRequests;
  int Synchronizations = 0;

  VuldoPoint2 PlayerPoint() const override { return Player; }
  std::optional<VuldoEnemyAttackDefenseV01> CurrentEnemyAttackDefense() const override {
    return std::nullopt;
  }
  bool PlayerTargetSuppressedFor(std::int32_t) const override { return false; }
  bool ActorSpellSuppressed(const VuldoPopulationActorRuntime&) const override { return true; }
  bool ActorActionsSuppressed(const VuldoPopulationActorRuntime&) const override { return ActionsSuppressed; }
  std::int32_t EffectiveActorAttribute(const VuldoPopulationActorRuntime&, std::string_view,
                                       std::int32_t raw_value) const override {
    return raw_value;
  }
  void ReceiveEnemyImpact(VuldoPopulationActorRuntime&, std::int32_t raw_damage) override {
    Impacts.push_back(raw_damage);
  }
  bool ReceiveEnemySpell(VuldoPopulationActorRuntime&, std::int32_t spell_id) override {
    Spells.push_back(spell_id);
    return true;
  }
  std::optional<std::string> IsActorDestinationLiquid(VuldoPoint2 point) const override {
    if (Water.contains({point.X, point.Y})) return std::string("WATER-1");
    return std::nullopt;
  }
  std::optional<std::string> IsActorDestinationOccupied(const VuldoPopulationActorRuntime&,
                                                        VuldoPoint2 point) const override {
    if (Occupied.contains({point.X, point.Y})) return std::string("crypt:L000:other");
    return std::nullopt;
  }
  void EnsureActorPhysicsTransformsSynchronized() override { ++Synchronizations; }
  bool IsGeneratedDoorCollider(const engine::Collider& collider) const override {
    return Doors.contains(&collider);
  }
  void RequestDoorForEnemy(engine::Collider& door, engine::Vec3) override { DoorRequests.push_back(&door); }
  bool IsPlayerCollider(const engine::Collider& collider) const override {
    return PlayerColliders.contains(&collider);
  }
};

}  // namespace vuldo::testing
