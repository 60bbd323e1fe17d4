/*
 * Checks how a normalized map package becomes a population of nodes, in one call or in batches,
 * and how that population is reconciled and reset afterwards. The plan compiled straight from the
 * same package serves as the reference for counts and contents. The batched path compiles on a
 * worker thread, so its helper polls until objects appear. Several tests exercise refusals: a
 * missing catalog, data that is not ready, a bad batch size, a visual that must exist, containers
 * that do not match, and a root that is already owned.
 */
#include "scene/actors/population_runtime.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "population/plans/population_compiler.h"
#include "scene/actors/owned_objects.h"
#include "scene/actors/population_fixture.h"
#include "scene/builder/builder_fixture.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Runtime = VuldoPopulationCompilerRuntimeV01;

// Prepares a runtime with a catalog and a map root but generates nothing; each test does that
// itself. The default member initialisers run before the constructor body, so the nodes and the
// catalog exist when it uses them.
class PopulationRuntimeTest : public SceneTest {
 protected:
  PopulationRuntimeTest() {
    // Everything generated sits below an inactive node, which is why the tests ask for a node's
    // own flag, ActiveSelf.
    staging.SetActive(false);
    population = &staging.AddComponent<Runtime>();
    population->AssetCatalog = catalog;
    population->CoordinateMapRoot = engine::Handle<engine::Node>(map_root);
  }

  // The names of the population root's children, in order.
  std::vector<std::string> Children() const {
    std::vector<std::string> names;
    // Without a generated root the list is empty rather than an error.
    const engine::Node* root = population->GeneratedRoot.Get();
    for (const engine::Node* child = root ? root->FirstChild() : nullptr; child; child = child->NextSibling())
      names.push_back(child->Name());
    return names;
  }

  // Declared before `map_root`, whose initialiser takes it as parent.
  engine::Node& staging = scene.CreateNode("staging");
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP", &staging);
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  Runtime* population = nullptr;
};

TEST_F(PopulationRuntimeTest, GeneratesThePlanInOrderWithCountsThatMatchIt) {
  const VuldoNormalizedMapPackage package = CryptPackage();
  // Compiled separately from the same package, so the generated counts are compared with the plan
  // and not with fixed numbers. It also shows that compiling twice gives equal plans.
  const VuldoPopulationCompilationPlanV01 plan = VuldoPopulationCompilerV02::Compile(package, "L0");
  population->GenerateFromNormalizedMap(package, "L0");

  EXPECT_EQ(population->Result, "PASS");
  EXPECT_EQ(population->GeneratedMapId, "crypt");
  EXPECT_EQ(population->GeneratedLevelId, "L0");
  EXPECT_EQ(population->LastCompilationPlan(), plan);
  EXPECT_EQ(population->GeneratedActorCount, static_cast<int>(plan.Actors.size()));
  EXPECT_EQ(population->GeneratedEntityCount, static_cast<int>(plan.Entities.size()));
  EXPECT_EQ(population->GeneratedContainerCount, static_cast<int>(plan.Containers.size()));
  EXPECT_EQ(population->GeneratedFixedItemCount, static_cast<int>(plan.FixedItems.size()));
  // The one deferred entity is the barkeep, who gets a node but no visual; hence no visible entity
  // is counted.
  EXPECT_EQ(population->GeneratedDeferredEntityPresentationCount, 1);
  EXPECT_EQ(population->GeneratedVisibleEntityCount, 0);
  // The order is by kind, then by place in the plan: actors, entities, containers, fixed items.
  EXPECT_THAT(Children(),
              ::testing::ElementsAre("ENTITY__crypt:L000:anchor:rat-00", "ENTITY__crypt:L000:anchor:rat-01",
                                     "ENTITY__crypt:L000:anchor:barkeep",
                                     "ENTITY__crypt:L000:anchor:chest-00", "ENTITY__crypt:L000:anchor:key"));
  const engine::Node& root = *population->GeneratedRoot.Get();
  EXPECT_EQ(root.Name(), "GENERATED_POPULATION__crypt");
  EXPECT_EQ(root.Parent(), &map_root);

  // A rat stands on its cell centre with its sprite 64 / 128 wide and 48 / 128 x 0.78125 tall above its feet.
  const engine::Node& rat = *root.FirstChild();
  EXPECT_EQ(rat.LocalPosition(), engine::Vec3(0, 0, 2));
  const engine::Node& sprite = *rat.FindChild("VISUAL__crypt:L000:anchor:rat-00");
  EXPECT_FLOAT_EQ(sprite.LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite.LocalScale().y, 0.29296875f);
  // Half the sprite's height, 0.29296875 / 2, so that the bottom edge lies at the feet. The offset
  // is on the child; the actor's own node stays on the floor.
  EXPECT_FLOAT_EQ(sprite.LocalPosition().y, 0.146484375f);
  const auto* actor = rat.GetComponent<VuldoPopulationActorRuntime>();
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->SimulationFrozen);
  EXPECT_EQ(actor->CurrentState, "FROZEN");
  EXPECT_FLOAT_EQ(rat.GetComponent<engine::Body>()->Radius(), 0.18f);

  // The chest is its own unsquashed sprite with a solid box; the barkeep an empty node.
  const engine::Node& chest = *root.FindChild("ENTITY__crypt:L000:anchor:chest-00");
  EXPECT_FLOAT_EQ(chest.LocalScale().y, 0.5f);
  // Here the sprite is the chest's own node, so the node itself is raised by half its height of
  // 0.5.
  EXPECT_FLOAT_EQ(chest.LocalPosition().y, 0.25f);
  EXPECT_FALSE(chest.GetComponent<engine::BoxCollider>()->IsTrigger());
  EXPECT_EQ(chest.GetComponent<VuldoPopulationInteractionRuntime>()->Kind,
            VuldoPopulationInteractionKind::Container);
  const engine::Node& barkeep = *root.FindChild("ENTITY__crypt:L000:anchor:barkeep");
  EXPECT_EQ(barkeep.GetComponent<engine::Renderer>(), nullptr);
  EXPECT_EQ(barkeep.GetComponent<engine::Collider>(), nullptr);

  // A runtime keeps the root it generated, so a second call is refused even for the same package.
  EXPECT_VULDO_ERROR(population->GenerateFromNormalizedMap(package, "L0"), ErrorKind::InvalidOperation,
                     "Population compiler already owns a generated root.");
}

