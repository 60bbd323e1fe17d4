// Quest targets: what a projection needs of the bound map, and the captures and rescues that the quest
// flow declines or has already taken.
#include "gameplay/quests/quest_projection.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body_scene.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Objective = VuldoGeneratedQuestObjectiveKindV01;

// The map stays empty in all these tests, so whatever succeeds or is refused here does so without
// a bound map. The suppression callback reads paralyzed at each call, so a test can flip the flag
// without building quests again.
class QuestProjectionTest : public testing::BodySceneTest {
 protected:
  QuestProjectionTest() { session.State = std::make_shared<VuldoStartingDungeonStateV01>(); }

  Session session;
  std::optional<BoundMap> map;
  MapStateStore store{session};
  bool paralyzed = false;
  QuestProjection quests{session, map, store, {.PlayerActionsSuppressed = [this] { return paralyzed; }}};
};

TEST_F(QuestProjectionTest, ProjectionsAndConsumptionsNeedACompleteBinding) {
  // The request is left blank, yet the error names the missing map: the binding is checked before
  // the request's contents. Each entry point has its own error code.
  const VuldoQuestActorSpawnRequestV01 request;
  EXPECT_VULDO_ERROR(quests.ProjectQuestActor(request), ErrorKind::InvalidOperation,
                     "QUEST_ACTOR_ACTIVE_MAP_RUNTIME_REQUIRED");
  EXPECT_VULDO_ERROR(quests.ProjectQuestNpc(request), ErrorKind::InvalidOperation,
                     "QUEST_NPC_ACTIVE_MAP_RUNTIME_REQUIRED");
  EXPECT_VULDO_ERROR(quests.ConsumeQuestActor("MAP:L000:quest-actor:1"), ErrorKind::InvalidOperation,
                     "QUEST_ACTOR_CONSUMPTION_RUNTIME_REQUIRED");
}

TEST_F(QuestProjectionTest, ACaptureTheQuestFlowDeclinesOrHasTakenChangesNothing) {
  engine::Node& node = scene.CreateNode("ENTITY__fugitive");
  node.SetActive(false);
  auto& actor = node.AddComponent<VuldoPopulationActorRuntime>();
  actor.Simulation.StableInstanceId = "MAP:L000:quest-actor:1";
  auto& binding = node.AddComponent<VuldoQuestActorProductBindingV01>();
  binding.QuestId = "Q1";
  binding.SemanticActorId = "FUGITIVE";
  binding.ObjectiveKind = Objective::CaptureTargetActor;

  // With no handler installed there is no quest flow to accept the capture, so the answer is false
  // and not an error.
  EXPECT_FALSE(quests.InteractWithQuestActor(actor, binding, true));
  std::vector<VuldoQuestActorProductInteractionV01> told;
  session.Quests.QuestActorInteractionHandler = [&](const VuldoQuestActorProductInteractionV01& record) {
    told.push_back(record);
    // Returning false is how the quest flow declines. The record is still delivered, but the
    // binding must stay uncommitted.
    return false;
  };
  EXPECT_FALSE(quests.InteractWithQuestActor(actor, binding, true));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].QuestId, "Q1");
  EXPECT_EQ(told[0].RuntimeStableActorId, "MAP:L000:quest-actor:1");
  // A capture is reported as damage done without a defeat, which tells it apart from a kill.
  EXPECT_FALSE(told[0].Defeated);
  EXPECT_TRUE(told[0].DamageCommitted);
  EXPECT_FALSE(binding.ObjectiveCommitted);

  // Once committed, the binding stops the call before the handler, so the count stays at 1.
  binding.ObjectiveCommitted = true;
  EXPECT_FALSE(quests.InteractWithQuestActor(actor, binding, false));
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(QuestProjectionTest, OnlyAnUncommittedCaptiveToRescueIsAskedAboutAndItsBlueprintMustBeSaved) {
  std::vector<VuldoQuestActorProductInteractionV01> told;
  session.Quests.QuestActorInteractionHandler = [&](const VuldoQuestActorProductInteractionV01& record) {
    told.push_back(record);
    // This handler agrees to everything, so each refusal below must come from a check made before
    // it is asked; told staying empty proves that.
    return true;
  };
  engine::Node& node = scene.CreateNode("ENTITY__captive");
  auto& npc = node.AddComponent<VuldoPopulationInteractionRuntime>();
  npc.StableInstanceId = "MAP:L000:quest-npc:1";
  // No binding, then a binding of another objective, then one already taken.
  EXPECT_FALSE(quests.InteractWithQuestNpc(npc));
  auto& binding = node.AddComponent<VuldoQuestActorProductBindingV01>();
  binding.ObjectiveKind = Objective::DefeatTargetActor;
  EXPECT_FALSE(quests.InteractWithQuestNpc(npc));
  binding.ObjectiveKind = Objective::RescueTargetActor;
  binding.ObjectiveCommitted = true;
  EXPECT_FALSE(quests.InteractWithQuestNpc(npc));
  binding.ObjectiveCommitted = false;
  // The binding now fits and is uncommitted, so suppressed player actions are the one thing left
  // that can refuse.
  paralyzed = true;
  EXPECT_FALSE(quests.InteractWithQuestNpc(npc));
  EXPECT_TRUE(told.empty());

  // A captive whose blueprint is not saved fails loudly rather than being freed silently.
  paralyzed = false;
  EXPECT_VULDO_ERROR(quests.InteractWithQuestNpc(npc), ErrorKind::InvalidOperation,
                     "QUEST_NPC_CANONICAL_PREIMAGE_REQUIRED");
  // The error must leave the objective open; marking it first would lose the rescue, since a
  // committed binding is refused from then on.
  EXPECT_FALSE(binding.ObjectiveCommitted);
}

}  // namespace
}  // namespace vuldo
