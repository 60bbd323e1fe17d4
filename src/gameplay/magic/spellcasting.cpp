/*
 * Carries a player's spell from choice to effect: it aims, refuses what cannot work, pays, starts
 * the cast presentation, then resolves at once or when a missile lands. Checks come before
 * PrepareCast or the terrain Begin, because after those the cost is taken and a failure is raised
 * as an error. Each path that resolves on creatures goes on to SynchronizeMagicRecipients and
 * ProjectVitals, which bring the changed records back to creatures and player. Terrain spells
 * leave a pending selection that a later input applies or cancels, and missile casts leave their
 * outcome in landings_. The item code uses the same aiming, launching and resolving steps.
 */
#include "gameplay/magic/spellcasting.h"

#include <algorithm>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/case.h"
#include "fmt/format.h"
#include "gameplay/interactions/product_route.h"
#include "newgame/universal_state.h"
#include "rules/movement/movement.h"
#include "rules/play/door_magic.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/presentation.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

constexpr std::string_view NotBound = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND";
constexpr std::string_view InFlight = "PLAYER_SPELL_PROJECTILE_IN_FLIGHT";
constexpr std::string_view AreaInFlight = "PLAYER_SPELL_AREA_PROJECTILE_IN_FLIGHT";
constexpr std::string_view DoorNotApplicable = "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL";
// What the player reads of a door in reach that a lock or open spell cannot act on.
constexpr std::string_view DoorAlreadyLocked = "The door is already locked.";
constexpr std::string_view DoorNotLocked = "The door is not locked.";
constexpr std::string_view DoorLockBeyondMagic = "No spell opens this lock.";
constexpr std::string_view DoorCannotBeLocked = "This door cannot be locked.";

// The cost is reported for display and has not been taken. It stays 0 when the refusal comes
// before the cost is worked out.
VuldoProductSpellCastOutcomeV02 Refusal(std::string telemetry, std::int32_t cost = 0) {
  return {.Resolution = VuldoEffectResolutionV01::RejectedInvalidTarget,
          .MagickaCost = cost,
          .Recipients = 0,
          .DirectHealthDelta = 0,
          .Telemetry = std::move(telemetry)};
}

bool Flies(VuldoSpellTargetV01 target) { return VuldoSpellPresentationAuthorityV01::UsesProjectile(target); }

// An empty result means the spell is not aimed at all. CastProductSpell and CastTerrainSpell then
// look for no creature.
std::optional<float> Reach(VuldoSpellTargetV01 target) {
  if (target == VuldoSpellTargetV01::Touch) return Spellcasting::TouchReach;
  if (target == VuldoSpellTargetV01::Ranged || target == VuldoSpellTargetV01::AreaRanged)
    return Spellcasting::RangedReach;
  return std::nullopt;
}

// Adds signed changes, so healing offsets damage: -5, -3 and 2 give -6.
std::int32_t SummedHealthDelta(const VuldoAreaCastResultV01& area) {
  std::int32_t sum = 0;
  for (const VuldoCastResultV01& result : area.RecipientResults) sum += result.DirectHealthDelta;
  return sum;
}

// Clamps a burst's centre the same way ActorMagic clamps candidate positions. An X of 70000
// becomes 65535 in both, so distances are measured in one range.
std::uint16_t SourceCoordinate(std::int32_t value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

constexpr std::uint8_t WizardLockEffect = 18;
constexpr std::uint8_t OpenEffect = 19;

// An inactive slot may still hold an effect id, so the id alone proves nothing.
bool HasActiveEffect(const VuldoSpellDefinitionV01& spell, std::uint8_t effect_id) {
  return std::any_of(spell.Effects.begin(), spell.Effects.end(), [&](const VuldoSpellEffectSlotV01& slot) {
    return slot.Active() && slot.EffectId == effect_id;
  });
}

// A door has no health, attributes or resistances: only a spell's lock and open effects reach it. They act
// on the caster's pending door spell, so the caster stands in as their recipient.
VuldoSpellDefinitionV01 DoorPart(const VuldoSpellDefinitionV01& spell) {
  // Works on a copy and removes slots only. The other fields, StoredPointCost among them, stay
  // those of the whole spell.
  VuldoSpellDefinitionV01 door_part = spell;
  std::erase_if(door_part.Effects, [](const VuldoSpellEffectSlotV01& slot) {
    return !slot.Active() || (slot.EffectId != WizardLockEffect && slot.EffectId != OpenEffect);
  });
  return door_part;
}

// The null test has to come before Alive, as an actor may have no rules state.
bool ActiveAndAlive(const VuldoPopulationActorRuntime& actor) {
  return actor.Enabled() && actor.GetNode().ActiveInHierarchy() && actor.FoundationState() != nullptr &&
         actor.FoundationState()->Alive();
}

}  // namespace

Spellcasting::Spellcasting(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
                           ActorMagic& magic, Doors& doors,
                           const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
                           const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks)
    : session_(session),
      map_(map),
      view_(view),
      magic_(magic),
      doors_(doors),
      viewmodel_(viewmodel),
      vfx_(vfx),
      hooks_(std::move(hooks)) {}

void Spellcasting::EmitSpellAudio(std::string_view event_id) const {
  if (session_.SpellAudioEventHandler) session_.SpellAudioEventHandler(event_id);
}