// Objects made by each step, for a plan of `objects` objects in batches of `batch`.
std::vector<std::size_t> StepSizes(Runtime& population, int rats, int batch) {
  // Handed over as a shared pointer to const data, which fits a compilation that runs on another
  // thread after the call returns.
  auto package = std::make_shared<const VuldoNormalizedMapPackage>(CryptPackage(rats, 1));
  VuldoPopulationGenerationSteps steps =
      population.GenerateFromNormalizedMapIncrementally(package, "L0", batch);
  // The plan compiles on a worker, and a step taken before it is ready does nothing. Wait on the clock, not
  // on a count of steps: a busy machine can take many steps before the worker ends.
  std::vector<std::size_t> sizes;
  std::size_t before = 0;
  // A generous limit, so that a worker that never ends fails the test instead of hanging it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const bool more = steps.Step();
    // The root is null until generation has begun, which counts as no objects.
    const engine::Node* root = population.GeneratedRoot.Get();
    const std::size_t now = root ? root->ChildCount() : 0;
    // Waiting steps add nothing and are left out, but the last step is recorded even when it adds
    // nothing. That is how a step that merely finishes shows up as 0.
    if (now != before || !more) sizes.push_back(now - before);
    before = now;
    if (!more) break;
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the incremental generation did not finish";
      break;
    }
    // Sleeps only while no object exists, to leave the processor to the worker. Once objects
    // appear, the steps follow each other without a pause.
    if (now == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return sizes;
}

TEST_F(PopulationRuntimeTest, BatchesEndAfterTheirSizeAndTheLastStepMayOnlyFinish) {
  // 17 rats, the barkeep, a chest and the key: 20 objects.
  EXPECT_THAT(StepSizes(*population, 17, 8), ::testing::ElementsAre(8u, 8u, 4u));
  EXPECT_EQ(population->Result, "PASS");
  EXPECT_EQ(population->GeneratedActorCount, 17);
}

TEST_F(PopulationRuntimeTest, ABatchThatEndsOnTheLastObjectLeavesAStepThatOnlyFinishes) {
  // 13 rats, the barkeep, a chest and the key are 16 objects, two full batches. The second batch
  // does not yet know that it was the last, so a third step closes the generation.
  EXPECT_THAT(StepSizes(*population, 13, 8), ::testing::ElementsAre(8u, 8u, 0u));
  EXPECT_EQ(population->Result, "PASS");
}

