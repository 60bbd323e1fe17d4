/*
 * Runs the combat simulation without a scene and pins its results exactly. The fixture has a fixed
 * seed, so rolls, damage and record counts are the same on each run, and a change in the number or
 * order of draws shifts the expected values that follow. A new scenario starts with one record, an
 * accepted attack adds nine and a rejected one adds two; the counts below are built from these
 * numbers. State carries over between calls until a reset closes the trace and starts again from
 * the seed.
 */
#include "tools/dev_rooms/combat_scenario.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Takes the IDs from the scenario itself, so the command passes the identity checks and the
// outcome depends on range, facing and rolls alone.
CombatAttackCommand PlayerAttack(const CombatScenarioState& scenario) {
  return {scenario.Player().ActorId, scenario.Enemy().ActorId, scenario.Weapon().FixtureId};
}

TEST(CombatScenario, StartsWithOneInitializationRecord) {
  const CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  EXPECT_EQ(scenario.RunId(), "COMBAT-SCENARIO-V01-SEED-13579BDF");
  ASSERT_EQ(scenario.Trace().Count(), 1);
  // Pins the whole line, with field order, nulls for unset values and the closing newline. Replays
  // are compared as text, so a change of form matters as much as a change of value.
  EXPECT_EQ(scenario.Trace().ToJsonLines(),
            "{\"scenario_id\":\"COMBAT-SCENARIO-V01\",\"run_id\":\"COMBAT-SCENARIO-V01-SEED-13579BDF\","
            "\"event_sequence\":1,\"simulation_tick\":0,\"event_type\":\"SCENARIO_INITIALIZED\","
            "\"actor_id\":\"VuldoGrayboxPlayerController\",\"target_id\":\"enemy_slot_00_rat\","
            "\"command\":\"INITIALIZE\",\"rng_state_before\":null,\"rng_value_consumed\":null,"
            "\"rng_state_after\":null,\"formula_identifier\":\"COMBAT_SCENARIO_V01_FIXTURE\","
            "\"formula_inputs\":\"seed=0x13579BDF\",\"formula_output\":\"INITIAL_STATE_RESTORED\","
            "\"health_before\":null,\"health_after\":null,\"death_state\":false,\"removal_state\":false,"
            "\"authority_reference\":\"CombatScenarioV01.json\"}\n");
}

TEST(CombatScenario, RunsTheFixtureToDeathWithTheMeasuredRolls) {
  CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  // The return value is the number of attacks this call made, not the number of records.
  EXPECT_EQ(scenario.RunToDeath(CombatScenarioV01Fixture::RunToDeathBound), 8);
  EXPECT_EQ(scenario.Trace().Count(), 73);
  EXPECT_EQ(scenario.Rng().ConsumptionCount(), 11u);
  EXPECT_TRUE(scenario.Enemy().IsDead);
  EXPECT_TRUE(scenario.Enemy().IsRemoved);
  EXPECT_EQ(scenario.Enemy().Health, 0);

  // Each attack adds one entry to each list, a miss included, so the same index means the same
  // attack in all four.
  std::vector<std::string> rolls, damages, healths, hits;
  for (const auto& record : scenario.Trace().Events()) {
    if (record->EventType == CombatEventTypes::HitRollConsumed) rolls.push_back(record->FormulaOutput);
    if (record->EventType == CombatEventTypes::HitResolved) hits.push_back(record->FormulaOutput);
    if (record->EventType == CombatEventTypes::DamageRollConsumed) damages.push_back(record->FormulaOutput);
    if (record->EventType == CombatEventTypes::DamageApplied) healths.push_back(record->FormulaOutput);
  }
  // With a threshold of 113 the rolls 89, 30 and 41 hit and the other five miss. Only those three
  // attacks draw damage, which gives 8 + 3 = 11 draws.
  EXPECT_THAT(rolls, ElementsAre("89", "127", "244", "30", "235", "207", "185", "41"));
  EXPECT_THAT(damages, ElementsAre("6", "SKIPPED_MISS", "SKIPPED_MISS", "5", "SKIPPED_MISS", "SKIPPED_MISS",
                                   "SKIPPED_MISS", "5"));
  // The health runs 12 - 6 = 6, then 6 - 5 = 1, and the last 5 on a health of 1 stops at 0.
  EXPECT_THAT(healths, ElementsAre("6", "6", "6", "1", "1", "1", "1", "0"));
  EXPECT_EQ(hits[0], "chance1=113;chance2=53;threshold=113;hit=TRUE");
  EXPECT_EQ(hits[1], "chance1=113;chance2=53;threshold=113;hit=FALSE");

  // The killing blow: death and removal once each, in the same attack.
  const auto& events = scenario.Trace().Events();
  // Index 0 is the initialization, so the eighth attack fills indexes 64 to 72 and ends with
  // damage at 70, death at 71 and removal at 72.
  EXPECT_EQ(events[71]->FormulaOutput, "DIED");
  EXPECT_EQ(events[72]->FormulaInputs, "dead=True;already_removed=False");
  EXPECT_EQ(events[72]->FormulaOutput, "REMOVED");
  EXPECT_EQ(*events[70]->HealthBefore, 1);
  EXPECT_EQ(*events[70]->HealthAfter, 0);
  EXPECT_EQ(events[2]->FormulaInputs, "distance=1.5;range=2;facing=1;required=0.95");
  EXPECT_THAT(events[3]->ToJson(), HasSubstr("\"rng_state_after\":\"0x"));
  // Index 3 holds the first draw of the run, so the state before it is still the seed.
  EXPECT_EQ(events[3]->RngStateBefore, CombatScenarioV01Fixture::Seed);
}

