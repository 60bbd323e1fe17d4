/*
 * Answers what actors ask about the player, the map and themselves, and applies their landed melee
 * blows to the player. Sessions can lack a state, registry, character or engines, so the answers
 * fall back to a neutral value when a part is absent. Magic on an actor is read from its character
 * record, where no record means no effect. A blow passes through shield, health, sound, condition
 * and status in that order, and is queued for the messages. Movement and door questions are handed
 * on to the navigation, the doors and the player view.
 */
#include "gameplay/combat/enemy_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ids/guid.h"
#include "fmt/format.h"
#include "gameplay/combat/player_combat.h"
#include "newgame/universal_state.h"
#include "rules/combat/regeneration.h"
#include "rules/items/item_definition.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/creature_conditions.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/magic/visibility.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {

namespace {

constexpr std::size_t RegionCount = 7;

}  // namespace

EnemyEffects::EnemyEffects(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
                           Navigation& navigation, Doors& doors, ActorMagic& magic,
                           const engine::Handle<VuldoSpellVfxRuntime>& vfx, PlayerBody player_body)
    : session_(session),
      map_(map),
      view_(view),
      navigation_(navigation),
      doors_(doors),
      magic_(magic),
      vfx_(vfx),
      player_body_(std::move(player_body)) {}

bool EnemyEffects::PlayerHasWeaponOrArmorEquipped() const {
  if (!session_.HasState()) return false;
  const VuldoStartingDungeonStateV01& state = *session_.State;
  if (!state.Player.EquippedWeaponId.empty()) return true;
  // The range test relies on the enum's order: the slots that count must stay between Shield and
  // RightPauldron.
  for (const auto& [slot, instance] : state.ItemRuntime.Equipment.EquippedInstanceBySlot)
    if (slot >= VuldoEquipmentSlotV01::Shield && slot <= VuldoEquipmentSlotV01::RightPauldron) return true;
  return false;
}

VuldoRegionalDefenseProjectionV02 EnemyEffects::CurrentRegionalDefense() const {
  // The list keeps its seven entries even without a character, so a reader indexing by region
  // still finds one.
  if (session_.Registry == nullptr || session_.Rpg == nullptr)
    return VuldoRegionalDefenseProjectionV02{.RegionalArmor = std::vector<std::int32_t>(RegionCount, 0)};
  return VuldoRegionalDefenseProductProjectionV02::Project(*session_.Registry, *session_.Rpg);
}

// Looks up without creating. The suppression and attribute methods below read null, whether from
// absent engines or an absent record, as an actor untouched by magic.
const VuldoGlobalRpgStateV01* EnemyEffects::FindActorMagicState(
    const VuldoPopulationActorRuntime& actor) const {
  if (session_.Engines == nullptr) return nullptr;
  const auto& records = session_.Engines->ActorRpgStates;
  const auto it = records.find(actor.StableInstanceId());
  return it == records.end() ? nullptr : &it->second;
}

VuldoPoint2 EnemyEffects::PlayerPoint() const { return view_.PlayerPoint(); }

std::optional<VuldoEnemyAttackDefenseV01> EnemyEffects::CurrentEnemyAttackDefense() const {
  if (session_.Registry == nullptr || session_.Rpg == nullptr) return std::nullopt;
  const VuldoGlobalRpgStateV01& character = *session_.Rpg;
  // The cached value serves while both the frame and the blessing are unchanged. A blessing gained
  // in mid-frame rebuilds it at once, but a change of level, agility or armour shows only after
  // the next BeginFrame.
  if (defense_ && defense_frame_ == frame_ &&
      defense_->TempleBlessingAdjustment == character.TempleBlessingHitThresholdAdjustment)
    return defense_;
  VuldoEnemyAttackDefenseV01 defense;
  defense.PlayerStoredLevel = character.StoredLevel;
  // A character without a stored agility counts as 128.
  defense.PlayerAgilityRaw = static_cast<std::uint8_t>(
      EncodedAttributeOr(character.AttributesEncoded, VuldoAttributeIdV01::Agility, 128));
  defense.PlayerFullClassCode = session_.Registry->Class(character.ClassId).FullClassCode;
  defense.RegionalArmor = CurrentRegionalDefense().RegionalArmor;
  defense.TempleBlessingAdjustment = character.TempleBlessingHitThresholdAdjustment;
  defense_ = std::move(defense);
  defense_frame_ = frame_;
  return defense_;
}

