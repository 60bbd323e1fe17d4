/*
 * Carries a player's attack from an accepted request through its timed impact to recovery, and
 * works out what the blow does to each target. `Request` copies everything the blow needs into the
 * runtime; `TickMany` adds up time and resolves the targets once the impact moment is reached,
 * while `ResolveProjectileCollision` does so on contact instead. Both share `ImpactCommitted`, so
 * one request gives at most one impact. A target passes the hit roll, the material rule, the
 * critical roll and the damage roll in that order, and the number of draws depends on how far it
 * gets.
 */
#include "rules/combat/player_attack.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/text/strings.h"
#include "rules/combat/enemy_ai.h"

namespace vuldo {

namespace VuldoOriginalPhysicalWeaponAdmissionRuntimeV01 {
namespace {

// By creature type - 16.
constexpr std::array<std::int32_t, 7> RequiredMaterial = {Elven,   Dwarven, Mithril, Mithril,
                                                          Dwarven, Dwarven, Mithril};

}  // namespace

// Types outside the restricted span return early, with `Admitted` left at the result's default. No
// equipped material is reported as -1.
VuldoOriginalPhysicalWeaponAdmissionResultV01 Resolve(std::uint8_t target_type,
                                                      std::optional<std::int32_t> equipped_material_index) {
  VuldoOriginalPhysicalWeaponAdmissionResultV01 result;
  result.EquippedMaterialIndex = equipped_material_index.value_or(-1);
  if (target_type < IceGolemType || target_type > LichType) return result;
  result.Restricted = true;
  result.RequiredMaterialIndex = RequiredMaterial[target_type - IceGolemType];
  result.SilverAlternative = equipped_material_index == Silver && target_type == VampireType;
  // Silver passes against the vampire type whatever its rank; otherwise the material index must
  // reach the required one. Without a material neither test can pass, so bare hands never get
  // through a restriction.
  result.Admitted = result.SilverAlternative ||
                    (equipped_material_index && *equipped_material_index >= result.RequiredMaterialIndex);
  return result;
}

}  // namespace VuldoOriginalPhysicalWeaponAdmissionRuntimeV01

namespace VuldoOriginalCriticalStrikeRuntimeV01 {

// An empty id equals none of the three, so an unarmed player gives false.
bool WeaponPredicateCarry(std::optional<std::int32_t> weapon_id) {
  return weapon_id == DaggerOriginalWeaponId || weapon_id == ShortBowOriginalWeaponId ||
         weapon_id == LongBowOriginalWeaponId;
}

// The archer code needs one of the three weapons above; any other code with a mask bit set needs
// something else, and bare hands count as something else.
bool IsEligible(std::uint8_t full_class_code, std::optional<std::int32_t> weapon_id) {
  return (full_class_code & EligibilityMask) != 0 &&
         WeaponPredicateCarry(weapon_id) == (full_class_code == ArcherFullClassCode);
}

// The thief test looks only at the class index bits and comes first, so it wins over the full-code
// tests. The monk's level is halved before it is tripled: level 7 gives 9, where a thief has 14,
// an archer 21 and the remaining classes 7.
std::int32_t Threshold(std::uint8_t full_class_code, std::uint8_t stored_level) {
  if ((full_class_code & ClassIndexMask) == ThiefClassIndex) return stored_level * 2;
  if (full_class_code == MonkFullClassCode) return (stored_level >> 1) * 3;
  if (full_class_code == ArcherFullClassCode || full_class_code == AssassinFullClassCode)
    return stored_level * 3;
  return stored_level;
}

VuldoOriginalCriticalStrikeResultV01 NotEligible(std::uint8_t) { return {}; }

// The threshold is filled in even for an ineligible attacker, but the random word is then left
// unused.
VuldoOriginalCriticalStrikeResultV01 ResolveEligible(std::uint8_t full_class_code, std::uint8_t stored_level,
                                                     std::optional<std::int32_t> weapon_id,
                                                     std::uint16_t random_word) {
  VuldoOriginalCriticalStrikeResultV01 result;
  result.Threshold = Threshold(full_class_code, stored_level);
  if (!IsEligible(full_class_code, weapon_id)) return result;
  result.Eligible = true;
  result.PercentRoll = random_word % 100;
  // A threshold of 100 or more makes every roll critical: an assassin at level 34 has 102.
  result.CriticalStrike =
      static_cast<std::uint32_t>(result.PercentRoll) < static_cast<std::uint32_t>(result.Threshold);
  result.DamageMultiplier = result.CriticalStrike ? CriticalDamageMultiplier : NoncriticalDamageMultiplier;
  return result;
}

}  // namespace VuldoOriginalCriticalStrikeRuntimeV01

namespace VuldoOriginalPlayerPhysicalDamageRuntimeV01 {

// Race 3 gains a quarter of its level with any weapon; race 1 gains a third with a dagger or bow,
// race 5 a third with any other weapon. At level 20 that is 5 or 6. Bare hands gain nothing.
std::int32_t RacialWeaponDamageAddend(std::int32_t race_id, std::uint8_t stored_level,
                                      std::optional<std::int32_t> weapon_id) {
  if (!weapon_id) return 0;
  if (race_id == 3) return (stored_level >> 2) & 63;
  const std::int32_t favoured =
      VuldoOriginalCriticalStrikeRuntimeV01::WeaponPredicateCarry(weapon_id) ? 1 : 5;
  return race_id == favoured ? stored_level / 3 : 0;
}

std::uint16_t WithRangerClassDamage(std::uint16_t damage_word, std::uint8_t full_class_code,
                                    std::uint8_t stored_level, bool target_is_creature) {
  constexpr std::uint32_t CreatureExemptions = 0xC0B480;
  if (full_class_code != 14) return damage_word;
  const std::uint32_t low = damage_word & 0xFFu;
  if (target_is_creature && low <= 23 && ((CreatureExemptions >> low) & 1u) != 0) return damage_word;
  // The sum stays within the low byte and does not carry into the high one: 250 at level 10
  // becomes 261 & 255 = 5.
  const std::uint32_t raised = (low + stored_level + 1) & 0xFFu;
  return static_cast<std::uint16_t>((damage_word & 0xFF00u) | raised);
}

// Unsigned arithmetic lets a negative addend wrap without overflow, and the low 16 bits are kept:
// base 1, addend -3 and multiplier 1 give 65534, the word for -2.
std::uint16_t WithStrength(std::int32_t base_damage, std::int32_t strength_addend, std::int32_t multiplier) {
  const auto sum = static_cast<std::uint32_t>(base_damage) + static_cast<std::uint32_t>(strength_addend);
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(multiplier) * sum);
}

// The difference is read as a signed 16-bit value before the floor at 0: health 20 less 25 gives
// 0, but 20 less the word 65534 gives 22.
std::int32_t HealthAfterDamageWord(std::int32_t health_before, std::uint16_t damage_word) {
  const auto remaining = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(health_before) - damage_word));
  return std::max<std::int32_t>(0, remaining);
}

}  // namespace VuldoOriginalPlayerPhysicalDamageRuntimeV01

