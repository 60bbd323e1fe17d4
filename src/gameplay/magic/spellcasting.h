// The player's magic in the world: casting a known spell, using a spell-bearing item, an artifact or a
// potion, and everything the two share: the checks that refuse before any magicka or charge is spent, the
// target in the crosshair (a creature, or for a spell that locks or opens, the door), the casting hand over
// the view (the weapon put away meanwhile), missiles and the wanderlight, the impacts of missiles that land
// later, and spells that change the map's walls and floors, which wait for the player to pick the surfaces.
//
// The spell rules decide cost, preparation and effects; the actors' records, area candidates and the
// write-back into creatures are `ActorMagic`'s. A missile outlives its cast: its impact does nothing more
// than sound unless the caster, the map's generation and the map are still those it left with.
//
// Refusals are outcomes with codes; failures after something was spent are invalid-operation errors. Main
// thread only; impacts arrive in the spell effects' frame step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/magic/actor_magic.h"
#include "maps/state/terrain_magic.h"
#include "rules/play/universal/actor_magic.h"
#include "rules/rpg/results.h"

namespace vuldo {

class VuldoFirstPersonViewmodelRuntime;
class VuldoSpellVfxRuntime;
class VuldoPopulationActorRuntime;
class VuldoUniversalProductRouteV02;
struct VuldoSpellVfxImpactV01;
struct VuldoItemInstanceV01;
struct VuldoItemDefinitionV01;

class Spellcasting {
 public:
  // Reach of a touch spell and of a flying one, in world units.
  static constexpr float TouchReach = 1.6f;
  static constexpr float RangedReach = 12.0f;
  // The sphere that finds the target in the crosshair. The player's missiles sweep the same sphere from the
  // same eye, so that a missile meets the creature that the cast was aimed at: a thinner missile passes
  // beside a creature a little off the crosshair's line, which the aim still took.
  static constexpr float TargetSphereRadius = 0.12f;

  struct Hooks {
    // Puts the weapon away for the hand: a fresh attack runtime, no targets, no strike telemetry, sheathed.
    std::function<void()> CancelWeaponAction;
    // Starts readying the weapon again from sheathed.
    std::function<void()> ToggleReady;
    // The node of the player's body, which missiles pass through; null without a camera.
    std::function<engine::Node*()> PlayerCollisionRoot;
    // The camera's ray through a screen position; none without a camera.
    std::function<std::optional<engine::Ray>(engine::Vec2 screen)> ScreenRay;
    // Where the player's feet are: the body among the camera's parents, else the camera.
    std::function<std::optional<engine::Vec3>()> FeetPosition;
    std::function<void()> SynchronizeProductProjection;
  };

  // Where a missile left from, kept by its impact.
  struct SpellFlight {
    const VuldoGlobalRpgRegistryV01* Registry = nullptr;
    VuldoGlobalRpgStateV01* Caster = nullptr;
    std::int64_t Generation = 0;
    std::string MapId;
  };

  Spellcasting(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
               ActorMagic& magic, Doors& doors,
               const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
               const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks);

  // Casting a spell of the spellbook (0..63) or a custom spell (128..255).
  VuldoProductSpellCastOutcomeV02 CastProductSpell(std::int32_t spell_id);
  // Using an inventory item: the tome, the key and the coffer by their rules, a potion, or the spell the item
  // carries, paid by a charge or condition.
  VuldoMagicItemUseResultV01 UseProductMagicItem(std::string_view item_instance_id);
  VuldoMagicItemUseResultV01 UseProductPotion(const VuldoItemInstanceV01& canonical,
                                              const VuldoItemDefinitionV01& definition);

