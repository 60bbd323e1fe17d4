/*
 * Plays a small two-actor combat from a definition and a seed, and records each step in a trace.
 * An attack passes through a fixed chain: eligibility, hit roll, damage roll, health change,
 * death, removal, each stage working from the results before it. The stages share the actors, the
 * generator and the trace, so their order decides both the draws and the recorded values. No clock
 * or other random source is read, so the same definition and commands give the same records. A
 * reset files the finished trace and starts again from the definition.
 */
#include "tools/dev_rooms/combat_scenario.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo {
namespace {

// These texts are copied into the records, so rewording one changes the bytes of the trace.
constexpr const char* ScenarioAuthority = "CombatScenarioV01.json";
constexpr const char* GeneratorAuthority =
    "Classic generator step: state times 7143469, the draw its high 16 bits";
constexpr const char* HitChanceAuthority =
    "Hit chance research record: level, luck, racial and hit bonuses against defence and armour class";
constexpr const char* DamageOrderAuthority =
    "Damage order research record: the weapon roll after the hit, health never below zero";

// A number with at most `decimals` decimals, rounded, without trailing zeros.
std::string Decimal(double value, int decimals) {
  // Fixed formatting first, then trimming: 1.5 with three decimals goes from "1.500" to "1.5", and
  // 2 goes from "2.000" to "2".
  std::string text = fmt::format("{:.{}f}", value, decimals);
  // Without this test a number formatted with no decimals would lose real digits, 100 becoming 1.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.0001 rounds to "-0.000" and trims to "-0"; both zeros must
  // read the same in the trace.
  if (text == "-0") text = "0";
  return text;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::string Hex8(std::uint32_t value) { return fmt::format("{:08X}", value); }

}  // namespace

double CombatVector3::Distance(const CombatVector3& a, const CombatVector3& b) {
  const double x = a.X - b.X, y = a.Y - b.Y, z = a.Z - b.Z;
  return std::sqrt(x * x + y * y + z * z);
}

// The cosine of the angle between the forward direction and the line to the target: 1 straight
// ahead, 0 to the side, -1 behind. Dividing by both lengths means that neither vector has to be
// normalised.
double CombatVector3::FacingDot(const CombatVector3& position, const CombatVector3& forward,
                                const CombatVector3& target) {
  const CombatVector3 toward{target.X - position.X, target.Y - position.Y, target.Z - position.Z};
  const double toward_length = Distance(toward, {});
  const double forward_length = Distance(forward, {});
  // With both actors on one spot, or no forward direction, the angle is undefined and the division
  // would be by nearly zero. Answering 1 makes the facing test pass, leaving the decision to the
  // distance.
  if (toward_length <= 1e-7 || forward_length <= 1e-7) return 1;
  return (toward.X * forward.X + toward.Y * forward.Y + toward.Z * forward.Z) /
         (toward_length * forward_length);
}

std::string CombatVector3::ToInvariantString() const {
  return "(" + Decimal(X, 3) + "," + Decimal(Y, 3) + "," + Decimal(Z, 3) + ")";
}

CombatAttackCommand::CombatAttackCommand(std::string actor_id, std::string target_id,
                                         std::string weapon_fixture_id)
    : actor_id_(std::move(actor_id)),
      target_id_(std::move(target_id)),
      weapon_fixture_id_(std::move(weapon_fixture_id)) {}

std::string CombatAttackCommand::ToString() const {
  return "ATTACK:" + actor_id_ + "->" + target_id_ + ":" + weapon_fixture_id_;
}

// The state is advanced first and the draw is taken from the new state, so a recorded draw equals
// the upper half of the recorded state after it: 0x12345678 gives 0x1234. The step only
// multiplies, so a state of zero would stay zero and every draw would be 0.
std::uint16_t VuldoOriginalCombatRngV01::NextUInt16() {
  state_ *= Multiplier;
  ++consumption_count_;
  return static_cast<std::uint16_t>(state_ >> 16);
}

// The run id reads the stored definition, not the parameter, which has been moved from by then.
// This needs the definition member to be declared before the run id, as members are initialised in
// declaration order.
CombatScenarioState::CombatScenarioState(CombatScenarioDefinition definition)
    : definition_(std::move(definition)),
      run_id_(definition_.ScenarioId + "-SEED-" + Hex8(definition_.RngSeed)) {
  Restore();
}

// Copies the working state out of the definition, which attacks leave untouched, so it can be
// repeated. The run id, the last reset record and the last completed trace are kept. The opening
// record comes last because it reads the restored actors; it gets sequence 1 and tick 0.
void CombatScenarioState::Restore() {
  player_ = definition_.Player;
  enemy_ = definition_.Enemy;
  weapon_ = definition_.Weapon;
  armor_ = definition_.Armor;
  rng_ = VuldoOriginalCombatRngV01(definition_.RngSeed);
  trace_ = CombatEventTrace();
  next_sequence_ = 0;
  simulation_tick_ = 0;
  AddEvent({CombatEventTypes::ScenarioInitialized,
            player_.ActorId,
            enemy_.ActorId,
            "INITIALIZE",
            {},
            {},
            {},
            "COMBAT_SCENARIO_V01_FIXTURE",
            "seed=0x" + Hex8(definition_.RngSeed),
            "INITIAL_STATE_RESTORED",
            {},
            {},
            ScenarioAuthority});
}

// Returns a pointer into this state, so changes made through it are changes to the scenario. An
// unknown id gives null, which the eligibility check turns into a refusal.
CombatActorState* CombatScenarioState::FindActor(const std::string& actor_id) {
  if (player_.ActorId == actor_id) return &player_;
  if (enemy_.ActorId == actor_id) return &enemy_;
  return nullptr;
}

// The order of the checks decides which reason is reported, and the null checks must come before
// the actors are read. No draw is consumed here, so a refused attack does not shift the random
// sequence.
CombatEligibilityResult CombatScenarioState::EvaluateEligibility(const CombatAttackCommand& command,
                                                                 const CombatActorState* actor,
                                                                 const CombatActorState* target) const {
  // Refusals made before measuring report distance 0 and facing 0; in the trace these are
  // placeholders, not measurements.
  const auto refused = [](const char* reason) { return CombatEligibilityResult{false, reason, 0, 0}; };
  if (actor == nullptr) return refused("ACTOR_NOT_FOUND");
  if (target == nullptr) return refused("TARGET_NOT_FOUND");
  if (command.WeaponFixtureId() != weapon_.FixtureId) return refused("WEAPON_FIXTURE_MISMATCH");
  if (actor->IsDead) return refused("ACTOR_DEAD");
  if (actor->IsRemoved) return refused("ACTOR_REMOVED");
  if (target->IsDead) return refused("TARGET_DEAD");
  if (target->IsRemoved) return refused("TARGET_REMOVED");

  CombatEligibilityResult result;
  result.Distance = CombatVector3::Distance(actor->Position, target->Position);
  result.FacingDot = CombatVector3::FacingDot(actor->Position, actor->Forward, target->Position);
  // Both limits are inclusive: a distance equal to the range is still eligible, as is a facing
  // equal to the minimum. A target failing both tests is reported as out of range.
  if (result.Distance > definition_.AttackRange) {
    result.Reason = "OUT_OF_RANGE";
  } else if (result.FacingDot < definition_.MinimumFacingDot) {
    result.Reason = "FACING_REQUIREMENT_FAILED";
  } else {
    result.Eligible = true;
    result.Reason = "ELIGIBLE";
  }
  return result;
}

// Numbers the record, stamps it with the current tick and adds it to the trace. The returned
// pointer shares the stored record, which lets Reset adjust it afterwards. The death and removal
// flags are read from the enemy at this moment, so a stage must change the state before it
// records.
std::shared_ptr<CombatEventRecord> CombatScenarioState::AddEvent(EventValues values) {
  auto record = std::make_shared<CombatEventRecord>();
  record->ScenarioId = definition_.ScenarioId;
  record->RunId = run_id_;
  record->EventSequence = ++next_sequence_;
  record->SimulationTick = simulation_tick_;
  record->EventType = values.EventType;
  record->ActorId = std::move(values.ActorId);
  record->TargetId = std::move(values.TargetId);
  record->Command = std::move(values.Command);
  record->RngStateBefore = values.RngStateBefore;
  record->RngValueConsumed = values.RngValueConsumed;
  record->RngStateAfter = values.RngStateAfter;
  record->FormulaIdentifier = std::move(values.FormulaIdentifier);
  record->FormulaInputs = std::move(values.FormulaInputs);
  record->FormulaOutput = std::move(values.FormulaOutput);
  record->HealthBefore = values.HealthBefore;
  record->HealthAfter = values.HealthAfter;
  record->DeathState = enemy_.IsDead;
  record->RemovalState = enemy_.IsRemoved;
  record->AuthorityReference = std::move(values.AuthorityReference);
  trace_.Add(record);
  return record;
}

// A refused attack writes two records and an accepted one nine, hit or miss, all with the same
// tick. An accepted attack takes one draw on a miss and two on a hit. After a refusal the later
// parts of the result stay unfilled.
CombatAttackResult CombatScenarioState::SubmitAttack(const CombatAttackCommand& command) {
  ++simulation_tick_;
  CombatActorState* actor = FindActor(command.ActorId());
  CombatActorState* target = FindActor(command.TargetId());
  const std::string text = command.ToString();
  // Taken before anything changes, so the request and eligibility records show the same health
  // before and after; an unknown target leaves both absent.
  const std::optional<std::int32_t> target_health =
      target ? std::optional<std::int32_t>(target->Health) : std::nullopt;
  RecordAttackRequest(command, text, target_health);
  CombatAttackResult result{EvaluateEligibility(command, actor, target)};
  RecordEligibility(command, text, result.Eligibility, target_health);
  if (!result.Eligibility.Eligible || actor == nullptr || target == nullptr) return result;

  // The exchange refers to the target in this state, so the health and flags written by the later
  // stages persist after the call.
  const AttackExchange exchange{*actor, *target, text};
  result.Hit = RollHit(exchange);
  result.Damage = RollDamage(exchange, *result.Hit);
  result.Health = ApplyDamage(exchange, *result.Hit, *result.Damage);
  result.Death = ResolveDeath(exchange, *result.Health);
  result.Removal = RemoveTheDead(exchange, *result.Health);
  return result;
}

void CombatScenarioState::RecordAttackRequest(const CombatAttackCommand& command, const std::string& text,
                                              std::optional<std::int32_t> target_health) {
  AddEvent({CombatEventTypes::AttackRequested,
            command.ActorId(),
            command.TargetId(),
            text,
            {},
            {},
            {},
            "COMBAT_ATTACK_COMMAND_V01",
            "weapon=" + command.WeaponFixtureId(),
            "REQUESTED",
            target_health,
            target_health,
            ScenarioAuthority});
}

void CombatScenarioState::RecordEligibility(const CombatAttackCommand& command, const std::string& text,
                                            const CombatEligibilityResult& eligibility,
                                            std::optional<std::int32_t> target_health) {
  AddEvent({CombatEventTypes::AttackEligibilityChecked,
            command.ActorId(),
            command.TargetId(),
            text,
            {},
            {},
            {},
            "COMBAT_ELIGIBILITY_RANGE_FACING_V01",
            "distance=" + Decimal(eligibility.Distance, 3) + ";range=" + Decimal(definition_.AttackRange, 3) +
                ";facing=" + Decimal(eligibility.FacingDot, 6) +
                ";required=" + Decimal(definition_.MinimumFacingDot, 6),
            eligibility.Eligible ? std::string("ELIGIBLE") : "REJECTED:" + eligibility.Reason,
            target_health,
            target_health,
            ScenarioAuthority});
}

// Health after is read from the target at the time of recording, while health before is given by
// the caller. A stage that changes health must therefore write it to the target first.
void CombatScenarioState::RecordExchange(const AttackExchange& exchange, ExchangeEvent event) {
  AddEvent({event.EventType, exchange.Actor.ActorId, exchange.Target.ActorId, exchange.Command,
            event.RngStateBefore, event.RngValueConsumed, event.RngStateAfter,
            std::move(event.FormulaIdentifier), std::move(event.FormulaInputs),
            std::move(event.FormulaOutput), event.HealthBefore, exchange.Target.Health,
            std::move(event.AuthorityReference)});
}

CombatHitResolution CombatScenarioState::RollHit(const AttackExchange& exchange) {
  const CombatActorState& actor = exchange.Actor;
  const CombatActorState& target = exchange.Target;
  const std::uint32_t hit_state_before = rng_.State();
  const std::uint16_t hit_draw = rng_.NextUInt16();
  CombatHitResolution hit;
  hit.RandomRawValue = hit_draw;
  // The low byte of the draw gives a roll from 0 to 255: a draw of 0x1234 rolls 0x34, which is 52.
  hit.RandomRangeValue = hit_draw & 0xFF;
  RecordExchange(exchange, {CombatEventTypes::HitRollConsumed, hit_state_before, hit_draw, rng_.State(),
                            "VULDO_107_RNG_RANGE_V01", "range=[0,256)", std::to_string(hit.RandomRangeValue),
                            target.Health, GeneratorAuthority});

  // Integer arithmetic throughout: each level of difference is worth 12.8, cut toward zero after
  // multiplying, so three levels give 3840 / 100 = 38. The fixture has equal levels and no
  // bonuses, so its chance is 128 - 15 = 113.
  hit.ChanceOne = 128 + (actor.Level - target.Level) * 1280 / 100 + actor.LuckBonus + actor.HitBonus +
                  actor.RacialHitBonus - target.DefenceBonus - target.LuckBonus - armor_.EffectiveArmorClass;
  // The inner division truncates before the level factor is applied, so the grouping matters: a
  // chance of 100 gives 800 / 256 = 3, and against a level 1 target 3 * 2 = 6.
  if (target.UsesMonkOrAcrobatHitAdjustment) hit.ChanceOne = (hit.ChanceOne * 8 / 256) * (target.Level + 1);
  // Depends on the attacker's level alone and so acts as a floor that defence and armour cannot
  // lower: at level 1 it is 2 + 51 = 53.
  hit.ChanceTwo = actor.Level * 256 / 100 + 51;
  hit.EffectiveThreshold = std::max(hit.ChanceOne, hit.ChanceTwo);
  hit.ArmorApplications = 1;
  // The comparison is strict, so the threshold is the number of winning rolls out of 256. With the
  // fixture's 113, a roll of 112 hits and 113 misses; a threshold of 256 or more cannot miss.
  hit.Hit = hit.RandomRangeValue < hit.EffectiveThreshold;
  RecordExchange(exchange,
                 {CombatEventTypes::HitResolved,
                  {},
                  {},
                  {},
                  "VULDO_COMBAT_HIT_CHANCE_BOUNDED_EFFECTIVE_AC_V01",
                  "chance1=128+level+luck+racial+hit-defence-effectiveAC15;chance2=level*256/100+51;roll=" +
                      std::to_string(hit.RandomRangeValue),
                  fmt::format("chance1={};chance2={};threshold={};hit={}", hit.ChanceOne, hit.ChanceTwo,
                              hit.EffectiveThreshold, hit.Hit ? "TRUE" : "FALSE"),
                  target.Health,
                  HitChanceAuthority});
  return hit;
}

// Draws only after a hit, so a miss leaves the generator where the hit roll put it and the next
// attack starts from there. Both outcomes still write a damage roll record, which keeps the record
// count equal.
CombatDamageResolution CombatScenarioState::RollDamage(const AttackExchange& exchange,
                                                       const CombatHitResolution& hit) {
  const std::int32_t health = exchange.Target.Health;
  CombatDamageResolution damage;
  if (hit.Hit) {
    const std::uint32_t damage_state_before = rng_.State();
    const std::uint16_t damage_draw = rng_.NextUInt16();
    damage.Occurred = true;
    damage.RandomRawValue = damage_draw;
    // The remainder maps the draw onto the inclusive range: for 1 to 8, a draw of 4660 gives 1 +
    // 4660 % 8 = 5. The maximum must not be below the minimum; one less would make the divisor
    // zero.
    damage.Damage = weapon_.DamageMinimum + damage_draw % (weapon_.DamageMaximum - weapon_.DamageMinimum + 1);
    RecordExchange(exchange,
                   {CombatEventTypes::DamageRollConsumed, damage_state_before, damage_draw, rng_.State(),
                    "VULDO_107_RNG_INCLUSIVE_WEAPON_DAMAGE_V01", "minimum=1;maximum=8",
                    std::to_string(damage.Damage), health, weapon_.AuthorityReference});
  } else {
    RecordExchange(exchange, {CombatEventTypes::DamageRollConsumed,
                              {},
                              {},
                              {},
                              "NO_DAMAGE_RNG_ON_MISS_V01",
                              "hit=false",
                              "SKIPPED_MISS",
                              health,
                              "COMBAT-SCENARIO-V01 RNG consumption contract"});
  }
  // Armour was already counted in the hit threshold. This record only states that, on a miss too,
  // and subtracting armour from the damage here would count it twice.
  RecordExchange(exchange,
                 {CombatEventTypes::ArmorApplied,
                  {},
                  {},
                  {},
                  "BOUNDED_EFFECTIVE_AC_APPLICATION_V01",
                  "effective_ac=15;application=hit_threshold_only;damage_reduction=0;applications=1",
                  "HIT_THRESHOLD_MODIFIER_APPLIED_ONCE;DAMAGE_UNCHANGED",
                  health,
                  armor_.AuthorityReference});
  return damage;
}

CombatHealthMutation CombatScenarioState::ApplyDamage(const AttackExchange& exchange,
                                                      const CombatHitResolution& hit,
                                                      const CombatDamageResolution& damage) {
  CombatHealthMutation health;
  health.HealthBefore = exchange.Target.Health;
  // Health stops at zero, but the damage reported below is the full roll: 5 damage against 3
  // health leaves 0 and still reports 5.
  health.HealthAfter = hit.Hit ? std::max(0, health.HealthBefore - damage.Damage) : health.HealthBefore;
  health.DamageApplied = hit.Hit ? damage.Damage : 0;
  health.MutationCount = hit.Hit ? 1 : 0;
  // Must come before the record, which reads its health after from the target.
  exchange.Target.Health = health.HealthAfter;
  RecordExchange(exchange, {CombatEventTypes::DamageApplied,
                            {},
                            {},
                            {},
                            "VULDO_WEAPON_DAMAGE_APPLICATION_ORDER_BOUNDED_V01",
                            fmt::format("damage={};mutations={}", health.DamageApplied, health.MutationCount),
                            std::to_string(health.HealthAfter),
                            health.HealthBefore,
                            DamageOrderAuthority});
  return health;
}

// Marks the target dead at zero health, before recording, so that a killing blow on the enemy
// shows the death flag already in this record while the removal flag is still false. Health before
// is the value from before the damage, not the current one.
CombatDeathEvent CombatScenarioState::ResolveDeath(const AttackExchange& exchange,
                                                   const CombatHealthMutation& health) {
  CombatActorState& target = exchange.Target;
  CombatDeathEvent death;
  death.AlreadyDead = target.IsDead;
  death.Died = !death.AlreadyDead && target.Health <= 0;
  if (death.Died) target.IsDead = true;
  RecordExchange(exchange, {CombatEventTypes::DeathResolved,
                            {},
                            {},
                            {},
                            "COMBAT_DEATH_HEALTH_ZERO_BOUNDARY_V01",
                            "health_after=" + std::to_string(target.Health),
                            death.Died ? "DIED" : "ALIVE",
                            health.HealthBefore,
                            "COMBAT-SCENARIO-V01 death boundary"});
  return death;
}

// Relies on ResolveDeath having set the dead flag in the same attack, so death and removal happen
// within one submission. The flag is set only when it was clear, so a target is removed once.
CombatActorRemovalEvent CombatScenarioState::RemoveTheDead(const AttackExchange& exchange,
                                                           const CombatHealthMutation& health) {
  CombatActorState& target = exchange.Target;
  CombatActorRemovalEvent removal;
  removal.AlreadyRemoved = target.IsRemoved;
  removal.Removed = !removal.AlreadyRemoved && target.IsDead;
  if (removal.Removed) target.IsRemoved = true;
  RecordExchange(exchange, {CombatEventTypes::ActorRemoved,
                            {},
                            {},
                            {},
                            "COMBAT_ACTOR_REMOVAL_EXACTLY_ONCE_V01",
                            fmt::format("dead={};already_removed={}", TrueFalse(target.IsDead),
                                        TrueFalse(removal.AlreadyRemoved)),
                            removal.Removed ? "REMOVED" : "NOT_REMOVED",
                            health.HealthBefore,
                            "COMBAT-SCENARIO-V01 actor lifecycle"});
  return removal;
}

// Returns the number of attacks made, 0 when the enemy is already dead and removed. The fixture's
// rat has 12 health and a hit takes 1 to 8, so it needs between 2 and 12 hits, plus the misses.
std::int32_t CombatScenarioState::RunToDeath(std::int32_t maximum_attacks) {
  const CombatAttackCommand command(player_.ActorId, enemy_.ActorId, weapon_.FixtureId);
  std::int32_t attacks = 0;
  // The bound also ends the loop when each attack is refused, for example out of range, since the
  // enemy would then never die. The check after the loop reports that as a failure.
  while (!enemy_.IsDead && !enemy_.IsRemoved && attacks < maximum_attacks) {
    SubmitAttack(command);
    ++attacks;
  }
  RequireOperation(enemy_.IsDead && enemy_.IsRemoved,
                   "Run-to-death did not terminate within the bounded attack count.");
  return attacks;
}

// The reset record closes the old trace: it holds the generator state and enemy health from before
// the reset next to the values being restored. It must be added before Restore, which empties the
// trace and sets sequence and tick back to 0.
std::shared_ptr<CombatEventRecord> CombatScenarioState::Reset(const CombatResetCommand& command) {
  ++simulation_tick_;
  auto record =
      AddEvent({CombatEventTypes::ScenarioReset,
                player_.ActorId,
                enemy_.ActorId,
                command.Command,
                rng_.State(),
                {},
                definition_.RngSeed,
                "COMBAT_SCENARIO_EXACT_RESET_V01",
                "restore=actors,health,positions,facing,weapon,armor,rng,sequence,trace,death,removal",
                "RESET_TO_FROZEN_FIXTURE",
                enemy_.Health,
                definition_.Enemy.Health,
                ScenarioAuthority});
  // AddEvent copied the flags of the enemy as it was, possibly dead. The record describes the
  // restored state, so they are cleared; the trace shares the record and shows the change.
  record->DeathState = false;
  record->RemovalState = false;
  last_reset_event_ = record;
  // Keeps the finished trace before Restore replaces it; the one kept from an earlier reset is
  // dropped.
  last_completed_trace_ = std::move(trace_);
  Restore();
  return record;
}

namespace CombatScenarioV01Fixture {

CombatScenarioDefinition Create() {
  CombatScenarioDefinition definition;
  definition.ScenarioId = ScenarioId;
  definition.ScenarioVersion = "1.0.0";
  // The weapon and armour below take their references from this list by position, 0 and 2, so it
  // must be filled first, and reordering it changes what their records cite.
  definition.AuthorityReferences = {
      "Weapon research record: staff, damage 1 to 8",
      "Enemy research record: rat, level 1",
      "Armour family research record: leather, effective class 15",
      HitChanceAuthority,
      "Differential scenario: rat, staff and armour class 15 against the classic game",
  };
  // The actors face each other 1.5 apart, so the distance is within the range of 2 and the facing
  // is exactly 1. Attacks from player to rat therefore stay eligible until the rat dies.
  definition.Player = {"VuldoGrayboxPlayerController", 1, 100, 100, 0, 0, 0, 0, false, {0, 0, 0}, {0, 0, 1}};
  definition.Enemy = {"enemy_slot_00_rat", 1, 12, 12, 0, 0, 0, 0, false, {0, 0, 1.5}, {0, 0, -1}};
  definition.Weapon = {"weapon_00_staff", "Staff", 1, 8, definition.AuthorityReferences[0]};
  definition.Armor = {"armor_family_leather_effective_ac_15", "Bounded effective leather AC 15", 15, true,
                      definition.AuthorityReferences[2]};
  definition.AttackRange = 2.0;
  // About 18 degrees to either side of straight ahead.
  definition.MinimumFacingDot = 0.95;
  definition.RngAlgorithm = "VULDO_107_MULTIPLICATIVE_LCG_HIGH16";
  definition.RngVersion = "VULDO_ORIGINAL_RNG_V01";
  definition.RngSeed = Seed;
  definition.ExpectedRngConsumptionOrder = {"HIT_ROLL_PER_ELIGIBLE_ATTACK", "DAMAGE_ROLL_ONLY_ON_HIT"};
  definition.ResetState =
      "Exact frozen actor/health/position/facing/weapon/armor/RNG/sequence/trace/death/removal state";
  definition.KnownLimitations = {
      "Fixed effective AC 15 replaces unresolved attack-location and equipment-slot selection.",
      "Rat health 12 is the accepted bounded Prism chamber fixture, not a promoted canonical original HP "
      "claim.",
      "No shield, equipment aggregation, artifact, race, critical, or class modifier behavior is claimed.",
      "Full P2.8 armor parity remains open.",
  };
  return definition;
}

}  // namespace CombatScenarioV01Fixture
}  // namespace vuldo
