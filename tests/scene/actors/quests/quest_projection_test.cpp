/*
 * Projects quest actors, captives and items into a population generated in a test scene. A test
 * builds a package with QuestCrypt, generates level L0 from it, then sends spawn requests through
 * the Projection functions and looks at the runtimes returned and at the population's blueprints.
 * Order matters in a rescue: the guard must be projected before the captive. Projecting the same
 * request again must return what is already there, and a refused request must raise its own code.
 */
#include "scene/actors/quests/quest_projection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/actors/population_fixture.h"
#include "scene/actors/quests/quest_actor_binding.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Projection = VuldoQuestProjectionV01;
using Kind = VuldoGeneratedQuestObjectiveKindV01;
using Population = VuldoPopulationCompilerRuntimeV01;

// The crypt with every cell dry and reachable, its MAP1 words empty, and two classic trigger targets.
VuldoNormalizedMapPackage QuestCrypt(int levels = 1) {
  // Starts from the shared crypt and overrides what placement looks at, so the expected cells
  // follow from the rules and not from the crypt's own layout.
  VuldoNormalizedMapPackage package = CryptPackage();
  for (VuldoNormalizedCell& cell : package.TileGrid) {
    cell.WalkableWithoutDoors = true;
    cell.RegionId = "R";
    cell.MapWord = "0x0000";
  }
  package.TopologyGraph.Regions = {{"R", "L0", 256, "L0:0:0", true, true, ""}};
  // Only the list of levels grows; no cells or regions are added for them. That is enough to make
  // L0 no longer the bottom floor.
  for (int i = 1; i < levels; ++i) package.Levels.push_back({fmt::format("L{}", i), i, 16, 16});
  // This target replaces the descriptors the crypt came with. Its ordinal 0 is a complete order by
  // itself, so (9, 9) is the cell a guard goes to.
  VuldoNormalizedInteraction target;
  target.LevelId = "L0";
  target.Kind = "TRIGGER_TARGET";
  target.X = 9;
  target.Y = 9;
  target.OriginalSourceOrdinal = 0;
  package.InteractionDescriptors = {target};
  return package;
}

// Makes the two halves of one rescue. Guard and captive share the quest id and the actor id; they
// differ in the target flag and in the static entity index, which only the captive has.
VuldoQuestActorSpawnRequestV01 Rescue(bool guard) {
  VuldoQuestActorSpawnRequestV01 request;
  request.QuestId = "VULDO-QUEST-7";
  request.StableActorId = "RESCUE-7";
  request.MapId = "crypt";
  request.OriginalGeneratedIdentityCode = 0x1234;
  request.OriginalEntityId = 1;
  request.IsObjectiveTarget = !guard;
  // Index 12 is the princess, whose visual the test class adds to the catalog.
  if (!guard) request.OriginalStaticEntityIndex = 12;
  request.ObjectiveKind = Kind::RescueTargetActor;
  return request;
}

// Adds to the crypt's catalog what quests need. The member is initialised before the constructor
// body runs, so the body can extend it, and every population a test generates shares this one
// catalog.
class QuestProjectionTest : public SceneTest {
 protected:
  QuestProjectionTest() {
    catalog->Visuals.push_back(SpriteVisual("VULDO-NPC-PRINCESS", "PRINCESS.IMG", 1, 1, 40, 60));
    // Knows two template ids and answers nullopt for any other. It captures nothing, so it does
    // not depend on the lifetime of the test object.
    catalog->LazyActorTemplateResolver =
        [](std::string_view id) -> std::optional<VuldoSourceActorTemplateRecordV01> {
      // The number in the id is the class: 003 answers the requests with OriginalHumanoidClassId
      // 3.
      if (id == "VULDO-HUMANOID-CLASS-003-V01") {
        VuldoSourceActorTemplateRecordV01 thief;
        thief.StableId = std::string(id);
        thief.ActorKind = "HUMANOID_CLASS";
        thief.SourceFlatAssetId = "MTHIEF.CFA";
        return thief;
      }
      if (id != "VULDO-ACTOR-RAT-V01") return std::nullopt;
      VuldoSourceActorTemplateRecordV01 rat = RatTemplate();
      rat.SourceFlatAssetId = "RAT.DFA";
      return rat;
    };
  }