// Targets.

VuldoPopulationActorRuntime* Spellcasting::AcquireMagicTarget(float range) const {
  // Sweeps a sphere, which forgives slightly inaccurate aim. Missiles fly with the same
  // TargetSphereRadius, so what can be targeted and what can be hit agree.
  const std::optional<engine::RayHit> hit = view_.AimSphere(TargetSphereRadius, range, false);
  if (!hit || hit->Collider == nullptr) return nullptr;
  // The collider may sit on a child node of the creature, so the search goes up through the
  // parents.
  auto* actor = hit->Collider->GetNode().GetComponentInParent<VuldoPopulationActorRuntime>();
  return actor != nullptr && ActiveAndAlive(*actor) ? actor : nullptr;
}

VuldoUniversalProductRouteV02* Spellcasting::AcquireWorldMagicRoute(float range) const {
  // Passes true where the creature and door searches pass false; DoorRefusal does the same to meet
  // a transition's trigger.
  const std::optional<engine::RayHit> hit = view_.AimRay(range, true);
  if (!hit || hit->Collider == nullptr) return nullptr;
  return hit->Collider->GetNode().GetComponentInParent<VuldoUniversalProductRouteV02>();
}

// Empty when the ray meets nothing, and otherwise whatever Doors says of the collider it met.
// AcquireDoorForSpell and DoorRefusal both use it, so they judge the same door.
std::optional<std::int32_t> Spellcasting::DoorInTouchReach() const {
  const std::optional<engine::RayHit> hit = view_.AimRay(TouchReach, false);
  if (!hit || hit->Collider == nullptr) return std::nullopt;
  return doors_.DoorIndexOf(*hit->Collider);
}

// Returns a door only if at least one of the spell's effects would act on it. A spell with both
// effects needs just one to apply. For a door that fails this test, DoorRefusal finds the words.
std::optional<std::int32_t> Spellcasting::AcquireDoorForSpell(const VuldoSpellDefinitionV01& spell) const {
  const bool locks = HasActiveEffect(spell, WizardLockEffect);
  const bool opens = HasActiveEffect(spell, OpenEffect);
  if (!locks && !opens) return std::nullopt;
  const std::optional<std::int32_t> door = DoorInTouchReach();
  if (!door) return std::nullopt;
  const VuldoDoorStateV01& state = doors_.RequireDoorState(*door);
  if ((locks && VuldoDoorMagicRuntimeV01::LockEffectApplies(state)) ||
      (opens && VuldoDoorMagicRuntimeV01::OpenEffectApplies(state)))
    return door;
  return std::nullopt;
}

// Meant to follow an AcquireDoorForSpell that found nothing. An empty result means there is no
// door to speak of, and the cast goes on to the ordinary checks.
std::optional<VuldoProductSpellCastOutcomeV02> Spellcasting::DoorRefusal(
    const VuldoSpellDefinitionV01& spell) const {
  const bool locks = HasActiveEffect(spell, WizardLockEffect);
  if (!locks && !HasActiveEffect(spell, OpenEffect)) return std::nullopt;
  VuldoProductSpellCastOutcomeV02 refusal = Refusal(std::string(DoorNotApplicable));
  // A door that leads to another map, whose trigger the ray meets, belongs to no level: no spell seals it.
  const std::optional<engine::RayHit> trigger = view_.AimRay(TouchReach, true);
  // Asked for lock effects only. An open spell skips this and is judged by the door in reach.
  if (locks && trigger && trigger->Collider != nullptr &&
      trigger->Collider->GetNode().GetComponentInParent<VuldoMapTransitionRuntimeV01>() != nullptr) {
    refusal.PlayerText = DoorCannotBeLocked;
    return refusal;
  }
  const std::optional<std::int32_t> door = DoorInTouchReach();
  if (!door) return std::nullopt;
  const VuldoDoorStateV01& state = doors_.RequireDoorState(*door);
  // The lock case comes first, so a spell that both locks and opens reads as "already locked" at a
  // locked door. An open spell at a locked door reaches the last branch, because
  // AcquireDoorForSpell had already found that it does not apply.
  if (locks && state.Locked)
    refusal.PlayerText = DoorAlreadyLocked;
  else if (!state.Locked)
    refusal.PlayerText = DoorNotLocked;
  else
    refusal.PlayerText = DoorLockBeyondMagic;
  return refusal;
}

// Needs both bit 7 of the low flags and an active slot with effect 17: flags of 0x90 pass, 0x10 do
// not. Callers use it to test for launch ability before paying, as the light is launched from the
// eye like a missile.
bool Spellcasting::HasWanderlight(const VuldoSpellDefinitionV01& spell) {
  return (spell.BehaviorFlagsLow & 0x80) != 0 &&
         std::any_of(spell.Effects.begin(), spell.Effects.end(), [](const VuldoSpellEffectSlotV01& slot) {
           return slot.Active() && slot.EffectId == 17;
         });
}

// Presentation.

void Spellcasting::CancelWeaponActionForSpell() {
  if (hooks_.CancelWeaponAction) hooks_.CancelWeaponAction();
}

