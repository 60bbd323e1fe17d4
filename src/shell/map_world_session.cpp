/*
 * Builds the playable world in one scene and carries a game through it from entry to unload. The
 * constructor makes the lasting parts: content of the player's copy, player rig, gameplay
 * controller and map loader. AttachShell then adds the router, directors and panels that lead to
 * other maps. Entering a new or loaded game puts a map in place, settles which dungeon record
 * stands, and ends in BeginPlay, where the controller and the game start to share that one record.
 * Unload lets the game go but keeps the lasting parts for the next.
 */
#include "shell/map_world_session.h"

#include <utility>

#include "base/log/log.h"
#include "base/text/case.h"
#include "base/workers/worker_pool.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "content/context.h"
#include "engine/collision/body.h"
#include "engine/scene/camera.h"
#include "frontend/input/input_router.h"
#include "gameplay/body/eye.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/people/conversation.h"
#include "maps/model/canonical_json.h"
#include "maps/state/state_runtime.h"
#include "newgame/game_state.h"
#include "population/actors/record_provider.h"
#include "population/dialogue/dialogue_catalog.h"
#include "release/activation.h"
#include "rules/play/map_persistence.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/player_presentation_assets.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/classic_shaders.h"
#include "shell/frame/canonical_player_state.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/items/item_registry_source.h"
#include "shell/palace_rulers.h"
#include "shell/panels/story_intro_panel.h"
#include "shell/wilderness/wilderness_director.h"
#include "shell/world/artifact_dungeons.h"
#include "shell/world/automap_panel.h"
#include "shell/world/interior_lookahead.h"
#include "shell/world/map_router.h"
#include "shell/world/street_ahead.h"
#include "shell/world/transition_director.h"
#include "shell/world/world_map_panel.h"
#include "shell/world/world_travel.h"
#include "source/executable/kvd_module.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "world/automap/automap_ahead.h"
#include "world/holidays/holidays.h"