  // The living, active creature that a small sphere from the eye meets first within `range`; a wall in
  // front shields it.
  VuldoPopulationActorRuntime* AcquireMagicTarget(float range) const;
  // The route among the parents of what the eye ray meets first, triggers included.
  VuldoUniversalProductRouteV02* AcquireWorldMagicRoute(float range) const;
  // The door that the eye ray meets first within touch reach, when the spell's lock or open effect acts on
  // it: a lock on a door not locked, an open on a locked door with a lock level. None for a spell without
  // either effect.
  std::optional<std::int32_t> AcquireDoorForSpell(const VuldoSpellDefinitionV01& spell) const;
  // A lock or open spell that meets a door in touch reach that cannot take it is refused before any
  // magicka is spent, and the player reads why: the door is already locked, is not locked, or has a lock that
  // no magic opens; a lock spell at a door that leads to another map reads that it cannot be locked. None
  // when no such door is in reach or the spell neither locks nor opens.
  std::optional<VuldoProductSpellCastOutcomeV02> DoorRefusal(const VuldoSpellDefinitionV01& spell) const;
  // The door that the eye ray meets first within touch reach.
  std::optional<std::int32_t> DoorInTouchReach() const;
  // Bit 7 of the low behaviour flags and an active effect 17.
  static bool HasWanderlight(const VuldoSpellDefinitionV01& spell);

  // The presentation: the weapon put away, the element's hand shown, "CASTING SPELL"; the missile family
  // drawn from the character's generator (none for the element None).
  std::int32_t BeginSourceSpellPresentation(const VuldoSpellDefinitionV01& spell);
  void PlaySpellCastPresentation(VuldoSpellElementV01 element);
  // A spell readied from the spellbook: the weapon away, no hand, "SPELL READY".
  void EnterSpellReadyPresentation();
  // The hand gone and the weapon being readied again.
  void ExitSpellPresentationAndReadyWeapon();
  void CancelWeaponActionForSpell();
  bool SpellPresentationActive() const { return presentation_active_; }
  // The spell is readied and its hand shows over the view.
  bool SpellCastPresentationActive() const;

  // Whether a missile can fly now: the spell effects, a camera, and fewer than 12 effects in the world.
  bool CanPresentProjectile() const;
  using ImpactHandler = std::function<void(const VuldoSpellVfxImpactV01&)>;
  // A missile from the eye along the view, sweeping the aim's sphere.
  bool LaunchSpellProjectile(std::int32_t family_index, ImpactHandler handler);
  // "WANDERLIGHT_LAUNCH_FAILED_AFTER_PREFLIGHT" when it cannot leave.
  void LaunchWanderlight(std::uint16_t radius_source_units);
  SpellFlight CurrentFlight() const;
  bool IsCurrentSpellFlight(const VuldoGlobalRpgStateV01* caster, std::int64_t generation,
                            std::string_view map_id) const;
  // What the missile did where it landed: the resolution on the creature it reached, or
  // RejectedInvalidTarget when it reached none (an area missile, no one within its tiles). None for a
  // stale flight, which only sounds.
  std::optional<VuldoEffectResolutionV01> ResolveSingleSpellProjectileImpact(
      const SpellFlight& flight, const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared,
      const VuldoSpellVfxImpactV01& impact);
  std::optional<VuldoEffectResolutionV01> ResolveAreaSpellProjectileImpact(
      const SpellFlight& flight, const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared,
      const VuldoSpellVfxImpactV01& impact);

  // Where a cast spell's missile landed and what it did there, for the player's words: the creature it met
  // by its template, class and stable id (empty and -1 when it met none), and whether it burst over an area.
  struct SpellLanding {
    std::string SpellName;
    VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
    std::string CreatureTemplateId;
    std::int32_t CreatureClassId = -1;
    std::string CreatureStableId;
    bool Area = false;
    bool operator==(const SpellLanding&) const = default;
  };
  // The landings since the last call, oldest first. A missile of a magic item is not among them.
  std::vector<SpellLanding> TakeSpellLandings() { return std::exchange(landings_, {}); }

