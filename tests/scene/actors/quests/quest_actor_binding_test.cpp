/*
 * Runs Bind on the quest actor component over a table of requests. A row that binds must find the
 * request's quest id, actor id and objective copied into the component; a refused row must raise
 * one fixed code and leave QuestId empty. Each row creates its own node, so no row sees what
 * another bound.
 */
#include "scene/actors/quests/quest_actor_binding.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Kind = VuldoGeneratedQuestObjectiveKindV01;

class QuestActorBindingTest : public SceneTest {};

TEST_F(QuestActorBindingTest, BindsOnlyAQuestActorToCaptureRescueOrDefeat) {
  const struct {
    std::string_view Quest, Actor;
    Kind Objective;
    bool Binds;
  } cases[] = {
      {"Q1", "A1", Kind::CaptureTargetActor, true},
      {"Q1", "A1", Kind::RescueTargetActor, true},
      {"Q1", "A1", Kind::DefeatTargetActor, true},
      {"Q1", "A1", Kind::EscortToTargetBuilding, false},
      {"Q1", "A1", Kind::None, false},
      {" ", "A1", Kind::DefeatTargetActor, false},
      {"Q1", "", Kind::DefeatTargetActor, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Objective));
    auto& binding = scene.CreateNode("quest").AddComponent<VuldoQuestActorProductBindingV01>();
    // Set before Bind, so that the last check shows that an accepted request leaves the flag
    // standing.
    binding.ObjectiveCommitted = true;
    VuldoQuestActorSpawnRequestV01 request;
    request.QuestId = c.Quest;
    request.StableActorId = c.Actor;
    request.ObjectiveKind = c.Objective;
    if (!c.Binds) {
      EXPECT_VULDO_ERROR(binding.Bind(request), ErrorKind::InvalidOperation,
                         "QUEST_ACTOR_PRODUCT_BINDING_INVALID");
      // The row with an empty actor id asked for "Q1"; nothing of that may stay in the component.
      EXPECT_EQ(binding.QuestId, "");
      continue;
    }
    binding.Bind(request);
    EXPECT_EQ(binding.QuestId, c.Quest);
    EXPECT_EQ(binding.SemanticActorId, c.Actor);
    EXPECT_EQ(binding.ObjectiveKind, c.Objective);
    EXPECT_TRUE(binding.ObjectiveCommitted);
  }
}

}  // namespace
}  // namespace vuldo::testing
