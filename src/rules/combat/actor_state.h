// A live enemy as the playable rules see it: its kind's profile, its mutable runtime state and what one AI
// update returns.
//
// The map state lists the runtime states and saves them member by member, with `VuldoAiState` by name, so
// the member names and the state names belong to the saved format. A runtime state is shared between the map
// state's list, the actor runtimes and the impact records: hold it by `shared_ptr`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/geometry/point2.h"
#include "base/json/fields.h"
#include "rules/combat/humanoid_generation.h"
#include "rules/play/player_state.h"

namespace vuldo {

enum class VuldoAiState : std::int32_t {
  DormantOrIdle = 0,
  ActivationCheck = 1,
  TargetAcquired = 2,
  Pursue = 3,
  PositionForAttack = 4,
  AttackWindup = 5,
  AttackImpact = 6,
  AttackRecovery = 7,
  Pain = 8,
  Disengage = 9,
  // Reserved: no rule enters it.
  ReturnOrIdle = 10,
  Dead = 11,
  CorpseOrRemnant = 12,
  Removed = 13,
};
VULDO_ENUM(VuldoAiState, DormantOrIdle, ActivationCheck, TargetAcquired, Pursue, PositionForAttack,
           AttackWindup, AttackImpact, AttackRecovery, Pain, Disengage, ReturnOrIdle, Dead, CorpseOrRemnant,
           Removed)

// Winding up, striking or recovering from a blow.
inline constexpr bool IsAttacking(VuldoAiState state) {
  return state == VuldoAiState::AttackWindup || state == VuldoAiState::AttackImpact ||
         state == VuldoAiState::AttackRecovery;
}

constexpr bool IsAliveState(VuldoAiState state) {
  return state != VuldoAiState::Dead && state != VuldoAiState::CorpseOrRemnant &&
         state != VuldoAiState::Removed;
}

// What the rules need to know of an actor's kind.
struct VuldoActorProfileV01 {
  // For creatures an id such as "VULDO-ACTOR-RAT-V01".
  std::string TemplateId;
  // Classic raw speed, from which the pursuit step follows.
  std::uint8_t SpeedRaw = 0;
  // Bounds of the spawn health roll.
  std::int32_t MinimumHealth = 0;
  std::int32_t MaximumHealth = 0;
  // Raw damage of one blow lies in [DamageMinimumInclusive, DamageMaximumExclusive).
  std::int32_t DamageMinimumInclusive = 0;
  std::int32_t DamageMaximumExclusive = 0;
  // Presentation only.
  std::string AnimationRegistryId;
  // Classic creature type 0..23.
  std::uint8_t OriginalDynamicActorType = 0;
  std::uint32_t SourceExperienceReward = 0;
  std::uint8_t LevelRaw = 0;
  std::uint8_t AgilityRaw = 128;
  std::optional<std::uint8_t> WillpowerRaw;
  // Humanoid race 0..7, -1 for creatures.
  std::int32_t RaceId = -1;

  bool operator==(const VuldoActorProfileV01&) const = default;
};
VULDO_FIELDS(VuldoActorProfileV01, TemplateId, SpeedRaw, MinimumHealth, MaximumHealth, DamageMinimumInclusive,
             DamageMaximumExclusive, AnimationRegistryId, OriginalDynamicActorType, SourceExperienceReward,
             LevelRaw, AgilityRaw, WillpowerRaw, RaceId)

struct VuldoActorRuntimeStateV01 {
  static constexpr std::string_view NotTicked = "NOT_TICKED";

  // Unique within the saved map state.
  std::string StableInstanceId;
  std::string TemplateId;
  VuldoPoint2 SpawnPosition;
  VuldoPoint2 Position;
  // 0..511.
  std::int32_t Heading = 0;
  VuldoAiState State = VuldoAiState::DormantOrIdle;
  // 0 outside attacks, 8..12 during one.
  std::int32_t AttackFrame = 0;
  std::int32_t Health = 0;
  // Regenerating creatures lose maximum health to magic.
  std::int32_t MaximumHealth = 0;
  // The AI leaves a frozen actor untouched.
  bool SimulationFrozen = false;
  // False: never acquires the player.
  bool HostileBehavior = true;
  // True: acquires the player from 800 units instead of 200.
  bool ActiveHostileBehavior = false;
  bool TargetAcquired = false;
  // The running attack's impact has been resolved.
  bool ImpactCommitted = false;
  bool CorpseLooted = false;
  // The door key the defeated creature carries has been given to the player.
  bool SourceDefeatKeyGranted = false;
  // Seconds into the current attack.
  double StateSeconds = 0;
  std::string LootTableReference;
  // The actor's own generator. A nonzero count with a zero state is inconsistent.
  std::uint32_t RngState = 0;
  std::uint64_t RngConsumptionCount = 0;
  std::uint8_t OriginalDynamicActorType = 0;
  std::uint32_t SourceExperienceReward = 0;
  // Absent for creatures.
  std::optional<VuldoHumanoidGenerationInputsV01> HumanoidGenerationInputs;
  bool OriginalRegenerationInitialized = false;
  bool OriginalRegenerationActive = false;
  std::int32_t OriginalRegenerationIntervalSeconds = 0;
  // Whole seconds to the next heal pulse.
  std::int32_t OriginalRegenerationCountdownSeconds = 0;
  // The fraction of a second not yet counted.
  double OriginalRegenerationSecondAccumulator = 0;
  // Updates before a revived creature stands up.
  std::int32_t OriginalRegenerationReviveTicksRemaining = 0;
  // Times a reviving creature has been defeated.
  std::int64_t OriginalRegenerationDefeatSequence = 0;
  // The hammer's effect suppresses the actor until this world minute.
  std::int64_t ThrumvaldSuppressedUntilWorldMinute = 0;
  // Approximate distance to the player, and the player's position, at the last hostile update.
  std::int32_t LastPursuitMetric = 0;
  VuldoPoint2 LastTargetPosition;
  VuldoPoint2 LastRequestedDisplacement;
  VuldoPoint2 LastAcceptedDisplacement;
  std::int32_t ConsecutiveZeroProgressUpdates = 0;
  std::uint64_t TotalMovementCommits = 0;
  std::uint64_t TotalRejectedMovementUpdates = 0;
  std::uint64_t TotalAlternateSteps = 0;
  std::uint64_t TotalDoorRequests = 0;
  // Code of the last AI decision.
  std::string LastMovementOutcome = std::string(NotTicked);
  // Dropped into the corpse.
  std::vector<VuldoInventoryStackV01> FixedContents;