namespace {

namespace critical = VuldoOriginalCriticalStrikeRuntimeV01;
namespace damage = VuldoOriginalPlayerPhysicalDamageRuntimeV01;

// The result for a miss or a blocked weapon, neither of which touches health. A percent roll of -1
// tells that no critical roll was made.
VuldoPlayerAttackImpactV01 Unhurt(const VuldoActorRuntimeStatePtr& actor, bool hit_roll_passed) {
  VuldoPlayerAttackImpactV01 impact;
  impact.Target = actor;
  impact.HitRollPassed = hit_roll_passed;
  impact.TargetDefeated = !actor->Alive();
  impact.CriticalMultiplier = critical::NoncriticalDamageMultiplier;
  impact.CriticalPercentRoll = -1;
  impact.WeaponWearDamage = 0;
  return impact;
}

}  // namespace

std::int32_t VuldoPlayerAttackRuntimeV01::Intent() const {
  return VuldoAttackFamilyRegistryV02::ToLegacy(static_cast<std::int32_t>(AttackFamily));
}

const VuldoAttackFamilyAuthorityV02& VuldoPlayerAttackRuntimeV01::FamilyAuthority() const {
  return VuldoAttackFamilyRegistryV02::Require(AttackFamily);
}

// Returns false, changing nothing, unless the player is alive with a ready weapon and the last
// attack is over. The range checks and the family lookup come before the first assignment, so a
// request they reject leaves the runtime as it was.
bool VuldoPlayerAttackRuntimeV01::Request(VuldoPlayerStateV01& player,
                                          const VuldoPlayerAttackRequestV01& request) {
  if (!player.Alive || player.WeaponState != VuldoWeaponState::ReadyIdle ||
      State == VuldoWeaponState::Attacking || State == VuldoWeaponState::Recovery)
    return false;
  RequireInRange(
      request.DamageMinimumInclusive >= 0 && request.DamageMinimumInclusive < request.DamageMaximumExclusive,
      "damageMaximumExclusive", "Weapon damage range is invalid.");
  RequireInRange(
      request.OriginalArtifactDamageMultiplier == 1 || request.OriginalArtifactDamageMultiplier == 3,
      "originalArtifactDamageMultiplier");
  const VuldoAttackFamilyAuthorityV02& family = VuldoAttackFamilyRegistryV02::Require(request.Family);

  // A request can lengthen the recovery but never shorten it below `CompletionSeconds`.
  RecoveryCompletionSeconds =
      std::max(CompletionSeconds, request.RecoverySeconds.value_or(CompletionSeconds));
  WeaponDefinitionId = IsBlank(request.WeaponDefinitionId) ? "UNARMED" : request.WeaponDefinitionId;
  DamageMinimumInclusive = request.DamageMinimumInclusive;
  DamageMaximumExclusive = request.DamageMaximumExclusive;
  MaximumRangeStored = std::max(1, request.MaximumRangeStored);
  PlayerFullClassCode = request.PlayerFullClassCode;
  PlayerStoredLevel = request.PlayerStoredLevel;
  EquippedOriginalWeaponId = request.EquippedOriginalWeaponId;
  EquippedMaterialIndex = request.EquippedMaterialIndex;
  OriginalArtifactDamageMultiplier = request.OriginalArtifactDamageMultiplier;
  // An empty check is stored as null, which `Resolve` takes as available; wrapping it would lead
  // to a call on an empty function.
  availability_check_ =
      request.ArtifactAvailabilityCheck
          ? std::make_shared<const VuldoArtifactAvailabilityCheckV01>(request.ArtifactAvailabilityCheck)
          : nullptr;
  weapon_unavailable_ = false;

  AttackFamily = family.AttackFamilyId;
  OriginalStrengthDamageAddend = request.StrengthAddend;
  OriginalRacialDamageAddend = request.RacialAddend;
  State = VuldoWeaponState::Attacking;
  player.WeaponState = VuldoWeaponState::Attacking;
  // Percent to 256ths, truncated toward zero: 10 gives 25 and -10 gives -25. The clamp limits the
  // family's influence to half the roll's range either way.
  const std::int32_t chance = family.ToHitModifierPercent * 256 / 100;
  EffectiveHitThreshold = BoundedHitThreshold + std::clamp(chance, -128, 128);
  EffectiveDamageModifier = family.DamageModifier;
  Elapsed = 0;
  ImpactCommitted = false;

  // Nothing drains the events, so each attack starts the list afresh rather than letting it grow all game.
  events_->clear();
  events_->push_back(VuldoAnimationEventKind::AnimationStarted);
  events_->push_back(VuldoAnimationEventKind::WindupEntered);
  return true;
}

