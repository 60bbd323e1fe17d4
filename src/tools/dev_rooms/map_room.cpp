/*
 * Assembles a playable map scene from resources that the run keeps and the scene borrows. The rig
 * is made first, because the loader takes its node as the player's root; then the loader is set
 * up, prepared to the end and told to adopt the result. Only after that are the rig's entrance
 * recorded and the populations looked up. The HUD comes last.
 */
#include "tools/dev_rooms/map_room.h"

#include "content/context.h"
#include "engine/platform/loop.h"
#include "release/activation.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/population_review.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/presentation_assets.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace K = DevRoomKit;
namespace A = DevRoomActions;

// The player's body at the map's scale, as the game has it: one engine unit is one cell.
constexpr float kRigHeight = 0.4765625f;
constexpr float kRigRadius = 0.2f;
// Just under the body's height: 60/128 of a cell against 61/128.
constexpr float kEyeHeight = 0.46875f;
constexpr float kRigSpeed = 2.5f;

}  // namespace

// The order matters: both asset objects receive the shader library, so it is filled first, and the
// population's assets are built on the map's. The members are declared in the same order, so they
// are destroyed in reverse, users before what they use.
DevRoomMapResources::DevRoomMapResources(const VuldoReleaseActivation& activation) {
  VuldoClassicShadersV01::Register(Shaders);
  MapAssets = std::make_unique<VuldoHydratedMapAssetSessionV01>(
      Shaders, VuldoHydratedMapAssetInputsV01{activation.Plan(), activation.WildernessRequirements(),
                                              activation.Profile().Presentation});
  PopulationAssets = std::make_unique<VuldoHydratedPopulationAssetsV01>(
      *MapAssets, Shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(activation));
}

// Defined here because the header only declares the two asset classes, and the unique pointers
// need their full types to delete them.
DevRoomMapResources::~DevRoomMapResources() = default;

void BuildMapRoom(engine::Scene& scene, DevRoomRun& run) {
  DevRoomMapResources& resources = run.MapResources();
  const VuldoReleaseActivation& activation = run.Activation();
  const auto* platform = scene.FindSystem<engine::PlatformServices>();
  // May be null; the map is then still built, but without the review runtime, which needs the
  // loop's input.
  engine::Loop* loop = platform != nullptr ? platform->FindLoop() : nullptr;

  engine::Node& root = scene.CreateNode("DEV_ROOM_ROOT__DEV_ROOM_MAP_V01");
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  marker.SceneRole = "MAP";

  DevRoomOperatorController& rig = K::CreateRig(
      scene, {.Height = kRigHeight, .Radius = kRigRadius, .EyeHeight = kEyeHeight, .Speed = kRigSpeed});

  VuldoGameMapLoaderSetupV01 setup;
  setup.Shaders = &resources.Shaders;
  setup.MapAssets = resources.MapAssets.get();
  setup.PopulationAssets = resources.PopulationAssets.get();
  const VuldoSourceRuntime& source = activation.Context().SourceRuntime();
  // Asked anew at each call, while the provider and the session identity below are read once. The
  // lambda holds a reference, so the activation's context must outlive the loader.
  setup.Services.SourceActive = [&source] { return source.Active(); };
  setup.Services.Provider = source.RuntimeMapProvider();
  setup.Services.SourceSessionIdentity = source.SourceSessionIdentity();
  setup.PlayerRoot = &rig.GetNode();
  VuldoProductionMapLoaderV01& loader = CreateGameMapLoader(scene, std::move(setup));
  // The developer host builds the overlays that the buttons switch.
  if (auto* builder = loader.GetNode().GetComponent<NormalizedMapPrismGenerator>())
    builder->Options.DevelopmentHost = true;

  VuldoDirectBootstrapRunV01 preparation = loader.PrepareDirectBootstrapIncrementally();
  // Runs all the steps at once, so the room is complete when this function returns. The builder's
  // options have to be set before this point.
  while (preparation.Step()) {
  }
  // The world state belongs to the run and outlives the scene, so it is cleared here; otherwise a
  // reopened room would begin with what the last visit left.
  resources.World = {};
  loader.AdoptBootstrap(resources.World, 1, 1, 1, false, true, false, std::nullopt, std::nullopt);
  // Read after the adoption, so that it includes any move the loader made to the player's root.
  rig.entrancePosition = rig.GetNode().Position();

  // The population of the built map, under review: frozen until F7.
  std::vector<VuldoPopulationCompilerRuntimeV01*> populations;
  // Looked up only now that the map is adopted. Populations without actors get no review runtime.
  scene.FindComponents(populations);
  for (VuldoPopulationCompilerRuntimeV01* population : populations)
    if (!population->ActorRuntimes().empty() && loop != nullptr)
      population->GetNode().AddComponent<VuldoPopulationReviewRuntime>(loop->Input());

  std::vector<K::HudButtonSpec> buttons = {
      {"TOPOLOGY OVERLAY", std::string(A::MapToggleTopology), "", ""},
      {"COLLISION OVERLAY", std::string(A::MapToggleCollision), "", ""},
      {"RESET MAP", std::string(A::MapReset), "", ""},
  };
  for (K::HudButtonSpec& common : K::CommonButtons(true)) buttons.push_back(std::move(common));
  // Below the review's own three lines of status.
  K::CreateHud(scene, "MAP ROOM", buttons, true, 84.0f);
}

}  // namespace vuldo::dev_room_catalog
