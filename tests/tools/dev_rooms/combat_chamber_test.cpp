// The combat chamber: what its labels show, stepping, running, resetting and replaying the scenario.
#include "tools/dev_rooms/combat_chamber.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/time/clock.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Holds a scene with a player, a rat, a staff and eight labels. The controller is not connected to
// them until a test calls Configure, because some tests run it unconnected or with labels left
// out.
class CombatChamberTest : public ::testing::Test {
 protected:
  CombatChamberTest() : scene(engine::SceneSetup{&clock, {640, 400}, [](const engine::HookError&) {}}) {
    player = &scene.CreateNode("player");
    player->SetLocalPosition({-1.2f, 1.1f, 8.0f});
    rat = &scene.CreateNode("rat");
    // The position and the turn of 30 degrees are what the reset test expects to find again, so
    // change them in both places.
    rat->SetLocalPosition({1.2f, 0.4f, 8.0f});
    rat->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    staff = &scene.CreateNode("staff");
    // The reference to a pointer makes the loop store each new label in the array itself; a plain
    // pointer variable would leave the array full of nulls.
    for (auto*& label : labels) label = &scene.CreateNode("label").AddComponent<engine::WorldText>();
  }

  void Configure() {
    // The argument order gives each label its role, and the accessors below read by the same
    // positions. Labels 2 and 7 have no accessor and are read directly.
    chamber.ConfigurePresentation(player, rat, staff, labels[0], labels[1], labels[2], labels[3], labels[4],
                                  labels[5], labels[6], labels[7]);
  }
  const std::string& PlayerHealth() const { return labels[0]->Text(); }
  const std::string& RatHealth() const { return labels[1]->Text(); }
  const std::string& Rng() const { return labels[3]->Text(); }
  const std::string& Event() const { return labels[4]->Text(); }
  const std::string& Trace() const { return labels[5]->Text(); }
  const std::string& Parity() const { return labels[6]->Text(); }

  // The scene receives the address of this clock, so the clock must be declared first in order to
  // outlive it.
  ManualMonotonicClock clock;
  engine::Scene scene;
  engine::Node* player = nullptr;
  engine::Node* rat = nullptr;
  engine::Node* staff = nullptr;
  std::array<engine::WorldText*, 8> labels{};
  CombatChamberController chamber;
};

TEST_F(CombatChamberTest, ConfiguringShowsTheInitialStateInParity) {
  Configure();
  EXPECT_EQ(PlayerHealth(), "PLAYER HEALTH\n100 / 100");
  EXPECT_EQ(RatHealth(), "RAT HEALTH\n12 / 12");
  EXPECT_EQ(Rng(), "RNG VULDO_ORIGINAL_RNG_V01\nSEED 0x13579BDF\nSTATE 0x13579BDF\nDRAWS 0");
  EXPECT_EQ(Event(), "CURRENT EVENT 1\nSCENARIO_INITIALIZED\nINITIAL_STATE_RESTORED");
  EXPECT_THAT(Parity(), StartsWith("FOUNDATION / PRISM PARITY: PASS\n"));
  EXPECT_TRUE(chamber.FoundationPrismParity());
  EXPECT_THAT(labels[2]->Text(), HasSubstr("LEATHER AC 15"));
  EXPECT_THAT(labels[7]->Text(), HasSubstr("CLASSIFICATION: SETUP_NOT_CONTROLLED"));
  EXPECT_EQ(chamber.AuthorityClassification(), "FOUNDATION_OWNS_ALL_COMBAT_DECISIONS_PRISM_PRESENTS_ONLY");
}

TEST_F(CombatChamberTest, StepsRevealOneAttackRecordByRecordAndSynchronizeAtTheLast) {
  Configure();
  // With nothing waiting, a step submits a new attack and reveals the first of its nine records.
  // It has number 2 because the initialization record is number 1.
  chamber.StepEvent();
  EXPECT_EQ(chamber.RevealedEvents().front().substr(0, 20), "2  ATTACK_REQUESTED ");
  EXPECT_FALSE(chamber.FoundationPrismParity());
  // The labels keep the earlier health while records wait.
  EXPECT_EQ(RatHealth(), "RAT HEALTH\n12 / 12");
  const std::int32_t waiting = chamber.PendingEventCount();
  // Nine records less the one already revealed.
  ASSERT_EQ(waiting, 8);
  for (std::int32_t step = 0; step < waiting; ++step) chamber.StepEvent();
  EXPECT_EQ(chamber.PendingEventCount(), 0);
  EXPECT_TRUE(chamber.FoundationPrismParity());
  // Finding the text at position 0 means that the label starts with the current health, whatever
  // follows the number.
  EXPECT_EQ(RatHealth().find("RAT HEALTH\n" + std::to_string(chamber.FoundationState().Enemy().Health)), 0u);

  // More steps keep at most nine lines in the viewer, under its title.
  for (int step = 0; step < 12; ++step) chamber.StepEvent();
  EXPECT_EQ(chamber.RevealedEvents().size(), 9u);
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), '\n'), 10);
}