bool EnemyEffects::PlayerTargetSuppressedFor(std::int32_t original_dynamic_actor_type) const {
  if (session_.Rpg == nullptr) return false;
  // Clamping comes before the narrowing to a byte: -1 becomes 0 and 300 becomes 255, where a bare
  // cast would give 255 and 44.
  return VuldoVisibilityRuntimeV01::SuppressesEnemyTarget(
      *session_.Rpg, static_cast<std::uint8_t>(std::clamp(original_dynamic_actor_type, 0, 255)));
}

bool EnemyEffects::ActorSpellSuppressed(const VuldoPopulationActorRuntime& actor) const {
  const VuldoGlobalRpgStateV01* record = FindActorMagicState(actor);
  return record != nullptr && record->Silenced;
}

// Two independent causes hold an actor back: an effect in its foundation state, judged against the
// current world minutes, and active paralysis in its magic record. The first works without engines
// or a record.
bool EnemyEffects::ActorActionsSuppressed(const VuldoPopulationActorRuntime& actor) const {
  if (const auto& state = actor.FoundationState();
      state != nullptr &&
      VuldoOriginalThrumvaldSecondaryRuntimeV01::SuppressesActions(*state, session_.CanonicalWorldMinutes))
    return true;
  const VuldoGlobalRpgStateV01* record = FindActorMagicState(actor);
  return record != nullptr &&
         VuldoConditionIdentityV01::HasActive(*record, VuldoConditionIdentityV01::Paralysis);
}

std::int32_t EnemyEffects::EffectiveActorAttribute(const VuldoPopulationActorRuntime& actor,
                                                   std::string_view attribute, std::int32_t raw_value) const {
  const VuldoGlobalRpgStateV01* record = FindActorMagicState(actor);
  if (record == nullptr) return raw_value;
  const std::string key(attribute);
  const auto value = record->AttributesEncoded.find(key);
  const auto ceiling = record->AttributeRecoveryCeilingsEncoded.find(key);
  // The change is the difference of the two entries, so one without the other says nothing and the
  // raw value stands.
  if (value == record->AttributesEncoded.end() || ceiling == record->AttributeRecoveryCeilingsEncoded.end())
    return raw_value;
  // With a raw value of 60, a current value of 45 and a ceiling of 50, the actor has lost 5 and
  // the result is 55. A raw value of 3 with the same loss stops at 0.
  return std::clamp(raw_value + std::int32_t{value->second} - std::int32_t{ceiling->second}, 0, 255);
}

// The attacker's details and the count are written before any damage is worked out, so a blow that
// the shield absorbs whole still registers as landed. A player already dead takes no further
// blows, and nothing is recorded for them.
void EnemyEffects::ReceiveEnemyImpact(VuldoPopulationActorRuntime& actor, std::int32_t raw_damage) {
  if (!session_.HasState() || !session_.State->Player.Alive) return;
  VuldoStartingDungeonStateV01& state = *session_.State;
  LastEnemyImpactActorTemplateId = actor.Simulation.ActorTemplateId;
  LastEnemyImpactOriginalClassId = actor.Simulation.SourceOriginalClassId;
  LastEnemyImpactActorStableId = actor.StableInstanceId();
  LastEnemyImpactPosition = actor.GetNode().Position();
  LastEnemyImpactPicture = actor.PresentationTransform().Position();
  ++EnemyImpactCount;
  // Both sides must have a weapon or armour for this sound; a bare attacker or a bare player gives
  // the ordinary hit.
  LastEnemyImpactUsesWeaponOrArmorSound =
      PlayerCombat::ActorHasWeaponOrArmor(actor) && PlayerHasWeaponOrArmorEquipped();

  // A negative value counts as 0, so that a blow cannot heal.
  std::int32_t damage = std::max(0, raw_damage);
  // The shield takes its share first, and what it lets through is both the health lost and the
  // number told in the status.
  if (session_.Rpg != nullptr) damage = VuldoMagicRuntimeV01::ConsumeMagicalShield(*session_.Rpg, damage);
  state.ApplyPlayerDamage(damage);
  // The playable state and the character record each hold the health. They are levelled here,
  // before the condition code works on that record.
  if (session_.Rpg != nullptr) session_.Rpg->Health = state.Player.Health;
  // A killing blow emits neither of these sounds.
  if (state.Player.Alive)
    EmitCombatAudio(LastEnemyImpactUsesWeaponOrArmorSound ? "WEAPON_OR_ARMOR_IMPACT" : "PLAYER_HIT");

  VuldoCreatureConditionExposureResultV01 exposure;
  // This runs for every landed blow when there is a character, even one that did 0 damage.
  if (session_.Rpg != nullptr) {
    exposure = VuldoCreatureConditionRuntimeV01::ResolveSuccessfulImpact(
        static_cast<std::uint8_t>(actor.ResolvedOriginalDynamicActorType()), *session_.Rpg,
        session_.EffectIds);
  }
  ImpactTaken impact{.ActorTemplateId = LastEnemyImpactActorTemplateId,
                     .OriginalClassId = LastEnemyImpactOriginalClassId,
                     .ActorStableId = LastEnemyImpactActorStableId};
  // Built after the damage, so the health shown is what the blow left.
  impact.BlowStatus = fmt::format(fmt::runtime(GameplayStatus::EnemyImpact), damage, state.Player.Health,
                                  state.Player.MaximumHealth);
  // Death outranks a condition caught from the same blow. Any applied kind other than disease is
  // told as paralysis.
  if (!state.Player.Alive)
    impact.ConsequenceStatus = std::string(GameplayStatus::PlayerDead);
  else if (exposure.Applied)
    impact.ConsequenceStatus = exposure.Kind == VuldoCreatureConditionExposureKindV01::Disease
                                   ? std::string(GameplayStatus::ContractedDisease)
                                   : std::string(GameplayStatus::ParalyzedByBlow);
  session_.Status = impact.Status();
  // Nobody may be reading them, as when the controller runs without a screen: only the newest are kept, as
  // many as the message list holds lines.
  if (impacts_.size() >= MaximumImpactsKept) impacts_.erase(impacts_.begin());
  impacts_.push_back(std::move(impact));
}

