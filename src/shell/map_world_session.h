// The world side of a session on the game's own maps: the map loader node, the player's body and eye, and
// the presentation and population assets of the activated copy.
//
// A new game builds the starting dungeon when it is first needed (the build is kept for the session), adopts
// it fresh and stands the player at its start; a loaded game restores the starting dungeon's saved state and
// re-seats the player where the game was saved. The 3D view is the scene's main camera at the player's eye,
// so gameplay draws nothing of its own.
//
// At start-up it makes the player's rig (driven by the shell alone) and the gameplay controller, disabled,
// and hands both to the map loader; the controller is enabled once a game has entered its map. The shell's
// gameplay input moves the body through the adapter and turns the rig. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/controller_body_host.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/body/player_rig.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/player/player_presentation_assets.h"
#include "scene/loader/map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "shell/session_interfaces.h"
#include "source/archive/source_file.h"
#include "source/world/world_locations.h"
#include "world/holidays/holiday_definition.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/world_map_access.h"

namespace vuldo {

class VuldoDirectSourcePopulationRecordProviderV01;
class GameplayFrame;
class VuldoFileProvider;
class IVuldoRuntimeMapProviderV01;
class IVuldoSourceSession;
class MapRouter;
class TransitionDirector;
class VuldoOriginalTravelTerrainV01;
class InteriorLookahead;
class StreetAhead;
class WildernessDirector;
class WorldMapPanel;
class WorldTravel;
class VuldoReleaseActivation;
class VuldoContentContext;
class VuldoHydratedPlayerPresentationAssetsV01;
class VuldoStartingDungeonPlayableController;
struct ReleaseProfile;

class VuldoMapWorldSessionV01 final : public IWorldSession {
 public:
  static constexpr float PlayerRadius = 0.2f;
  static constexpr float PlayerHeight = 0.4765625f;
  static constexpr float EyeHeight = 0.46875f;
  static constexpr float FieldOfView = 60.0f;
  // Well inside the clearance that the view keeps from any wall (ViewSetBack), so that a wall or a door leaf
  // that the body touches stays in view.
  static constexpr float NearClip = 0.015625f;

  // `activation` must outlive the session.
  VuldoMapWorldSessionV01(engine::Scene& scene, const VuldoReleaseActivation& activation);
  ~VuldoMapWorldSessionV01() override;

  // Builds the world flow over the shell's frame and registers the transition sink with the loader; quests
  // or sound that the links leave out do nothing.
  void AttachShell(const WorldShellLinks& links) override;
  void BindRules(const VuldoGlobalRpgRegistryV01* registry) override;
  bool PrepareStep(GameSession& session) override;
  void EnterNewGame(GameSession& session) override;
  void EnterLoadedGame(GameSession& session) override;
  void CaptureForSave(GameSession& session) override;
  // The wilderness work, and the window shift after the input.
  bool TryBeginMainQuestEndingReturn(GameSession& session) override;
  void BeforeGameplayInput(GameSession& session) override;
  bool AfterGameplayInput(GameSession& session) override;
  void Unload() override;
  const GameplayParts* Gameplay() const override { return &gameplay_; }
  // The gameplay controller itself, which the shell reaches only through the parts above; for tests that
  // look inside it.
  VuldoStartingDungeonPlayableController* Controller() { return controller_; }
  DevRoomOperatorController* Rig() override { return rig_; }
  VuldoGameStartGameplayAdapterV06* Adapter() override { return adapter_.get(); }
  VuldoPlayerAimV01* Aim() override { return aim_.get(); }
  VuldoProductionMapLoaderV01* Loader() override { return loader_; }
  std::shared_ptr<engine::Texture> BoatProw() override;
  const VuldoWorldLocationRegistryV02* Locations() const override { return &locations_; }
  VuldoWorldLocationRegistryV02* TravelLocations() override { return &locations_; }
  const VuldoPalaceRegistryV01* Palaces() override;
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> CitizenDialogueCatalog() override;
  const std::vector<VuldoOriginalHolidayDefinitionV01>* Holidays() override;
  std::string HolidayNoticeTemplate(std::int32_t source_index) override;
  // The world flow, null before `AttachShell`.
  MapRouter* Router() { return router_.get(); }
  TransitionDirector* Transitions() { return director_.get(); }
  WildernessDirector* WildernessFlow() { return wilderness_.get(); }
  InteriorLookahead* Lookahead() { return lookahead_.get(); }
  WildernessDiagnostics Wilderness() const override;
  std::shared_ptr<const VuldoAutomapPackageV02> CompiledAutomap(
      const VuldoNormalizedMapPackage& package) const override;
  IAtlasReview* AtlasReview() override;
  bool RunDeferredQuestTravel() override;
  WorldTravel* Travel() { return travel_.get(); }
  WorldMapPanel* WorldMap() { return world_map_.get(); }
  // The copy's travel terrain, none when it is unusable.
  const VuldoOriginalTravelTerrainV01* Terrain() const override { return terrain_.get(); }
  const VuldoGlobalRpgRegistryV01* Rules() const override { return registry_; }
  std::string CreatureName(std::int32_t entity_id) override;
  std::string SourceCreatureName(std::string_view actor_template_id) override;

