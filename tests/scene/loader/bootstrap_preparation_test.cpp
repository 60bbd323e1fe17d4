/*
 * Drives the preparation of the starting dungeon one step at a time and checks its progress
 * records, the generated nodes and the loader state. A run comes from bootstrap.Prepare and moves
 * on when Step is called, which returns true while work remains and throws when a stage fails.
 * Progress goes two ways: the callback collects it in published, and the state keeps the latest
 * record. Between runs the tests swap the provider's product or edit the state and the population,
 * which makes a finished build stale, broken or current before the next Prepare, Cancel or
 * FailClosedRetire.
 */
#include "scene/loader/bootstrap_preparation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/actors/actor_runtime.h"
#include "scene/builder/builder_fixture.h"
#include "scene/loader/commit_transaction.h"
#include "scene/loader/player_placement.h"
#include "scene/loader/runtime_bindings.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using ::testing::ElementsAre;
using Progress = VuldoDirectBootstrapPreparationProgressV01;

// Both hashes are plain labels handed to StartingDungeon. Nothing here computes them from a
// package, and the stale-build tests need just that the two differ.
constexpr std::string_view Sha = "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a";
constexpr std::string_view OtherSha = "0000000000000000000000000000000000000000000000000000000000000000";

// Serves whatever product holds at the moment of the call, so a test can change the map between
// two runs. The id asked for is ignored, and a null product is returned as null instead of raising
// an error.
class SwappableProvider final : public IVuldoRuntimeMapProviderV01 {
 public:
  bool CanProvide(std::string_view) const override { return true; }
  VuldoRuntimeMapProductPtr Require(std::string_view) const override { return product; }
  VuldoRuntimeMapProductPtr product;
};

VuldoRuntimeMapProductPtr StartingDungeon(std::string_view sha) {
  auto product = std::make_shared<VuldoRuntimeMapProductV01>();
  product->MapId = std::string(VuldoBootstrapMapBuilderV01::MapId);
  product->MapFamily = std::string(VuldoBootstrapMapBuilderV01::MapFamily);
  product->Package = FlatPackage(6, 5, VuldoBootstrapMapBuilderV01::MapFamily);
  // FlatPackage is given the family but no map id, so the id is copied in afterwards to make the
  // package and its product name the same map.
  product->Package.Edit().Identity.MapId = product->MapId;
  product->PackageSha256 = std::string(sha);
  return product;
}

// The loader's node holds the template builder and population; the provider serves a 6 x 5 starting
// dungeon without anchors, so its population is empty.
class BootstrapPreparationTest : public BuilderTest {
 protected:
  BootstrapPreparationTest() : bootstrap(state, bindings, placement, commit) {
    population = &host.AddComponent<VuldoPopulationCompilerRuntimeV01>();
    provider->product = StartingDungeon(Sha);
    state.Node = engine::Handle<engine::Node>(host);
    state.Services.SourceActive = [] { return true; };
    state.Services.Provider = provider;
    // An empty catalogue is enough because a dungeon without anchors places nobody. The function
    // itself must be set: clearing it makes the population stage fail.
    state.Services.PopulationCatalogFor = [](const VuldoRuntimeMapProductPtr&) {
      return std::make_shared<VuldoPopulationAssetCatalogV01>();
    };
    state.BootstrapGenerator = engine::Handle<NormalizedMapPrismGenerator>(generator);
    state.BootstrapPopulationCompiler = engine::Handle<VuldoPopulationCompilerRuntimeV01>(*population);
  }

  // Steps the run to its end; the number of steps it took.
  int RunToEnd(VuldoDirectBootstrapRunV01& run) {
    // Counting starts at 1 because the call that returns false is a step too: true, true, false
    // counts as 3. An error thrown by Step leaves the loop and reaches the caller.
    int steps = 1;
    while (run.Step()) ++steps;
    return steps;
  }