// The weapon action is cancelled before the weapon is hidden, so the two presentations do not run
// together. The viewmodel and the effects may each be absent, and the rest still happens.
void Spellcasting::PlaySpellCastPresentation(VuldoSpellElementV01 element) {
  CancelWeaponActionForSpell();
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get())
    view->Hide(session_.HasState() ? session_.State->Player.EquippedWeaponId : std::string());
  if (VuldoSpellVfxRuntime* vfx = vfx_.Get()) vfx->PlayPlayerOverlay(element);
  session_.Status = "CASTING SPELL";
  presentation_active_ = true;
}

// Both parts matter: the flag stays set after an overlay runs out by itself, and an overlay may be
// playing that no cast started.
bool Spellcasting::SpellCastPresentationActive() const {
  const VuldoSpellVfxRuntime* vfx = vfx_.Get();
  return presentation_active_ && vfx != nullptr && vfx->OverlayActive();
}

void Spellcasting::EnterSpellReadyPresentation() {
  PlaySpellCastPresentation(VuldoSpellElementV01::None);
  // Must come after the call above, which writes its own status.
  session_.Status = "SPELL READY";
}

// Consumes a family index from the player's state, so a cast should call it once and pass the
// result on to its missile. It runs after payment on the spell paths, so a cast that was not
// prepared consumes nothing.
std::int32_t Spellcasting::BeginSourceSpellPresentation(const VuldoSpellDefinitionV01& spell) {
  RequireOperation(session_.Rpg != nullptr, NotBound);
  const std::int32_t family =
      VuldoSpellPresentationAuthorityV01::ConsumeFamilyIndex(spell.Element, *session_.Rpg);
  PlaySpellCastPresentation(spell.Element);
  return family;
}

void Spellcasting::ExitSpellPresentationAndReadyWeapon() {
  CancelWeaponActionForSpell();
  // Cleared before the None overlay is played. EnterSpellReadyPresentation plays the same overlay,
  // so the flag is what tells readiness from having left it.
  presentation_active_ = false;
  if (VuldoSpellVfxRuntime* vfx = vfx_.Get()) vfx->PlayPlayerOverlay(VuldoSpellElementV01::None);
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get())
    view->Hide(session_.HasState() ? session_.State->Player.EquippedWeaponId : std::string());
  // Comes last, once the spell flag is down and the running weapon action has been cancelled.
  if (hooks_.ToggleReady) hooks_.ToggleReady();
}

// Missiles.

bool Spellcasting::CanPresentProjectile() const {
  // Tests in advance what LaunchSpellProjectile and LaunchWanderlight need, so that a missing eye
  // or effects runtime refuses the spell before magicka or charges are spent.
  const VuldoSpellVfxRuntime* vfx = vfx_.Get();
  return vfx != nullptr && view_.EyeRay().has_value() && vfx->CanLaunchProjectile();
}

bool Spellcasting::LaunchSpellProjectile(std::int32_t family_index, ImpactHandler handler) {
  VuldoSpellVfxRuntime* vfx = vfx_.Get();
  const std::optional<engine::Ray> eye = view_.EyeRay();
  if (vfx == nullptr || !eye) return false;
  // The player's own colliders are passed to be ignored, as the missile starts at the eye and
  // could otherwise hit the caster at once.
  engine::Node* ignored = hooks_.PlayerCollisionRoot ? hooks_.PlayerCollisionRoot() : nullptr;
  if (!vfx->LaunchProjectile(family_index, eye->Origin, eye->Direction, RangedReach, ignored,
                             std::move(handler), TargetSphereRadius))
    return false;
  // The release sound follows a successful launch only; a failed one returns false without a
  // sound.
  EmitSpellAudio("SPELL_PROJECTILE_RELEASE");
  return true;
}

void Spellcasting::LaunchWanderlight(std::uint16_t radius_source_units) {
  VuldoSpellVfxRuntime* vfx = vfx_.Get();
  const std::optional<engine::Ray> eye = view_.EyeRay();
  engine::Node* ignored = hooks_.PlayerCollisionRoot ? hooks_.PlayerCollisionRoot() : nullptr;
  // Reached after the cost is paid, so a failure is raised and not returned, unlike
  // LaunchSpellProjectile, which leaves that choice to its caller.
  RequireOperation(vfx != nullptr && eye &&
                       vfx->LaunchWanderlight(radius_source_units, eye->Origin, eye->Direction, ignored),
                   "WANDERLIGHT_LAUNCH_FAILED_AFTER_PREFLIGHT");
  EmitSpellAudio("SPELL_PROJECTILE_RELEASE");
}

// A snapshot of who cast and where, taken at launch and compared on impact. Without a state the
// generation is 0; IsCurrentSpellFlight also demands a state and a map, so such a flight never
// counts as current.
Spellcasting::SpellFlight Spellcasting::CurrentFlight() const {
  return SpellFlight{.Registry = session_.Registry,
                     .Caster = session_.Rpg,
                     .Generation = session_.HasState() ? session_.State->ItemRuntime.MapGenerationId : 0,
                     .MapId = map_ ? map_->MapId : std::string()};
}

bool Spellcasting::IsCurrentSpellFlight(const VuldoGlobalRpgStateV01* caster, std::int64_t generation,
                                        std::string_view map_id) const {
  // Everything must still match: a missile launched under map generation 4 does nothing once the
  // generation is 5, even on a map with the same id. The caster is compared by address, so a
  // replaced character ends the flight too.
  return caster != nullptr && caster == session_.Rpg && session_.HasState() &&
         session_.State->ItemRuntime.MapGenerationId == generation && map_ && map_->MapId == map_id;
}

