#include "scene/loader/live_roots.h"

#include <gtest/gtest.h>

#include "scene/actors/population_runtime.h"
#include "scene/builder/builder_fixture.h"

namespace vuldo::testing {
namespace {

// A loader node with the template builder on it and one staged map below it, each built from a flat
// 3 x 2 level, and a population on the staged map.
class LiveRootsTest : public BuilderTest {
 protected:
  LiveRootsTest() {
    host.SetName("loader");
    Build(FlatPackage(3, 2));
    staged = &scene.CreateNode("PREPARED_RUNTIME_MAP_GENERATOR__X", &host);
    staged_builder = &staged->AddComponent<NormalizedMapPrismGenerator>();
    staged_builder->RequireSourceReady = nullptr;
    staged_builder->GeneratePackage(std::make_shared<const VuldoNormalizedMapPackage>(FlatPackage(3, 2)),
                                    "{}");
    population = &staged->AddComponent<VuldoPopulationCompilerRuntimeV01>();
    engine::Node& people = scene.CreateNode("GENERATED_POPULATION__X", staged);
    population->GeneratedRoot = engine::Handle<engine::Node>(people);
    population->GeneratedActorCount = 2;
    population->GeneratedContainerCount = 1;
  }

  engine::Node* staged = nullptr;
  NormalizedMapPrismGenerator* staged_builder = nullptr;
  VuldoPopulationCompilerRuntimeV01* population = nullptr;
};

TEST_F(LiveRootsTest, CountsOnlyTheRootsThatAreActiveInTheScene) {
  namespace Runtime = VuldoLoaderLiveRootsRuntimeV01;
  EXPECT_EQ(Runtime::Count(host), (VuldoLoaderLiveRootsV01{2, 1, 0}));

  generator.GeneratedRoot()->SetActive(false);
  EXPECT_EQ(Runtime::Count(host), (VuldoLoaderLiveRootsV01{1, 1, 0}));

  // A staging node left inactive hides its builder's root and its population, but both are still found.
  staged->SetActive(false);
  EXPECT_EQ(Runtime::Count(host), (VuldoLoaderLiveRootsV01{0, 0, 0}));
  generator.GeneratedRoot()->SetActive(true);
  staged->SetActive(true);
  EXPECT_EQ(Runtime::Count(host), (VuldoLoaderLiveRootsV01{2, 1, 0}));
}

TEST_F(LiveRootsTest, EstimatesTheObjectsOfAMapFromWhatWasBuilt) {
  namespace Runtime = VuldoLoaderLiveRootsRuntimeV01;
  const std::int32_t built = staged_builder->GeneratedReport().GeneratedObjectCount;
  ASSERT_GT(built, 0);
  // The builder's objects and root, then 2 actors, 1 container and the population's root.
  EXPECT_EQ(Runtime::EstimatedRuntimeObjectCount(staged_builder, population), built + 1 + 4);
  EXPECT_EQ(Runtime::EstimatedRuntimeObjectCount(staged_builder, nullptr), built + 1);
  staged_builder->UnloadGeneratedMap();
  scene.Destroy(*population->GeneratedRoot.Get());
  EXPECT_EQ(Runtime::EstimatedRuntimeObjectCount(staged_builder, population), 0);
}

}  // namespace
}  // namespace vuldo::testing
