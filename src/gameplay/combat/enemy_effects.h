// What the creatures of the bound map ask of the game, and what their blows do to the player: the player's
// defence (cached for one rendered frame), whether magic hides the player or holds an actor back, the
// attributes that effects have changed, a landed melee blow (magical shield first, then health, a creature's
// disease or paralysis, the blow's sound and the status line), doors that creatures open, and the map's own
// answers for movement (liquid cells, other actors, generated doors, the player's colliders).
//
// Creature spells: a creature pays nothing and casts with its own character record (`ActorMagic`), at once
// or as a missile from its body towards the player's, which resolves when it lands unless the caster died or
// the map, its generation or the player's character changed meanwhile.
//
// The controller owns one, starts each of its frames with `BeginFrame` and binds it to every actor it
// drives. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/collision/body.h"
#include "engine/scene/handle.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/magic/actor_magic.h"
#include "rules/play/universal/progression.h"
#include "scene/actors/actor_host.h"

namespace vuldo {

class VuldoSpellVfxRuntime;
struct VuldoSpellVfxImpactV01;

class EnemyEffects final : public ActorHost {
 public:
  // The player's body, which creature missiles aim at; null without one.
  using PlayerBody = std::function<const engine::Body*()>;

  // The magic and the spell effects are the controller's; the effects handle is read at each call.
  EnemyEffects(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
               Navigation& navigation, Doors& doors, ActorMagic& magic,
               const engine::Handle<VuldoSpellVfxRuntime>& vfx, PlayerBody player_body);

  // Who hit the player last: the creature's template id, source class id (negative for creatures) and
  // stable id, and whether the blow sounded as weapon on armour.
  std::string LastEnemyImpactActorTemplateId;
  std::string LastEnemyImpactActorStableId;
  std::int32_t LastEnemyImpactOriginalClassId = 0;
  bool LastEnemyImpactUsesWeaponOrArmorSound = false;
  // Where the attacker stood when it struck, in the world, which gives the side the blow came from; the
  // middle of its picture then, which a creature at the player's feet has drawn deeper along the line from
  // the eye and a wide frame of a swing has drawn off to one side; and how many blows have struck so far.
  engine::Vec3 LastEnemyImpactPosition{0.0f};
  engine::Vec3 LastEnemyImpactPicture{0.0f};
  std::int64_t EnemyImpactCount = 0;

  // A blow that landed on the player, kept until the messages take it: the runtime's status holds only the
  // last thing that happened, and a spell cast or landing in the same frame would replace the blow's.
  struct ImpactTaken {
    std::string ActorTemplateId;
    std::int32_t OriginalClassId = 0;
    std::string ActorStableId;
    // The blow's own status: its damage, also when it killed, so that the killing blow is told as any other.
    std::string BlowStatus;
    // What the blow left the player with: the player's death, or the disease or paralysis that it gave; blank
    // without one.
    std::string ConsequenceStatus;
    // The status that the blow left, its consequence's when it had one.
    const std::string& Status() const { return ConsequenceStatus.empty() ? BlowStatus : ConsequenceStatus; }

    bool operator==(const ImpactTaken&) const = default;
  };
  static constexpr std::size_t MaximumImpactsKept = 5;
  // The blows landed since the last call, oldest first, at most the newest `MaximumImpactsKept`.
  std::vector<ImpactTaken> TakeImpacts() { return std::exchange(impacts_, {}); }

  // A new rendered frame: the defence is built again when next asked.
  void BeginFrame() { ++frame_; }

  // A weapon in hand, or anything worn from the shield to the right pauldron.
  bool PlayerHasWeaponOrArmorEquipped() const;
  // The character's armour by region; seven regions of 0 and no armour without the registry or character.
  VuldoRegionalDefenseProjectionV02 CurrentRegionalDefense() const;
  // The actor's own character record, when magic has made one.
  const VuldoGlobalRpgStateV01* FindActorMagicState(const VuldoPopulationActorRuntime& actor) const;

  VuldoPoint2 PlayerPoint() const override;
  std::optional<VuldoEnemyAttackDefenseV01> CurrentEnemyAttackDefense() const override;
  bool PlayerTargetSuppressedFor(std::int32_t original_dynamic_actor_type) const override;
  bool ActorSpellSuppressed(const VuldoPopulationActorRuntime& actor) const override;
  bool ActorActionsSuppressed(const VuldoPopulationActorRuntime& actor) const override;
  // With a record holding the attribute A and its ceiling C: the raw value + A − C within 0..255.
  std::int32_t EffectiveActorAttribute(const VuldoPopulationActorRuntime& actor, std::string_view attribute,
                                       std::int32_t raw_value) const override;
  void ReceiveEnemyImpact(VuldoPopulationActorRuntime& actor, std::int32_t raw_damage) override;
  // Refused without a living actor that has found the player, a living player with a character, a spell id
  // 0..63 of a spell with a target, the engines, or an actor free to act and not silenced; a touch needs the
  // player within 170 classic units, a missile the spell effects, a camera and room for one more effect.
  bool ReceiveEnemySpell(VuldoPopulationActorRuntime& actor, std::int32_t spell_id) override;

  std::optional<std::string> IsActorDestinationLiquid(VuldoPoint2 point) const override;
  // The other living, active actor whose exclusion circle (both collision radii) holds the point.
  std::optional<std::string> IsActorDestinationOccupied(const VuldoPopulationActorRuntime& owner,
                                                        VuldoPoint2 point) const override;
  // The collision world reads the nodes' transforms at each query, so there is nothing to push.
  void EnsureActorPhysicsTransformsSynchronized() override {}
  bool IsGeneratedDoorCollider(const engine::Collider& collider) const override;
  // An unlocked door opens, its leaf swung away from the creature; a locked one stays shut.
  void RequestDoorForEnemy(engine::Collider& door, engine::Vec3 requester_position) override;
  // The door request's answer: whether the door is open now.
  bool OpenDoorForEnemy(const engine::Collider& door, engine::Vec3 requester_position);
  bool IsPlayerCollider(const engine::Collider& collider) const override;

 private:
  void EmitCombatAudio(std::string_view event_id) const;
  void EmitSpellAudio(std::string_view event_id) const;
  // A creature missile landed; `engines` and `character` are those it was cast in.
  void ResolveEnemySpellImpact(const engine::Handle<VuldoPopulationActorRuntime>& actor,
                               const VuldoUniversalEngineStateV01* engines,
                               const VuldoGlobalRpgStateV01* character, const std::string& map_id,
                               std::int64_t generation, const VuldoSpellDefinitionV01& spell,
                               const VuldoPreparedCastV01& prepared, const VuldoSpellVfxImpactV01& impact);

  Session& session_;
  const std::optional<BoundMap>& map_;
  const PlayerView& view_;
  Navigation& navigation_;
  Doors& doors_;
  ActorMagic& magic_;
  const engine::Handle<VuldoSpellVfxRuntime>& vfx_;
  PlayerBody player_body_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t frame_ = 0;
  mutable std::optional<VuldoEnemyAttackDefenseV01> defense_;
  mutable std::uint64_t defense_frame_ = 0;
  std::vector<ImpactTaken> impacts_;
};

}  // namespace vuldo