// Bare hands: damage 1 to 8, since the upper bound is exclusive, and a reach of 170.
bool VuldoPlayerAttackRuntimeV01::Request(VuldoPlayerStateV01& player, std::int32_t legacy_intent) {
  return Request(player, legacy_intent, "UNARMED", 1, 9, 170);
}

bool VuldoPlayerAttackRuntimeV01::Request(VuldoPlayerStateV01& player, std::int32_t legacy_intent,
                                          std::string_view weapon_definition_id,
                                          std::int32_t damage_minimum_inclusive,
                                          std::int32_t damage_maximum_exclusive,
                                          std::int32_t maximum_range_stored) {
  // Class, level, addends, artifact multiplier and recovery are not set here and keep the
  // request's defaults.
  VuldoPlayerAttackRequestV01 request;
  request.Family = VuldoAttackFamilyRegistryV02::FromLegacy(legacy_intent);
  request.WeaponDefinitionId = std::string(weapon_definition_id);
  request.DamageMinimumInclusive = damage_minimum_inclusive;
  request.DamageMaximumExclusive = damage_maximum_exclusive;
  request.MaximumRangeStored = maximum_range_stored;
  return Request(player, request);
}

// Impacts are returned only by the call that crosses the impact moment; other calls give an empty
// list.
std::vector<VuldoPlayerAttackImpactV01> VuldoPlayerAttackRuntimeV01::TickMany(
    VuldoPlayerStateV01& player, const std::vector<VuldoActorRuntimeStatePtr>& targets, double seconds,
    IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng) {
  std::vector<VuldoPlayerAttackImpactV01> impacts;
  if (State != VuldoWeaponState::Attacking && State != VuldoWeaponState::Recovery) return impacts;
  Elapsed += seconds;
  // Read only after the targets are resolved, because resolving can find the weapon unavailable.
  // The player's weapon then shows as sheathed while this runtime still runs through its own
  // recovery, and `Request` refuses until the player's weapon is ready again.
  const auto weapon_state = [this](VuldoWeaponState state) {
    return weapon_unavailable_ ? VuldoWeaponState::Sheathed : state;
  };
  if (!ImpactCommitted && Elapsed >= ImpactSeconds) {
    ImpactCommitted = true;
    events_->push_back(VuldoAnimationEventKind::AttackImpactPresentation);
    impacts = ResolveTargets(player, targets, collision, rng, false);
    State = VuldoWeaponState::Recovery;
    player.WeaponState = weapon_state(VuldoWeaponState::Recovery);
    events_->push_back(VuldoAnimationEventKind::RecoveryEntered);
  }
  // Tested separately from the impact, so one long step can land the blow and finish the recovery
  // in the same call, in that order.
  if (Elapsed >= RecoveryCompletionSeconds) {
    State = VuldoWeaponState::ReadyIdle;
    player.WeaponState = weapon_state(VuldoWeaponState::ReadyIdle);
    events_->push_back(VuldoAnimationEventKind::AnimationCompleted);
  }
  return impacts;
}

