/*
 * Drives a single actor's simulation without a scene: its stepping, profile lookup, hostility,
 * headings, movement bookkeeping, starting contents and vitals. Tests that need running state
 * build a bound actor and call Initialize, then read or edit the state through the pointer that
 * State() returns. The profile and hostility tests skip Initialize and set just the source fields
 * under test. Headings go through a static function and need no actor.
 */
#include "scene/actors/actor_simulation.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// Supplies a health range of 4 to 10 through the source fields, which TheSameIdRollsTheSameVitals
// relies on for its bounds.
VuldoActorSimulationV01 Bound(std::string id = "crypt:L000:rat") {
  VuldoActorSimulationV01 simulation;
  simulation.StableInstanceId = std::move(id);
  simulation.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
  simulation.SourceProfileBound = true;
  simulation.SourceMinimumHealth = 4;
  simulation.SourceMaximumHealth = 10;
  return simulation;
}

TEST(ActorSimulationTest, ALongFrameRunsEveryWholeStepAndAFrozenActorKeepsItsRest) {
  VuldoActorSimulationV01 simulation = Bound();
  simulation.Initialize("RAT", {100, 100}, 0, false);
  EXPECT_EQ(simulation.TakeTicks(0.3f), 4);
  EXPECT_NEAR(simulation.Accumulator(), 0.3f - 4.0f / 14.0f, 1e-6f);
  const float rest = simulation.Accumulator();
  simulation.SetFrozen(true);
  // A whole second would be worth 14 steps. Frozen, it yields none and isn't banked either, so the
  // rest compares exactly equal, and thawing with a zero-length frame owes nothing.
  EXPECT_EQ(simulation.TakeTicks(1.0f), 0);
  EXPECT_EQ(simulation.Accumulator(), rest);
  simulation.SetFrozen(false);
  EXPECT_EQ(simulation.TakeTicks(0.0f), 0);
}

TEST(ActorSimulationTest, UnboundProfilesComeFromTheCreatureTablesForGoblinsAndRatsOnly) {
  struct Case {
    std::string Template;
    std::int32_t Maximum;
    std::int32_t DamageEnd;
    std::uint32_t Experience;
  };
  // The damage end is exclusive: 5 lets a goblin deal 1 to 4, and 4 lets a rat deal 1 to 3.
  const Case cases[] = {{"VULDO-ACTOR-GOBLIN-V01", 8, 5, 100}, {"VULDO-ACTOR-RAT-V01", 6, 4, 65}};
  for (const Case& c : cases) {
    VuldoActorSimulationV01 simulation;
    simulation.ActorTemplateId = c.Template;
    const VuldoActorProfileV01 profile = simulation.CreateProfile("ANIM");
    EXPECT_EQ(profile.MinimumHealth, 1) << c.Template;
    EXPECT_EQ(profile.MaximumHealth, c.Maximum) << c.Template;
    EXPECT_EQ(profile.DamageMinimumInclusive, 1) << c.Template;
    EXPECT_EQ(profile.DamageMaximumExclusive, c.DamageEnd) << c.Template;
    EXPECT_EQ(profile.SourceExperienceReward, c.Experience) << c.Template;
    EXPECT_EQ(profile.AnimationRegistryId, "ANIM");
  }
  // With no bound source profile and no table entry for its template, the ghoul must raise an
  // error that names the template instead of getting default numbers.
  VuldoActorSimulationV01 ghoul;
  ghoul.ActorTemplateId = "VULDO-ACTOR-GHOUL-V01";
  EXPECT_VULDO_ERROR(ghoul.CreateProfile(""), ErrorKind::InvalidOperation,
                     "Actor source profile was not compiled: VULDO-ACTOR-GHOUL-V01");
}

TEST(ActorSimulationTest, HostilityFollowsTheFactionOrACreatureTemplate) {
  struct Case {
    std::string Template;
    std::string Faction;
    std::string Activation;
    bool Hostile;
    bool Acquired;
  };
  // An empty faction leaves the choice to the template, matched without regard to case: the rat is
  // hostile, the humanoid class isn't. A faction that is filled in wins over the template, as the
  // last two rows show. A target is acquired at the start only when the actor is hostile and its
  // activation state says so, hence the first row's false.
  const Case cases[] = {
      {"VULDO-ACTOR-RAT-V01", "", "", true, false},
      {"vuldo-actor-rat-v01", "", "active_hostile", true, true},
      {"VULDO-HUMANOID-CLASS-016-V01", "", "ACTIVE_HOSTILE", false, false},
      {"VULDO-HUMANOID-CLASS-016-V01", "hostile_humanoid", "ACTIVE_HOSTILE_PLAYER_TARGET_BOUND", true, true},
      {"VULDO-ACTOR-RAT-V01", "FRIENDLY", "ACTIVE_HOSTILE", false, false},
  };
  for (const Case& c : cases) {
    VuldoActorSimulationV01 simulation;
    simulation.ActorTemplateId = c.Template;
    simulation.HostilityFaction = c.Faction;
    simulation.ActivationState = c.Activation;
    EXPECT_EQ(simulation.Hostile(), c.Hostile) << c.Template << " " << c.Faction;
    EXPECT_EQ(simulation.StartsWithTargetAcquired(), c.Acquired) << c.Template << " " << c.Faction;
  }
}