std::optional<VuldoEffectResolutionV01> Spellcasting::ResolveSingleSpellProjectileImpact(
    const SpellFlight& flight, const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared,
    const VuldoSpellVfxImpactV01& impact) {
  // Played before the flight is checked, so even a missile that no longer counts is heard to land.
  EmitSpellAudio("SPELL_PROJECTILE_IMPACT");
  if (!IsCurrentSpellFlight(flight.Caster, flight.Generation, flight.MapId) || flight.Registry == nullptr ||
      session_.Engines == nullptr)
    return std::nullopt;
  VuldoPopulationActorRuntime* actor =
      impact.Collider != nullptr
          ? impact.Collider->GetNode().GetComponentInParent<VuldoPopulationActorRuntime>()
          : nullptr;
  // The creature is judged at the moment of impact, as it may have died or been switched off while
  // the missile flew.
  if (actor == nullptr || !actor->GetNode().ActiveInHierarchy() || actor->FoundationState() == nullptr ||
      !actor->FoundationState()->Alive()) {
    session_.Status = "SPELL IMPACT — NO RECIPIENT";
    // Differs from the empty result above: this missile did land, so it is recorded as reaching no
    // one, while an outdated flight leaves no record.
    return VuldoEffectResolutionV01::RejectedInvalidTarget;
  }
  VuldoGlobalRpgStateV01& target = magic_.ActorMagicState(*actor);
  const VuldoCastResultV01 result = VuldoMagicRuntimeV01::ResolvePreparedCast(
      *flight.Registry, *flight.Caster, spell, &target, prepared, magic_.Ids());
  // Must follow the resolve directly. Until it runs, the damage exists only in the creature's
  // record, and the next ActorMagicState call would erase it.
  magic_.SynchronizeMagicRecipients();
  ProjectVitals();
  session_.Status = "SPELL IMPACT — " + ToUpper(EnumName(result.Resolution));
  return result.Resolution;
}

std::optional<VuldoEffectResolutionV01> Spellcasting::ResolveAreaSpellProjectileImpact(
    const SpellFlight& flight, const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared,
    const VuldoSpellVfxImpactV01& impact) {
  EmitSpellAudio("SPELL_PROJECTILE_IMPACT");
  if (!IsCurrentSpellFlight(flight.Caster, flight.Generation, flight.MapId) || flight.Registry == nullptr)
    return std::nullopt;
  // The impact is a point in the scene and the rules measure in source units, so it is converted
  // relative to the map root before being clamped.
  const auto centre =
      VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(&RequireCoordinateMapRoot(map_), impact.Position);
  // Built at impact and not at launch, so the burst works with the positions creatures have now.
  // The player is in the list as well.
  const std::vector<VuldoAreaActorV01> candidates = magic_.MagicAreaCandidates();
  const VuldoAreaCastResultV01 area = VuldoMagicRuntimeV01::ResolvePreparedAreaCast(
      *flight.Registry, *flight.Caster, spell, SourceCoordinate(centre.X), SourceCoordinate(centre.Y),
      candidates, prepared, magic_.Ids());
  magic_.SynchronizeMagicRecipients();
  ProjectVitals();
  session_.Status = "AREA SPELL IMPACT — " + ToUpper(EnumName(area.Resolution));
  // The rules call a burst over no one applied; to the player it reached no one.
  return area.RecipientsSelected == 0 ? VuldoEffectResolutionV01::RejectedInvalidTarget : area.Resolution;
}

bool Spellcasting::LaunchPreparedMissile(std::int32_t family, const VuldoSpellDefinitionV01& spell,
                                         const VuldoPreparedCastV01& prepared, bool area,
                                         std::optional<std::string> landing_name) {
  // The handler runs after this call has returned, so it copies the flight, the spell and the
  // prepared cast and borrows nothing from the caller.
  const SpellFlight flight = CurrentFlight();
  // The handler also holds `this`. The weak pointer tells it whether the Spellcasting object still
  // exists, and the handler tests that before touching any member.
  std::weak_ptr<bool> alive = alive_;
  return LaunchSpellProjectile(
      family, [this, alive, flight, spell, prepared, area,
               name = std::move(landing_name)](const VuldoSpellVfxImpactV01& impact) {
        if (alive.expired()) return;
        // Found before the impact is resolved, since resolving may kill or capture the creature.
        // An area spell has no single creature to name.
        const VuldoPopulationActorRuntime* met =
            impact.Collider != nullptr && !area
                ? impact.Collider->GetNode().GetComponentInParent<VuldoPopulationActorRuntime>()
                : nullptr;
        const std::optional<VuldoEffectResolutionV01> landed =
            area ? ResolveAreaSpellProjectileImpact(flight, spell, prepared, impact)
                 : ResolveSingleSpellProjectileImpact(flight, spell, prepared, impact);
        // A landing is kept only if the flight was still current and the launcher gave a name. The
        // player's own casts pass the spell's name.
        if (!landed || !name) return;
        SpellLanding landing{.SpellName = *name, .Resolution = *landed, .Area = area};
        // A missile that met a creature without reaching it leaves the creature fields at their
        // defaults.
        if (met != nullptr && *landed != VuldoEffectResolutionV01::RejectedInvalidTarget) {
          landing.CreatureTemplateId = met->Simulation.ActorTemplateId;
          landing.CreatureClassId = met->Simulation.SourceOriginalClassId;
          landing.CreatureStableId = met->StableInstanceId();
        }
        landings_.push_back(std::move(landing));
      });
}

