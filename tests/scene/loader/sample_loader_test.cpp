// The starting dungeon of the sample world, built in steps by the game's map loader and adopted with a plain
// body as the player. Pictures go to $VULDO_TEST_PICTURES when it is set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/context.h"
#include "engine/collision/body.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/render_fixture.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

constexpr float PlayerRadius = 0.2f;
constexpr float PlayerHeight = 0.4765625f;

class SampleLoaderTest : public RenderTest {
 protected:
  SampleLoaderTest() : RenderTest(320, 200) {
    player = &scene.CreateNode("player");
    player->SetPosition({0.0f, 40.0f, 0.0f});
    auto& body = player->AddComponent<engine::Body>();
    body.SetRadius(PlayerRadius);
    body.SetHeight(PlayerHeight);
    body.SetCenter({0.0f, PlayerHeight / 2.0f, 0.0f});

    VuldoGameMapLoaderSetupV01 setup;
    setup.Shaders = &shaders;
    setup.MapAssets = &map_assets;
    setup.PopulationAssets = &population_assets;
    setup.Services.SourceActive = [] { return true; };
    setup.Services.RequireSourceReady = [] {};
    setup.Services.Provider = sample.Context().SourceRuntime().RuntimeMapProvider();
    setup.Services.SourceSessionIdentity = sample.Context().SourceRuntime().SourceSessionIdentity();
    setup.PlayerRoot = player;
    loader = &CreateGameMapLoader(scene, std::move(setup));
  }

  ActivatedSample sample;
  VuldoHydratedMapAssetSessionV01 map_assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  VuldoHydratedPopulationAssetsV01 population_assets{
      map_assets, shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};
  engine::Node* player = nullptr;
  VuldoProductionMapLoaderV01* loader = nullptr;
};

TEST_F(SampleLoaderTest, ANewGameStandsOnTheStartingDungeonsFloorAtItsStart) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  int steps = 1;
  while (run.Step()) ++steps;
  const VuldoDirectBootstrapPreparationProgressV01& progress = *loader->LastDirectBootstrapPreparation();
  EXPECT_EQ(progress.Stage, "COMPLETE");
  EXPECT_GT(steps, 2);
  EXPECT_TRUE(loader->DirectBootstrapReady());
  std::cerr << "bootstrap: " << steps << " steps, " << progress.MapBatchCount << " map batches, "
            << progress.PopulationBatchCount << " population batches, " << progress.FrameYieldCount
            << " yields\n";

  VuldoWorldRuntimeStateV01 world;
  const VuldoProductionMapLoadResultPrismV01 result =
      loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  EXPECT_EQ(result.Result, "PASS");
  EXPECT_EQ(result.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(result.RequiredPhaseCount, 13);
  EXPECT_EQ(result.BoundPhaseCount, 13);
  for (const std::string& binding : result.BindingResults) EXPECT_THAT(binding, ::testing::EndsWith(":PASS"));
  EXPECT_TRUE(result.PlayerPlaced);
  EXPECT_EQ(result.UnloadResidueCount, 0);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecyclePopulationOwnerCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
  EXPECT_EQ(world.CurrentMapId, "VULDO-MAP-STARTING-DUNGEON-0001");

  // The player stands on the start anchor's point, feet on the floor of its cell.
  const NormalizedMapPrismGenerator& builder = *loader->CurrentGenerator();
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  const VuldoNormalizedAnchor* start = nullptr;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors)
    if (anchor.AnchorId == result.ArrivalAnchorId) start = &anchor;
  ASSERT_NE(start, nullptr);
  const engine::Vec3 local = builder.GeneratedRoot()->InverseTransformPoint(player->Position());
  std::cerr << "start " << start->AnchorId << " cell (" << start->X << ", " << start->Y << "), player at ("
            << local.x << ", " << local.y << ", " << local.z << "), saved (" << state.PlayerPosition.X << ", "
            << state.PlayerPosition.Y << ")\n";
  EXPECT_NEAR(local.x, static_cast<float>(start->X), 0.5f);
  EXPECT_NEAR(local.z, static_cast<float>(start->Y), 0.5f);
  EXPECT_TRUE(player->GetComponent<engine::Body>()->IsGrounded());

  // The room from the player's eye, turned four ways.
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    engine::Camera& eye = AddCamera(player->Position() + engine::Vec3{0.0f, 0.46875f, 0.0f}, 32.0f);
    eye.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    eye.SetFieldOfView(60.0f);
    Shot("loader-starting-dungeon-" + std::to_string(static_cast<int>(yaw)));
    scene.Destroy(eye.GetNode());
  }
}

}  // namespace
}  // namespace vuldo::testing
