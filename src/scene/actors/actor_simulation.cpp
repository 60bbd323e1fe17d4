/*
 * Keeps one actor's rules state in step with its random generator, its profile and the frozen and
 * waiting flags. Initialize or Restore has to run first, because the regeneration, rules and
 * movement methods use state_ without testing it. TakeTicks then tells how many steps a frame
 * holds, RunRules works out one step, and CommitMovement corrects the state with the point the
 * body really reached. rng_ is the working generator and the state carries a copy of it for
 * saving, so the two are brought level whenever either one is replaced or rolled from.
 */
#include "scene/actors/actor_simulation.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/actors/humanoid_combat_profile.h"
#include "rules/combat/creature_authority.h"
#include "rules/combat/creature_rewards.h"
#include "rules/combat/enemy_ai.h"
#include "rules/combat/regeneration.h"
#include "scene/actors/actor_simulation_clock.h"

namespace vuldo {
namespace {

namespace Regeneration = VuldoOriginalMonsterRegenerationRuntimeV01;

constexpr std::string_view GoldItemId = "VULDO-ITEM-GOLD-V01";
// Highest type whose health is rolled and whose experience follows from that health; a type of 24
// or more keeps the fixed figures of its profile.
constexpr std::uint8_t LastCreatureType = 23;

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return Contains(ToUpper(text), ToUpper(part));
}

std::uint8_t ToRaw(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

VuldoActorProfileV01 VuldoActorSimulationV01::CreateProfile(std::string_view animation_registry_id) const {
  VuldoActorProfileV01 profile;
  profile.TemplateId = ActorTemplateId;
  profile.AnimationRegistryId = std::string(animation_registry_id);
  if (SourceProfileBound) {
    profile.SpeedRaw = SourceSpeedRaw;
    profile.MinimumHealth = SourceMinimumHealth;
    profile.MaximumHealth = SourceMaximumHealth;
    profile.DamageMinimumInclusive = SourceDamageMinimumInclusive;
    profile.DamageMaximumExclusive = SourceDamageMaximumExclusive;
    profile.OriginalDynamicActorType = SourceOriginalDynamicActorType;
    profile.SourceExperienceReward = SourceExperienceReward;
    profile.LevelRaw = SourceLevelRaw;
    profile.AgilityRaw = SourceAgilityRaw;
    profile.WillpowerRaw = SourceWillpowerRaw;
    profile.RaceId = SourceRaceId;
    return profile;
  }
  const auto& movement = VuldoCreatureMovementAuthorityRegistryV01::Require(ActorTemplateId);
  const auto& combat = VuldoCreatureCombatAuthorityRegistryV01::Require(ActorTemplateId);
  // GOBLIN is tested first, so a template id holding both words gets the goblin figures.
  // WillpowerRaw and RaceId are not set on this path and keep the profile's defaults.
  const bool goblin = ContainsIgnoreCase(ActorTemplateId, "GOBLIN");
  RequireOperation(goblin || ContainsIgnoreCase(ActorTemplateId, "RAT"),
                   "Actor source profile was not compiled: {}", ActorTemplateId);
  profile.SpeedRaw = movement.SpeedRaw;
  profile.OriginalDynamicActorType = movement.OriginalDynamicActorType;
  profile.LevelRaw = combat.LevelRaw;
  profile.AgilityRaw = combat.AgilityRaw;
  profile.MinimumHealth = 1;
  profile.MaximumHealth = goblin ? 8 : 6;
  profile.DamageMinimumInclusive = 1;
  // The upper bound is exclusive: a goblin's damage range is 1 to 4 and a rat's 1 to 3.
  profile.DamageMaximumExclusive = goblin ? 5 : 4;
  profile.SourceExperienceReward = goblin ? 100 : 65;
  return profile;
}

bool VuldoActorSimulationV01::Hostile() const {
  if (IsBlank(HostilityFaction)) return StartsWithIgnoreCase(ActorTemplateId, "VULDO-ACTOR-");
  // A faction that is filled in decides alone: any value but these two makes the actor peaceful,
  // whatever its template id says.
  return EqualsIgnoreCase(HostilityFaction, "HOSTILE_CREATURE") ||
         EqualsIgnoreCase(HostilityFaction, "HOSTILE_HUMANOID");
}

bool VuldoActorSimulationV01::StartsWithTargetAcquired() const {
  return Hostile() && (EqualsIgnoreCase(ActivationState, "ACTIVE_HOSTILE") ||
                       EqualsIgnoreCase(ActivationState, "ACTIVE_HOSTILE_PLAYER_TARGET_BOUND"));
}

// Wraps the yaw into one turn and scales it to 512 steps. A yaw of -90 becomes 270 degrees, and
// 270 * 512 / 360 gives 384.
std::int32_t VuldoActorSimulationV01::HeadingFromYawDegrees(float yaw_degrees) {
  if (!std::isfinite(yaw_degrees)) return 0;
  float degrees = std::fmod(yaw_degrees, 360.0f);
  if (degrees < 0) degrees += 360.0f;
  degrees = std::clamp(degrees, 0.0f, 360.0f);
  const float heading = RoundHalfToEven(degrees * 512.0f / 360.0f);
  // Rounding can reach 512 just below a full turn: 359.9 degrees scales to about 511.86 and rounds
  // to 512. The mask turns that back into 0, so the result stays within 0..511.
  return static_cast<std::int32_t>(heading) & 511;
}

void VuldoActorSimulationV01::RollNewSpawnVitals(std::int32_t& health, std::uint32_t& experience) {
  // The fixed path draws nothing from rng_. A bound placement that leaves SourceMinimumHealth at
  // its default of 0 also comes here and starts at its maximum health.
  if (profile_.OriginalDynamicActorType > LastCreatureType || profile_.MinimumHealth < 1) {
    health = profile_.MaximumHealth;
    experience = profile_.SourceExperienceReward;
    return;
  }
  health = VuldoCreatureSpawnHealthAuthorityV01::Roll(profile_.MinimumHealth, profile_.MaximumHealth, rng_);
  // Experience is worked out from the health just rolled, so the roll has to come first; the
  // profile's own reward is not used on this path.
  experience = VuldoCreatureExperienceAuthorityV01::ForSpawn(profile_.OriginalDynamicActorType, health);
}

void VuldoActorSimulationV01::RebuildSourceFixedContents() {
  // Clearing first lets Initialize and Reset both call this without doubling the contents. It also
  // drops whatever the list held before, so the result depends on the source fields alone.
  state_->FixedContents.clear();
  for (const VuldoGeneratedHumanoidItemV01& item : SourceGeneratedEquipment) {
    VuldoInventoryStackV01& stack = state_->FixedContents.emplace_back();
    stack.ItemId = item.ItemDefinitionId;
    stack.Quantity = item.Quantity;
    stack.QualityId = item.QualityId;
    stack.MagicEffectId = item.MagicEffectId;
  }
  // An amount of zero or less adds no gold stack at all, rather than a stack with an empty
  // quantity.
  if (SourceGeneratedGoldAmount >= 1) {
    VuldoInventoryStackV01& gold = state_->FixedContents.emplace_back();
    gold.ItemId = std::string(GoldItemId);
    gold.Quantity = SourceGeneratedGoldAmount;
  }
}

void VuldoActorSimulationV01::CopyRng() {
  state_->RngState = rng_.State;
  state_->RngConsumptionCount = rng_.ConsumptionCount;
}

void VuldoActorSimulationV01::Initialize(std::string_view animation_registry_id, VuldoPoint2 spawn,
                                         std::int32_t heading, bool frozen) {
  profile_ = CreateProfile(animation_registry_id);
  // EffectiveProfile changes only speed and agility in its kept copy, so a copy made from an
  // earlier profile would go on giving that profile's health, damage and level.
  effective_.reset();
  // The seed depends only on the stable id. The same placement with the same profile therefore
  // rolls the same health each time it is initialized or reset.
  rng_ = VuldoRuntimeRng(VuldoHumanoidCombatProfileGeneratorV01::StableSeed(StableInstanceId));
  std::int32_t health = 0;
  std::uint32_t experience = 0;
  RollNewSpawnVitals(health, experience);
  // A new state object is made here, so anyone holding the earlier shared pointer keeps the old
  // record. Reset and Restore write into the existing object instead.
  state_ = std::make_shared<VuldoActorRuntimeStateV01>();
  state_->StableInstanceId = StableInstanceId;
  state_->TemplateId = ActorTemplateId;
  state_->SpawnPosition = spawn;
  state_->Position = spawn;
  state_->Heading = heading;
  state_->Health = health;
  state_->MaximumHealth = health;
  state_->SimulationFrozen = frozen;
  state_->HostileBehavior = Hostile();
  state_->ActiveHostileBehavior = Hostile();
  state_->TargetAcquired = StartsWithTargetAcquired();
  // Copied after the vitals are rolled, so the saved generator state already counts those draws
  // and a restored actor goes on from the right place.
  CopyRng();
  state_->OriginalDynamicActorType = profile_.OriginalDynamicActorType;
  state_->SourceExperienceReward = experience;
  state_->HumanoidGenerationInputs = SourceHumanoidGenerationInputs;
  Regeneration::Initialize(*state_);
  RebuildSourceFixedContents();
  frozen_ = frozen;
  waiting_ = false;
  accumulator_ = 0;
}

// Attributes are clamped to a byte before they are compared: 300 counts as 255 and -5 as 0. The
// returned reference may be to the kept copy, which the next call with other values overwrites in
// place.
const VuldoActorProfileV01& VuldoActorSimulationV01::EffectiveProfile(std::int32_t speed_raw,
                                                                      std::int32_t agility_raw) {
  const std::uint8_t speed = ToRaw(speed_raw);
  const std::uint8_t agility = ToRaw(agility_raw);
  if (speed == profile_.SpeedRaw && agility == profile_.AgilityRaw) return profile_;
  if (!effective_) effective_ = profile_;
  effective_->SpeedRaw = speed;
  effective_->AgilityRaw = agility;
  return *effective_;
}

// The flag lives in two places: frozen_ answers Frozen even before there is a state, while
// TakeTicks reads the one in the state. Changing them together here keeps both answers the same.
void VuldoActorSimulationV01::SetFrozen(bool frozen) {
  frozen_ = frozen;
  if (state_) state_->SimulationFrozen = frozen;
}

std::int32_t VuldoActorSimulationV01::TakeTicks(float frame_seconds) {
  // Returning before the clock is called means that time spent frozen is not added to
  // accumulator_, so an actor that thaws has no backlog of steps to run.
  if (!state_ || state_->SimulationFrozen) return 0;
  // A dead actor still gets steps while its regeneration is active, since those steps are what can
  // revive it.
  if (!state_->Alive() && !state_->OriginalRegenerationActive) return 0;
  return VuldoActorSimulationClockV01::TakeTicks(accumulator_, frame_seconds);
}

bool VuldoActorSimulationV01::AdvanceRegeneration() {
  return Regeneration::Advance(*state_, VuldoActorSimulationClockV01::SimulationTickSeconds).Revived;
}

VuldoAiTickResult VuldoActorSimulationV01::RunRules(const VuldoActorProfileV01& profile,
                                                    const VuldoActorTickInputsV01& inputs,
                                                    IVuldoRuntimeCollision& collision) {
  VuldoAiTickResult result = VuldoDeterministicEnemyAiV01::Tick(
      *state_, profile, inputs.PlayerPoint, VuldoDeterministicEnemyAiV01::StepSeconds, collision, rng_,
      inputs.PlayerDefense, inputs.PlayerTargetSuppressed, inputs.ActorSpellSuppressed);
  CopyRng();
  // Counts rules steps over the life of this object; Initialize, Reset and Restore leave it
  // running.
  ++update_sequence_;
  return result;
}

bool VuldoActorSimulationV01::CommitMovement(bool rules_moved, VuldoPoint2 previous, VuldoPoint2 reached) {
  state_->Position = reached;
  // The comparison is exact, so a body that covered only part of the requested way still counts as
  // having moved.
  const bool committed = reached != previous;
  // The rules counted this move as done before the body was tried against the scene. If the body
  // stayed where it was, that commit is taken back, stopping at zero, and the update is booked as
  // rejected.
  if (rules_moved && !committed) {
    if (state_->TotalMovementCommits > 0) --state_->TotalMovementCommits;
    state_->LastAcceptedDisplacement = {};
    ++state_->TotalRejectedMovementUpdates;
    ++state_->ConsecutiveZeroProgressUpdates;
    state_->LastMovementOutcome = std::string(CollisionRejectedDisplacement);
  }
  return committed;
}

void VuldoActorSimulationV01::Reset(VuldoPoint2 spawn, std::int32_t heading, bool frozen) {
  // Needs an earlier Initialize or Restore. The profile is not rebuilt, so changed source fields
  // do not alter the vitals rolled here.
  RequireOperation(state_ != nullptr, "Actor runtime is not initialized: {}", StableInstanceId);
  waiting_ = false;
  VuldoActorRuntimeStateV01& s = *state_;
  s.SourceDefeatKeyGranted = false;
  s.SpawnPosition = spawn;
  s.Position = spawn;
  s.Heading = heading;
  s.State = VuldoAiState::DormantOrIdle;
  rng_ = VuldoRuntimeRng(VuldoHumanoidCombatProfileGeneratorV01::StableSeed(StableInstanceId));
  std::int32_t health = 0;
  std::uint32_t experience = 0;
  RollNewSpawnVitals(health, experience);
  s.Health = health;
  s.MaximumHealth = health;
  s.SourceExperienceReward = experience;
  s.HostileBehavior = Hostile();
  s.ActiveHostileBehavior = Hostile();
  s.TargetAcquired = StartsWithTargetAcquired();
  s.ImpactCommitted = false;
  s.StateSeconds = 0;
  SetFrozen(frozen);
  accumulator_ = 0;
  CopyRng();
  s.LastTargetPosition = {};
  s.LastPursuitMetric = 0;
  s.LastRequestedDisplacement = {};
  s.LastAcceptedDisplacement = {};
  s.ConsecutiveZeroProgressUpdates = 0;
  s.TotalMovementCommits = 0;
  s.TotalRejectedMovementUpdates = 0;
  s.TotalAlternateSteps = 0;
  s.TotalDoorRequests = 0;
  s.LastMovementOutcome = std::string(VuldoActorRuntimeStateV01::NotTicked);
  // Runs once health, maximum health and the idle state have their new values, as it works on the
  // same record.
  Regeneration::Reset(s);
  RebuildSourceFixedContents();
}

void VuldoActorSimulationV01::Restore(const VuldoActorRuntimeStateV01& restored) {
  // Works on a copy so that the check below can fail before state_ is touched, leaving the running
  // actor as it was.
  VuldoActorRuntimeStateV01 adopted = restored;
  if (adopted.HumanoidGenerationInputs) {
    RequireOperation(adopted.HumanoidGenerationInputs == SourceHumanoidGenerationInputs,
                     "RESTORED_HUMANOID_GENERATION_INPUTS_MISMATCH:{}", StableInstanceId);
  } else {
    // A saved state without generation inputs takes those of the placement instead of being
    // refused.
    adopted.HumanoidGenerationInputs = SourceHumanoidGenerationInputs;
  }
  if (!state_) state_ = std::make_shared<VuldoActorRuntimeStateV01>();
  *state_ = std::move(adopted);
  waiting_ = false;
  VuldoActorRuntimeStateV01& s = *state_;
  // A living bound creature saved with a reward of 0 gets it worked out again from its maximum
  // health, which equals the health rolled at spawn. Dead actors and types above 23 keep their 0.
  if (s.Alive() && s.SourceExperienceReward == 0 && SourceProfileBound &&
      s.OriginalDynamicActorType <= LastCreatureType && s.MaximumHealth > 0) {
    s.SourceExperienceReward =
        VuldoCreatureExperienceAuthorityV01::ForSpawn(s.OriginalDynamicActorType, s.MaximumHealth);
  }
  Regeneration::Initialize(s);
  s.ActiveHostileBehavior = Hostile();
  // Continues the saved sequence at its saved draw count; seeding from the stable id, as
  // Initialize does, would repeat rolls already used.
  rng_ = VuldoRuntimeRng(s.RngState, s.RngConsumptionCount);
  frozen_ = s.SimulationFrozen;
  accumulator_ = 0;
}

bool VuldoActorSimulationV01::SetDungeonCreatureSlot(bool admitted) {
  // Only a living actor can wait, so a dead or uninitialized one counts as not waiting even when
  // it is refused a slot.
  const bool waiting = state_ && state_->Alive() && !admitted;
  if (waiting == waiting_) return false;
  waiting_ = waiting;
  // Only entering the wait clears anything. Being admitted later just lifts the flag: the lost
  // target is not given back, and the actor goes on from idle.
  if (waiting) {
    VuldoActorRuntimeStateV01& s = *state_;
    s.TargetAcquired = false;
    s.ImpactCommitted = false;
    s.State = VuldoAiState::DormantOrIdle;
    s.AttackFrame = 0;
    s.LastRequestedDisplacement = {};
    s.LastAcceptedDisplacement = {};
    s.StateSeconds = 0;
    s.ConsecutiveZeroProgressUpdates = 0;
    s.LastMovementOutcome = std::string(AwaitingDungeonCreatureSlot);
    accumulator_ = 0;
  }
  return true;
}

// Takes over a generator that was advanced elsewhere, and copies it into the state at once so that
// a save made before the next rules step does not hold the old sequence.
void VuldoActorSimulationV01::AdoptMagicRng(std::uint32_t state, std::uint64_t draw_count) {
  rng_ = VuldoRuntimeRng(state, draw_count);
  if (state_) CopyRng();
}

}  // namespace vuldo