// The common end of casts that resolve at once. The target may be null for a spell on the caster,
// and ResolveAtDoor passes the caster's own record.
VuldoCastResultV01 Spellcasting::ResolveOnTarget(const VuldoSpellDefinitionV01& spell,
                                                 VuldoGlobalRpgStateV01* target,
                                                 const VuldoPreparedCastV01& prepared) {
  const VuldoCastResultV01 result = VuldoMagicRuntimeV01::ResolvePreparedCast(
      *session_.Registry, *session_.Rpg, spell, target, prepared, magic_.Ids());
  // A radius of 0 means the spell made no light.
  if (result.WorldLightRadiusSourceUnits != 0) LaunchWanderlight(result.WorldLightRadiusSourceUnits);
  magic_.SynchronizeMagicRecipients();
  ProjectVitals();
  return result;
}

VuldoAreaCastResultV01 Spellcasting::ResolveAreaAroundPlayer(const VuldoSpellDefinitionV01& spell,
                                                             const VuldoPreparedCastV01& prepared) {
  // The centre is the player's position, clamped exactly as for the player's own candidate entry,
  // so the two coincide.
  const VuldoPoint2 player = session_.RequireState().Player.Position;
  const std::vector<VuldoAreaActorV01> candidates = magic_.MagicAreaCandidates();
  const VuldoAreaCastResultV01 area = VuldoMagicRuntimeV01::ResolvePreparedAreaCast(
      *session_.Registry, *session_.Rpg, spell, SourceCoordinate(player.X), SourceCoordinate(player.Y),
      candidates, prepared, magic_.Ids());
  magic_.SynchronizeMagicRecipients();
  ProjectVitals();
  return area;
}

// Casting.

