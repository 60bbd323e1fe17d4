// What a creature asks of the game while it runs: where the player is and how well defended, whether magic
// or the game's state holds it back, the attributes that effects change, its blows and spells landing, and
// the map's own knowledge for movement (liquid cells, other actors, generated doors, the player's colliders).
//
// The playable game implements it and binds itself to every actor and citizen it drives. Without a bound
// host an actor skips every one of these calls. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/point2.h"
#include "engine/scene/math.h"
#include "rules/combat/physical_hit.h"

namespace vuldo {

namespace engine {
class Collider;
}

class VuldoPopulationActorRuntime;

class ActorHost {
 public:
  virtual ~ActorHost() = default;

  // The player's classic position.
  virtual VuldoPoint2 PlayerPoint() const = 0;
  // The player's defence for enemy blows this frame, or none when there is no character.
  virtual std::optional<VuldoEnemyAttackDefenseV01> CurrentEnemyAttackDefense() const = 0;
  // Whether magic hides the player from creatures of this dynamic actor type.
  virtual bool PlayerTargetSuppressedFor(std::int32_t original_dynamic_actor_type) const = 0;
  virtual bool ActorSpellSuppressed(const VuldoPopulationActorRuntime& actor) const = 0;
  virtual bool ActorActionsSuppressed(const VuldoPopulationActorRuntime& actor) const = 0;
  // The attribute as effects leave it; `attribute` is "Speed" or "Agility".
  virtual std::int32_t EffectiveActorAttribute(const VuldoPopulationActorRuntime& actor,
                                               std::string_view attribute, std::int32_t raw_value) const = 0;
  virtual void ReceiveEnemyImpact(VuldoPopulationActorRuntime& actor, std::int32_t raw_damage) = 0;
  // A spell the actor casts at the player; whether it was cast.
  virtual bool ReceiveEnemySpell(VuldoPopulationActorRuntime& actor, std::int32_t spell_id) = 0;

  // The id of the liquid surface at a classic point, or none.
  virtual std::optional<std::string> IsActorDestinationLiquid(VuldoPoint2 point) const = 0;
  // The id of another living actor standing at the point, or none.
  virtual std::optional<std::string> IsActorDestinationOccupied(const VuldoPopulationActorRuntime& owner,
                                                                VuldoPoint2 point) const = 0;
  // Brings the colliders' transforms up to date; called before probes, at most once a rendered frame.
  virtual void EnsureActorPhysicsTransformsSynchronized() = 0;
  virtual bool IsGeneratedDoorCollider(const engine::Collider& collider) const = 0;
  // A creature at `requester_position` (world) wants this door open; the game decides whether it opens.
  virtual void RequestDoorForEnemy(engine::Collider& door, engine::Vec3 requester_position) = 0;
  virtual bool IsPlayerCollider(const engine::Collider& collider) const = 0;
};

}  // namespace vuldo
