/*
 * Runs rests against a prepared character and dungeon, then checks both the returned result and
 * the record left in the dungeon's camp state. Some cases use Execute, which plays the whole rest
 * in one call; others use Begin, and step with AdvanceHour where the hour of completion matters.
 * Each completed hour adds 60 world minutes and the fixture's fixed recovery, so the expected
 * numbers follow from the hour count. Refused and interrupted rests are also checked for what they
 * must leave untouched.
 */
#include "rules/play/rest_camp.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::TestRuleRegistry;
using Mode = VuldoRestModeV02;
using Outcome = VuldoRestOutcomeV02;
namespace rest = VuldoRestCampRuntimeV02;

// Class 0 at every attribute 128: an hour heals 2 of 40 health, refills 1120 of 16384 fatigue and 10 of 80
// magicka.
struct RestFixture {
  VuldoGlobalRpgStateV01 Rpg;
  VuldoStartingDungeonStateV01 Dungeon;

  RestFixture() {
    for (const auto& name : TestRuleRegistry().Attributes) Rpg.AttributesEncoded.insert_or_assign(name, 128);
    // Ceilings equal to the current values leave no attribute to recover, so no drained attribute
    // can lengthen a healing rest.
    Rpg.AttributeRecoveryCeilingsEncoded = Rpg.AttributesEncoded;
    Rpg.Derived.MaximumHealth = 40;
    Rpg.Health = 10;
    Rpg.Derived.MaximumFatigueStored = 16384;
    Rpg.FatigueStored = 0;
    Rpg.Derived.MaximumMagicka = 80;
    Rpg.Magicka = 0;
    Dungeon.RestCamp.WorldMinutes = 1000;
  }

  VuldoRestCampResultV02 Execute(VuldoRestCampRequestV02 request) {
    return rest::Execute(TestRuleRegistry(), Rpg, Dungeon, request);
  }
  // Actors keep the order they are added in, and the tests index Dungeon.Actors by it.
  // TargetAcquired starts true so that a later false shows the rest cleared it.
  void AddActor(std::string id, VuldoAiState state) {
    auto actor = std::make_shared<VuldoActorRuntimeStateV01>();
    actor->StableInstanceId = std::move(id);
    actor->State = state;
    actor->TargetAcquired = true;
    Dungeon.Actors.push_back(actor);
  }
};

VuldoRestCampRequestV02 Camp(std::int32_t hours) {
  return {.Mode = Mode::CampForAWhile, .RequestedHours = hours};
}

