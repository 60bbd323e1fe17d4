// The combat chamber's scenario: the player strikes a rat with a staff while a fixed effective armour class
// of 15 bears on the hit chance, free of the engine and deterministic from its seed.
//
// Every operation writes ordered records to the scenario's trace (combat_event_trace.h): which draw it
// consumed, which formula ran on which inputs, and how health, death and removal changed. An ineligible
// attack is no failure: it adds two records and draws nothing. A reset returns everything to the frozen
// fixture and keeps the trace it closed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/dev_rooms/combat_event_trace.h"

namespace vuldo {

struct CombatVector3 {
  double X = 0;
  double Y = 0;
  double Z = 0;

  static double Distance(const CombatVector3& a, const CombatVector3& b);
  // The cosine between `forward` and the direction from `position` to `target`; 1 when either has no
  // length.
  static double FacingDot(const CombatVector3& position, const CombatVector3& forward,
                          const CombatVector3& target);
  // "(x,y,z)" with at most three decimals each.
  std::string ToInvariantString() const;
};

struct CombatWeaponFixture {
  std::string FixtureId;
  std::string DisplayName;
  // Inclusive bounds of the damage roll; the maximum is not below the minimum.
  std::int32_t DamageMinimum = 0;
  std::int32_t DamageMaximum = 0;
  // Provenance only, never interpreted.
  std::string AuthorityReference;
};

struct CombatArmorFixture {
  std::string FixtureId;
  std::string DisplayName;
  std::int32_t EffectiveArmorClass = 0;
  bool IsBoundedEffectiveFixture = false;
  std::string AuthorityReference;
};

struct CombatActorState {
  std::string ActorId;
  std::int32_t Level = 0;
  std::int32_t MaximumHealth = 0;
  std::int32_t Health = 0;
  std::int32_t LuckBonus = 0;
  std::int32_t HitBonus = 0;
  std::int32_t DefenceBonus = 0;
  std::int32_t RacialHitBonus = 0;
  bool UsesMonkOrAcrobatHitAdjustment = false;
  CombatVector3 Position;
  CombatVector3 Forward{0, 0, 1};
  // Alive, then dead, then removed, each step at most once.
  bool IsDead = false;
  bool IsRemoved = false;
};

// The frozen fixture a scenario starts from and resets to. Only the actors, fixtures, range, facing minimum,
// seed and scenario id take part in the simulation; the rest describes it.
struct CombatScenarioDefinition {
  std::string ScenarioId;
  std::string ScenarioVersion;
  std::vector<std::string> AuthorityReferences;
  CombatActorState Player;
  CombatActorState Enemy;
  CombatWeaponFixture Weapon;
  CombatArmorFixture Armor;
  double AttackRange = 0;
  double MinimumFacingDot = 0;
  std::string RngAlgorithm;
  std::string RngVersion;
  std::uint32_t RngSeed = 0;
  std::vector<std::string> ExpectedRngConsumptionOrder;
  std::string ResetState;
  std::vector<std::string> KnownLimitations;
};

class CombatAttackCommand {
 public:
  CombatAttackCommand(std::string actor_id, std::string target_id, std::string weapon_fixture_id);

  const std::string& ActorId() const { return actor_id_; }
  const std::string& TargetId() const { return target_id_; }
  const std::string& WeaponFixtureId() const { return weapon_fixture_id_; }
  // "ATTACK:" actor "->" target ":" weapon.
  std::string ToString() const;

 private:
  std::string actor_id_;
  std::string target_id_;
  std::string weapon_fixture_id_;
};

struct CombatResetCommand {
  std::string Command = "RESET_SCENARIO";
};

struct CombatEligibilityResult {
  bool Eligible = false;
  std::string Reason;
  // 0 when the check stopped before measuring.
  double Distance = 0;
  double FacingDot = 0;
};

struct CombatHitResolution {
  std::int32_t RandomRawValue = 0;
  // The roll in [0, 256).
  std::int32_t RandomRangeValue = 0;
  std::int32_t ChanceOne = 0;
  std::int32_t ChanceTwo = 0;
  std::int32_t EffectiveThreshold = 0;
  std::int32_t ArmorApplications = 0;
  bool Hit = false;
};

// All false or 0 on a miss.
struct CombatDamageResolution {
  bool Occurred = false;
  std::int32_t RandomRawValue = 0;
  std::int32_t Damage = 0;
};

struct CombatHealthMutation {
  std::int32_t HealthBefore = 0;
  std::int32_t HealthAfter = 0;
  std::int32_t DamageApplied = 0;
  // 1 on a hit, 0 on a miss.
  std::int32_t MutationCount = 0;
};

struct CombatDeathEvent {
  bool Died = false;
  bool AlreadyDead = false;
};

struct CombatActorRemovalEvent {
  bool Removed = false;
  bool AlreadyRemoved = false;
};

// The five resolutions are set only when the attack was eligible.
struct CombatAttackResult {
  CombatEligibilityResult Eligibility;
  std::optional<CombatHitResolution> Hit;
  std::optional<CombatDamageResolution> Damage;
  std::optional<CombatHealthMutation> Health;
  std::optional<CombatDeathEvent> Death;
  std::optional<CombatActorRemovalEvent> Removal;
};

// A reproducible random source.
class IDeterministicCombatRng {
 public:
  virtual ~IDeterministicCombatRng() = default;
  virtual std::uint32_t State() const = 0;
  virtual std::uint64_t ConsumptionCount() const = 0;
  virtual std::uint16_t NextUInt16() = 0;
};

// The classic generator's step: the state times 7143469, the draw its high 16 bits.
class VuldoOriginalCombatRngV01 final : public IDeterministicCombatRng {
 public:
  static constexpr std::uint32_t Multiplier = 7143469;