// Time advances even without a target. A result of 0 can mean no impact yet, a miss, a blocked
// weapon or a blow that raised the target's health.
std::int32_t VuldoPlayerAttackRuntimeV01::Tick(VuldoPlayerStateV01& player,
                                               const VuldoActorRuntimeStatePtr& target, double seconds,
                                               IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng) {
  std::vector<VuldoActorRuntimeStatePtr> targets;
  if (target) targets.push_back(target);
  const auto impacts = TickMany(player, targets, seconds, collision, rng);
  return impacts.empty() ? 0 : impacts.front().Damage;
}

// Faster characters recover sooner, in steps of 16 speed points: speed 0 gives 20/12 s, 128 gives
// 1 s and 255 gives 4/12 s.
double VuldoPlayerAttackRuntimeV01::BowRecoverySeconds(std::uint8_t encoded_speed) {
  return static_cast<double>(((256 - encoded_speed) >> 4) + 4) / 12.0;
}

std::vector<VuldoPlayerAttackImpactV01> VuldoPlayerAttackRuntimeV01::ResolveProjectileCollision(
    VuldoPlayerStateV01& player, const VuldoActorRuntimeStatePtr& target, VuldoRuntimeRng& rng) {
  // A null or dead target does not use up the impact, so a later contact can still count.
  if (!target || ImpactCommitted || !target->Alive()) return {};
  ImpactCommitted = true;
  VuldoOpenCollision open;
  return ResolveTargets(player, {target}, open, rng, true);
}

std::vector<VuldoPlayerAttackImpactV01> VuldoPlayerAttackRuntimeV01::ResolveTargets(
    VuldoPlayerStateV01& player, const std::vector<VuldoActorRuntimeStatePtr>& targets,
    IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng, bool physical_contact) {
  std::vector<VuldoPlayerAttackImpactV01> impacts;
  std::vector<const VuldoActorRuntimeStateV01*> seen;
  for (const VuldoActorRuntimeStatePtr& actor : targets) {
    // Duplicates are found by address, so an actor listed twice is struck, and draws from the
    // generator, once. Targets are resolved in list order, which therefore decides who gets which
    // draws.
    if (!actor || std::find(seen.begin(), seen.end(), actor.get()) != seen.end()) continue;
    seen.push_back(actor.get());
    if (!actor->Alive()) continue;
    // Contact has already settled reach, so projectiles skip both tests. Otherwise a target
    // exactly at maximum range still counts, and the line of effect is queried only for targets
    // within it.
    if (!physical_contact &&
        (VuldoOriginalAiMath::ApproximateDistance(player.Position, actor->Position) > MaximumRangeStored ||
         !collision.HasLineOfEffect(player.Position, actor->Position)))
      continue;
    impacts.push_back(Resolve(actor, rng));
  }
  return impacts;
}