TEST_F(CombatChamberTest, RunToDeathReplaysByteIdenticalAndResetBringsTheRatBack) {
  Configure();
  chamber.RunToDeath();
  // One initialization record and eight attacks of nine records each. The 11 draws are eight hit
  // rolls and three damage rolls, since a miss draws no damage.
  EXPECT_EQ(chamber.FoundationState().Trace().Count(), 73);
  EXPECT_EQ(chamber.FoundationState().Rng().ConsumptionCount(), 11u);
  EXPECT_FALSE(rat->ActiveSelf());
  EXPECT_FALSE(chamber.EnemyPresentationVisible());
  EXPECT_THAT(RatHealth(), HasSubstr("\nDEAD\nREMOVED"));
  EXPECT_TRUE(chamber.FoundationPrismParity());

  // The chamber's trace is the simulation's own.
  CombatScenarioState reference(CombatScenarioV01Fixture::Create());
  reference.RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
  EXPECT_EQ(chamber.CurrentTraceJson(), reference.Trace().ToJsonLines());

  chamber.Replay();
  EXPECT_TRUE(chamber.LastReplayByteIdentical());
  EXPECT_EQ(Parity(), "FOUNDATION / PRISM PARITY: PASS\nSAME-SEED REPLAY: BYTE-IDENTICAL");
  EXPECT_TRUE(chamber.FoundationPrismParity());

  // The rat is moved and an attack on the dead rat is started first, so that the reset has a wrong
  // pose, a hidden node and revealed records to undo.
  rat->SetLocalPosition({5, 5, 5});
  chamber.StepEvent();
  chamber.ResetScenario();
  EXPECT_TRUE(rat->ActiveSelf());
  EXPECT_EQ(rat->LocalPosition(), engine::Vec3(1.2f, 0.4f, 8.0f));
  EXPECT_NEAR(rat->LocalEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_EQ(RatHealth(), "RAT HEALTH\n12 / 12");
  EXPECT_TRUE(chamber.RevealedEvents().empty());
  // The earlier replay did match; a reset clears that result as well.
  EXPECT_FALSE(chamber.LastReplayByteIdentical());
}

TEST_F(CombatChamberTest, ReplayOnAFreshChamberMakesItsOwnReferenceAndKeepsPendingRecords) {
  // Nothing is configured here: attacking, replaying and stepping work without nodes or labels.
  // The request queues all nine records and reveals none of them.
  chamber.RequestAttack();
  ASSERT_EQ(chamber.PendingEventCount(), 9);
  chamber.Replay();
  EXPECT_TRUE(chamber.LastReplayByteIdentical());
  // The waiting records are copies: they outlive the trace that the replay replaced.
  EXPECT_EQ(chamber.PendingEventCount(), 9);
  chamber.StepEvent();
  EXPECT_EQ(chamber.RevealedEvents().back().substr(0, 20), "2  ATTACK_REQUESTED ");
}

TEST_F(CombatChamberTest, AttackingTheDeadRatChangesTheReferenceSoTheReplayDiverges) {
  Configure();
  chamber.RunToDeath();
  chamber.RequestAttack();
  // A rejected attack writes two records, the request and the rejection, where an accepted one
  // writes nine.
  EXPECT_EQ(chamber.PendingEventCount(), 2);
  // The rat is already dead, so this adds no attack, and the rejected pair stays in the trace. A
  // replay that runs from the seed to the death has no such pair and cannot match.
  chamber.RunToDeath();
  chamber.Replay();
  EXPECT_FALSE(chamber.LastReplayByteIdentical());
  EXPECT_EQ(Parity(), "FOUNDATION / PRISM PARITY: FAIL\nSAME-SEED REPLAY DIVERGED");
  // A diverging replay fails the parity as a whole, even though the labels may still show the
  // right health.
  EXPECT_FALSE(chamber.FoundationPrismParity());
}

TEST_F(CombatChamberTest, MissingLabelsAreSkippedAndParityNeedsTheHealthLabels) {
  // The staff and all the labels may be null, but a null player is refused below. Without health
  // labels there is nothing to compare with the simulation, so parity is not granted.
  chamber.ConfigurePresentation(player, rat, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
  chamber.RunOneAttack();
  EXPECT_FALSE(chamber.FoundationPrismParity());
  EXPECT_THROW(chamber.ConfigurePresentation(nullptr, rat, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr),
               Error);
}

}  // namespace
}  // namespace vuldo