// Some requests carry two reasons at once, so the expected outcome shows which one wins:
// cancelling beats death, and the missing room beats the nearby enemy.
TEST(RestCamp, RefusalsCompleteAtOnceInTheirOrder) {
  const struct {
    VuldoRestCampRequestV02 Request;
    bool Dead;
    Outcome Expected;
    const char* Message;
  } cases[] = {
      {{.Mode = Mode::Cancel}, true, Outcome::Cancelled, "Rest cancelled."},
      {Camp(4), true, Outcome::RestInterruptedByDeath, "Your rest has been interrupted."},
      {{.Mode = Mode::CampForAWhile, .RequestedHours = 4, .InCityWithoutRoom = true, .HostileNearby = true},
       false,
       Outcome::RestDeniedCityNoRoom,
       "You must secure a room before resting here."},
      {{.Mode = Mode::CampForAWhile, .RequestedHours = 4, .HostileNearby = true},
       false,
       Outcome::RestDeniedHostileNearby,
       "You cannot rest while enemies are nearby."},
      {Camp(0), false, Outcome::InvalidDuration, "Choose a rest duration."},
      {Camp(25), false, Outcome::InvalidDuration, "Choose a rest duration."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    RestFixture fixture;
    if (c.Dead) fixture.Rpg.Health = 0;
    const auto sequence = rest::Begin(TestRuleRegistry(), fixture.Rpg, fixture.Dungeon, c.Request);
    // A refused rest is already over when Begin returns, so its result can be read without any
    // AdvanceHour. The assertion guards the dereference that follows.
    ASSERT_TRUE(sequence.IsComplete());
    const VuldoRestCampResultV02& result = *sequence.Result();
    EXPECT_EQ(result.Outcome, c.Expected);
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_FALSE(result.Executed);
    EXPECT_EQ(result.CompletedHours, 0);
    EXPECT_EQ(result.EndingWorldMinutes, 1000);
    EXPECT_EQ(fixture.Dungeon.RestCamp.LastOutcome, c.Expected);
    // -1 stands for no interruption hour, even where death gives an interrupted outcome.
    EXPECT_EQ(fixture.Dungeon.RestCamp.LastInterruptionHour, -1);
  }
}

// Five hours give health 10 + 5 x 2 = 20, magicka 5 x 10 = 50 and a clock of 1000 + 5 x 60 = 1300.
TEST(RestCamp, ACampHealsMovesTheClockAndClearsTheCorpses) {
  RestFixture fixture;
  fixture.AddActor("CORPSE-B", VuldoAiState::CorpseOrRemnant);
  fixture.AddActor("RAT", VuldoAiState::DormantOrIdle);
  fixture.AddActor("CORPSE-A", VuldoAiState::CorpseOrRemnant);
  const VuldoRestCampResultV02 result = fixture.Execute(Camp(5));

  EXPECT_EQ(result.Outcome, Outcome::RestCompletedRequestedDuration);
  EXPECT_EQ(result.Message, "You have rested for 5 hours.");
  EXPECT_TRUE(result.Executed);
  EXPECT_EQ(result.CompletedHours, 5);
  EXPECT_EQ(result.StartingWorldMinutes, 1000);
  EXPECT_EQ(result.EndingWorldMinutes, 1300);
  EXPECT_EQ(result.StartingHealth, 10);
  EXPECT_EQ(result.EndingHealth, 20);
  EXPECT_EQ(result.EndingMagicka, 50);
  // The ids follow the actor list and are not sorted: B was added before A.
  EXPECT_EQ(result.RemovedCorpseActorIds, (std::vector<std::string>{"CORPSE-B", "CORPSE-A"}));
  // A removed corpse keeps its place in the list under a new state, so the indexes of the other
  // actors still hold.
  EXPECT_EQ(fixture.Dungeon.Actors[0]->State, VuldoAiState::Removed);
  EXPECT_FALSE(fixture.Dungeon.Actors[0]->TargetAcquired);
  EXPECT_EQ(fixture.Dungeon.Actors[1]->State, VuldoAiState::DormantOrIdle);
  // The dungeon has its own record of the player's vitals, which the rest must bring into line
  // with Rpg.
  EXPECT_EQ(fixture.Dungeon.Player.Health, 20);
  EXPECT_EQ(fixture.Dungeon.Player.MaximumFatigue, 16384);

  // A reference, so the checks after the second rest read the updated values.
  const VuldoRestCampStateV02& camp = fixture.Dungeon.RestCamp;
  EXPECT_EQ(camp.WorldMinutes, 1300);
  EXPECT_EQ(camp.CompletedRestCount, 1);
  EXPECT_EQ(camp.LastRequestedHours, 5);
  EXPECT_EQ(camp.LastCompletedHours, 5);

  // A second rest lists no corpse twice.
  fixture.Execute(Camp(1));
  EXPECT_EQ(camp.CompletedRestCount, 2);
  // The record spans rests. Both corpses are now Removed and no longer CorpseOrRemnant, so the
  // second rest finds nothing to add.
  EXPECT_EQ(camp.RemovedCorpseActorIds.size(), 2u);
  EXPECT_EQ(camp.LastMessage, "You have rested for 1 hour.");
}

// The hour counts from 1 and is itself not rested: hour 3 of 8 leaves 2 complete hours and a clock
// of 1000 + 2 x 60 = 1120. Hour 1 leaves none, so Executed is false although the outcome is the
// same.
TEST(RestCamp, AForcedInterruptionHourStopsBeforeThatHour) {
  for (const auto& [hour, rested] : {std::pair{1, 0}, std::pair{3, 2}}) {
    SCOPED_TRACE(hour);
    RestFixture fixture;
    fixture.AddActor("CORPSE", VuldoAiState::CorpseOrRemnant);
    VuldoRestCampRequestV02 request = Camp(8);
    request.AuthorityInterruptionHour = hour;
    const VuldoRestCampResultV02 result = fixture.Execute(request);
    EXPECT_EQ(result.Outcome, Outcome::RestInterruptedByRandomEncounter);
    EXPECT_EQ(result.CompletedHours, rested);
    EXPECT_EQ(result.Executed, rested > 0);
    EXPECT_EQ(result.EndingWorldMinutes, 1000 + 60 * rested);
    // An interrupted rest clears no corpses and does not raise the count of completed rests, even
    // when some hours were rested.
    EXPECT_TRUE(result.RemovedCorpseActorIds.empty());
    EXPECT_EQ(fixture.Dungeon.RestCamp.LastInterruptionHour, hour);
    EXPECT_EQ(fixture.Dungeon.RestCamp.CompletedRestCount, 0);
    EXPECT_EQ(fixture.Dungeon.Actors[0]->State, VuldoAiState::CorpseOrRemnant);
  }
}

TEST(RestCamp, AnEncounterEndsTheRestAfterTheHourItFallsIn) {
  RestFixture fixture;
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;
  VuldoRestCampRequestV02 request = Camp(8);
  // Asked once per hour with the minutes the hour starts and ends at, until it returns true. The
  // pair is stored before the size is compared, so the second call, 1060 to 1120, reports the
  // encounter.
  request.SourceEncounterInterruption = [&](std::int64_t from, std::int64_t to) {
    asked.emplace_back(from, to);
    return asked.size() == 2;
  };
  const VuldoRestCampResultV02 result = fixture.Execute(request);
  EXPECT_EQ(asked, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1000, 1060}, {1060, 1120}}));
  EXPECT_EQ(result.Outcome, Outcome::RestInterruptedByRandomEncounter);
  // The hour of the encounter counts as rested. A forced interruption at hour 2 would leave only
  // 1.
  EXPECT_EQ(result.CompletedHours, 2);
  EXPECT_TRUE(result.Executed);
  EXPECT_EQ(fixture.Dungeon.RestCamp.LastInterruptionHour, 2);
}