TEST(ActorSimulationTest, HeadingsAreYawsInFiveHundredTwelfthsOfATurn) {
  // The heading is yaw x 512 / 360, wrapped into 0 to 511, so -90 becomes 384 and 450 becomes 128.
  // Halves round to the even number: 0.3515625 is 0.5 and gives 0, 1.0546875 is 1.5 and gives 2.
  // An infinite yaw gives 0.
  const std::pair<float, std::int32_t> cases[] = {{0, 0},          {90, 128},    {180, 256}, {270, 384},
                                                  {360, 0},        {-90, 384},   {450, 128}, {0.3515625f, 0},
                                                  {1.0546875f, 2}, {INFINITY, 0}};
  for (const auto& [yaw, heading] : cases)
    EXPECT_EQ(VuldoActorSimulationV01::HeadingFromYawDegrees(yaw), heading) << yaw;
}

TEST(ActorSimulationTest, AMoveTheBodyCouldNotMakeIsBookedAsRejected) {
  VuldoActorSimulationV01 simulation = Bound();
  simulation.Initialize("RAT", {100, 100}, 0, false);
  VuldoActorRuntimeStateV01& state = *simulation.State();
  // The state is seeded as if a move of 20 had already been counted. CommitMovement compares the
  // two points it is given: with no progress it takes that count back, from 3 to 2, and clears the
  // displacement.
  state.TotalMovementCommits = 3;
  state.LastAcceptedDisplacement = {20, 0};
  EXPECT_FALSE(simulation.CommitMovement(true, {100, 100}, {100, 100}));
  EXPECT_EQ(state.TotalMovementCommits, 2u);
  EXPECT_EQ(state.LastAcceptedDisplacement, (VuldoPoint2{0, 0}));
  EXPECT_EQ(state.TotalRejectedMovementUpdates, 1u);
  EXPECT_EQ(state.ConsecutiveZeroProgressUpdates, 1);
  EXPECT_EQ(state.LastMovementOutcome, "PRISM_COLLISION_REJECTED_DISPLACEMENT");
  // Moving 19 units is progress, so the end point becomes the position. The count stays at 2
  // because a successful commit adds nothing here.
  EXPECT_TRUE(simulation.CommitMovement(true, {100, 100}, {119, 100}));
  EXPECT_EQ(state.Position, (VuldoPoint2{119, 100}));
  EXPECT_EQ(state.TotalMovementCommits, 2u);
}

TEST(ActorSimulationTest, CarriesItsEquipmentAndGoldAsFixedContents) {
  VuldoActorSimulationV01 simulation = Bound();
  VuldoGeneratedHumanoidItemV01 sword;
  sword.ItemDefinitionId = "VULDO-ITEM-WEAPON-03";
  sword.Quantity = 1;
  sword.QualityId = "FINE";
  simulation.SourceGeneratedEquipment = {sword};
  simulation.SourceGeneratedGoldAmount = 12;
  simulation.Initialize("", {0, 0}, 0, true);
  const auto& contents = simulation.State()->FixedContents;
  // Equipment comes first and gold is appended after it as an ordinary item whose quantity is the
  // amount.
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].ItemId, "VULDO-ITEM-WEAPON-03");
  EXPECT_EQ(contents[0].QualityId, std::optional<std::string>("FINE"));
  EXPECT_EQ(contents[1].ItemId, "VULDO-ITEM-GOLD-V01");
  EXPECT_EQ(contents[1].Quantity, 12);
}

TEST(ActorSimulationTest, TheSameIdRollsTheSameVitals) {
  VuldoActorSimulationV01 a = Bound("crypt:L000:rat-a");
  VuldoActorSimulationV01 b = Bound("crypt:L000:rat-a");
  a.Initialize("", {0, 0}, 0, true);
  // The position differs on purpose: with equal ids, it must not change the health roll or the
  // random state left behind.
  b.Initialize("", {5, 5}, 0, true);
  EXPECT_EQ(a.State()->Health, b.State()->Health);
  EXPECT_EQ(a.State()->RngState, b.State()->RngState);
  EXPECT_GE(a.State()->Health, 4);
  EXPECT_LE(a.State()->Health, 10);
}

}  // namespace
}  // namespace vuldo::testing
