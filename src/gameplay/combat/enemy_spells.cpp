// The creatures' spells at the player.
#include <cmath>

#include "gameplay/combat/enemy_effects.h"
#include "newgame/universal_state.h"
#include "rules/combat/ai_geometry.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/presentation.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

// Measured between stored positions, unlike the missile's reach below, which goes with positions
// in the scene's world. A distance of exactly 170 still touches.
constexpr std::int32_t TouchReachStored = 170;
constexpr float MissileReach = 12.0f;

std::uint16_t SourceCoordinate(std::int32_t value) {
  // Clamped because a bare cast would wrap: 70000 becomes 65535 rather than 4464, and -5 becomes 0
  // rather than 65531.
  return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

}  // namespace

void EnemyEffects::EmitSpellAudio(std::string_view event_id) const {
  if (session_.SpellAudioEventHandler) session_.SpellAudioEventHandler(event_id);
}

// The refusals come before the caster's record is touched or its random state used. The exception
// is a launch that fails, by which time the family has been chosen and the advanced random state
// handed back. True means that the spell was cast or is in flight, not that it affected the
// player.
bool EnemyEffects::ReceiveEnemySpell(VuldoPopulationActorRuntime& actor, std::int32_t spell_id) {
  const std::shared_ptr<VuldoActorRuntimeStateV01> rules = actor.FoundationState();
  if (rules == nullptr || !rules->Alive() || !rules->TargetAcquired) return false;
  if (!session_.HasState() || !session_.State->Player.Alive || session_.Registry == nullptr ||
      session_.Rpg == nullptr)
    return false;
  if (spell_id < 0 || spell_id > 63) return false;
  if (session_.Engines == nullptr || ActorActionsSuppressed(actor) || ActorSpellSuppressed(actor))
    return false;
  // Held by value, as the missile's callback keeps its own copy until it lands.
  const VuldoSpellDefinitionV01 spell = session_.Registry->Spell(spell_id);
  if (spell.Target == VuldoSpellTargetV01::DestroySentinel) return false;
  const VuldoPoint2 player = session_.State->Player.Position;
  if (spell.Target == VuldoSpellTargetV01::Touch &&
      VuldoOriginalAiMath::ApproximateDistance(rules->Position, player) > TouchReachStored)
    return false;
  const bool flies = VuldoSpellPresentationAuthorityV01::UsesProjectile(spell.Target);
  VuldoSpellVfxRuntime* vfx = vfx_.Get();
  const std::optional<engine::Ray> eye = view_.EyeRay();
  // The eye is required even when the player has a body, because the aim below falls back to its
  // origin without a further check.
  if (flies && (vfx == nullptr || !eye || !vfx->CanLaunchProjectile())) return false;

  VuldoGlobalRpgStateV01& caster = magic_.ActorMagicState(actor);
  // The actor's rules state owns the random sequence. It is loaded into the record before the
  // magic draws and handed back with AdoptMagicRng afterwards; skipping either step would replay
  // or lose draws.
  caster.RngState = rules->RngState;
  caster.RngConsumptionCount = rules->RngConsumptionCount;
  // The creature pays nothing.
  VuldoPreparedCastV01 prepared;
  prepared.Prepared = true;
  prepared.Resolution = VuldoEffectResolutionV01::Applied;
  prepared.MagickaCost = 0;
  prepared.SpellId = spell.OriginalId;
  prepared.Target = spell.Target;
  prepared.Telemetry = "CREATURE_CAST_WITHOUT_DEBIT";
  // Although nothing is paid, the cost at the caster's stored level is still worked out and
  // carried along with the cast.
  prepared.IncomingSpellPointValue =
      VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  // Taken for spells that do not fly as well, though only a missile uses the result.
  const std::int32_t family = VuldoSpellPresentationAuthorityV01::ConsumeFamilyIndex(spell.Element, caster);
  // Handed back at once because the missile path returns before the adoption at the end.
  actor.AdoptMagicRng(caster.RngState, caster.RngConsumptionCount);

  if (flies) {
    const engine::Body* own = actor.CharacterController();
    const engine::Vec3 origin = own != nullptr ? own->WorldBounds().Center() : actor.GetNode().Position();
    const engine::Body* body = player_body_ ? player_body_() : nullptr;
    // A missing or disabled body makes the missile aim at the player's eye.
    const engine::Vec3 aim = body != nullptr && body->Enabled() ? body->WorldBounds().Center() : eye->Origin;
    // This pointer and the engines' are captured only to be compared at impact, never to be read
    // through, since either object may be gone by then.
    const VuldoGlobalRpgStateV01* character = session_.Rpg;
    const std::string map_id = map_ ? map_->MapId : std::string();
    const std::int64_t generation = session_.State->ItemRuntime.MapGenerationId;
    const engine::Handle<VuldoPopulationActorRuntime> handle(actor);
    // The missile can outlive this object. The callback tests the token before it uses this, and
    // the handle does the same for the actor.
    const std::weak_ptr<bool> alive = alive_;
    const VuldoUniversalEngineStateV01* engines = session_.Engines;
    const bool launched = vfx->LaunchProjectile(
        family, origin, aim - origin, MissileReach, &actor.GetNode(),
        [this, alive, handle, engines, character, map_id, generation, spell,
         prepared](const VuldoSpellVfxImpactV01& impact) {
          if (alive.expired()) return;
          ResolveEnemySpellImpact(handle, engines, character, map_id, generation, spell, prepared, impact);
        });
    if (!launched) return false;
    EmitSpellAudio("SPELL_PROJECTILE_RELEASE");
    return true;
  }

  if (spell.Target == VuldoSpellTargetV01::AreaCaster) {
    // The candidates are gathered before the record is fetched again, so no reference is held
    // across that call. The impact below keeps the same order.
    const std::vector<VuldoAreaActorV01> candidates = magic_.MagicAreaCandidates();
    VuldoGlobalRpgStateV01& self = magic_.ActorMagicState(actor);
    VuldoMagicRuntimeV01::ResolvePreparedAreaCast(
        *session_.Registry, self, spell, SourceCoordinate(rules->Position.X),
        SourceCoordinate(rules->Position.Y), candidates, prepared, magic_.Ids());
  } else {
    // A spell on the caster itself passes no target; the others that reach this branch go to the
    // player's character.
    VuldoGlobalRpgStateV01* target = spell.Target == VuldoSpellTargetV01::Caster ? nullptr : session_.Rpg;
    VuldoMagicRuntimeV01::ResolvePreparedCast(*session_.Registry, caster, spell, target, prepared,
                                              magic_.Ids());
  }
  const VuldoGlobalRpgStateV01& after = magic_.ActorMagicState(actor);
  // Copied out before the synchronization, so that the values adopted are those the cast left,
  // whatever that step does to records and actors.
  const std::uint32_t rng_state = after.RngState;
  const std::uint64_t rng_draws = after.RngConsumptionCount;
  magic_.SynchronizeMagicRecipients();
  actor.AdoptMagicRng(rng_state, rng_draws);
  // The spell works on the character record, so the player's vitals must be carried over to the
  // playable state.
  session_.ProjectCanonicalVitalsToPlayable();
  return true;
}