  std::shared_ptr<SwappableProvider> provider = std::make_shared<SwappableProvider>();
  VuldoPopulationCompilerRuntimeV01* population = nullptr;
  // The order of these members matters. bindings, placement and commit are built from state, and
  // bootstrap from all four, so each must be declared after the ones it takes.
  VuldoMapLoaderStateV01 state;
  VuldoMapRuntimeBindingsV01 bindings{state};
  VuldoLoaderPlayerPlacementV01 placement{state};
  VuldoMapCommitTransactionV01 commit{state, bindings, placement};
  VuldoBootstrapMapBuilderV01 bootstrap;
  std::vector<Progress> published;
  VuldoBootstrapProgressCallback record = [this](const Progress& p) { published.push_back(p); };
};

// Joins neighbouring records of the same stage, so the expected lists do not depend on how many
// batches a stage took. A stage that came back after another one would be listed again.
std::vector<std::string> Stages(const std::vector<Progress>& records) {
  std::vector<std::string> stages;
  for (const Progress& p : records)
    if (stages.empty() || stages.back() != p.Stage) stages.push_back(p.Stage);
  return stages;
}

TEST_F(BootstrapPreparationTest, BuildsTheStartingDungeonInBatchesOverSteps) {
  VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
  ASSERT_TRUE(run.Step());
  // The first step builds nothing.
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);
  EXPECT_EQ(published.back().Stage, "SOURCE_PRODUCT_READY");
  EXPECT_EQ(published.back().FrameYieldCount, 1);

  RunToEnd(run);
  EXPECT_THAT(Stages(published),
              ElementsAre("SOURCE_PRODUCT_READY", "MAP_GENERATION", "MAP_GENERATION_COMPLETE",
                          "POPULATION_GENERATION", "VALIDATING", "COMPLETE"));
  const Progress& last = *state.LastDirectBootstrapPreparation;
  EXPECT_EQ(last.Result, "PASS");
  EXPECT_EQ(last.CompletedPercent, 100);
  EXPECT_EQ(last.WorkBatchSize, 8);
  EXPECT_EQ(last.MaxBatchesPerFrame, 2);
  EXPECT_EQ(last.PackageSha256, Sha);
  // 30 floors and 30 ceilings alone make more than one batch of 8, and each step does at most 2.
  EXPECT_GE(last.MapBatchCount, 2);
  // The first yield builds nothing, so the batches fall to the later steps. Sixty pieces in
  // batches of 8 need at least 8 batches, which gives 1 + 8 / 2 = 5 yields or more. The integer
  // division rounds an odd count down, so the bound never asks for too many.
  EXPECT_GE(last.FrameYieldCount, 1 + last.MapBatchCount / 2);
  EXPECT_TRUE(bootstrap.Ready());
  // The population must hold the very root the builder made, so this compares the nodes themselves
  // and not their names.
  EXPECT_EQ(population->CoordinateMapRoot.Get(), generator.GeneratedRoot());

  // A second run finds it built and ends in its first step.
  published.clear();
  VuldoDirectBootstrapRunV01 again = bootstrap.Prepare(record);
  EXPECT_FALSE(again.Step());
  EXPECT_EQ(published.back().Stage, "ALREADY_READY");
  EXPECT_EQ(published.back().CompletedPercent, 100);
}

TEST_F(BootstrapPreparationTest, ADroppedRunUnloadsTheSceneItBegan) {
  {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    ASSERT_TRUE(run.Step());
    // The second step is the earliest with a root to lose. Leaving the block then destroys the
    // unfinished run, and that alone must unload the root.
    ASSERT_TRUE(run.Step());
    EXPECT_NE(generator.GeneratedRoot(), nullptr);
  }
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);

  // Dropped after it completed, it leaves the map built.
  {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    RunToEnd(run);
  }
  EXPECT_TRUE(bootstrap.Ready());
}