std::optional<std::string> EnemyEffects::IsActorDestinationLiquid(VuldoPoint2 point) const {
  return navigation_.IsActorDestinationLiquid(point);
}

std::optional<std::string> EnemyEffects::IsActorDestinationOccupied(const VuldoPopulationActorRuntime& owner,
                                                                    VuldoPoint2 point) const {
  if (!map_) return std::nullopt;
  std::vector<NavigationOccupant> occupants;
  for (const VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
    // The owner is left out, or it would block its own steps.
    if (actor == nullptr || actor == &owner) continue;
    const auto& state = actor->FoundationState();
    if (state == nullptr) continue;
    // Dead and inactive actors are still listed, but marked as not present, which leaves the
    // decision to the search.
    occupants.push_back(NavigationOccupant{
        .StableInstanceId = actor->StableInstanceId(),
        .Position = state->Position,
        .CollisionRadius = actor->CollisionRadiusWorld(),
        .Present = actor->Enabled() && actor->GetNode().ActiveInHierarchy() && state->Health > 0 &&
                   state->State != VuldoAiState::Dead,
    });
  }
  return Navigation::FindOccupant(owner.StableInstanceId(), owner.CollisionRadiusWorld(), point, occupants);
}

bool EnemyEffects::IsGeneratedDoorCollider(const engine::Collider& collider) const {
  return doors_.IsGeneratedDoorCollider(collider);
}

void EnemyEffects::RequestDoorForEnemy(engine::Collider& door, engine::Vec3 requester_position) {
  // The interface wants no answer, so the result is dropped here; callers that need it use
  // OpenDoorForEnemy.
  OpenDoorForEnemy(door, requester_position);
}

bool EnemyEffects::OpenDoorForEnemy(const engine::Collider& door, engine::Vec3 requester_position) {
  if (doors_.DoorSet() == nullptr) return false;
  const std::optional<std::int32_t> index = doors_.DoorIndexOf(door);
  if (!index) return false;
  const VuldoDoorStateV01& state = doors_.RequireDoorState(*index);
  if (state.Locked) return false;
  // A door that is already open is not opened again, so its leaf keeps the side it swung to, and
  // the answer is still true.
  if (!state.Open) doors_.SetDoorOpen(*index, true, requester_position);
  return true;
}

bool EnemyEffects::IsPlayerCollider(const engine::Collider& collider) const {
  return view_.IsPlayer(collider);
}

void EnemyEffects::EmitCombatAudio(std::string_view event_id) const {
  if (session_.CombatAudioEventHandler) session_.CombatAudioEventHandler(event_id);
}

}  // namespace vuldo
