/*
 * Checks what follows a creature's fall: experience for the character, a key offer and the
 * settling of a quest objective. The tests hand Defeats an actor's state, and it works on the
 * session and map it was built with, so a change to either shows at the next call. Experience and
 * quest objectives must be settled once per defeat even when the same fall is reported again,
 * while the key callback hears each report.
 */
#include "gameplay/combat/defeats.h"

#include <gtest/gtest.h>

#include "newgame/universal_state.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/quests/quest_actor_binding.h"
#include "scene/scene_fixture.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

class DefeatsTest : public SceneTest {
 protected:
  DefeatsTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.Rpg = &rpg;
    session.Registry = &TestRuleRegistry();
    session.Engines = &engines;
    map.MapId = "crypt";
  }
  VuldoPopulationActorRuntime& Rat(std::string id) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    VuldoPopulationActorRuntime& actor = factory.CreateActor(CryptRat(std::move(id), 1, 1), root);
    map.Actors.emplace_back(actor);
    return actor;
  }

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  Session session;
  BoundMap map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  std::vector<std::string> keys;
  // Declared after `session`, `map` and `keys`, so these are built before it and destroyed after
  // it. The constructor's body fills the session only once this object exists, so Defeats must
  // read the session at each call and not keep early copies of its pointers.
  Defeats defeats{
      session, map, {[this](VuldoActorRuntimeStateV01& a) { keys.push_back(a.StableInstanceId); }}};
};

TEST_F(DefeatsTest, CopiesAStruckCreaturesHealthIntoItsRecord) {
  VuldoActorRuntimeStateV01 target;
  target.StableInstanceId = "crypt:L000:rat";
  target.Health = 3;
  target.MaximumHealth = 9;
  defeats.SynchronizePhysicalRecipientHealth(target);
  // Uses contains because operator[] would itself insert the record whose absence is being
  // checked. A creature without a record must not be given one.
  EXPECT_FALSE(engines.ActorRpgStates.contains("crypt:L000:rat"));
  engines.ActorRpgStates["crypt:L000:rat"].Health = 9;
  defeats.SynchronizePhysicalRecipientHealth(target);
  EXPECT_EQ(engines.ActorRpgStates["crypt:L000:rat"].Health, 3);
  // The maximum is copied as well: the record made above set only Health.
  EXPECT_EQ(engines.ActorRpgStates["crypt:L000:rat"].Derived.MaximumHealth, 9);
}

TEST_F(DefeatsTest, GivesExperienceOncePerDefeat) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  VuldoActorRuntimeStateV01& state = *rat.FoundationState();
  state.SourceExperienceReward = 40;
  defeats.AwardDefeatExperience(state);
  EXPECT_EQ(rpg.Experience, 40u);
  EXPECT_EQ(session.Status, "EXPERIENCE GAINED — 40");
  session.Status = "X";
  defeats.AwardDefeatExperience(state);
  EXPECT_EQ(rpg.Experience, 40u);
  EXPECT_EQ(session.Status, "X");
  // The fall is told once, with the experience.
  EXPECT_EQ(defeats.RewardedDefeatCount, 1);
  // The key is offered at each defeat; the key rule itself gives it once.
  EXPECT_EQ(keys, (std::vector<std::string>{"crypt:L000:rat", "crypt:L000:rat"}));

  // A creature that rises again earns its reward at each of its defeats.
  VuldoPopulationActorRuntime& troll = Rat("crypt:L000:troll");
  VuldoActorRuntimeStateV01& risen = *troll.FoundationState();
  risen.SourceExperienceReward = 10;
  risen.OriginalDynamicActorType = 13;
  // The sequence number tells one defeat from the next. The repeated 1 is the same fall and pays
  // nothing, so the total is 40 + 10 + 0 + 10 = 60.
  for (std::int64_t defeat : {1, 1, 2}) {
    risen.OriginalRegenerationDefeatSequence = defeat;
    defeats.AwardDefeatExperience(risen);
  }
  EXPECT_EQ(rpg.Experience, 60u);

  // Without the character nothing is awarded.
  session.Rpg = nullptr;
  // A sequence of 3 would count as a new defeat, so the unchanged 60 is due to the missing
  // character alone.
  risen.OriginalRegenerationDefeatSequence = 3;
  defeats.AwardDefeatExperience(risen);
  EXPECT_EQ(rpg.Experience, 60u);
}

TEST_F(DefeatsTest, SettlesAQuestsDefeatObjective) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:quarry");
  auto& binding = rat.GetNode().AddComponent<VuldoQuestActorProductBindingV01>();
  binding.QuestId = "Q1";
  binding.SemanticActorId = "QUARRY";
  binding.ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::DefeatTargetActor;
  std::vector<VuldoQuestActorProductInteractionV01> told;
  session.Quests.QuestActorInteractionHandler = [&](const VuldoQuestActorProductInteractionV01& i) {
    told.push_back(i);
    return true;
  };
  defeats.AwardDefeatExperience(*rat.FoundationState());
  // The first call has already committed the objective, so this one must not reach the handler
  // again.
  defeats.AwardDefeatExperience(*rat.FoundationState());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(binding.ObjectiveCommitted);
  EXPECT_EQ(told[0].QuestId, "Q1");
  EXPECT_EQ(told[0].SemanticActorId, "QUARRY");
  // The quest's own name for the actor comes from the binding, this id from the actor's state, and
  // the map id below from the bound map.
  EXPECT_EQ(told[0].RuntimeStableActorId, "crypt:L000:quarry");
  EXPECT_EQ(told[0].MapId, "crypt");
  EXPECT_TRUE(told[0].Defeated);
  EXPECT_FALSE(told[0].DamageCommitted);

  // A capture objective is not settled by a defeat.
  VuldoPopulationActorRuntime& captive = Rat("crypt:L000:captive");
  auto& capture = captive.GetNode().AddComponent<VuldoQuestActorProductBindingV01>();
  capture.ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor;
  defeats.AwardDefeatExperience(*captive.FoundationState());
  // The handler is still installed, so an unchanged count means that the objective's kind held the
  // call back.
  EXPECT_EQ(told.size(), 1u);
  EXPECT_FALSE(capture.ObjectiveCommitted);
}

}  // namespace
}  // namespace vuldo::testing