  // Each call makes a separate staging node with its own map root, so one test can hold two
  // populations of the same package. A second call needs another name only to tell the nodes
  // apart.
  Population& Generate(const VuldoNormalizedMapPackage& package, std::string name = "staging") {
    engine::Node& staging = scene.CreateNode(name);
    engine::Node& root = scene.CreateNode("GENERATED_MAP", &staging);
    auto& population = staging.AddComponent<Population>();
    // The catalog and the root are set before generation, which is the step that builds the map's
    // content.
    population.AssetCatalog = catalog;
    population.CoordinateMapRoot = engine::Handle<engine::Node>(root);
    // Only L0 is generated, however many levels the package lists. The item test relies on this
    // when it asks for a deeper level.
    population.GenerateFromNormalizedMap(package, "L0");
    return population;
  }

  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
};

TEST_F(QuestProjectionTest, ARescuePlacesGuardAndCaptiveOnceAndBothComeBackFromTheirBlueprints) {
  const VuldoNormalizedMapPackage package = QuestCrypt();
  // No guard exists yet, so the captive is refused first; the same request succeeds once the guard
  // is there.
  Population& population = Generate(package);
  EXPECT_VULDO_ERROR(Projection::ProjectQuestNpc(population, package, Rescue(false)),
                     ErrorKind::InvalidOperation, "QUEST_NPC_ORIGINAL_GUARD_REQUIRED");

  VuldoPopulationActorRuntime& guard = Projection::ProjectQuestActor(population, package, Rescue(true), 3);
  EXPECT_EQ(guard.StableInstanceId(), "crypt:L000:quest-actor:RESCUE-7");
  // The guard is not the objective, so it carries no binding. The captive is, and its binding
  // names the quest.
  EXPECT_EQ(guard.GetNode().GetComponent<VuldoQuestActorProductBindingV01>(), nullptr);
  VuldoPopulationInteractionRuntime& captive =
      Projection::ProjectQuestNpc(population, package, Rescue(false));
  EXPECT_EQ(captive.StableInstanceId, "crypt:L000:quest-npc:RESCUE-7");
  EXPECT_EQ(captive.Kind, VuldoPopulationInteractionKind::TriggerHook);
  EXPECT_EQ(captive.RuntimeAction, "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01");
  const auto* binding = captive.GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->QuestId, "VULDO-QUEST-7");
  EXPECT_EQ(binding->ObjectiveKind, Kind::RescueTargetActor);

  // The guard stands on the level's only classic target; the captive on the first free cell beside it, from
  // the north-west.
  const VuldoActorInstance& guard_blueprint =
      population.DynamicActorBlueprints().at(guard.StableInstanceId());
  EXPECT_EQ(guard_blueprint.Cell, (VuldoPopulationCell{9, 9}));
  EXPECT_EQ(guard_blueprint.Disposition, "GENERATED_SOURCE_QUEST_GUARD");
  EXPECT_EQ(population.DynamicEntityBlueprints().at(captive.StableInstanceId).Cell,
            (VuldoPopulationCell{8, 8}));

  for (int again = 0; again < 3; ++again) {
    // The addresses are compared, not just the ids: a second projection must hand back the same
    // runtime and may not build a new one with the same id.
    EXPECT_EQ(&Projection::ProjectQuestActor(population, package, Rescue(true), 3), &guard);
    EXPECT_EQ(&Projection::ProjectQuestNpc(population, package, Rescue(false)), &captive);
  }
  EXPECT_EQ(population.DynamicActorBlueprints().size(), 1u);
  EXPECT_EQ(population.DynamicEntityBlueprints().size(), 1u);
  // The counter is checked beside the maps because a map keyed by id would hide an actor created
  // twice.
  EXPECT_EQ(population.GeneratedDynamicActorCount, 1);

  // A new population of the map takes both back from what the map saved.
  Population& next = Generate(package, "next staging");
  std::vector<VuldoActorInstance> actors;
  // The blueprints are keyed by id, while the create calls take plain lists of records.
  for (const auto& [id, actor] : population.DynamicActorBlueprints()) actors.push_back(actor);
  std::vector<VuldoEntityInstance> entities;
  for (const auto& [id, entity] : population.DynamicEntityBlueprints()) entities.push_back(entity);
  ASSERT_EQ(next.CreateDynamicActors(actors).front()->StableInstanceId(), guard.StableInstanceId());
  ASSERT_EQ(next.CreateDynamicEntities(entities).front()->StableInstanceId, captive.StableInstanceId);
  // The whole maps are compared, so a field lost on the way back would show here even though the
  // ids agree.
  EXPECT_EQ(next.DynamicActorBlueprints(), population.DynamicActorBlueprints());
  EXPECT_EQ(next.DynamicEntityBlueprints(), population.DynamicEntityBlueprints());
}