  bool Alive() const { return IsAliveState(State); }
  bool operator==(const VuldoActorRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoActorRuntimeStateV01, StableInstanceId, TemplateId, SpawnPosition, Position, Heading, State,
             AttackFrame, Health, MaximumHealth, SimulationFrozen, HostileBehavior, ActiveHostileBehavior,
             TargetAcquired, ImpactCommitted, CorpseLooted, SourceDefeatKeyGranted, StateSeconds,
             LootTableReference, RngState, RngConsumptionCount, OriginalDynamicActorType,
             SourceExperienceReward, HumanoidGenerationInputs, OriginalRegenerationInitialized,
             OriginalRegenerationActive, OriginalRegenerationIntervalSeconds,
             OriginalRegenerationCountdownSeconds, OriginalRegenerationSecondAccumulator,
             OriginalRegenerationReviveTicksRemaining, OriginalRegenerationDefeatSequence,
             ThrumvaldSuppressedUntilWorldMinute, LastPursuitMetric, LastTargetPosition,
             LastRequestedDisplacement, LastAcceptedDisplacement, ConsecutiveZeroProgressUpdates,
             TotalMovementCommits, TotalRejectedMovementUpdates, TotalAlternateSteps, TotalDoorRequests,
             LastMovementOutcome, FixedContents)

using VuldoActorRuntimeStatePtr = std::shared_ptr<VuldoActorRuntimeStateV01>;

// The actors of one map state. Copying the list copies every actor, so that a copy of a map state shares
// nothing with the original; moving it keeps the actors. Equality compares the actors' identities.
class VuldoActorRuntimeStateListV01 : public std::vector<VuldoActorRuntimeStatePtr> {
 public:
  using std::vector<VuldoActorRuntimeStatePtr>::vector;
  VuldoActorRuntimeStateListV01() = default;
  VuldoActorRuntimeStateListV01(const VuldoActorRuntimeStateListV01& other)
      : std::vector<VuldoActorRuntimeStatePtr>() {
    CopyActors(other);
  }
  VuldoActorRuntimeStateListV01(VuldoActorRuntimeStateListV01&&) noexcept = default;
  VuldoActorRuntimeStateListV01& operator=(const VuldoActorRuntimeStateListV01& other) {
    if (this != &other) CopyActors(other);
    return *this;
  }
  VuldoActorRuntimeStateListV01& operator=(VuldoActorRuntimeStateListV01&&) noexcept = default;

 private:
  void CopyActors(const VuldoActorRuntimeStateListV01& other) {
    std::vector<VuldoActorRuntimeStatePtr> copies;
    copies.reserve(other.size());
    for (const auto& actor : other)
      copies.push_back(actor ? std::make_shared<VuldoActorRuntimeStateV01>(*actor) : nullptr);
    std::vector<VuldoActorRuntimeStatePtr>::operator=(std::move(copies));
  }
};

// What one AI update returns.
struct VuldoAiTickResult {
  VuldoAiState State = VuldoAiState::DormantOrIdle;
  // Only on the update that acquires the player.
  bool Activated = false;
  bool Moved = false;
  bool AttackStarted = false;
  // The attack's impact moment was processed.
  bool Impact = false;
  // Damage of a landed blow before the player's own damage handling.
  std::int32_t RawDamage = 0;
  bool DoorRequested = false;
  VuldoPoint2 Position;
  // The player's body region 0..6 the blow was aimed at; -1 without a hit roll.
  std::int32_t HitRegion = -1;
  bool HitRollPassed = false;
  // 0 without a hit roll.
  std::int32_t HitThreshold = 0;
  // The creature spell to cast at the player, -1 for none.
  std::int32_t SpellId = -1;

  bool operator==(const VuldoAiTickResult&) const = default;
};

}  // namespace vuldo