namespace vuldo {
namespace {

// The world's locations as the player's copy lists them.
VuldoWorldLocationRegistryV02 ReadLocations(const VuldoReleaseActivation& activation) {
  const VuldoFileProvider& files = activation.Context().SourceRuntime().ValidatedSourceProvider();
  return VuldoCityData65DecoderV01::Decode(*files.ReadAllBytes("CITYDATA.65").Bytes,
                                           ToLower(files.Sha256Hex("CITYDATA.65")));
}

// The travel terrain of the player's copy. Journeys are measured over it, so a copy without a sound
// TERRAIN.IMG stops the start-up.
std::unique_ptr<VuldoOriginalTravelTerrainV01> ReadTerrain(const VuldoReleaseActivation& activation) {
  const VuldoFileProvider& files = activation.Context().SourceRuntime().ValidatedSourceProvider();
  // The read that may come back empty turns a missing file into the named data error below.
  const std::optional<VuldoFileBlob> bytes = files.TryReadAllBytes("TERRAIN.IMG");
  RequireData(bytes.has_value() && bytes->Bytes != nullptr, "TERRAIN_IMG_RESOURCE_MISSING");
  return std::make_unique<VuldoOriginalTravelTerrainV01>(VuldoOriginalTravelTerrainV01::LoadCanonical(
      *bytes->Bytes, activation.Profile().Files.TerrainImgSha256));
}

}  // namespace

// The steps run in order of need: the controller takes the rig's camera, and the loader takes the
// assets, the player node and the controller. The adapter is made without a character here, and
// BeginPlay replaces it with one for the game's class and race.
VuldoMapWorldSessionV01::VuldoMapWorldSessionV01(engine::Scene& scene,
                                                 const VuldoReleaseActivation& activation)
    : scene_(scene) {
  ReadWorld(activation);
  engine::Camera& camera = MakePlayerRig(scene);
  MakeController(scene, activation, camera);
  gameplay_ = PartsOf(*controller_);
  MakeAdapter(-1, -1, nullptr);
  MakeLoader(scene, activation);
}

// Reads what the world needs from the activated copy. The profile and the file provider are kept
// as plain pointers into the activation, so the activation must outlive this session.
void VuldoMapWorldSessionV01::ReadWorld(const VuldoReleaseActivation& activation) {
  // The shaders are registered before the asset sessions below receive the registry.
  VuldoClassicShadersV01::Register(shaders_);
  map_assets_ = std::make_unique<VuldoHydratedMapAssetSessionV01>(
      shaders_, VuldoHydratedMapAssetInputsV01{activation.Plan(), activation.WildernessRequirements(),
                                               activation.Profile().Presentation});
  VuldoHydratedPopulationAssetInputsV01 population_inputs =
      VuldoHydratedPopulationAssetInputsV01::FromActivation(activation);
  // The inputs are moved away in the last statement of this method, so whatever is set on them or
  // read from them, their session included, has to come before it.
  population_inputs.RulerSex = PalaceRulerSex(population_inputs.Session);
  player_assets_ =
      std::make_shared<VuldoHydratedPlayerPresentationAssetsV01>(population_inputs.Session, *map_assets_);
  source_ = population_inputs.Session;
  profile_ = &activation.Profile();
  locations_ = ReadLocations(activation);
  terrain_ = ReadTerrain(activation);
  files_ = &activation.Context().SourceRuntime().ValidatedSourceProvider();
  // Without wilderness requirements the digest keeps its initial value.
  if (activation.WildernessRequirements())
    wilderness_requirements_digest_ =
        VuldoCanonicalJsonHashV01::ComputeSha256(*activation.WildernessRequirements());
  population_assets_ = std::make_unique<VuldoHydratedPopulationAssetsV01>(*map_assets_, shaders_,
                                                                          std::move(population_inputs));
}

// Makes the player as two nodes: a body, and an eye above it that carries the camera. The eye is a
// child of the player node, so moving the player moves the view with it.
engine::Camera& VuldoMapWorldSessionV01::MakePlayerRig(engine::Scene& scene) {
  engine::Node& player = scene.CreateNode("player");
  auto& body = player.AddComponent<engine::Body>();
  body.SetRadius(PlayerRadius);
  body.SetHeight(PlayerHeight);
  // The centre lies at half the height, so that the node's origin is at the player's feet: a body
  // 1.8 high would have its centre at 0.9 and reach from 0 to 1.8.
  body.SetCenter({0.0f, PlayerHeight / 2.0f, 0.0f});
  engine::Node& eye = scene.CreateNode("player eye", &player);
  eye.SetLocalPosition({0.0f, EyeHeight, 0.0f});
  auto& camera = eye.AddComponent<engine::Camera>();
  eye.AddComponent<ViewSetBack>();
  camera.SetFieldOfView(FieldOfView);
  camera.SetNearPlane(NearClip);
  camera.SetMain(true);
  // The shell alone drives the rig: it reads no input of its own.
  rig_ = &player.AddComponent<DevRoomOperatorController>();
  rig_->SetExternalProductInput(true);
  rig_->captureCursorOnStart = false;
  rig_->Configure(&camera, {}, {});
  // There is no game yet. Entering one activates the node, and Unload deactivates it again.
  player.SetActive(false);
  player_ = engine::Handle<engine::Node>(player);
  return camera;
}

// Sets up the gameplay controller and leaves it disabled, since it has no game to run; BeginPlay
// enables it once the record is bound. Several callbacks given to it hold references into the
// activation's content, so that content must live as long as the controller may call them.
void VuldoMapWorldSessionV01::MakeController(engine::Scene& scene, const VuldoReleaseActivation& activation,
                                             engine::Camera& camera) {
  engine::Node& gameplay = scene.CreateNode("gameplay");
  controller_ = &gameplay.AddComponent<VuldoStartingDungeonPlayableController>();
  controller_->ReviewOnlyLoadoutEnabled = false;
  controller_->ReviewPresentationEnabled = false;
  controller_->ExternalProductInput = true;
  controller_->PersistentDataFolder.clear();
  controller_->PlayerCamera = engine::Handle<engine::Camera>(camera);
  // The item catalog and the creature loot profiles come from the activated copy's content.
  controller_->ItemRegistrySource = ContentItemRegistrySource(activation.Context());
  controller_->ReleaseRandSelectorSha256 = activation.Profile().Compilers.RandSelectorSha256.value_or("");
  // Whether the source is active is asked at each call, and an inactive source yields null instead
  // of an index.
  controller_->SettlementSourceIndex = [&source = activation.Context().SourceRuntime()] {
    return source.Active() ? source.SettlementSourceIndex() : nullptr;
  };
  // The citizens' dialogue catalog and Where-is phrases come from the activated copy's content.
  content_ = &activation.Context();
  controller_->GetConversation().SetContentSources(
      [this] { return CitizenDialogueCatalog(); },
      [&content = activation.Context()](std::int32_t section) {
        return VuldoInProcessCitizenDialogueCompilerV01::RequireDirectionSection(content, section);
      });
  // The casting hand, missiles, arrows and blood; they share the weapon view's pictures.
  engine::Node& effects = scene.CreateNode("spell effects");
  controller_->SpellVfx =
      engine::Handle<VuldoSpellVfxRuntime>(effects.AddComponent<VuldoSpellVfxRuntime>(player_assets_));
  // Nothing may run before a map and a game's record are bound.
  controller_->SetEnabled(false);
  // The host receives a function instead of a map, because the controller's map changes while the
  // host stays the same.
  body_host_ = std::make_unique<VuldoControllerBodyHostV01>(
      controller_->GetSession(), [controller = controller_] { return controller->Map(); });
  // The weapon view over the world: the controller readies, swings and sheathes it, the HUD draws it.
  engine::Node& view = scene.CreateNode("weapon view");
  controller_->Viewmodel = engine::Handle<VuldoFirstPersonViewmodelRuntime>(
      view.AddComponent<VuldoFirstPersonViewmodelRuntime>(player_assets_));
}

// Collects the controller's parts so that others can use them without going through the
// controller. Long-lived parts are given as pointers, while the map, combat, creatures and
// citizens are functions, asked anew at each call because they can change with the map.
// Settlements takes the function that MakeController set, so this has to run after it.
GameplayParts VuldoMapWorldSessionV01::PartsOf(VuldoStartingDungeonPlayableController& controller) {
  return {.Gameplay = &controller,
          .Record = &controller.GetSession(),
          .View = &controller.View(),
          .Placing = &controller,
          .Venues = &controller.GetServices(),
          .Stealing = &controller.GetTheft(),
          .Talk = &controller.GetConversation(),
          .Uses = &controller.GetInteractions(),
          .Spells = &controller.GetSpellcasting(),
          .Enemies = &controller.GetEnemyEffects(),
          .Items = &controller.GetInventory(),
          .Rests = &controller.GetRest(),
          .Doorways = &controller.GetDoors(),
          .Projection = &controller.GetQuestProjection(),
          .WeaponView = &controller.Viewmodel,
          .Map = [&controller] { return controller.Map(); },
          .Combat = [&controller] { return controller.GetCombat(); },
          .Defeated = [&controller] { return controller.GetDefeats(); },
          .Creatures = [&controller] { return controller.GetEncounters(); },
          .Citizens = [&controller] { return controller.GetStreet(); },
          .Freeze = [&controller](bool frozen) { controller.SetSimulationFrozen(frozen); },
          .WalkOn = [&controller](bool walking) { controller.SetWalkingOn(walking); },
          .Settlements = controller.SettlementSourceIndex};
}

// Hands the loader plain pointers to the shaders, assets, player node and controller, which is why
// it is made last. The map provider is also kept in a member, because AttachShell later gives it
// to the wilderness and to the interior lookahead.
void VuldoMapWorldSessionV01::MakeLoader(engine::Scene& scene, const VuldoReleaseActivation& activation) {
  VuldoGameMapLoaderSetupV01 setup;
  setup.Shaders = &shaders_;
  setup.MapAssets = map_assets_.get();
  setup.PopulationAssets = population_assets_.get();
  const VuldoSourceRuntime& source = activation.Context().SourceRuntime();
  setup.Services.SourceActive = [&source] { return source.Active(); };
  provider_ = source.RuntimeMapProvider();
  setup.Services.Provider = provider_;
  setup.Services.SourceSessionIdentity = source.SourceSessionIdentity();
  setup.PlayerRoot = player_.Get();
  setup.Gameplay = controller_;
  loader_ = &CreateGameMapLoader(scene, std::move(setup));
}

// The loader and the controller are held by plain pointers and may outlast this object, so the
// links that lead back here are cut: the loader's sink is the director owned here, and the
// navigation callback captures this.
VuldoMapWorldSessionV01::~VuldoMapWorldSessionV01() {
  if (loader_ != nullptr && director_ != nullptr) loader_->SetTransitionActivationSink(nullptr);
  if (controller_ != nullptr) controller_->BuiltNavigation = nullptr;
}

// Connects the world to the shell and makes the parts that lead from map to map. They are built in
// order of need: router and street first, then the transition director and the wilderness, which
// both take those two. Session and Frame are required. Until this has run there is no router, so a
// saved game standing outside the starting dungeon is refused.
void VuldoMapWorldSessionV01::AttachShell(const WorldShellLinks& given) {
  RequireArgument(given.Session != nullptr && given.Frame != nullptr, "links");
  // The links are copied so that absent quests or audio can be replaced by this object's own
  // members. The directors below then receive a pointer that is not null in either case.
  WorldShellLinks links = given;
  if (links.Quests == nullptr) links.Quests = &no_quests_;
  if (links.Audio == nullptr) links.Audio = &no_audio_;
  router_ = std::make_unique<MapRouter>(
      MapRouter::Services{.Session = links.Session,
                          .Loader = loader_,
                          .Source = source_,
                          .Digests = VuldoWildernessExpectedDigestsV01::FromProfile(*profile_),
                          .Locations = &locations_,
                          .PrepareArrival = [this] {
                            // The member is read when the callback runs, because BeginPlay and
                            // Unload each replace the adapter.
                            if (adapter_ != nullptr) adapter_->PrepareForArrival();
                          }});
  street_ = std::make_unique<StreetAhead>(*loader_, &Workers());
  director_ = std::make_unique<TransitionDirector>(TransitionDirector::Services{
      .Session = links.Session,
      .Loader = loader_,
      .Router = router_.get(),
      .Player = controller_,
      .Locks = &controller_->GetLockpicks(),
      .BoundMapId = [controller = controller_] { return controller->ActiveMapId(); },
      .Settlements = gameplay_.Settlements,
      .Rig = rig_,
      .Host = links.Frame,
      .Quests = links.Quests,
      .Audio = links.Audio,
      .Locations = &locations_,
      .PalaceClosedNotice = [this] { return PalaceClosedNotice(); },
      .RoutineOwner = loader_,
      .Development = links.Development,
      .TryBeginStoryLocationIntro =
          [this, frame = links.Frame, quests = links.Quests](std::string_view location_id) {
            TryBeginStoryLocationIntro(*frame, *quests, location_id);
          },
      .BuildingName =
          [this] {
            return controller_ != nullptr ? controller_->GetConversation().ParentBuildingName()
                                          : std::nullopt;
          },
      .BuildingNameOf =
          [this](std::string_view building_id) {
            return controller_ != nullptr ? controller_->GetConversation().BuildingNameOf(building_id)
                                          : std::nullopt;
          },
      .Street = street_.get()});
  // The loader keeps a plain pointer to the director; the destructor takes it back.
  loader_->SetTransitionActivationSink(director_.get());
  wilderness_ = std::make_unique<WildernessDirector>(WildernessDirector::Services{
      .Session = links.Session,
      .Loader = loader_,
      .Router = router_.get(),
      .Player = controller_,
      .Rig = rig_,
      .Host = links.Frame,
      .Quests = links.Quests,
      .Audio = links.Audio,
      .Locations = &locations_,
      .Terrain = terrain_.get(),
      .Assets = map_assets_.get(),
      .RoutineOwner = loader_,
      .Source = source_,
      .Digests = std::make_shared<const VuldoWildernessExpectedDigestsV01>(
          VuldoWildernessExpectedDigestsV01::FromProfile(*profile_)),
      .Provider = provider_,
      .RequirementsDigest = wilderness_requirements_digest_,
      .Pool = &Workers(),
      .Street = street_.get(),
  });
  // Without a provider the lookahead stays null, and the frame and unload code test for that.
  if (provider_ != nullptr) lookahead_ = std::make_unique<InteriorLookahead>(provider_, Workers());
  // A window's navigation grid was built with it, on the worker that compiled it; a town built ahead has
  // its own built beside it.
  controller_->BuiltNavigation = [this](const VuldoNormalizedMapPackage& package) {
    std::shared_ptr<const NavigationGrid> grid =
        wilderness_ != nullptr ? wilderness_->Windows().CompiledNavigation(package.Identity.MapId, &package)
                               : nullptr;
    // A wilderness window's grid comes first. If there is none, the street is asked, and without a
    // street the result is null.
    return grid != nullptr || street_ == nullptr ? grid : street_->BuiltNavigation(package);
  };
  router_->AddRoute(std::make_shared<ArtifactDungeonRoute>(ArtifactDungeonRoute::Services{
      .Session = links.Session,
      .Loader = loader_,
      .Locations = &locations_,
      .Source = source_,
      .CityDataSha256 = profile_->Files.CityDataSha256.value_or(""),
      .ExecutableSha256 = VuldoWildernessExpectedDigestsV01::FromProfile(*profile_).UnpackedExecutableSha256,
  }));
  AttachWorldMap(links);
}

// Makes the travel service and, when the frame has menu input, the world map and automap panels.
// Travel comes first because the world map panel takes a pointer to it, and because quest journeys
// use it even where no panel exists.
void VuldoMapWorldSessionV01::AttachWorldMap(const WorldShellLinks& links) {
  travel_ = std::make_unique<WorldTravel>(WorldTravel::Services{
      .Session = links.Session,
      .Loader = loader_,
      .Router = router_.get(),
      .Player = controller_,
      .Record = &controller_->GetSession(),
      .Rests = &controller_->GetRest(),
      .Host = links.Frame,
      .Quests = links.Quests,
      .Audio = links.Audio,
      .Locations = &locations_,
      .Terrain = terrain_.get(),
      .Arrival =
          [this](std::string_view destination, std::string_view date, std::int32_t days) {
            return RequireTravelArrivalNotice(*source_, *KvdModule(), destination, date, days);
          },
      .InterceptTravel = [quests = links.Quests](
                             std::string_view location_id) { return quests->InterceptTravel(location_id); },
      .TryBeginStoryLocationIntro =
          [this, frame = links.Frame, quests = links.Quests](std::string_view location_id) {
            TryBeginStoryLocationIntro(*frame, *quests, location_id);
          }});
  IPanelMenuInput* menu = links.Frame->MenuInput();
  // Without menu input no panel is registered and world_map_ stays null.
  if (menu == nullptr) return;
  InputRouter* input = links.Frame->Input();
  ISessionCommands* commands = links.Commands;
  world_map_ = std::make_shared<WorldMapPanel>(WorldMapPanel::Services{
      .Session = links.Session,
      .Locations = &locations_,
      .Terrain = terrain_.get(),
      .Host = links.Frame,
      .Menu = menu,
      .Travel = travel_.get(),
      .Access = [this] { return WorldMapAccess(); },
      .QueueLoadingOperation =
          [commands](std::string caption, std::function<void()> action) {
            // With no command receiver the action runs at once, inside this call, and its caption
            // is dropped.
            if (commands != nullptr)
              commands->QueueLoadingOperation(std::move(caption), std::move(action));
            else
              action();
          },
      .IntentDown = [input](VuldoInputIntentV01 intent) { return input->IntentDown(intent); },
      .ButtonDown = [input](std::string_view binding) { return input->BindingDown(binding); },
      .TextEntry = links.TextEntry});
  links.Frame->Panels().Register(std::string(PanelId::WorldMap), world_map_);
  // The callback holds a plain pointer to the panel, which is good for as long as world_map_ keeps
  // the panel alive.
  links.Frame->SetTryOpenWorldMap([panel = world_map_.get()] { panel->TryOpenWorldMap(); });
  AutomapTracker* tracker = &links.Frame->Automap();
  links.Frame->Panels().Register(
      std::string(PanelId::Automap),
      std::make_shared<AutomapPanel>(AutomapPanel::Services{
          .Session = links.Session,
          .Loader = loader_,
          .Menu = menu,
          .Locations = &locations_,
          .Package = [tracker] { return tracker->CurrentPackage(); },
          .ProjectionDirty = [tracker] { return tracker->ProjectionDirty(); },
          .ClearProjectionDirty = [tracker] { tracker->ClearProjectionDirty(); },
          .TryOpenWorldMap = [panel = world_map_.get()] { return panel->TryOpenWorldMap(); },
          .ControllerProfile =
              [session = links.Session] {
                // With no game in the session the answer is false, so the automap is not told of a
                // controller.
                return session->game != nullptr &&
                       session->game->Settings.ControlProfile == VuldoControlProfileV01::Controller;
              },
          .ButtonDown = [input](std::string_view binding) { return input->BindingDown(binding); },
          .PrimaryHeld = [input] { return input->BindingHeld("Mouse0"); },
          .IntentDown = [input](VuldoInputIntentV01 intent) { return input->IntentDown(intent); },
          .BuildingLabels =
              [this](const VuldoNormalizedMapPackage& package) {
                return controller_ != nullptr ? controller_->GetConversation().BuildingLabels(package)
                                              : std::vector<VuldoAutomapBuildingLabelV02>{};
              },
          .BuildingName =
              [this] {
                return controller_ != nullptr ? controller_->GetConversation().ParentBuildingName()
                                              : std::nullopt;
              },
          .LastNamedPlace =
              [this] {
                if (controller_ == nullptr) return AutomapPanel::NamedPlace{};
                const Conversation& talk = controller_->GetConversation();
                return AutomapPanel::NamedPlace{talk.NamedPlaceAnswers(), talk.LastNamedPlaceMark()};
              },
          .TextEntry = links.TextEntry}));
}

// Shows the introduction of a story location if the main quest has a stage there and that stage
// has one. A location without either is passed over in silence, and an error while making the
// introduction is only logged, so arriving does not depend on it. The travel service is looked up
// when this runs: AttachShell hands out the first callback to this method before travel_ has been
// made.
void VuldoMapWorldSessionV01::TryBeginStoryLocationIntro(GameplayFrame& frame, IQuestEvents& quests,
                                                         std::string_view location_id) {
  std::optional<StoryLocationIntro> intro;
  try {
    if (const VuldoQuestStageDefinitionV01* stage = quests.MainStageAt(location_id))
      intro = StoryLocationIntroOf(*stage, files_);
  } catch (const Error& error) {
    // A copy without the dungeon's lore arrives without the introduction.
    LogWarning("STORY_LOCATION_INTRO_UNAVAILABLE:" + error.Message());
    return;
  }
  if (!intro) return;
  frame.ShowStoryLocationIntro(std::move(*intro),
                               [travel = travel_.get()] { travel->PresentTravelArrivalMessages(); });
}

IAtlasReview* VuldoMapWorldSessionV01::AtlasReview() { return director_.get(); }

const VuldoSharedBytes& VuldoMapWorldSessionV01::KvdModule() {
  // The module is fetched on first use and then shared by the holidays, the palace notice, the
  // travel notices and the creature records. An error leaves the member empty, so the next call
  // tries again.
  if (!kvd_module_)
    kvd_module_ = content_->Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(*source_, *profile_);
  return *kvd_module_;
}

// Gathers what decides whether the player may travel by the world map. It is worked out afresh at
// each call, since creatures, water and the current map change between openings of the panel.
VuldoWorldMapAccessContextV02 VuldoMapWorldSessionV01::WorldMapAccess() const {
  VuldoWorldMapAccessContextV02 context;
  const NormalizedMapPrismGenerator* generator = loader_->CurrentGenerator();
  // Without a loaded package the family is empty, and the access rules are asked about that empty
  // family.
  const std::string family = generator != nullptr && generator->LoadedPackage()
                                 ? generator->LoadedPackage()->Identity.MapFamily
                                 : "";
  context.SourceLocationPermitsTravel = VuldoWorldMapAccessRuntimeV02::SourceMapFamilyPermitsTravel(family);
  context.HostileNearby = controller_->GetRest().HasHostileNearPlayer();
  context.PlayerInWater = adapter_->WetBodyApplied();
  if (game_ != nullptr) {
    // The boat is kept as text among the route states. A missing entry or any text other than
    // "TRUE", in upper or lower case, means that the player is not aboard; without a game the
    // field keeps its default.
    const auto& routes = game_->Universal.Engines.ProductRouteStates;
    const auto boat = routes.find("PLAYER_ON_BOAT");
    context.OnBoat = boat != routes.end() && EqualsIgnoreCase(boat->second, "TRUE");
  }
  return context;
}

// Names a creature from the population of the current map. If that map has no population, or one
// without an asset catalog, the starting dungeon's is used instead, so a quest can name a creature
// on a map that holds none. If that has no catalog either, the call fails with an error.
std::string VuldoMapWorldSessionV01::CreatureName(std::int32_t entity_id) {
  VuldoPopulationCompilerRuntimeV01* population =
      loader_ != nullptr ? loader_->CurrentPopulationCompiler() : nullptr;
  if ((population == nullptr || !population->AssetCatalog) && loader_ != nullptr)
    population = loader_->BootstrapPopulationCompiler.Get();
  RequireOperation(population != nullptr && population->AssetCatalog != nullptr,
                   "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  return population->AssetCatalog->RequireCreatureActorTemplate(entity_id).DisplayName;
}

// Names a creature by its template id from the records of the player's copy, so unlike
// CreatureName it needs no loaded map. The record provider is made on the first call and kept.
std::string VuldoMapWorldSessionV01::SourceCreatureName(std::string_view actor_template_id) {
  if (!source_records_)
    source_records_ = std::make_unique<VuldoDirectSourcePopulationRecordProviderV01>(source_, KvdModule());
  return source_records_->RequireActorTemplate(actor_template_id).DisplayName;
}

std::shared_ptr<engine::Texture> VuldoMapWorldSessionV01::BoatProw() {
  return map_assets_ != nullptr ? map_assets_->Textures().RequireOriginalBoatTexture("BOATPROL.IMG")
                                : nullptr;
}

// Built on first use from the location list. Like the dialogue catalog, the holidays and the
// palace notice below, it comes from the player's copy and not from a game, so Unload leaves it in
// place and the next game uses it again.
const VuldoPalaceRegistryV01* VuldoMapWorldSessionV01::Palaces() {
  if (!palaces_) palaces_.emplace(VuldoPalaceRegistryV01::Build(locations_));
  return &*palaces_;
}

std::shared_ptr<const VuldoCitizenDialogueCatalogV01> VuldoMapWorldSessionV01::CitizenDialogueCatalog() {
  // The member is set only after both compiling and loading have succeeded. After an error it is
  // still null and the next call starts over.
  if (!citizen_catalog_) {
    const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
        *content_, VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
    // The text passed on is a view of the local bytes, which end with this block.
    citizen_catalog_ =
        std::make_shared<const VuldoCitizenDialogueCatalogV01>(VuldoCitizenDialogueCatalogV01::LoadCanonical(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
  return citizen_catalog_;
}

const std::vector<VuldoOriginalHolidayDefinitionV01>* VuldoMapWorldSessionV01::Holidays() {
  if (!holidays_) holidays_ = VuldoOriginalHolidayRuntimeV01::RequireDefinitions(*KvdModule());
  return &*holidays_;
}

std::string VuldoMapWorldSessionV01::HolidayNoticeTemplate(std::int32_t source_index) {
  return VuldoInProcessCitizenDialogueCompilerV01::RequireHolidayNotice(*content_, source_index);
}

const std::string& VuldoMapWorldSessionV01::PalaceClosedNotice() {
  if (!palace_closed_notice_) palace_closed_notice_ = RequirePalaceClosedNotice(*source_, *KvdModule());
  return *palace_closed_notice_;
}

// Does one step of building the starting dungeon and returns true once it is ready, so that a
// caller can spread the work over frames. If the steps answer true, true and false, three calls
// return false, false and true. Calls after that return true at once while the loader still
// reports the dungeon ready.
bool VuldoMapWorldSessionV01::PrepareStep(GameSession& session) {
  (void)session;
  // Both conditions count: a preparation still under way is run to its end even if the loader
  // already reports the dungeon ready.
  if (loader_->DirectBootstrapReady() && !preparation_) return true;
  if (!preparation_) preparation_.emplace(loader_->PrepareDirectBootstrapIncrementally());
  if (preparation_->Step()) return false;
  preparation_.reset();
  return true;
}

// Does all remaining preparation in one go, for a game that is entered before the steps have
// finished. PrepareStep does not use its session, so an empty one will do.
void VuldoMapWorldSessionV01::FinishPreparation() {
  GameSession none;
  while (!PrepareStep(none)) {
  }
}

// The rules may arrive before or after an aim exists. They are kept here, and MakeAdapter gives
// them to each aim it makes later. Null clears the kept pointer but does not reach an aim that
// already has a registry.
void VuldoMapWorldSessionV01::BindRules(const VuldoGlobalRpgRegistryV01* registry) {
  registry_ = registry;
  if (aim_ != nullptr && registry_ != nullptr) aim_->BindInspectionRegistry(registry_);
}

// Replaces the adapter and the aim together. The route states are passed as a plain pointer into
// the game, so an adapter made for a game has to be replaced before that game is released, as
// Unload does.
void VuldoMapWorldSessionV01::MakeAdapter(std::int32_t class_id, std::int32_t race_id,
                                          VuldoTextStateMapV01* route_states) {
  // The aim was made from a reference to the old adapter, so it goes first.
  aim_.reset();
  adapter_ = std::make_unique<VuldoGameStartGameplayAdapterV06>(rig_, body_host_.get(), class_id, race_id,
                                                                route_states);
  aim_ = std::make_unique<VuldoPlayerAimV01>(*adapter_, controller_->AimTargets());
  if (registry_ != nullptr) aim_->BindInspectionRegistry(registry_);
}

// Binds the character's items, vitals, prices and rules to the controller. Here loaded means that
// a saved dungeon record was restored, not merely that the game came from a save: an imported game
// arrives with false and has its items made from the character.
void VuldoMapWorldSessionV01::BindGameState(GameSession& session, bool loaded) {
  const std::int64_t game_session = session.Transient.GameSessionGenerationId();
  const std::int64_t character = session.Transient.CharacterGenerationId();
  // The item runtime is made from the character's items, or kept as a save carried it.
  Inventory& inventory = controller_->GetInventory();
  if (loaded)
    inventory.BindLoadedProductInventory(game_->Rpg, game_session, character);
  else
    inventory.HydrateCanonicalInventory(game_->Rpg, game_session, character);
  // The character's vitals are the player's from the first frame on.
  RefreshCanonicalVitalsFromRpg(*game_);
  // Services sell at the prices of the day's holiday.
  controller_->GetServices().SetPriceFactors(VuldoOriginalHolidayRuntimeV01::CommercePriceFactors(
      std::make_shared<const VuldoOriginalHolidayTableV01>(*Holidays())));
  // Without rules the engines' state is not bound to the controller.
  if (registry_ != nullptr) controller_->BindUniversalProductState(registry_, &game_->Universal.Engines);
  game_->ReconstructUniversal();
}

// Gives a game without a saved dungeon record the one that the scene has just made, while keeping
// the game's own character and random generators. It must run before ShareDungeonRecord: from then
// on both names mean the same record, and there would be no separate scene record to copy from.
void VuldoMapWorldSessionV01::AdoptSceneRecord() {
  const VuldoStartingDungeonStateV01& scene = controller_->GetSession().RequireState();
  VuldoStartingDungeonStateV01& dungeon = game_->Dungeon;
  // The character is set aside before the whole record is overwritten below.
  VuldoPlayerStateV01 player = std::move(dungeon.Player);
  // The generators that the game's start drew keep their states: the scene's fresh record starts from the
  // initial ones, and every game would meet the same creatures and find the same loot.
  const std::uint32_t rng_state = dungeon.RngState;
  const std::uint64_t rng_draws = dungeon.RngConsumptionCount;
  const std::uint64_t item_rng_state = dungeon.ItemRuntime.RngState;
  const std::uint64_t item_rng_draws = dungeon.ItemRuntime.RngConsumptionCount;
  dungeon = scene;
  dungeon.RngState = rng_state;
  dungeon.RngConsumptionCount = rng_draws;
  dungeon.ItemRuntime.RngState = item_rng_state;
  dungeon.ItemRuntime.RngConsumptionCount = item_rng_draws;
  // The scene's containers took their loot seeds from the fresh record; unlooted ones take the game's.
  for (VuldoContainerInstanceV01& container : dungeon.ItemRuntime.Containers)
    if (!container.LootGenerated)
      container.LootSeed = StableSeed(container.StableInstanceId, container.MapGenerationId, item_rng_state);
  // Of the scene's player only the place and the heading are taken; the rest stays the character's
  // own.
  player.Position = scene.Player.Position;
  player.FacingHeading = scene.Player.FacingHeading;
  dungeon.Player = std::move(player);
}

// Passes the saved dungeon record to the controller by way of its review save: the record is
// written out as a save, the controller loads it, and the state that results is copied back. The
// game thus holds the record as the controller's loading left it, ready to be shared.
void VuldoMapWorldSessionV01::HandOverSavedRecord() {
  ReviewSave& review = controller_->GetReviewSave();
  review.ReviewSavePath.clear();
  review.LastSave = VuldoStartingDungeonPersistenceV01::Save(game_->Dungeon, true);
  review.LoadReviewState(false);
  game_->Dungeon = controller_->GetSession().RequireState();
}

// Makes the controller and the game work on one dungeon record instead of two copies, so that a
// change made in play is at once in what gets saved.
void VuldoMapWorldSessionV01::ShareDungeonRecord() {
  Session& record = controller_->GetSession();
  // This pointer leads to the Dungeon member but shares ownership of the whole game, so the game
  // cannot be destroyed while the controller still holds its record.
  record.State = std::shared_ptr<VuldoStartingDungeonStateV01>(game_, &game_->Dungeon);
  // The game's record holds copies of the creatures; it takes the scene's own back, so that what rest,
  // travel and the music ask of the creatures near the player follows them as they fight and die.
  if (const BoundMap* map = controller_->Map())
    for (VuldoPopulationActorRuntime* actor : map->LiveActors())
      for (VuldoActorRuntimeStatePtr& kept : game_->Dungeon.Actors)
        if (kept != nullptr && kept->StableInstanceId == actor->StableInstanceId())
          kept = actor->FoundationState();
  // This comes last because it works from the state assigned above.
  record.ReseedFromState();
}

// Turns the rig to the heading kept for the current map, so a map must be loaded first. For an
// imported game LoadImportResume has already written the classic facing there.
void VuldoMapWorldSessionV01::FaceMapHeading() {
  rig_->SetSourceHeading(game_->Universal.WorldRuntime.RequireCurrent().PlayerFacing);
}

// Copies the player's place and heading from the world's record of the current map, which decides,
// into the dungeon record and the automap. BeginPlay calls it after the dungeon record is shared,
// so the controller sees the same values.
void VuldoMapWorldSessionV01::MirrorPlayer(VuldoNewGameStateV01& game,
                                           const VuldoProductionMapLoadResultPrismV01& result) {
  const VuldoPersistentMapStateV01& state = game.Universal.WorldRuntime.RequireCurrent();
  game.Dungeon.Player.Position = {state.PlayerPosition.X, state.PlayerPosition.Y};
  game.Dungeon.Player.FacingHeading = state.PlayerFacing;
  game.Automap.MapId = result.MapId;
  game.Automap.LevelId = result.LevelId;
}

// The common end of entering a new or a loaded game. The record is shared first, because the
// bindings after it work on the game's record, and the runtime is enabled only when items, rules
// and heading are in place. The adapter is then made anew for the character's class and race. The
// screen changes last, so an error on the way leaves the session on the screen it was on.
void VuldoMapWorldSessionV01::BeginPlay(GameSession& session, bool loaded,
                                        const VuldoProductionMapLoadResultPrismV01& result) {
  ShareDungeonRecord();
  BindGameState(session, loaded);
  FaceMapHeading();
  controller_->EnableBoundGameplayRuntime();
  MakeAdapter(game_->Rpg.ClassId, game_->Rpg.RaceId, &game_->Universal.Engines.ProductRouteStates);
  MirrorPlayer(*game_, result);
  session.loadedWorldMapId = result.MapId;
  session.ScreenState = VuldoGameStartScreenV01::Gameplay;
}

// Starts a new game in the starting dungeon. Any preparation left over is finished first, since
// the loader then adopts the prepared map. The map is loaded with nothing restored, and the
// character keeps its own record while the dungeon's comes from the scene.
void VuldoMapWorldSessionV01::EnterNewGame(GameSession& session) {
  RequireOperation(session.game != nullptr, "WORLD_SESSION_GAME_REQUIRED");
  FinishPreparation();
  game_ = session.game;
  player_->SetActive(true);
  controller_->ResetPlayableRuntimeWithoutMapProjection();
  VuldoWorldRuntimeStateV01& world = game_->Universal.WorldRuntime;
  const VuldoProductionMapLoadResultPrismV01 result = loader_->AdoptBootstrap(
      world, session.Transient.GameSessionGenerationId(), session.Transient.WorldInstanceGenerationId(),
      session.NextMapGenerationId(), false, true, false, std::nullopt, std::nullopt);
  AdoptSceneRecord();
  BeginPlay(session, false, result);
}

// Enters a saved game in one of three ways: an imported one at its classic place, one saved in the
// starting dungeon or without a map there, and any other through the router. Each way leaves a
// current map behind, after which either the saved dungeon record or the scene's fresh one is
// taken over and BeginPlay finishes.
void VuldoMapWorldSessionV01::EnterLoadedGame(GameSession& session) {
  RequireOperation(session.game != nullptr, "WORLD_SESSION_GAME_REQUIRED");
  FinishPreparation();
  game_ = session.game;
  player_->SetActive(true);
  VuldoWorldRuntimeStateV01& world = game_->Universal.WorldRuntime;
  // The saved world still carries the generation ids of the session that wrote it. They are bound
  // to this session's before a map is loaded, and the call returns the id of the map that was
  // saved.
  const std::string saved_map = VuldoProductionMapStateRuntimeV01::RebindLoadedSession(
      world, session.Transient.GameSessionGenerationId(), session.Transient.WorldInstanceGenerationId());
  controller_->ResetPlayableRuntimeWithoutMapProjection();
  // A game saved on the starting dungeon, or with no map, starts there; any other map loads through the
  // router, restored where the player stood. An imported game resumes where the classic save stood.
  const bool imported = game_->Universal.DosImportResume.Pending;
  const bool bootstrap = saved_map.empty() || VuldoProductionMapLoaderV01::IsBootstrapMap(saved_map);
  // Restoring needs a saved state for the map about to be entered. With no map named, the starting
  // dungeon's own id is looked up: if it is found the dungeon is restored, if not it starts fresh.
  // Any other map without a state fails the check further down. An imported game never restores.
  const bool restore =
      !imported &&
      world.Maps.contains(bootstrap ? std::string(VuldoProductionMapLoaderV01::DirectBootstrapMapId)
                                    : saved_map);
  VuldoProductionMapLoadResultPrismV01 result;
  if (imported) {
    result = LoadImportResume(session);
    // A load through the router leaves the controller enabled, but the game's record is not bound
    // yet; BeginPlay enables it again.
    if (!VuldoProductionMapLoaderV01::IsBootstrapMap(result.MapId)) controller_->SetEnabled(false);
  } else if (bootstrap) {
    result = loader_->AdoptBootstrap(
        world, session.Transient.GameSessionGenerationId(), session.Transient.WorldInstanceGenerationId(),
        session.NextMapGenerationId(), restore, !restore, false, std::nullopt, std::nullopt);
    // Only a restored place is checked again, because a fresh start has no saved one.
    if (restore) loader_->RevalidateBootstrapArrivalSupport(world);
  } else {
    RequireOperation(router_ != nullptr && restore, "WORLD_SESSION_SAVED_MAP_NOT_REACHABLE:{}", saved_map);
    MapLoadOrder order;
    order.MapId = saved_map;
    // The player belongs where the save says, not at an arrival point of the map.
    order.PlacePlayerAtArrival = false;
    // The saved creatures of the map were made for this character; they are made again the same way. The
    // record names the character ahead of the inventory's binding, since the map is bound first.
    gameplay_.Record->Rpg = &game_->Rpg;
    result = router_->Load(world, order);
    // The restoring load leaves the body where it was: it is seated at the saved place and heading, always,
    // since whether it needs re-seating asks where the body stands, and this load has not moved it there.
    loader_->RevalidateSavedTerrainArrivalSupport(world);
    // The commit enabled the runtime; it is enabled below once it holds the game's record.
    controller_->SetEnabled(false);
  }
  // The saved record is the controller's again; without one the scene's fresh record stands.
  if (restore)
    HandOverSavedRecord();
  else
    AdoptSceneRecord();
  // The flag passed on is whether a record was restored, so a loaded game that started fresh is
  // bound like a new one.
  BeginPlay(session, restore, result);
}

// Brings the world's record up to date before a save is written. A session whose game is not the
// one in play is left alone, so a save made outside play keeps the record it already has.
void VuldoMapWorldSessionV01::CaptureForSave(GameSession& session) {
  if (session.game == nullptr || session.game != game_) return;
  // The live pose goes into the record first, so that a save in the frame of a step keeps it.
  controller_->SynchronizePlayerTransformProjection();
  loader_->CaptureCurrentState(game_->Universal.WorldRuntime);
}

// Also false while no game is in play or before the shell is attached.
bool VuldoMapWorldSessionV01::TryBeginMainQuestEndingReturn(GameSession& session) {
  if (game_ == nullptr || session.game != game_ || director_ == nullptr) return false;
  // A campaign completed in the final palace takes the player back to the capital, once.
  return director_->TryBeginMainQuestEndingReturn();
}

// Runs the background building of maps for this frame. The wilderness goes first, because the
// street's turn at the end depends on whether the wilderness has prepared a window in this same
// frame.
void VuldoMapWorldSessionV01::BeforeGameplayInput(GameSession& session) {
  if (game_ == nullptr || session.game != game_) return;
  // The wilderness around the player is compiled, prepared and streamed whether or not a panel is open.
  if (wilderness_ != nullptr) wilderness_->FrameBeforeInput();
  if (lookahead_ != nullptr)
    lookahead_->Frame(*loader_, controller_->PlayerPose(), game_->Universal.WorldRuntime);
  // One map is built out of sight a frame: the town waits while the wilderness builds a window.
  if (street_ != nullptr) street_->Frame(wilderness_ == nullptr || !wilderness_->PreparedThisFrame());
}

// Tries to move the wilderness window once the frame's input has been applied, so that the
// player's latest step counts. Returns whether a shift began.
bool VuldoMapWorldSessionV01::AfterGameplayInput(GameSession& session) {
  if (game_ == nullptr || session.game != game_ || wilderness_ == nullptr) return false;
  return wilderness_->TryBeginWildernessWindowShift();
}

bool VuldoMapWorldSessionV01::RunDeferredQuestTravel() {
  return travel_ && travel_->RunDeferredQuestTravel();
}

// Finds an automap that was compiled ahead for this package. The wilderness is asked first, and
// null from it, as for a map that is not one of its windows, leads on to the automaps compiled
// with other scenes.
std::shared_ptr<const VuldoAutomapPackageV02> VuldoMapWorldSessionV01::CompiledAutomap(
    const VuldoNormalizedMapPackage& package) const {
  if (wilderness_ != nullptr)
    if (auto window = wilderness_->Windows().CompiledAutomap(package.Identity.MapId, &package)) return window;
  // Any other map's was compiled while its scene was built.
  return VuldoAutomapAheadV01::Take(package);
}

// Reports the state of the wilderness work without changing it; before the shell is attached the
// values are the defaults.
WildernessDiagnostics VuldoMapWorldSessionV01::Wilderness() const {
  if (wilderness_ == nullptr) return {};
  WildernessDirector& flow = *wilderness_;
  WildernessDiagnostics diagnostics;
  diagnostics.CachedWindowCount = static_cast<std::int32_t>(flow.Windows().WindowCount());
  diagnostics.PrewarmCompletedCount = flow.Windows().CompletedCount();
  diagnostics.PrewarmFailureCount = flow.Windows().FailureCount();
  diagnostics.PrewarmActiveMapId = flow.Windows().ActiveMapId();
  diagnostics.RuntimePreparedCount = static_cast<std::int32_t>(flow.Scenes().PreparedCount());
  diagnostics.RuntimePreparationMapId = flow.Scenes().ActiveMapId();
  diagnostics.ContinuousStreamingResult = flow.Streamer().State();
  diagnostics.ContinuousVisibleBlockCount = flow.Streamer().VisibleBlockCount();
  diagnostics.ContinuousCollisionProxyCount = flow.Streamer().CollisionProxyCount();
  return diagnostics;
}

// Ends the game in play and returns the session to its state before entry, with the loader,
// directors and content kept for the next game. It can also be called without a game: the parts
// that may be absent are tested, and the map is unloaded only if there is both a game and a
// generator.
void VuldoMapWorldSessionV01::Unload() {
  // The routines of the ended session are stopped before anything they work on is forgotten.
  if (director_ != nullptr) director_->StopRoutines();
  if (wilderness_ != nullptr) wilderness_->StopRoutines();
  if (router_ != nullptr) router_->ResetForSession();
  if (director_ != nullptr) director_->ResetForSession();
  if (street_ != nullptr) street_->Reset();
  if (wilderness_ != nullptr) wilderness_->ResetWildernessWindowPreparationForSession();
  if (lookahead_ != nullptr) lookahead_->Reset();
  if (travel_ != nullptr) travel_->ResetForSession();
  // No test is needed here, since the constructor makes an adapter and MakeAdapter only ever
  // replaces it.
  adapter_->ResetForSessionBoundary();
  // Unloading takes the game's world record, so it has to happen before the game is released
  // below.
  if (game_ != nullptr && loader_->CurrentGenerator() != nullptr)
    loader_->UnloadCurrent(game_->Universal.WorldRuntime, false);
  controller_->ResetPlayableRuntimeWithoutMapProjection();
  // The adapter in use holds a pointer to the game's route states, so it is replaced by one
  // without a character before the game goes.
  MakeAdapter(-1, -1, nullptr);
  game_.reset();
  if (engine::Node* player = player_.Get()) player->SetActive(false);
}

}  // namespace vuldo