TEST_F(PopulationRuntimeTest, BatchesOfEightMakeTheSamePopulationAsOneCall) {
  // The other runtime sits on an active node, so this one is activated too and both populations
  // are made under like conditions.
  staging.SetActive(true);
  auto& other_root = scene.CreateNode("OTHER_MAP");
  auto& other = scene.CreateNode("other").AddComponent<Runtime>();
  other.AssetCatalog = CryptCatalog();
  other.CoordinateMapRoot = engine::Handle<engine::Node>(other_root);
  other.GenerateFromNormalizedMap(CryptPackage(17, 1), "L0");
  (void)StepSizes(*population, 17, 8);
  // These must be fatal, because the loops below dereference both roots.
  ASSERT_NE(population->GeneratedRoot.Get(), nullptr);
  ASSERT_NE(other.GeneratedRoot.Get(), nullptr);
  std::vector<std::pair<std::string, engine::Vec3>> a;
  std::vector<std::pair<std::string, engine::Vec3>> b;
  for (const engine::Node* n = population->GeneratedRoot.Get()->FirstChild(); n; n = n->NextSibling())
    a.emplace_back(n->Name(), n->LocalPosition());
  for (const engine::Node* n = other.GeneratedRoot.Get()->FirstChild(); n; n = n->NextSibling())
    b.emplace_back(n->Name(), n->LocalPosition());
  EXPECT_EQ(a, b);
  EXPECT_EQ(population->LastCompilationPlan(), other.LastCompilationPlan());
  // Names and positions would not show a difference in the actors' state, so their health is
  // compared too, in order.
  std::vector<std::int32_t> health_a;
  std::vector<std::int32_t> health_b;
  for (auto* actor : population->ActorRuntimes()) health_a.push_back(actor->FoundationState()->Health);
  for (auto* actor : other.ActorRuntimes()) health_b.push_back(actor->FoundationState()->Health);
  EXPECT_EQ(health_a, health_b);
}