  // A terrain spell waiting for its surfaces, or none.
  const std::optional<VuldoTerrainMagicPendingOperationV01>& PendingTerrainMagic() const {
    return pending_terrain_;
  }
  // Whether a terrain spell was waiting; `message` says what the pick did. The pick follows the camera's ray
  // through `screen_position`, or without one the eye's ray along the view.
  bool TryApplyPendingTerrainMagic(std::optional<engine::Vec2> screen_position, std::string& message);
  // A pending door spell withdrawn with its refund: "DOOR_SPELL_CANCELLED".
  bool CancelPendingDoorSpell();
  // The waiting terrain spell dropped (no refund), then a pending door spell cancelled.
  bool CancelPendingWorldSpell();
  // A new map: nothing of the last one waits.
  void DropPendingTerrainMagic() { pending_terrain_.reset(); }
  // A reset of the session puts away a spell in hand without readying the weapon.
  void ForgetSpellPresentation() { presentation_active_ = false; }

 private:
  VuldoProductSpellCastOutcomeV02 CastTerrainSpell(const VuldoSpellDefinitionV01& spell);
  VuldoProductSpellCastOutcomeV02 CastAtWorldRoute(const VuldoSpellDefinitionV01& spell,
                                                   VuldoUniversalProductRouteV02& route);
  // A touch spell cast at a door: its lock and open effects, the door's only recipients, leave the caster's
  // pending door spell, which acts on that door at once.
  VuldoProductSpellCastOutcomeV02 CastAtDoor(const VuldoSpellDefinitionV01& spell, std::int32_t door);
  // The spell's lock and open effects, prepared by a cast or an item's use, resolve on the caster and the
  // pending door spell they leave acts on the door; an open that the lock beats reads as resisted.
  VuldoCastResultV01 ResolveAtDoor(const VuldoSpellDefinitionV01& spell, std::int32_t door,
                                   const VuldoPreparedCastV01& prepared);
  // Whether the bound map allows terrain spells: an environment mode other than 0 and a persistent state.
  bool TerrainContextAvailable() const;
  VuldoCastResultV01 ResolveOnTarget(const VuldoSpellDefinitionV01& spell, VuldoGlobalRpgStateV01* target,
                                     const VuldoPreparedCastV01& prepared);
  VuldoAreaCastResultV01 ResolveAreaAroundPlayer(const VuldoSpellDefinitionV01& spell,
                                                 const VuldoPreparedCastV01& prepared);
  // Launches the missile whose impact resolves the prepared cast on one target or an area. The landing of
  // a missile with a `landing_name` is kept for `TakeSpellLandings`.
  bool LaunchPreparedMissile(std::int32_t family, const VuldoSpellDefinitionV01& spell,
                             const VuldoPreparedCastV01& prepared, bool area,
                             std::optional<std::string> landing_name = std::nullopt);
  void ProjectVitals() { session_.ProjectCanonicalVitalsToPlayable(); }
  void EmitSpellAudio(std::string_view event_id) const;
  VuldoMagicItemUseResultV01 UseArtifact(std::uint8_t artifact_id, std::string_view instance_id);
  // The item's prepared spell reaches the creature, or with none the door in front, or flies.
  VuldoMagicItemUseResultV01 DeliverItemSpell(const VuldoSpellDefinitionV01& spell,
                                              VuldoPopulationActorRuntime* target,
                                              std::optional<std::int32_t> door,
                                              const VuldoPreparedMagicItemUseV01& prepared,
                                              VuldoMagicItemUseResultV01 result);
  VuldoMagicItemUseResultV01 DeliverItemTerrainSpell(const VuldoSpellDefinitionV01& spell,
                                                     VuldoPopulationActorRuntime* target,
                                                     const VuldoPreparedMagicItemUseV01& prepared,
                                                     VuldoMagicItemUseResultV01 result);

  Session& session_;
  const std::optional<BoundMap>& map_;
  const PlayerView& view_;
  ActorMagic& magic_;
  Doors& doors_;
  const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel_;
  const engine::Handle<VuldoSpellVfxRuntime>& vfx_;
  Hooks hooks_;
  std::optional<VuldoTerrainMagicPendingOperationV01> pending_terrain_;
  bool presentation_active_ = false;
  std::vector<SpellLanding> landings_;
  // Missile impacts hold it weakly: one that lands after this object is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vuldo