void EnemyEffects::ResolveEnemySpellImpact(const engine::Handle<VuldoPopulationActorRuntime>& handle,
                                           const VuldoUniversalEngineStateV01* engines,
                                           const VuldoGlobalRpgStateV01* character, const std::string& map_id,
                                           std::int64_t generation, const VuldoSpellDefinitionV01& spell,
                                           const VuldoPreparedCastV01& prepared,
                                           const VuldoSpellVfxImpactV01& impact) {
  // Comes before the checks, so a landing is heard even when the spell then comes to nothing.
  EmitSpellAudio("SPELL_PROJECTILE_IMPACT");
  VuldoPopulationActorRuntime* actor = handle.Get();
  if (actor == nullptr || actor->FoundationState() == nullptr || !actor->FoundationState()->Alive()) return;
  // The world must be the one the missile was cast in. The same map id with a different generation
  // id is not enough, nor is another character or engine state.
  if (session_.Engines == nullptr || session_.Engines != engines || session_.Registry == nullptr ||
      session_.Rpg == nullptr || session_.Rpg != character || !session_.HasState() || !map_ ||
      map_->MapId != map_id || session_.State->ItemRuntime.MapGenerationId != generation)
    return;
  // The caster's record is the one kept under the actor's id in the engines it left with.
  if (!session_.Engines->ActorRpgStates.contains(actor->StableInstanceId())) return;
  const std::shared_ptr<VuldoActorRuntimeStateV01> rules = actor->FoundationState();
  const std::vector<VuldoAreaActorV01> candidates = spell.Target == VuldoSpellTargetV01::AreaRanged
                                                        ? magic_.MagicAreaCandidates()
                                                        : std::vector<VuldoAreaActorV01>{};
  VuldoGlobalRpgStateV01& record = magic_.ActorMagicState(*actor);
  // Read again instead of being kept from the cast: the actor may have drawn numbers during the
  // flight, and the older state would repeat them.
  record.RngState = rules->RngState;
  record.RngConsumptionCount = rules->RngConsumptionCount;
  // An area spell takes effect around the point of impact, whatever it struck. Any other missile
  // works only on a collider of the player's, so one that hits a wall resolves nothing.
  if (spell.Target == VuldoSpellTargetV01::AreaRanged) {
    const engine::Node* root = map_->CoordinateRoot();
    // Nothing has been drawn yet, so there is no random state to hand back.
    if (root == nullptr) return;
    // The impact is in world space while the area is resolved in the map's own units, so the point
    // is converted through the map's coordinate root.
    const auto centre = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(root, impact.Position);
    VuldoMagicRuntimeV01::ResolvePreparedAreaCast(*session_.Registry, record, spell,
                                                  SourceCoordinate(centre.X), SourceCoordinate(centre.Y),
                                                  candidates, prepared, magic_.Ids());
  } else if (impact.Collider != nullptr && IsPlayerCollider(*impact.Collider)) {
    VuldoMagicRuntimeV01::ResolvePreparedCast(*session_.Registry, record, spell, session_.Rpg, prepared,
                                              magic_.Ids());
  }
  // A missile that missed comes through here too and hands back the state it loaded.
  const std::uint32_t rng_state = record.RngState;
  const std::uint64_t rng_draws = record.RngConsumptionCount;
  magic_.SynchronizeMagicRecipients();
  actor->AdoptMagicRng(rng_state, rng_draws);
  session_.ProjectCanonicalVitalsToPlayable();
}

}  // namespace vuldo