 private:
  // The steps of making the session: the copy's assets, places and terrain; the player's body and eye,
  // whose camera it returns; the gameplay controller, disabled, with its spell effects and weapon view; and
  // the map loader over them.
  void ReadWorld(const VuldoReleaseActivation& activation);
  engine::Camera& MakePlayerRig(engine::Scene& scene);
  void MakeController(engine::Scene& scene, const VuldoReleaseActivation& activation, engine::Camera& camera);
  void MakeLoader(engine::Scene& scene, const VuldoReleaseActivation& activation);
  // The controller's collaborators that the shell uses.
  static GameplayParts PartsOf(VuldoStartingDungeonPlayableController& controller);
  // Steps the starting dungeon's build to its end.
  void FinishPreparation();
  // The game's items, vitals, rules and first-person hands bound to the runtime: the inventory made from
  // the character's items (`loaded`: kept as the save carried it), the commerce and theft over the game's
  // engines, and the hands rebuilt from the items.
  void BindGameState(GameSession& session, bool loaded);
  // A movement adapter for the character of the running game, or for none.
  void MakeAdapter(std::int32_t class_id, std::int32_t race_id, VuldoTextStateMapV01* route_states);
  // The record that the controller built from the bound scene (map, containers, items, creatures and doors)
  // becomes the game's, with the game's own character standing where the scene puts the player.
  void AdoptSceneRecord();
  // A loaded game's record reaches the controller as its own load reads one, from `LastSave` with no review
  // file: a swing or draw saved unfinished comes back ready or sheathed, with no attack running. The record
  // it reads becomes the game's again.
  void HandOverSavedRecord();
  // The controller's record is the game's own `Dungeon`, so that what the controller does each frame is what
  // the game saves and shows.
  void ShareDungeonRecord();
  // The placement moves the body only; the rig turns to the committed map state's heading (the arrival's, or
  // the saved one).
  void FaceMapHeading();
  // A new or loaded game in play on the map that `result` committed: the controller's record is the game's,
  // the game's state is bound (`loaded`: as the save carried it), and the rig, the movement adapter and the
  // player's mirrored place follow the committed map state.
  void BeginPlay(GameSession& session, bool loaded, const VuldoProductionMapLoadResultPrismV01& result);
  // The first load of an imported classic game: its map and level, fresh, where the classic save stood.
  VuldoProductionMapLoadResultPrismV01 LoadImportResume(GameSession& session);
  // The classic notice of a palace closed for the night, read once.
  const std::string& PalaceClosedNotice();
  // The journeys and the world map panel over the shell's frame.
  void AttachWorldMap(const WorldShellLinks& links);
  // The introduction of a story location that a journey arrived at, when it has one; the arrival notice
  // follows its dismissal.
  void TryBeginStoryLocationIntro(GameplayFrame& frame, IQuestEvents& quests, std::string_view location_id);
  // The classic tables of the executable, read once.
  const VuldoSharedBytes& KvdModule();
  // The world map's four facts of whether the player may travel from here.
  VuldoWorldMapAccessContextV02 WorldMapAccess() const;
  // The player's place and the automap's map from the committed map state.
  static void MirrorPlayer(VuldoNewGameStateV01& game, const VuldoProductionMapLoadResultPrismV01& result);

  engine::Scene& scene_;
  engine::ShaderLibrary shaders_;
  std::unique_ptr<VuldoHydratedMapAssetSessionV01> map_assets_;
  std::unique_ptr<VuldoHydratedPopulationAssetsV01> population_assets_;
  // The pictures of the weapon view and the spell effects, shared by both.
  std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> player_assets_;
  engine::Handle<engine::Node> player_;
  DevRoomOperatorController* rig_ = nullptr;
  VuldoStartingDungeonPlayableController* controller_ = nullptr;
  // The controller's collaborators that the shell uses, wired as the controller is made.
  GameplayParts gameplay_;
  std::unique_ptr<VuldoControllerBodyHostV01> body_host_;
  std::unique_ptr<VuldoGameStartGameplayAdapterV06> adapter_;
  // Aims through the adapter's camera and acts through the controller; made again with each adapter.
  std::unique_ptr<VuldoPlayerAimV01> aim_;
  VuldoProductionMapLoaderV01* loader_ = nullptr;
  std::optional<VuldoDirectBootstrapRunV01> preparation_;
  std::shared_ptr<VuldoNewGameStateV01> game_;
  // The world flow.
  std::shared_ptr<const IVuldoSourceSession> source_;
  const ReleaseProfile* profile_ = nullptr;
  VuldoWorldLocationRegistryV02 locations_;
  std::optional<std::string> palace_closed_notice_;
  VuldoContentContext* content_ = nullptr;
  std::optional<VuldoPalaceRegistryV01> palaces_;
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> citizen_catalog_;
  std::optional<std::vector<VuldoOriginalHolidayDefinitionV01>> holidays_;
  std::optional<VuldoSharedBytes> kvd_module_;
  std::unique_ptr<VuldoDirectSourcePopulationRecordProviderV01> source_records_;
  // The player's validated files, for the story locations' lore.
  const VuldoFileProvider* files_ = nullptr;
  std::unique_ptr<MapRouter> router_;
  // The quests and sound of a shell that lends none.
  IQuestEvents no_quests_;
  IShellAudio no_audio_;
  std::unique_ptr<TransitionDirector> director_;
  // The travel terrain, none for a copy whose TERRAIN.IMG is not the release's.
  std::unique_ptr<VuldoOriginalTravelTerrainV01> terrain_;
  std::string wilderness_requirements_digest_;
  // The registered maps, as the loader reads them.
  std::shared_ptr<const IVuldoRuntimeMapProviderV01> provider_;
  std::unique_ptr<WildernessDirector> wilderness_;
  // The interior behind the door the player walks up to, made ahead.
  std::unique_ptr<InteriorLookahead> lookahead_;
  std::unique_ptr<StreetAhead> street_;
  std::unique_ptr<WorldTravel> travel_;
  std::shared_ptr<WorldMapPanel> world_map_;
  const VuldoGlobalRpgRegistryV01* registry_ = nullptr;
};

}  // namespace vuldo