TEST_F(BootstrapPreparationTest, AFailedStageIsRecordedAndItsWorkUnloaded) {
  // Map generation comes before the population stage, so the null root checked at the end shows
  // that a late failure also undoes the work of the stage before it.
  state.Services.PopulationCatalogFor = nullptr;
  VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
  EXPECT_VULDO_ERROR(RunToEnd(run), ErrorKind::InvalidOperation,
                     "DIRECT_BOOTSTRAP_POPULATION_CATALOG_REQUIRED");
  const Progress& last = *state.LastDirectBootstrapPreparation;
  EXPECT_EQ(last.Result, "FAIL");
  EXPECT_EQ(last.Stage, "POPULATION_GENERATION_SETUP_FAILED");
  // The record joins the kind and the message with a colon, so ErrorKind::InvalidOperation appears
  // as the prefix "invalid-operation".
  EXPECT_EQ(last.Error, "invalid-operation:DIRECT_BOOTSTRAP_POPULATION_CATALOG_REQUIRED");
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);
}

TEST_F(BootstrapPreparationTest, AFirstStepThatFailsLeavesNoRunningRecord) {
  // A population left standing without its map.
  population->GeneratedRoot = engine::Handle<engine::Node>(scene.CreateNode("stray population"));
  {
    // The block destroys the run before the record is read, so the FAIL written by the failed step
    // has to outlast the run.
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    EXPECT_VULDO_ERROR(run.Step(), ErrorKind::InvalidOperation,
                       "DIRECT_BOOTSTRAP_POPULATION_WITHOUT_MAP_ROOT");
  }
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Result, "FAIL");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage, "SOURCE_PRODUCT_READY");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Error,
            "invalid-operation:DIRECT_BOOTSTRAP_POPULATION_WITHOUT_MAP_ROOT");

  // A stale build whose fresh product cannot be had: the retirement's own record stands.
  population->GeneratedRoot = nullptr;
  {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    RunToEnd(run);
  }
  // The standing map was built under Sha while the state now names a product with OtherSha, which
  // makes the build stale. With the provider emptied as well, no replacement can be fetched after
  // the retirement.
  state.BootstrapProduct = StartingDungeon(OtherSha);
  provider->product = nullptr;
  VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
  EXPECT_VULDO_ERROR(run.Step(), ErrorKind::InvalidOperation, "DIRECT_BOOTSTRAP_PRODUCT_IDENTITY_MISMATCH");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Result, "FAIL");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage,
            "FAIL_CLOSED_RETIRED_STALE_DIRECT_SOURCE_BOOTSTRAP_IDENTITY");
}

TEST_F(BootstrapPreparationTest, AStaleBuildIsRetiredAndBuiltAgain) {
  {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    RunToEnd(run);
  }
  provider->product = StartingDungeon(OtherSha);
  // With the kept product cleared, the next run has to turn to the provider. It receives OtherSha
  // there while the standing map still carries Sha.
  state.BootstrapProduct = nullptr;
  published.clear();
  VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
  ASSERT_TRUE(run.Step());
  // The retirement left its record, and the run went on from a fresh product.
  EXPECT_THAT(Stages(published), ElementsAre("SOURCE_PRODUCT_READY", "STALE_PREPARED_ROOT_RETIRED"));
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);
  RunToEnd(run);
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage, "COMPLETE");
  // The stage alone would not tell which product was built; the hash in the builder's report shows
  // that it was the new one.
  EXPECT_EQ(generator.LastReport()->PackageSha256, OtherSha);
}

TEST_F(BootstrapPreparationTest, RetirementRecordsItsCauseAndForgetsTheCurrentMap) {
  {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    RunToEnd(run);
  }
  // Makes the prepared map the current one, so that the retirement has something to forget.
  // Cancel, by contrast, leaves a current map standing.
  state.CurrentGenerator = state.BootstrapGenerator;
  state.CurrentMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  // The phase becomes the end of the recorded stage and the error its cause. When the clean-up
  // succeeds the call returns normally; it throws when the clean-up fails too.
  bootstrap.FailClosedRetire("TEST_PHASE", Error(ErrorKind::InvalidData, "BROKEN"));
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage, "FAIL_CLOSED_RETIRED_TEST_PHASE");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Error, "invalid-data:BROKEN");
  EXPECT_FALSE(state.CurrentGenerator);
  EXPECT_EQ(state.CurrentMapId, "");
  EXPECT_EQ(state.BootstrapProduct, nullptr);
  EXPECT_FALSE(bootstrap.Ready());
}