TEST_F(QuestProjectionTest, AnObjectiveProjectedAgainAsAGuardTurnsHostileAndLosesItsBinding) {
  const VuldoNormalizedMapPackage package = QuestCrypt();
  Population& population = Generate(package);
  // A guard request turned into the objective itself: a creature that is the target of a rescue,
  // and so bound and not hostile.
  VuldoQuestActorSpawnRequestV01 target = Rescue(true);
  target.IsObjectiveTarget = true;
  VuldoPopulationActorRuntime& actor = Projection::ProjectQuestActor(population, package, target, 3);
  ASSERT_NE(actor.GetNode().GetComponent<VuldoQuestActorProductBindingV01>(), nullptr);
  EXPECT_EQ(actor.Simulation.HostilityFaction, "QUEST_TARGET_NONHOSTILE");
  // Cleared by hand, so that the true found further down can only come from the projection as a
  // guard.
  actor.FoundationState()->HostileBehavior = false;

  // Another quest may not take it over.
  VuldoQuestActorSpawnRequestV01 stranger = target;
  // The actor id stays the same, so the stranger meets the existing actor. Both refusals are tried
  // while that actor is still bound to VULDO-QUEST-7, since the guard projection below takes the
  // binding away.
  stranger.QuestId = "VULDO-QUEST-8";
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, stranger, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_STABLE_ID_COLLISION");
  // As a guard the stranger is refused too, but with another code: the binding may be removed only
  // for the quest that it names.
  stranger.IsObjectiveTarget = false;
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, stranger, 3),
                     ErrorKind::InvalidOperation, "QUEST_GUARD_LEGACY_BINDING_COLLISION");

  // The same quest asks for the same actor as a guard. The actor is changed in place, so its
  // address stays the same.
  EXPECT_EQ(&Projection::ProjectQuestActor(population, package, Rescue(true), 3), &actor);
  EXPECT_EQ(actor.GetNode().GetComponent<VuldoQuestActorProductBindingV01>(), nullptr);
  EXPECT_EQ(actor.Simulation.HostilityFaction, "HOSTILE_CREATURE");
  EXPECT_EQ(actor.Simulation.ActivationState, "ACTIVE_HOSTILE");
  EXPECT_TRUE(actor.FoundationState()->HostileBehavior);
  EXPECT_TRUE(actor.FoundationState()->ActiveHostileBehavior);
  // The saved record must change along with the live actor. Otherwise a population rebuilt from
  // the blueprints would bring back the peaceful target.
  const VuldoActorInstance& blueprint = population.DynamicActorBlueprints().at(actor.StableInstanceId());
  EXPECT_EQ(blueprint.Disposition, "GENERATED_SOURCE_QUEST_GUARD");
  EXPECT_EQ(blueprint.SpawnMode, "GENERATED_QUEST_GUARD");
  EXPECT_EQ(blueprint.HostilityFaction, "HOSTILE_CREATURE");
  EXPECT_EQ(blueprint.ActivationState, "ACTIVE_HOSTILE");
}

TEST_F(QuestProjectionTest, QuestActorsAndCaptivesStandOnlyOnTheBottomFloor) {
  // With L1 in the list the generated L0 is not the bottom floor, so even correct requests are
  // refused.
  const VuldoNormalizedMapPackage package = QuestCrypt(2);
  Population& population = Generate(package);
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, Rescue(true), 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_REQUIRES_ORIGINAL_BOTTOM_FLOOR");
  EXPECT_VULDO_ERROR(Projection::ProjectQuestNpc(population, package, Rescue(false)),
                     ErrorKind::InvalidOperation, "QUEST_NPC_REQUIRES_ORIGINAL_BOTTOM_FLOOR");
  // These three requests would fail on the floor as well. That they report the identity instead
  // shows that the identity is checked first.
  VuldoQuestActorSpawnRequestV01 wrong = Rescue(true);
  wrong.OriginalEntityId = 25;
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, wrong, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  wrong = Rescue(true);
  // A humanoid class does not go with a rescue guard.
  wrong.OriginalHumanoidClassId = 3;
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, wrong, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  wrong = Rescue(true);
  wrong.MapId = "elsewhere";
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, wrong, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  // None of the refused calls may leave an actor behind.
  EXPECT_TRUE(population.DynamicActorBlueprints().empty());
}