TEST(CombatScenario, RejectsAttacksWithoutDrawing) {
  struct Case {
    const char* Name;
    std::string Actor;
    std::string Target;
    std::string Weapon;
    // Runs the rat to its death before the attack is submitted, for the cases that need a dead
    // actor or target.
    bool KillFirst;
    const char* Output;
  };
  const std::vector<Case> cases = {
      {"unknown actor", "nobody", "enemy_slot_00_rat", "weapon_00_staff", false, "REJECTED:ACTOR_NOT_FOUND"},
      {"unknown target", "VuldoGrayboxPlayerController", "nobody", "weapon_00_staff", false,
       "REJECTED:TARGET_NOT_FOUND"},
      {"other weapon", "VuldoGrayboxPlayerController", "enemy_slot_00_rat", "weapon_01_sword", false,
       "REJECTED:WEAPON_FIXTURE_MISMATCH"},
      {"dead target", "VuldoGrayboxPlayerController", "enemy_slot_00_rat", "weapon_00_staff", true,
       "REJECTED:TARGET_DEAD"},
      {"self as target first found", "enemy_slot_00_rat", "VuldoGrayboxPlayerController", "weapon_00_staff",
       true, "REJECTED:ACTOR_DEAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
    if (c.KillFirst) scenario.RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
    // Taken after the optional run to death, which draws 11 times itself; what counts is that the
    // rejected attack adds nothing. A rejection thus leaves the later rolls of the run unchanged.
    const std::uint64_t draws = scenario.Rng().ConsumptionCount();
    const std::int32_t before = scenario.Trace().Count();
    const CombatAttackResult result = scenario.SubmitAttack({c.Actor, c.Target, c.Weapon});
    EXPECT_FALSE(result.Eligibility.Eligible);
    EXPECT_FALSE(result.Hit.has_value());
    EXPECT_EQ(scenario.Trace().Count(), before + 2);
    EXPECT_EQ(scenario.Rng().ConsumptionCount(), draws);
    EXPECT_EQ(scenario.Trace().Events().back()->FormulaOutput, c.Output);
    // Distance and facing stay at 0 in the record because these rejections come before anything is
    // measured.
    EXPECT_THAT(scenario.Trace().Events().back()->FormulaInputs, StartsWith("distance=0;range=2;facing=0;"));
  }
}

TEST(CombatScenario, MeasuresRangeAndFacingWithTheBoundsIncluded) {
  struct Case {
    CombatVector3 EnemyAt;
    CombatVector3 PlayerForward;
    const char* Reason;
  };
  // The distance of 2 equals the range and passes, while 2.001 does not. The enemy at {1, 0, 1} is
  // near enough at about 1.41, but stands 45 degrees off, which gives a facing of about 0.71
  // against the required 0.95. With both at one spot, or without a forward direction, no angle
  // exists and the attack is let through.
  const std::vector<Case> cases = {
      {{0, 0, 2}, {0, 0, 1}, "ELIGIBLE"},
      {{0, 0, 2.001}, {0, 0, 1}, "OUT_OF_RANGE"},
      {{1, 0, 1}, {0, 0, 1}, "FACING_REQUIREMENT_FAILED"},
      {{0, 0, 0}, {0, 0, 1}, "ELIGIBLE"},
      {{0, 0, 1}, {0, 0, 0}, "ELIGIBLE"},
  };
  for (const Case& c : cases) {
    CombatScenarioDefinition definition = CombatScenarioV01Fixture::Create();
    definition.Enemy.Position = c.EnemyAt;
    definition.Player.Forward = c.PlayerForward;
    CombatScenarioState scenario(definition);
    EXPECT_EQ(scenario.SubmitAttack(PlayerAttack(scenario)).Eligibility.Reason, c.Reason)
        << c.EnemyAt.ToInvariantString();
  }
}

TEST(CombatScenario, TruncatesTheAdjustedChanceTowardZeroAndClampsHealth) {
  CombatScenarioDefinition definition = CombatScenarioV01Fixture::Create();
  definition.Enemy.UsesMonkOrAcrobatHitAdjustment = true;
  definition.Enemy.DefenceBonus = 133;  // chance one 113 - 133 = -20, and -20 * 8 / 256 truncates to 0
  definition.Enemy.Health = 3;
  CombatScenarioState scenario(definition);
  const CombatAttackResult result = scenario.SubmitAttack(PlayerAttack(scenario));
  EXPECT_EQ(result.Hit->ChanceOne, 0);
  // The threshold is the larger of the two chances: 113 over 53 in the plain fixture, and here 53
  // over 0.
  EXPECT_EQ(result.Hit->EffectiveThreshold, 53);

  // The first roll is 89, a miss against 53; the fixture's hit of 6 on a rat of 3 leaves 0.
  EXPECT_FALSE(result.Hit->Hit);
  // A miss still carries a health result; its mutation count of 0 tells it apart from a hit.
  EXPECT_EQ(result.Health->MutationCount, 0);
  // A second scenario without the adjustment, so the same first roll of 89 is a hit against 113.
  CombatScenarioDefinition weak = CombatScenarioV01Fixture::Create();
  weak.Enemy.Health = 3;
  CombatScenarioState weak_scenario(weak);
  const CombatAttackResult blow = weak_scenario.SubmitAttack(PlayerAttack(weak_scenario));
  EXPECT_EQ(blow.Health->HealthAfter, 0);
  EXPECT_TRUE(blow.Death->Died);
  EXPECT_TRUE(blow.Removal->Removed);
}

TEST(CombatScenario, RunToDeathFailsAtItsBound) {
  CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  EXPECT_VULDO_ERROR(scenario.RunToDeath(0), ErrorKind::InvalidOperation,
                     "Run-to-death did not terminate within the bounded attack count.");
  EXPECT_VULDO_ERROR(scenario.RunToDeath(3), ErrorKind::InvalidOperation, HasSubstr("bounded attack count"));
  // The attacks made before the failure are kept: one initialization record and three attacks of
  // nine make 28.
  EXPECT_EQ(scenario.Trace().Count(), 1 + 3 * 9);
  // The run goes on from where the failed one stopped, and 8 - 3 = 5 attacks remain.
  EXPECT_EQ(scenario.RunToDeath(256), 5);
  // The same bound failed at the top of this test; with the rat dead there is nothing left to do,
  // so it succeeds.
  EXPECT_EQ(scenario.RunToDeath(0), 0);
}

TEST(CombatScenario, ResetReturnsToTheFixtureAndKeepsTheClosedTrace) {
  CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  const std::string fresh = scenario.Trace().ToJsonLines();
  scenario.RunToDeath(256);
  const std::string first = scenario.Trace().ToJsonLines();

  const auto reset = scenario.Reset({});
  // The reset is the last record of the old trace, after 73 others, and takes the tick after the
  // eighth attack. The new trace starts counting from 1 again.
  EXPECT_EQ(reset->EventSequence, 74);
  EXPECT_EQ(reset->SimulationTick, 9);
  EXPECT_EQ(reset->HealthBefore, 0);
  EXPECT_EQ(reset->HealthAfter, 12);
  EXPECT_EQ(reset->RngStateAfter, CombatScenarioV01Fixture::Seed);
  ASSERT_TRUE(scenario.LastCompletedTrace().has_value());
  // The record was made while the rat was dead; the reset clears the flags in the closed trace too.
  const auto& closed = scenario.LastCompletedTrace()->Events();
  ASSERT_EQ(closed.size(), 74u);
  EXPECT_FALSE(closed.back()->DeathState);
  EXPECT_FALSE(closed.back()->RemovalState);
  EXPECT_EQ(closed.back()->EventType, CombatEventTypes::ScenarioReset);

  // Equal text means that the sequence, the tick and the run ID all start over. The second run to
  // death then shows that the generator does too.
  EXPECT_EQ(scenario.Trace().ToJsonLines(), fresh);
  EXPECT_EQ(scenario.Rng().ConsumptionCount(), 0u);
  EXPECT_EQ(scenario.Enemy().Health, 12);
  EXPECT_FALSE(scenario.Enemy().IsDead);
  scenario.RunToDeath(256);
  EXPECT_EQ(scenario.Trace().ToJsonLines(), first);
}

TEST(CombatEventTrace, WritesItsOwnEscapesAndForms) {
  CombatEventTrace trace;
  EXPECT_EQ(trace.ToJsonLines(), "");
  auto record = std::make_shared<CombatEventRecord>();
  record->FormulaInputs = "a\"b\\c\td\r\n";
  record->RngStateBefore = 5;
  // Zero is a value of its own and prints as 0, while an unset field prints as null. States print
  // as eight hexadecimal digits, consumed values as plain decimals.
  record->RngValueConsumed = 0;
  record->HealthAfter = -3;
  trace.Add(record);
  const std::string line = trace.ToJsonLines();
  EXPECT_THAT(line, HasSubstr("\"formula_inputs\":\"a\\\"b\\\\c\td\\r\\n\","));
  EXPECT_THAT(line, HasSubstr("\"rng_state_before\":\"0x00000005\",\"rng_value_consumed\":0,"
                              "\"rng_state_after\":null,"));
  EXPECT_THAT(line, HasSubstr("\"health_before\":null,\"health_after\":-3,"));
  // The last 26 characters are the final field with its empty value, the closing brace and the
  // newline.
  EXPECT_EQ(line.substr(line.size() - 26), "\"authority_reference\":\"\"}\n");
  // The trace shares the record: a later change shows.
  record->DeathState = true;
  EXPECT_THAT(trace.ToJsonLines(), HasSubstr("\"death_state\":true,"));
}

}  // namespace
}  // namespace vuldo