  explicit VuldoOriginalCombatRngV01(std::uint32_t seed) : state_(seed) {}

  std::uint32_t State() const override { return state_; }
  std::uint64_t ConsumptionCount() const override { return consumption_count_; }
  std::uint16_t NextUInt16() override;

 private:
  std::uint32_t state_;
  std::uint64_t consumption_count_ = 0;
};

// One running scenario. Its actors, fixtures and generator are its own; the definition never changes.
class CombatScenarioState {
 public:
  explicit CombatScenarioState(CombatScenarioDefinition definition);

  const std::string& ScenarioId() const { return definition_.ScenarioId; }
  std::int32_t SimulationTick() const { return simulation_tick_; }
  const std::string& RunId() const { return run_id_; }
  const CombatActorState& Player() const { return player_; }
  const CombatActorState& Enemy() const { return enemy_; }
  const CombatWeaponFixture& Weapon() const { return weapon_; }
  const CombatArmorFixture& Armor() const { return armor_; }
  const VuldoOriginalCombatRngV01& Rng() const { return rng_; }
  const CombatEventTrace& Trace() const { return trace_; }
  // The trace that the last reset closed, which ends with its reset record; absent before the first reset.
  const std::optional<CombatEventTrace>& LastCompletedTrace() const { return last_completed_trace_; }
  const std::shared_ptr<CombatEventRecord>& LastResetEvent() const { return last_reset_event_; }

  // Advances the tick and records 2 events (ineligible) or 9 (eligible).
  CombatAttackResult SubmitAttack(const CombatAttackCommand& command);
  // Attacks the enemy with the player's weapon until it is dead and removed, at most `maximum_attacks`
  // times, and returns how many attacks it made. Fails when the bound comes first.
  std::int32_t RunToDeath(std::int32_t maximum_attacks);
  // Records the reset, keeps the closed trace, and returns to the fixture with a new initialization record.
  std::shared_ptr<CombatEventRecord> Reset(const CombatResetCommand& command);

 private:
  struct EventValues {
    const char* EventType;
    std::string ActorId;
    std::string TargetId;
    std::string Command;
    std::optional<std::uint32_t> RngStateBefore;
    std::optional<std::int32_t> RngValueConsumed;
    std::optional<std::uint32_t> RngStateAfter;
    std::string FormulaIdentifier;
    std::string FormulaInputs;
    std::string FormulaOutput;
    std::optional<std::int32_t> HealthBefore;
    std::optional<std::int32_t> HealthAfter;
    std::string AuthorityReference;
  };

  // The two actors of one eligible attack and its command's text, shared by its steps.
  struct AttackExchange {
    CombatActorState& Actor;
    CombatActorState& Target;
    const std::string& Command;
  };
  // An event of an exchange; its actors, command and the target's health after come from the exchange.
  struct ExchangeEvent {
    const char* EventType;
    std::optional<std::uint32_t> RngStateBefore;
    std::optional<std::int32_t> RngValueConsumed;
    std::optional<std::uint32_t> RngStateAfter;
    std::string FormulaIdentifier;
    std::string FormulaInputs;
    std::string FormulaOutput;
    std::int32_t HealthBefore;
    std::string AuthorityReference;
  };

  void Restore();
  void RecordAttackRequest(const CombatAttackCommand& command, const std::string& text,
                           std::optional<std::int32_t> target_health);
  void RecordEligibility(const CombatAttackCommand& command, const std::string& text,
                         const CombatEligibilityResult& eligibility,
                         std::optional<std::int32_t> target_health);
  void RecordExchange(const AttackExchange& exchange, ExchangeEvent event);
  // The steps of an eligible attack, each recording its events in order.
  CombatHitResolution RollHit(const AttackExchange& exchange);
  CombatDamageResolution RollDamage(const AttackExchange& exchange, const CombatHitResolution& hit);
  CombatHealthMutation ApplyDamage(const AttackExchange& exchange, const CombatHitResolution& hit,
                                   const CombatDamageResolution& damage);
  CombatDeathEvent ResolveDeath(const AttackExchange& exchange, const CombatHealthMutation& health);
  CombatActorRemovalEvent RemoveTheDead(const AttackExchange& exchange, const CombatHealthMutation& health);
  CombatActorState* FindActor(const std::string& actor_id);
  CombatEligibilityResult EvaluateEligibility(const CombatAttackCommand& command,
                                              const CombatActorState* actor,
                                              const CombatActorState* target) const;
  std::shared_ptr<CombatEventRecord> AddEvent(EventValues values);

  CombatScenarioDefinition definition_;
  std::int32_t next_sequence_ = 0;
  std::int32_t simulation_tick_ = 0;
  std::string run_id_;
  CombatActorState player_;
  CombatActorState enemy_;
  CombatWeaponFixture weapon_;
  CombatArmorFixture armor_;
  VuldoOriginalCombatRngV01 rng_{0};
  CombatEventTrace trace_;
  std::optional<CombatEventTrace> last_completed_trace_;
  std::shared_ptr<CombatEventRecord> last_reset_event_;
};

namespace CombatScenarioV01Fixture {

inline constexpr const char* ScenarioId = "COMBAT-SCENARIO-V01";
inline constexpr std::uint32_t Seed = 0x13579BDF;
// The bound the chamber runs a scenario to death with.
inline constexpr std::int32_t RunToDeathBound = 256;

// The player at the origin facing the rat 1.5 ahead, a staff of 1 to 8 and leather of class 15.
CombatScenarioDefinition Create();

}  // namespace CombatScenarioV01Fixture
}  // namespace vuldo