TEST_F(QuestProjectionTest, AFugitiveNeedsThePlayersLevelAndACaptureObjective) {
  const VuldoNormalizedMapPackage package = QuestCrypt();
  Population& population = Generate(package);
  // The captive's request becomes a fugitive's by dropping the static index and setting a class.
  // The objective is still a rescue, so the first try fails on that alone.
  VuldoQuestActorSpawnRequestV01 fugitive = Rescue(false);
  fugitive.OriginalStaticEntityIndex.reset();
  fugitive.OriginalHumanoidClassId = 3;
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, fugitive, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  fugitive.ObjectiveKind = Kind::CaptureTargetActor;
  // The identity now passes and the missing player level is what stops the call. An absent level
  // differs from level 0, which is accepted as a value.
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, fugitive, std::nullopt),
                     ErrorKind::InvalidOperation, "QUEST_HUMANOID_SOURCE_LEVEL_REQUIRED");
  // Class 18 is refused although the objective and the level are now right.
  fugitive.OriginalHumanoidClassId = 18;
  EXPECT_VULDO_ERROR(Projection::ProjectQuestActor(population, package, fugitive, 3),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  EXPECT_TRUE(population.DynamicActorBlueprints().empty());
}

TEST_F(QuestProjectionTest, AQuestItemIsPlacedOnceAndOnlyOnItsLevel) {
  const VuldoNormalizedMapPackage package = QuestCrypt(2);
  Population& population = Generate(package);
  VuldoQuestItemSpawnRequestV01 request;
  request.QuestId = "VULDO-QUEST-9";
  // The item's id comes complete with map and level and is used as it stands, whereas an actor's
  // id is built from its request.
  request.StableItemId = "crypt:L000:quest-item:9";
  request.SemanticItemId = "VULDO-QUEST-ITEM-TABLET";
  request.MapId = "crypt";
  request.SourceRecordId = "TREASRE1.IMG";
  // The crypt may bring entities of its own, so the check is on the increase: two calls, one
  // entity more.
  const std::int32_t entities = population.GeneratedEntityCount;
  EXPECT_TRUE(Projection::ProjectQuestItem(population, package, request));
  EXPECT_TRUE(Projection::ProjectQuestItem(population, package, request));
  EXPECT_EQ(population.GeneratedEntityCount, entities + 1);
  // Counts the matches, so that neither a missing item nor a second one passes.
  int found = 0;
  for (VuldoPopulationInteractionRuntime* interaction : population.InteractionRuntimes()) {
    if (interaction->StableInstanceId != request.StableItemId) continue;
    ++found;
    EXPECT_EQ(interaction->Kind, VuldoPopulationInteractionKind::QuestItemAnchor);
    EXPECT_EQ(interaction->ItemId, "VULDO-QUEST-ITEM-TABLET");
    // Nothing reserved but the player start (none here): the cell of the largest Y, then X.
    EXPECT_EQ(interaction->SourceCellX, 15);
    EXPECT_EQ(interaction->SourceCellY, 15);
  }
  EXPECT_EQ(found, 1);
  // Unlike a captive, an item leaves no dynamic blueprint.
  EXPECT_TRUE(population.DynamicEntityBlueprints().empty());

  VuldoQuestItemSpawnRequestV01 other = request;
  // The same stable id with another semantic item is a collision, not a repeat.
  other.SemanticItemId = "VULDO-QUEST-ITEM-MAP";
  EXPECT_VULDO_ERROR(Projection::ProjectQuestItem(population, package, other), ErrorKind::InvalidOperation,
                     "QUEST_ITEM_PROJECTION_STABLE_ID_COLLISION");
  // An artifact goes to the deepest level, which is not the generated one.
  other.StableItemId = "crypt:L001:quest-item:10";
  // The new id avoids the collision above, so the call gets as far as the level. An item meant for
  // a level that is not generated gives false, not an error.
  other.PreferDeepestReachableLevel = true;
  EXPECT_FALSE(Projection::ProjectQuestItem(population, package, other));
}

}  // namespace
}  // namespace vuldo::testing