TEST_F(PopulationRuntimeTest, RefusesABadBatchSizeBeforeCompilingAndNeedsACatalog) {
  auto package = std::make_shared<const VuldoNormalizedMapPackage>(CryptPackage());
  // Creating the steps does not throw, even with a batch size of 0; the error comes from the first
  // Step.
  VuldoPopulationGenerationSteps zero = population->GenerateFromNormalizedMapIncrementally(package, "L0", 0);
  EXPECT_VULDO_ERROR(zero.Step(), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // Still empty, so the refusal came before generation recorded anything.
  EXPECT_EQ(population->GeneratedLevelId, "");
  population->AssetCatalog = nullptr;
  EXPECT_VULDO_ERROR(population->GenerateFromNormalizedMap(*package, "L0"), ErrorKind::InvalidOperation,
                     "Population asset catalog is required.");
}

TEST_F(PopulationRuntimeTest, DataThatIsNotReadyStopsGenerationAndReconcileBeforeTheyStart) {
  auto package = std::make_shared<const VuldoNormalizedMapPackage>(CryptPackage());
  // The hook refuses by throwing, and its error reaches the caller unchanged. In the incremental
  // case it is raised by Step, not when the steps are created.
  population->RequireSourceReady = [] { Throw(ErrorKind::InvalidOperation, "DATA_NOT_READY"); };
  VuldoPopulationGenerationSteps steps = population->GenerateFromNormalizedMapIncrementally(package, "L0", 8);
  EXPECT_VULDO_ERROR(steps.Step(), ErrorKind::InvalidOperation, "DATA_NOT_READY");
  EXPECT_VULDO_ERROR(population->GenerateFromNormalizedMap(*package, "L0"), ErrorKind::InvalidOperation,
                     "DATA_NOT_READY");
  EXPECT_EQ(population->GeneratedLevelId, "");
  EXPECT_EQ(population->GeneratedRoot.Get(), nullptr);

  // An empty hook means no check, so this generation goes through and leaves a plan to compare
  // with.
  population->RequireSourceReady = nullptr;
  population->GenerateFromNormalizedMap(*package, "L0");
  const VuldoPopulationCompilationPlanV01 generated = population->LastCompilationPlan();
  population->RequireSourceReady = [] { Throw(ErrorKind::InvalidOperation, "DATA_NOT_READY"); };
  // The package has two chests while the generated one has a single chest, so compiling it before
  // asking the hook would change the stored plan and fail the comparison below.
  EXPECT_VULDO_ERROR(population->ReconcileRuntimeBindingsFromNormalizedMap(CryptPackage(2, 2), "L0"),
                     ErrorKind::InvalidOperation, "DATA_NOT_READY");
  EXPECT_EQ(population->LastCompilationPlan(), generated) << "nothing was recompiled";
}

// The catalog has no visual for the entity's source record. An ordinary entity is then merely
// deferred, like the barkeep, but these must be visible and so creation throws.
TEST_F(PopulationRuntimeTest, AnEntityThatMustBeSeenFailsWithoutAVisual) {
  struct Case {
    std::string Action;
    std::string Role;
    std::string Message;
  };
  // The first two cases are chosen by their action with an empty role. The third has an ordinary
  // action and is chosen by its role, so either field is enough to demand a visual.
  const Case cases[] = {
      {"QUEST_ITEM_ANCHOR_INTERACTION_V01", "", "QUEST_ITEM_PRESENTATION_REQUIRED:GHOST.IMG"},
      {"VULDO_QUEST_RESCUE_NPC_INTERACTION_V01", "", "QUEST_ITEM_PRESENTATION_REQUIRED:GHOST.IMG"},
      {"TRIGGER", "PALACE_RULER_NPC_ANCHOR", "PALACE_RULER_PRESENTATION_REQUIRED:GHOST.IMG"},
  };
  VuldoPopulationObjectFactoryV01 factory(catalog, map_root, true);
  for (const Case& c : cases) {
    VuldoEntityInstance entity;
    entity.StableInstanceId = "crypt:L000:ghost";
    entity.SourceRecordId = "GHOST.IMG";
    entity.RuntimeAction = c.Action;
    entity.SemanticRole = c.Role;
    EXPECT_VULDO_ERROR(factory.CreateEntity(entity, map_root), ErrorKind::InvalidOperation, c.Message);
  }
}

TEST_F(PopulationRuntimeTest, ReconcileNeedsEveryContainerOfThePlanAndNoOther) {
  population->GenerateFromNormalizedMap(CryptPackage(2, 2), "L0");
  // Two chests were generated but this package plans one. That one is found, so it is the count
  // that gives the surplus away.
  EXPECT_VULDO_ERROR(population->ReconcileRuntimeBindingsFromNormalizedMap(CryptPackage(2, 1), "L0"),
                     ErrorKind::InvalidOperation,
                     "Generated container runtime count does not match normalized-map authority.");
  // The earlier failure does not spoil the population: the matching package still reconciles.
  population->ReconcileRuntimeBindingsFromNormalizedMap(CryptPackage(2, 2), "L0");
  EXPECT_EQ(population->Result, "PASS");
  // With the second chest gone, the error names the missing container instead of reporting a
  // difference in counts.
  DestroyOwnedObject(population->GeneratedRoot.Get()->FindChild("ENTITY__crypt:L000:anchor:chest-01"));
  EXPECT_VULDO_ERROR(population->ReconcileRuntimeBindingsFromNormalizedMap(CryptPackage(2, 2), "L0"),
                     ErrorKind::InvalidOperation,
                     "Source container runtime binding is missing: crypt:L000:anchor:chest-01");
}

TEST_F(PopulationRuntimeTest, ResetBringsBackDeactivatedActorsAndDropsDynamicOnes) {
  population->GenerateFromNormalizedMap(CryptPackage(), "L0");
  VuldoPopulationActorRuntime* rat = population->ActorRuntimes().front();
  rat->GetNode().SetActive(false);
  // The rat is both hidden and dead before the reset, so the checks below cover two separate
  // repairs: the node's flag and the actor's state.
  rat->ApplyDeath();
  population->ResetGeneratedRuntimeState();
  EXPECT_TRUE(rat->GetNode().ActiveSelf());
  EXPECT_TRUE(rat->FoundationState()->Alive());
  // The actor comes back frozen, as it was after generation.
  EXPECT_EQ(rat->CurrentState, "FROZEN");
}

// Without a coordinate root of its own, a population takes the generated root of the map builder beside it,
// and fails while that builder has built nothing.
TEST_F(BuilderTest, APopulationWithoutACoordinateRootTakesTheBuildersBesideIt) {
  auto& population = host.AddComponent<Runtime>();
  population.AssetCatalog = CryptCatalog();
  // Nothing has been built yet, so there is no root to take. The failure claims no generated root,
  // and the same runtime can therefore generate further down.
  EXPECT_VULDO_ERROR(population.GenerateFromNormalizedMap(CryptPackage(), "L0"), ErrorKind::InvalidOperation,
                     "POPULATION_COORDINATE_MAP_ROOT_REQUIRED");
  ASSERT_EQ(Build(FlatPackage(2, 2)).Result, "PASS");
  population.GenerateFromNormalizedMap(CryptPackage(), "L0");
  // The root found is stored in the field, so it can be read back from there afterwards.
  EXPECT_EQ(population.CoordinateMapRoot.Get(), generator.GeneratedRoot());
  EXPECT_EQ(population.GeneratedRoot.Get()->Parent(), generator.GeneratedRoot());
}

}  // namespace
}  // namespace vuldo::testing