TEST_F(BootstrapPreparationTest, CleanUpFailuresAreKeptInOrderBehindTheirCode) {
  const auto build_with_a_broken_actor = [&] {
    VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
    RunToEnd(run);
    // An actor that was never started cannot be reset, so every clean-up of the population fails.
    engine::Node& broken = scene.CreateNode("ENTITY__start:L000:rat", population->GeneratedRoot.Get());
    // The node is made inactive before the component is added, which keeps the actor unstarted
    // until a clean-up wakes it.
    broken.SetActive(false);
    broken.AddComponent<VuldoPopulationActorRuntime>().Simulation.StableInstanceId = "start:L000:rat";
  };
  const std::string reset = "[invalid-operation:Actor runtime is not initialized: start:L000:rat]";

  build_with_a_broken_actor();
  // The clean-up's failure is appended to the cancellation's code after a colon, in brackets and
  // with its own kind, so neither hides the other.
  EXPECT_VULDO_ERROR(bootstrap.Cancel("LEFT_MENU"), ErrorKind::InvalidOperation,
                     "DIRECT_BOOTSTRAP_CANCELLATION_CLEANUP_FAILED:" + reset);
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage, "CANCELLATION_CLEANUP_FAILED");

  // The retirement's cause comes first with its own kind, then the clean-up's failures, nested apart.
  build_with_a_broken_actor();
  const std::string retired =
      "BROKEN:[invalid-data:BROKEN]; "
      "[invalid-operation:DIRECT_BOOTSTRAP_FAIL_CLOSED_RETIREMENT_CLEANUP_FAILED:" +
      reset + "]";
  // The thrown error keeps the cause's kind, InvalidData, although the clean-up failed with
  // InvalidOperation. The recorded text is the same message with that kind in front.
  EXPECT_VULDO_ERROR(bootstrap.FailClosedRetire("TEST_PHASE", Error(ErrorKind::InvalidData, "BROKEN")),
                     ErrorKind::InvalidData, retired);
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Stage, "FAIL_CLOSED_RETIRED_TEST_PHASE");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Error, "invalid-data:" + retired);
  // The product is dropped even though the clean-up failed, so a broken build is not taken for a
  // ready one.
  EXPECT_EQ(state.BootstrapProduct, nullptr);
  // Each reset woke its broken actor before failing on it, and the actor's own start failed in turn: it
  // found the map's root but no template.
  EXPECT_THAT(errors, ::testing::Each(::testing::Eq("CREATURE_AUTHORITY_UNKNOWN_TEMPLATE: ")));
  errors.clear();
}

TEST_F(BootstrapPreparationTest, CancellationLeavesTheCurrentMapAndMarksARunningRecord) {
  VuldoDirectBootstrapRunV01 run = bootstrap.Prepare(record);
  ASSERT_TRUE(run.Step());
  // A reason made of a blank alone is refused as a bad argument, and the run can still be
  // cancelled properly afterwards.
  EXPECT_VULDO_ERROR(bootstrap.Cancel(" "), ErrorKind::Argument,
                     "DIRECT_BOOTSTRAP_CANCELLATION_REASON_REQUIRED");
  bootstrap.Cancel("LEFT_MENU");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Result, "CANCELLED");
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Error, "LEFT_MENU");

  // Cancel marked the record but did not end the run object, so the same run can be stepped on
  // until the map is ready.
  RunToEnd(run);
  // Once the current generator and population compiler are the prepared ones, the map is in use.
  // Cancel then leaves it built, and the finished record keeps its PASS.
  state.CurrentGenerator = state.BootstrapGenerator;
  state.CurrentPopulationCompiler = state.BootstrapPopulationCompiler;
  bootstrap.Cancel("AGAIN");
  EXPECT_TRUE(bootstrap.Ready());
  EXPECT_EQ(state.LastDirectBootstrapPreparation->Result, "PASS");
}

}  // namespace
}  // namespace vuldo::testing