TEST(RestCamp, ARestUntilHealedStopsWhenNothingIsLeftToHeal) {
  // Health, the slowest, needs 15 hours: 10 + 15 x 2 = 40.
  RestFixture fixture;
  // RequestedHours does not limit this mode: the 3 is echoed in the result, while the camp state
  // records 0.
  VuldoRestCampRequestV02 request{.Mode = Mode::UntilFullyHealed, .RequestedHours = 3};
  auto sequence = rest::Begin(TestRuleRegistry(), fixture.Rpg, fixture.Dungeon, request);
  EXPECT_EQ(sequence.RequestedRecoveryHours(), 240);
  // After fourteen hours health is 38 of 40 and fatigue 14 x 1120 = 15680 of 16384, so both still
  // need the fifteenth.
  for (int hour = 1; hour < 15; ++hour) EXPECT_FALSE(sequence.AdvanceHour().SequenceComplete);
  const VuldoRestCampStepV01 last = sequence.AdvanceHour();
  EXPECT_TRUE(last.AdvancedHour);
  EXPECT_TRUE(last.SequenceComplete);
  EXPECT_EQ(last.CompletedHours, 15);
  ASSERT_TRUE(last.Result.has_value());
  EXPECT_EQ(last.Result->Outcome, Outcome::RestCompletedFullyHealed);
  EXPECT_EQ(last.Result->Message, "You have rested until fully healed.");
  EXPECT_EQ(last.Result->RequestedHours, 3);
  EXPECT_EQ(fixture.Dungeon.RestCamp.LastRequestedHours, 0);
  EXPECT_VULDO_ERROR(sequence.AdvanceHour(), ErrorKind::InvalidOperation, "REST_SEQUENCE_ALREADY_COMPLETE");
}

TEST(RestCamp, ARestUntilHealedEndsAfterTwoHundredFortyHours) {
  RestFixture fixture;
  // Fatigue refills 70 units an hour for each full thousand of its maximum, 64 x (Strength + Endurance):
  // at 5 and 5 it never refills.
  for (const char* attribute : {"Strength", "Endurance"}) {
    // 64 x (5 + 5) = 640 holds no full thousand, so fatigue gains nothing. The ceilings drop with
    // the values, or both attributes would sit below them and count as drained.
    fixture.Rpg.AttributesEncoded.insert_or_assign(attribute, 5);
    fixture.Rpg.AttributeRecoveryCeilingsEncoded.insert_or_assign(attribute, 5);
  }
  const VuldoRestCampResultV02 result = fixture.Execute({.Mode = Mode::UntilFullyHealed});
  // Running into the 240-hour limit gives the same outcome as healing in full, so the outcome
  // alone does not tell the two apart.
  EXPECT_EQ(result.Outcome, Outcome::RestCompletedFullyHealed);
  EXPECT_EQ(result.CompletedHours, 240);
}

}  // namespace
}  // namespace vuldo