VuldoProductSpellCastOutcomeV02 Spellcasting::CastProductSpell(std::int32_t spell_id) {
  if (session_.Registry == nullptr || session_.Rpg == nullptr || session_.Engines == nullptr)
    return Refusal(std::string(NotBound));
  // The id is narrowed to a byte below, where 256 would turn into spell 0.
  if (spell_id < 0 || spell_id >= 256) return Refusal("SPELL_ID_OUT_OF_RANGE");
  VuldoGlobalRpgStateV01& caster = *session_.Rpg;
  VuldoSpellDefinitionV01 spell;
  try {
    spell = VuldoSpellmakerRuntimeV01::ResolveKnownSpell(*session_.Registry, caster,
                                                         static_cast<std::uint8_t>(spell_id));
  } catch (const Error& error) {
    // An invalid operation is taken as the rules saying no, and its message is shown as a refusal.
    // Errors of other kinds are not the player's doing and go on to the caller.
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    return Refusal(error.Message());
  }
  const bool terrain = VuldoTerrainMagicRuntimeV01::HasTerrainEffects(spell);
  // A paralysed player may still cast on themselves, but not terrain spells, whatever their
  // target.
  if (session_.PlayerActionsSuppressed() && (spell.Target != VuldoSpellTargetV01::Caster || terrain))
    return Refusal("PARALYSIS_BLOCKED_PLAYER_ACTION_BEFORE_DEBIT");
  if (VuldoWaterPlayerAuthorityV01::IsOffensiveSpellTarget(static_cast<std::int32_t>(spell.Target)) &&
      !VuldoWaterPlayerAuthorityV01::CanBeginPlayerOffense(session_.RequireState().Player.Wet, false))
    return Refusal("WET_PLAYER_OFFENSE_BLOCKED_BEFORE_DEBIT");
  // Leaves after the paralysis and water checks, so CastTerrainSpell does not repeat them.
  if (terrain) return CastTerrainSpell(spell);

  const std::optional<float> reach = Reach(spell.Target);
  VuldoPopulationActorRuntime* target = reach ? AcquireMagicTarget(*reach) : nullptr;
  VuldoUniversalProductRouteV02* route = nullptr;
  // A creature in the aim wins over a world route behind or beside it. Touch and Ranged both have
  // a reach, so dereferencing it is allowed here.
  if (target == nullptr &&
      (spell.Target == VuldoSpellTargetV01::Touch || spell.Target == VuldoSpellTargetV01::Ranged))
    route = AcquireWorldMagicRoute(*reach);
  // Used for the refusals below. The outcomes of a real cast report the cost from the prepared
  // cast.
  const std::int32_t cost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  if (Flies(spell.Target) && !CanPresentProjectile())
    return Refusal("SPELL_PROJECTILE_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT", cost);
  if (spell.Target == VuldoSpellTargetV01::Caster && HasWanderlight(spell) && !CanPresentProjectile())
    return Refusal("WANDERLIGHT_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT", cost);
  // A route that is not accepted, or whose required effect id is negative, is passed over and the
  // cast goes on as if it were not there.
  if (route != nullptr && route->SourceAuthorityAccepted && route->RequiredWorldSpellEffectId >= 0)
    return CastAtWorldRoute(spell, *route);

  if (spell.Target != VuldoSpellTargetV01::AreaCaster && spell.Target != VuldoSpellTargetV01::AreaRanged) {
    VuldoGlobalRpgStateV01* record = target != nullptr ? &magic_.ActorMagicState(*target) : nullptr;
    // Only a touch spell with no creature in reach considers doors. An applicable door is cast at,
    // an unsuitable one explains itself, and no door at all falls through to PrepareCast with an
    // invalid target.
    if (record == nullptr && spell.Target == VuldoSpellTargetV01::Touch) {
      if (const std::optional<std::int32_t> door = AcquireDoorForSpell(spell))
        return CastAtDoor(spell, *door);
      if (std::optional<VuldoProductSpellCastOutcomeV02> refusal = DoorRefusal(spell)) return *refusal;
    }
    // Anything but a spell on the caster needs a creature record to count as valid. PrepareCast
    // makes the final decision, so its own telemetry is what the player gets.
    const VuldoPreparedCastV01 prepared = VuldoMagicRuntimeV01::PrepareCast(
        caster, spell, spell.Target == VuldoSpellTargetV01::Caster || record != nullptr);
    if (!prepared.Prepared) return {prepared.Resolution, prepared.MagickaCost, 0, 0, prepared.Telemetry};
    // Follows payment, so a spell that was not prepared shows no cast and consumes no family
    // index.
    const std::int32_t family = BeginSourceSpellPresentation(spell);
    if (spell.Target != VuldoSpellTargetV01::Ranged) {
      const VuldoCastResultV01 result = ResolveOnTarget(spell, record, prepared);
      return {result.Resolution, result.MagickaCost, 1, result.DirectHealthDelta, result.Telemetry};
    }
    RequireOperation(LaunchPreparedMissile(family, spell, prepared, false, spell.OriginalName),
                     "SPELL_PROJECTILE_LAUNCH_FAILED_AFTER_PREFLIGHT");
    ProjectVitals();
    // Applied means here that the missile is on its way: 0 recipients and 0 health change are
    // placeholders, and the actual effect arrives through landings_.
    return {VuldoEffectResolutionV01::Applied, prepared.MagickaCost, 0, 0, std::string(InFlight)};
  }

  // A burst at range must be aimed at a creature when cast, although on impact it is centred on
  // wherever the missile lands.
  if (spell.Target == VuldoSpellTargetV01::AreaRanged && target == nullptr)
    return Refusal("PRODUCT_AREA_TARGET_REQUIRED", cost);
  // The target is passed as valid outright, because the one case that needs a creature was refused
  // just above.
  const VuldoPreparedCastV01 prepared = VuldoMagicRuntimeV01::PrepareCast(caster, spell, true);
  if (!prepared.Prepared) return {prepared.Resolution, prepared.MagickaCost, 0, 0, prepared.Telemetry};
  const std::int32_t family = BeginSourceSpellPresentation(spell);
  if (spell.Target == VuldoSpellTargetV01::AreaCaster) {
    const VuldoAreaCastResultV01 area = ResolveAreaAroundPlayer(spell, prepared);
    return {area.Resolution, area.MagickaCost, area.RecipientsSelected, SummedHealthDelta(area),
            area.Telemetry};
  }
  RequireOperation(LaunchPreparedMissile(family, spell, prepared, true, spell.OriginalName),
                   "SPELL_PROJECTILE_LAUNCH_FAILED_AFTER_PREFLIGHT");
  ProjectVitals();
  return {VuldoEffectResolutionV01::Applied, prepared.MagickaCost, 0, 0, std::string(AreaInFlight)};
}

VuldoProductSpellCastOutcomeV02 Spellcasting::CastAtWorldRoute(const VuldoSpellDefinitionV01& spell,
                                                               VuldoUniversalProductRouteV02& route) {
  // The id is narrowed to a byte in the call below, where 256 would pass for effect 0.
  RequireOperation(route.RequiredWorldSpellEffectId <= 255, "WORLD_MAGIC_REQUIRED_EFFECT_OVERFLOW:{}",
                   route.RequiredWorldSpellEffectId);
  // The route's expected and destination states go in together with the map generation, so
  // checking the state, paying and changing it are left to one transaction.
  const VuldoWorldMagicTransactionV02 transaction = VuldoWorldMagicProductRuntimeV02::CastAtInteraction(
      *session_.Engines, *session_.Rpg, spell, route.StableId, route.InteractionKind,
      session_.RequireState().ItemRuntime.MapGenerationId, route.ExpectedState, route.DestinationState,
      static_cast<std::uint8_t>(route.RequiredWorldSpellEffectId));
  if (transaction.Committed) {
    const std::int32_t family = BeginSourceSpellPresentation(spell);
    if (Flies(spell.Target)) {
      std::weak_ptr<bool> alive = alive_;
      // This missile is for show. The transaction has already committed, so the handler only plays
      // the impact sound and a failed launch is let go.
      LaunchSpellProjectile(family, [this, alive](const VuldoSpellVfxImpactV01&) {
        if (!alive.expired()) EmitSpellAudio("SPELL_PROJECTILE_IMPACT");
      });
    }
  }
  ProjectVitals();
  session_.Status = transaction.Code;
  return {transaction.Resolution, transaction.MagickaCost, transaction.Committed ? 1 : 0, 0,
          transaction.Code};
}

