// The sample world's starting dungeon, bound by the game's map loader to a controller whose camera sits on
// a player body, for tests of what the player does there.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "content/context.h"
#include "engine/collision/body.h"
#include "gameplay/controller/playable_controller.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/render_fixture.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {

// Builds a player body with an eye camera, hands both to a controller, and gives a map loader the
// sample's assets and map provider. No map is bound when the constructor ends: a test first calls
// AdoptStartingDungeon, and Load then moves the same controller to another map. Both loading
// methods pass the same world object, which is how a later load can restore what an earlier one
// left. The raw pointers refer to nodes and components owned by the scene.
class SampleDungeonTest : public RenderTest {
 protected:
  SampleDungeonTest() : RenderTest(320, 200) {
    player = &scene.CreateNode("player");
    player->SetPosition({0.0f, 40.0f, 0.0f});
    auto& body = player->AddComponent<engine::Body>();
    body.SetRadius(0.2f);
    body.SetHeight(0.4765625f);
    // The centre is half the height, so the body reaches from the node's origin at the feet up to
    // 0.4765625; the eye at 0.46875 sits just below the top.
    body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    engine::Node& eye = scene.CreateNode("eye");
    eye.SetParent(player);
    eye.SetLocalPosition({0.0f, 0.46875f, 0.0f});
    camera = &eye.AddComponent<engine::Camera>();

    engine::Node& gameplay_node = scene.CreateNode("gameplay");
    controller = &gameplay_node.AddComponent<VuldoStartingDungeonPlayableController>();
    controller->PlayerCamera = engine::Handle<engine::Camera>(*camera);
    controller->ReviewOnlyLoadoutEnabled = false;
    controller->ReviewPresentationEnabled = false;
    controller->ExternalProductInput = true;
    controller->SetEnabled(false);

    VuldoGameMapLoaderSetupV01 setup;
    setup.Shaders = &shaders;
    setup.MapAssets = &map_assets;
    setup.PopulationAssets = &population_assets;
    // The source reports itself active and the readiness check does nothing, so neither callback
    // can hold up a load.
    setup.Services.SourceActive = [] { return true; };
    setup.Services.RequireSourceReady = [] {};
    setup.Services.Provider = sample.Context().SourceRuntime().RuntimeMapProvider();
    setup.Services.SourceSessionIdentity = sample.Context().SourceRuntime().SourceSessionIdentity();
    setup.PlayerRoot = player;
    setup.Gameplay = controller;
    loader = &CreateGameMapLoader(scene, std::move(setup));
  }

  void AdoptStartingDungeon() {
    controller->ResetPlayableRuntimeWithoutMapProjection();
    VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
    // Step does the work inside the loop condition, and adoption must wait until it returns false.
    while (run.Step()) {
    }
    const VuldoProductionMapLoadResultPrismV01 result =
        loader->AdoptBootstrap(world, 1, 1, 1, false, true, false, std::nullopt, std::nullopt);
    // A failed ASSERT returns from this method alone, so a caller has to check HasFatalFailure
    // before going on.
    ASSERT_EQ(result.Result, "PASS");
  }

  // Loads `map_id` as a travel does, the player at its arrival; with `restore`, from the state the world
  // keeps.
  void Load(std::string_view map_id, bool restore, std::int64_t map_generation) {
    const VuldoProductionMapLoadResultPrismV01 result =
        loader->LoadRegisteredMap(world, map_id, std::nullopt, std::nullopt, std::nullopt, 1, 1,
                                  map_generation, restore, true, true, std::nullopt, std::nullopt);
    ASSERT_EQ(result.MapId, map_id);
  }

  VuldoStartingDungeonStateV01& State() { return controller->GetSession().RequireState(); }

  ActivatedSample sample;
  // Members are built in declaration order: map_assets reads sample, and population_assets reads
  // both.
  VuldoHydratedMapAssetSessionV01 map_assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  VuldoHydratedPopulationAssetsV01 population_assets{
      map_assets, shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};
  engine::Node* player = nullptr;
  engine::Camera* camera = nullptr;
  VuldoStartingDungeonPlayableController* controller = nullptr;
  VuldoProductionMapLoaderV01* loader = nullptr;
  VuldoWorldRuntimeStateV01 world;
};

}  // namespace vuldo::testing