// A miss or a blocked weapon takes one draw, an ordinary hit two and a hit eligible for a critical
// three. Changing this order or count shifts every later result from the same generator.
VuldoPlayerAttackImpactV01 VuldoPlayerAttackRuntimeV01::Resolve(const VuldoActorRuntimeStatePtr& actor,
                                                                VuldoRuntimeRng& rng) {
  const std::uint16_t hit_draw = rng.NextUInt16();
  if ((hit_draw & 0xFF) >= EffectiveHitThreshold) return Unhurt(actor, false);

  const VuldoOriginalPhysicalWeaponAdmissionResultV01 admission =
      VuldoOriginalPhysicalWeaponAdmissionRuntimeV01::Resolve(actor->OriginalDynamicActorType,
                                                              EquippedMaterialIndex);
  if (!admission.Admitted) {
    VuldoPlayerAttackImpactV01 blocked = Unhurt(actor, true);
    blocked.PhysicalMaterialBlocked = true;
    blocked.RequiredMaterialIndex = admission.RequiredMaterialIndex;
    blocked.EquippedMaterialIndex = admission.EquippedMaterialIndex;
    return blocked;
  }

  VuldoOriginalCriticalStrikeResultV01 strike = critical::NotEligible(PlayerFullClassCode);
  if (critical::IsEligible(PlayerFullClassCode, EquippedOriginalWeaponId)) {
    const std::uint16_t critical_draw = rng.NextUInt16();
    strike = critical::ResolveEligible(PlayerFullClassCode, PlayerStoredLevel, EquippedOriginalWeaponId,
                                       critical_draw);
  }
  const std::uint16_t damage_draw = rng.NextUInt16();
  // `Request` insists that the minimum is below the maximum, so the span is at least 1 and the
  // modulo is defined.
  const auto span = static_cast<std::uint32_t>(DamageMaximumExclusive - DamageMinimumInclusive);
  // With damage 1 to 8, a draw of 20 gives 1 + 20 % 8 = 5. The floor of 1 applies before the
  // strength and racial addends, so negative addends can still take the sum below it.
  const std::int32_t base = std::max<std::int32_t>(
      1, DamageMinimumInclusive + static_cast<std::int32_t>(damage_draw % span) + EffectiveDamageModifier);
  // A critical multiplies the strength and racial addends along with the base; the class bonus is
  // added afterwards and is not multiplied.
  const std::uint16_t word = damage::WithRangerClassDamage(
      damage::WithStrength(base, OriginalStrengthDamageAddend + OriginalRacialDamageAddend,
                           strike.DamageMultiplier),
      PlayerFullClassCode, PlayerStoredLevel,
      !actor->HumanoidGenerationInputs && actor->OriginalDynamicActorType <= 23);

  std::uint16_t final_damage = word;
  // True whenever the check below is called, whatever it answers.
  const bool wear_committed = OriginalArtifactDamageMultiplier != 1 && availability_check_ != nullptr;
  if (OriginalArtifactDamageMultiplier != 1) {
    // The check receives the word before the artifact multiplier. If it refuses, the blow still
    // lands with the plain damage, and the flag stays set until the next accepted request.
    const bool available = availability_check_ == nullptr || (*availability_check_)(word);
    if (available) {
      final_damage = static_cast<std::uint16_t>(std::uint32_t{word} *
                                                static_cast<std::uint32_t>(OriginalArtifactDamageMultiplier));
    } else {
      weapon_unavailable_ = true;
    }
  }

  const std::int32_t health_before = actor->Health;
  VuldoDeterministicEnemyAiV01::ApplyOriginalPhysicalPain(*actor, final_damage);
  VuldoPlayerAttackImpactV01 impact;
  impact.Target = actor;
  impact.HitRollPassed = true;
  // A word that wraps can raise health; such a blow reports no damage.
  impact.Damage = actor->Health > health_before ? 0 : final_damage;
  impact.TargetDefeated = !actor->Alive();
  impact.CriticalStrike = strike.CriticalStrike;
  impact.CriticalMultiplier = strike.DamageMultiplier;
  impact.CriticalThreshold = strike.Threshold;
  impact.CriticalPercentRoll = strike.PercentRoll;
  // Wear uses the word before the artifact multiplier: a blow of 30 tripled to 90 still reports
  // 30.
  impact.WeaponWearDamage = word;
  impact.WeaponWearCommitted = wear_committed;
  return impact;
}

}  // namespace vuldo