VuldoProductSpellCastOutcomeV02 Spellcasting::CastAtDoor(const VuldoSpellDefinitionV01& spell,
                                                         std::int32_t door) {
  // Only the lock and open effects are prepared, while the presentation below still uses the whole
  // spell and its element.
  const VuldoSpellDefinitionV01 door_part = DoorPart(spell);
  const VuldoPreparedCastV01 prepared = VuldoMagicRuntimeV01::PrepareCast(*session_.Rpg, door_part, true);
  if (!prepared.Prepared) return {prepared.Resolution, prepared.MagickaCost, 0, 0, prepared.Telemetry};
  BeginSourceSpellPresentation(spell);
  const VuldoCastResultV01 result = ResolveAtDoor(spell, door, prepared);
  return {result.Resolution, result.MagickaCost, 1, 0, result.Telemetry};
}

VuldoCastResultV01 Spellcasting::ResolveAtDoor(const VuldoSpellDefinitionV01& spell, std::int32_t door,
                                               const VuldoPreparedCastV01& prepared) {
  VuldoGlobalRpgStateV01& caster = *session_.Rpg;
  // Reduced to the door effects here too, because DeliverItemSpell hands over the whole spell.
  // Resolving it on the caster is what sets the pending door spell that the next lines spend.
  VuldoCastResultV01 result = ResolveOnTarget(DoorPart(spell), &caster, prepared);
  // Without a pending spell there is nothing to do at the door, and the result stands as resolved.
  if (!caster.HasPendingDoorSpell()) return result;
  const std::optional<engine::Ray> eye = view_.EyeRay();
  // Spends the pending spell on the chosen door at once, so no second selection is asked for.
  // Without an eye ray the default vector stands in for the position.
  const VuldoDoorMagicResultV01 acted = doors_.CastPendingDoorSpell(door, eye ? eye->Origin : engine::Vec3{});
  // An open spell whose roll the lock beat is spent and has left the door as it was.
  if (acted.Handled && !acted.Changed) result.Resolution = VuldoEffectResolutionV01::Resisted;
  result.Telemetry += ";" + acted.Code;
  return result;
}

// Besides the player's answer, this protects the later uses of map_->LevelId, which do not test
// map_ themselves.
bool Spellcasting::TerrainContextAvailable() const {
  if (!map_ || map_->Persistent == nullptr || map_->Package == nullptr) return false;
  return map_->Package->Identity.EncounterEnvironmentProfile.EnvironmentMode05E6 != 0;
}

VuldoProductSpellCastOutcomeV02 Spellcasting::CastTerrainSpell(const VuldoSpellDefinitionV01& spell) {
  VuldoGlobalRpgStateV01& caster = *session_.Rpg;
  const std::int32_t cost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  if (!TerrainContextAvailable()) return Refusal("TERRAIN_MAGIC_ACTIVE_MAP_CONTEXT_REQUIRED", cost);
  // Mixed means that at least one active slot is not a terrain change. Only then do creatures and
  // missiles matter; a pure terrain spell skips both tests.
  const bool mixed = std::any_of(spell.Effects.begin(), spell.Effects.end(), [](const auto& slot) {
    VuldoTerrainMutationKindV01 kind;
    return slot.Active() && !VuldoTerrainMagicRuntimeV01::TryKind(slot, kind);
  });
  VuldoPopulationActorRuntime* target = nullptr;
  // Stays true for a pure terrain spell and for one without a reach. A mixed spell that is aimed
  // needs a live creature, or Begin is told the target is invalid.
  bool valid = true;
  if (mixed) {
    const std::optional<float> reach = Reach(spell.Target);
    target = reach ? AcquireMagicTarget(*reach) : nullptr;
    if (reach) valid = target != nullptr;
    if (Flies(spell.Target) && !CanPresentProjectile())
      return Refusal("SPELL_PROJECTILE_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT", cost);
  }
  const VuldoTerrainMagicBeginResultV01 begin =
      VuldoTerrainMagicRuntimeV01::Begin(caster, spell, map_->LevelId, valid);
  if (!begin.Accepted()) {
    // Vitals are projected on this path as well, so the display agrees with whatever Begin left in
    // the caster's state.
    ProjectVitals();
    session_.Status = begin.Code;
    return {begin.Resolution, begin.MagickaCost, 0, 0, begin.Code};
  }
  // Set before the rest of the spell is delivered, and replaces an earlier selection. The pending
  // part outlives this call and waits for TryApplyPendingTerrainMagic.
  pending_terrain_ = *begin.Pending;
  const std::int32_t family = BeginSourceSpellPresentation(spell);
  RequireOperation(begin.PreparedCast.has_value(), "TERRAIN_MAGIC_PREPARED_CAST_REQUIRED");
  const VuldoPreparedCastV01& prepared = *begin.PreparedCast;
  if (!begin.NonTerrainSpell) {
    ProjectVitals();
    session_.Status = begin.Code;
    return {begin.Resolution, begin.MagickaCost, 1, 0, begin.Code};
  }
  // From here only the non-terrain effects are resolved, but the target kind is read from the
  // whole spell.
  const VuldoSpellDefinitionV01& rest = *begin.NonTerrainSpell;
  VuldoProductSpellCastOutcomeV02 outcome;
  if (spell.Target == VuldoSpellTargetV01::AreaCaster) {
    const VuldoAreaCastResultV01 area = ResolveAreaAroundPlayer(rest, prepared);
    // The cost comes from Begin, where the spell was prepared, and not from the result of the
    // remaining effects.
    outcome = {area.Resolution, begin.MagickaCost, area.RecipientsSelected, SummedHealthDelta(area),
               begin.Code + ";" + area.Telemetry};
  } else if (Flies(spell.Target)) {
    const bool area = spell.Target == VuldoSpellTargetV01::AreaRanged;
    RequireOperation(LaunchPreparedMissile(family, rest, prepared, area, spell.OriginalName),
                     "TERRAIN_MAGIC_PROJECTILE_LAUNCH_FAILED_AFTER_PREFLIGHT");
    ProjectVitals();
    outcome = {VuldoEffectResolutionV01::Applied, begin.MagickaCost, 0, 0,
               begin.Code + ";" + std::string(area ? AreaInFlight : InFlight)};
  } else {
    VuldoGlobalRpgStateV01* record = target != nullptr ? &magic_.ActorMagicState(*target) : nullptr;
    const VuldoCastResultV01 result = ResolveOnTarget(rest, record, prepared);
    outcome = {result.Resolution, begin.MagickaCost, 1, result.DirectHealthDelta,
               begin.Code + ";" + result.Telemetry};
  }
  // The status shows the terrain code alone, since the player's next step is to pick a surface.
  // The outcome's telemetry carries both parts.
  session_.Status = begin.Code;
  return outcome;
}

// Terrain selection and cancelling.

bool Spellcasting::TryApplyPendingTerrainMagic(std::optional<engine::Vec2> screen_position,
                                               std::string& message) {
  // The return value says whether a terrain spell was waiting, not whether it worked: true with a
  // failure message still means the input belonged to the spell. False comes only with nothing
  // pending and an empty message.
  message.clear();
  if (!pending_terrain_) return false;
  NormalizedMapPrismGenerator* builder = map_ ? map_->Builder.Get() : nullptr;
  NormalizedMapTerrainPresenter* terrain = builder != nullptr ? TerrainPresenterOf(*builder) : nullptr;
  const std::optional<engine::Ray> eye = view_.EyeRay();
  std::optional<engine::Ray> ray = eye;
  // A screen position replaces the eye ray for picking the surface. If no hook can convert it,
  // there is no ray, and the selection is reported as unavailable rather than falling back to the
  // eye.
  if (screen_position) ray = hooks_.ScreenRay ? hooks_.ScreenRay(*screen_position) : std::nullopt;
  // A presenter can only have been found through a bound map, so map_ may be read once that first
  // test has passed. The eye is needed even with a screen ray, as the commit takes its origin.
  if (terrain == nullptr || map_->Persistent == nullptr || !ray || !eye) {
    message = "Terrain selection is unavailable.";
    session_.Status = "TERRAIN_MAGIC_RUNTIME_UNAVAILABLE";
    return true;
  }
  // The pending kind is part of the search, so the surface found suits this particular change and
  // lies within RangedReach.
  const std::optional<VuldoCoordinateBridgeCellV01> cell =
      terrain->TryResolveTerrainSelection(*ray, RangedReach, pending_terrain_->Kind());
  if (!cell) {
    message = "Select a valid nearby surface.";
    session_.Status = "TERRAIN_MAGIC_NO_SURFACE_SELECTED";
    return true;
  }
  const std::optional<engine::Vec3> feet = hooks_.FeetPosition ? hooks_.FeetPosition() : std::nullopt;
  // The commit receives both eye and feet positions. When the feet are unknown, the eye's origin
  // is used for both.
  const VuldoTerrainMagicCommitResultV01 commit = terrain->CommitTerrainMutation(
      *pending_terrain_, *map_->Persistent, cell->X, cell->Y, eye->Origin, feet.value_or(eye->Origin));
  session_.Status = commit.Code;
  // A refused surface keeps the pending spell, so the player can try another one without casting
  // again.
  if (!commit.Accepted) {
    message = "That surface cannot be changed.";
    return true;
  }
  message = fmt::format("Terrain changed. {} selection(s) remain.", commit.RemainingSelections);
  // With 3 selections left, one success reports 2 and keeps the spell ready. At 0 the pending
  // spell is dropped first, and the weapon comes back.
  if (commit.RemainingSelections == 0) {
    pending_terrain_.reset();
    ExitSpellPresentationAndReadyWeapon();
  }
  return true;
}

bool Spellcasting::CancelPendingDoorSpell() {
  // Cancel reports whether a door spell was pending. When none was, the status and vitals are left
  // alone.
  if (session_.Rpg == nullptr || !VuldoDoorMagicRuntimeV01::Cancel(*session_.Rpg)) return false;
  ProjectVitals();
  session_.Status = "DOOR_SPELL_CANCELLED";
  return true;
}

bool Spellcasting::CancelPendingWorldSpell() {
  const bool terrain = pending_terrain_.has_value();
  pending_terrain_.reset();
  // Called on its own line and not inside the return expression, where a pending terrain spell
  // would short-circuit it and leave the door spell in place.
  const bool door = CancelPendingDoorSpell();
  // When both kinds were pending, the status set by the door cancel stands.
  if (terrain && !door) session_.Status = "TERRAIN_SPELL_CANCELLED";
  return terrain || door;
}

}  // namespace vuldo
