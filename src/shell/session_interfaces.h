// The five interfaces through which the shell's higher parts reach each other.
//
// `ISessionCommands` is the shell's own: saving, loading, a new game, the main menu, a loading operation and
// the in-game settings, for panels and scripts. `IWorldSession`, `IQuestEvents` and `IShellAudio` are filled
// in by the parts of the game that own them; until then their defaults do nothing, and a new or loaded game
// goes straight to play. An `ISessionBoundaryListener` is told when a session resets and when the run ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json/fields.h"
#include "engine/scene/math.h"
#include "quests/quest_requests.h"
#include "settings/game_settings.h"
#include "settings/start_screen.h"
#include "shell/game_session.h"

namespace vuldo {

namespace engine {
class Component;
template <typename T>
class Handle;
class Texture;
}  // namespace engine

class DevRoomOperatorController;
class GameplayFrame;
class IAtlasReview;
class IQuestEvents;
class IShellAudio;
class IWorldSession;
struct VuldoGlobalRpgRegistryV01;
struct VuldoOriginalSpeechSectionDefinitionV01;
struct VuldoCitizenDialogueCatalogV01;
struct VuldoOriginalHolidayDefinitionV01;
class VuldoPalaceRegistryV01;
struct VuldoQuestStageDefinitionV01;
class VuldoGameStartGameplayAdapterV06;
class VuldoPlayerAimV01;
class VuldoProductionMapLoaderV01;
class VuldoTextEntryV01;
struct VuldoAutomapPackageV02;
struct VuldoNormalizedMapPackage;
class VuldoWorldLocationRegistryV02;
class VuldoOriginalTravelTerrainV01;
class VuldoQuestRegistryV01;
struct BoundMap;
class Conversation;
class Defeats;
class Doors;
class Encounters;
class EnemyEffects;
class Interactions;
class Inventory;
class PlayerCombat;
class PlayerPlacing;
class PlayerView;
class QuestProjection;
class Rest;
class Services;
struct Session;
class Spellcasting;
class Street;
class Theft;
class VuldoFirstPersonViewmodelRuntime;
class VuldoSettlementExactSourceIndexV01;

class ISessionCommands {
 public:
  virtual ~ISessionCommands() = default;
  // Saves the running game into a slot, 0..9, and reports it on the status line once it is on disk.
  virtual void SaveGame(std::int32_t slot) = 0;
  // Queues loading a slot as a loading operation.
  virtual void RequestLoadGame(std::int32_t slot) = 0;
  // Starts the new-game flow when the rules data are loaded.
  virtual void BeginNewGame() = 0;
  // Cancels preparation and cinematics and shows the main menu.
  virtual void OpenMainMenu() = 0;
  // Ignored while an operation is pending; otherwise shows the caption and runs `action` once it is painted.
  virtual void QueueLoadingOperation(std::string caption, std::function<void()> action) = 0;
  // Opens the launcher's settings pages from the pause screen.
  virtual void OpenInGameSettings() = 0;
  // The game ends: the gameplay runtime stops, the game is dropped and the main menu opens.
  virtual void EndGame() = 0;
  // The slot of the newest save that this build can load; none without one.
  virtual std::optional<std::int32_t> LatestCompatibleSlot() const = 0;
};

// A cinematic's timing: the delay between frames and the number of frames.
struct DeathFilm {
  std::int32_t FrameDelayMilliseconds = 0;
  std::int32_t FrameCount = 0;
};

// Entering, running and leaving the world.
// What the shell lends the world session once it is built; every member outlives the session's use of it.
struct WorldShellLinks {
  GameSession* Session = nullptr;
  GameplayFrame* Frame = nullptr;
  IQuestEvents* Quests = nullptr;
  IShellAudio* Audio = nullptr;
  // Saving, loading and the loading operations.
  ISessionCommands* Commands = nullptr;
  // The development build's extras are allowed.
  bool Development = false;
  // The world the game is played in; set for the quests, which the world session itself does not need.
  IWorldSession* World = nullptr;
  // The game's one text field, which the automap's notes and the world map's search are typed into.
  VuldoTextEntryV01* TextEntry = nullptr;
};

// What the wilderness of the running game is doing: the compiled windows and their compile, the prepared
// scene and the far streaming ("COMPILING_SOURCE", "FAILED:" and the failure, "NOT_CONFIGURED", or the
// streaming runtime's own result).
struct WildernessDiagnostics {
  std::int32_t CachedWindowCount = 0;
  std::int32_t PrewarmCompletedCount = 0;
  std::int32_t PrewarmFailureCount = 0;
  std::string PrewarmActiveMapId;
  std::int32_t RuntimePreparedCount = 0;
  std::string RuntimePreparationMapId;
  std::string ContinuousStreamingResult = "NOT_CONFIGURED";
  std::int32_t ContinuousVisibleBlockCount = 0;
  std::int32_t ContinuousCollisionProxyCount = 0;

  bool operator==(const WildernessDiagnostics&) const = default;
};
VULDO_FIELDS(WildernessDiagnostics, CachedWindowCount, PrewarmCompletedCount, PrewarmFailureCount,
             PrewarmActiveMapId, RuntimePreparedCount, RuntimePreparationMapId, ContinuousStreamingResult,
             ContinuousVisibleBlockCount, ContinuousCollisionProxyCount)

// The collaborators of the world's gameplay runtime that the shell uses, handed out by the world session
// that made the runtime; each lives as long as the session. The parts of play on the bound map are made
// again with each map, so they are asked for, and are null while no map is bound.
struct GameplayParts {
  // Enabled while a game plays on its map.
  engine::Component* Gameplay = nullptr;
  Session* Record = nullptr;
  const PlayerView* View = nullptr;
  PlayerPlacing* Placing = nullptr;
  Services* Venues = nullptr;
  Theft* Stealing = nullptr;
  Conversation* Talk = nullptr;
  Interactions* Uses = nullptr;
  Spellcasting* Spells = nullptr;
  EnemyEffects* Enemies = nullptr;
  Inventory* Items = nullptr;
  Rest* Rests = nullptr;
  Doors* Doorways = nullptr;
  // The quest people placed on the bound map.
  QuestProjection* Projection = nullptr;
  // The first-person weapon view; empty in a scene without one.
  const engine::Handle<VuldoFirstPersonViewmodelRuntime>* WeaponView = nullptr;
  std::function<const BoundMap*()> Map;
  std::function<PlayerCombat*()> Combat;
  std::function<const Defeats*()> Defeated;
  std::function<Encounters*()> Creatures;
  std::function<Street*()> Citizens;
  // Freezes the bound map's creatures and citizens, or lets them go on.
  std::function<void(bool frozen)> Freeze;
  // Whether this frame's input walks the player on.
  std::function<void(bool walking)> WalkOn;
  // The settlement index of the copy, null without one.
  std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> Settlements;
};

class IWorldSession {
 public:
  virtual ~IWorldSession() = default;
  // Called once by the shell, before any game: the world flow registers its panels and hooks here.
  virtual void AttachShell(const WorldShellLinks& links) { (void)links; }
  // The rules data that entering a game binds to the gameplay runtime; null until they are read.
  virtual void BindRules(const VuldoGlobalRpgRegistryV01* registry) { (void)registry; }
  // One step of preparing the world for the game in `session`; true once it is ready.
  virtual bool PrepareStep(GameSession& session) {
    (void)session;
    return true;
  }
  // Both enter screen state 36 and unlock the input that the reset locked; with no world to play in yet, the
  // pointer stays free.
  virtual void EnterNewGame(GameSession& session) {
    session.ScreenState = VuldoGameStartScreenV01::Gameplay;
    session.InputState = VuldoGameplayInputStateV03::UiPointerReleased;
  }
  virtual void EnterLoadedGame(GameSession& session) {
    session.ScreenState = VuldoGameStartScreenV01::Gameplay;
    session.InputState = VuldoGameplayInputStateV03::UiPointerReleased;
  }
  // Stores the world's live state into the game before it is saved.
  virtual void CaptureForSave(GameSession& session) { (void)session; }
  // First in each frame of play, before the quests' presentations: true while the return from the final
  // palace at the main campaign's end owns the frame (started now or running).
  virtual bool TryBeginMainQuestEndingReturn(GameSession& session) {
    (void)session;
    return false;
  }
  // Each frame of play, before the panel shortcuts and the player's input: the world's own work, which goes
  // on under a panel too.
  virtual void BeforeGameplayInput(GameSession& session) { (void)session; }
  // After the player's input of a frame with no panel open; true when the world then moved the player to
  // another window of the map, whose synchronisation follows later.
  virtual bool AfterGameplayInput(GameSession& session) {
    (void)session;
    return false;
  }
  // The session ends: the world's routines are stopped first, then its map is unloaded.
  virtual void Unload() {}
  // The parts of the gameplay runtime and the player's rig, each null while the session has none.
  virtual const GameplayParts* Gameplay() const { return nullptr; }
  virtual DevRoomOperatorController* Rig() { return nullptr; }
  // The movement adapter of the running game's character and the aim through it, each null while the
  // session has none; both are made again for each game.
  virtual VuldoGameStartGameplayAdapterV06* Adapter() { return nullptr; }
  virtual VuldoPlayerAimV01* Aim() { return nullptr; }
  // The map loader, null while the session has none.
  virtual VuldoProductionMapLoaderV01* Loader() { return nullptr; }
  // The boat's prow as seen from aboard, drawn over the lower view while the player rides; null while the
  // session has no pictures of the player's copy.
  virtual std::shared_ptr<engine::Texture> BoatProw() { return nullptr; }
  // The world's provinces and locations; null while the session has none.
  virtual const VuldoWorldLocationRegistryV02* Locations() const { return nullptr; }
  // The same locations for the quests, which bind the names of their dungeons onto them; null likewise.
  virtual VuldoWorldLocationRegistryV02* TravelLocations() { return nullptr; }
  // The travel terrain that route days are measured on; null without one.
  virtual const VuldoOriginalTravelTerrainV01* Terrain() const { return nullptr; }
  // The rules data bound to the gameplay runtime; null until they are read.
  virtual const VuldoGlobalRpgRegistryV01* Rules() const { return nullptr; }
  // The display name of the creature of a classic entity id in the loaded map's population (else the one
  // the loader starts from); invalid operation "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED" without either.
  virtual std::string CreatureName(std::int32_t entity_id) {
    (void)entity_id;
    Throw(ErrorKind::InvalidOperation, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  }
  // The display name of a creature actor template as the classic files give it, for a place that is not the
  // loaded map; the same failure without them.
  virtual std::string SourceCreatureName(std::string_view actor_template_id) {
    (void)actor_template_id;
    Throw(ErrorKind::InvalidOperation, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  }
  // The palaces of those locations, built on the first question and kept; null without locations.
  virtual const VuldoPalaceRegistryV01* Palaces() { return nullptr; }
  // The citizens' dialogue catalog of the copy, read once; null without one.
  virtual std::shared_ptr<const VuldoCitizenDialogueCatalogV01> CitizenDialogueCatalog() { return nullptr; }
  // The fifteen holidays of the copy's year, read once; null without them. A copy whose table cannot be
  // read passes its failure on.
  virtual const std::vector<VuldoOriginalHolidayDefinitionV01>* Holidays() { return nullptr; }
  // The classic template of a holiday's notice, 0..14; empty without one.
  virtual std::string HolidayNoticeTemplate(std::int32_t source_index) {
    (void)source_index;
    return {};
  }
  // Runs the journey that a story event held back, with no second asking; false when none was held back.
  virtual bool RunDeferredQuestTravel() { return false; }
  // The wilderness's state, for development overlays and scripts.
  virtual WildernessDiagnostics Wilderness() const { return {}; }
  // The automap compiled ahead, off the main thread, from the loaded map's package (a wilderness window's);
  // null when none was.
  virtual std::shared_ptr<const VuldoAutomapPackageV02> CompiledAutomap(
      const VuldoNormalizedMapPackage& package) const {
    (void)package;
    return nullptr;
  }
  // The development review of the world's maps; null while the session has none.
  virtual IAtlasReview* AtlasReview() { return nullptr; }
};

// One frame of a quest cinematic: the film, its frame, the subtitle and its colour (red, green, blue, alpha).
struct QuestCinematicFrame {
  std::string SourceName;
  std::int32_t Frame = 0;
  std::string Subtitle;
  std::array<std::uint8_t, 4> SubtitleColor{};
};

// The quests' side of a session.
class IQuestEvents {
 public:
  virtual ~IQuestEvents() = default;
  // Called once by the shell, before any game.
  virtual void AttachShell(const WorldShellLinks& links) { (void)links; }
  // Binds the quest runtime to the session's game, after a new game or a load.
  virtual void Bind(GameSession& session) { (void)session; }
  virtual void Unbind() {}
  // The quest registry of the narrative, made on this first need; null when it cannot be had.
  virtual const VuldoQuestRegistryV01* QuestRegistry() { return nullptr; }
  // The mods' selection changed: the quest narrative is made again on its next need, with the quest patches
  // of the mods now active.
  virtual void ResetNarrative() {}
  // Raises a named event of the game at a place: its location, and the map and level when it has them.
  virtual void Dispatch(std::string_view event, std::string_view location_id, std::string_view map_id,
                        std::string_view level_id) {
    (void)event;
    (void)location_id;
    (void)map_id;
    (void)level_id;
  }
  // Raises a named event of the game, with its location or none.
  void Dispatch(std::string_view event, std::string_view location_id) {
    Dispatch(event, location_id, {}, {});
  }
  // The player arrived on a map: a completed load of `map_id`'s level at `location_id`; `restoring` for a
  // loaded game.
  virtual void DispatchLocationArrival(std::string_view map_id, std::string_view location_id,
                                       std::string_view level_id, bool restoring) {
    (void)map_id;
    (void)location_id;
    (void)level_id;
    (void)restoring;
  }
  // The citizens' dialogue follows the map and the hour the player is in now.
  virtual void RefreshCitizenDialogueContext() {}
  // The player asked to travel to a location; true when a story event takes the journey over (it is then
  // run later by the quest presentations, with no second asking).
  virtual bool InterceptTravel(std::string_view location_id) {
    (void)location_id;
    return false;
  }
  // Runs the quest presentations of a frame; true when one took the frame.
  virtual bool Pump(GameSession& session) {
    (void)session;
    return false;
  }
  // The player's answer to a quest dialogue of `quest_id`'s stage `stage_id`, as a dialogue choice event;
  // the result's code, empty when nothing answered or when a Continue or Exit had nothing to answer.
  virtual std::string DispatchQuestDialogueChoice(std::string_view quest_id, std::string_view stage_id,
                                                  VuldoQuestDialogueChoiceV01 choice) {
    (void)quest_id;
    (void)stage_id;
    (void)choice;
    return {};
  }
  // The quest text shown over the game view; empty for none.
  virtual std::string ViewportText() const { return {}; }
  // The frame of the quest cinematic that plays, drawn in place of play; none while none plays.
  virtual std::optional<QuestCinematicFrame> CinematicFrame() { return std::nullopt; }
  // The quest narrative's speech section; null while the narrative is unavailable or lacks the section.
  virtual const VuldoOriginalSpeechSectionDefinitionV01* SpeechSection(std::string_view section_id) {
    (void)section_id;
    return nullptr;
  }
  // The main campaign's stage whose main location is `location_id`; null without the narrative or such a
  // stage. A narrative whose stages share a main location is an error.
  virtual const VuldoQuestStageDefinitionV01* MainStageAt(std::string_view location_id) {
    (void)location_id;
    return nullptr;
  }
  // The timing of the one cinematic with this source name; none when there is none or more than one.
  virtual std::optional<DeathFilm> FindFilm(std::string_view source_name) {
    (void)source_name;
    return std::nullopt;
  }
  // Schedules the death's speech section, with its cinematic music under `music_event_id`.
  virtual void StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                                std::string_view music_event_id) {
    (void)section;
    (void)music_event_id;
  }
};

// Sound and music: the pregame screens, play, the spoken voice of cinematics, gains and music devices.
//
// The shell calls it in its frame's order: the voice pump before anything can end the frame; the pregame
// music after the pregame screens moved on; in play, the status sounds and the projection of the world; and
// `Update` last. The gameplay controller's audio callbacks reach `PlaySemanticSound` and `ProjectStatus`.
class IShellAudio {
 public:
  virtual ~IShellAudio() = default;
  // Binds the audio registry, at start-up and again when the mods change; a failure passes on, and the shell
  // makes it the start-up blocker.
  virtual void LoadAuthority() {}
  // The music of the screen state shown; a repeat of what plays changes nothing.
  virtual void PlayPregameCue(VuldoGameStartScreenV01 state) { (void)state; }
  // The sound of a menu intent that went down, by the intent's number, in a frame of the screen `state`.
  virtual void PlayMenuSound(std::int32_t intent, VuldoGameStartScreenV01 state, std::int64_t frame) {
    (void)intent;
    (void)state;
    (void)frame;
  }
  // Schedules the vision's voice; false when none was scheduled. `first_scheduled` runs once its first clip
  // is on the mixer's clock.
  virtual bool StartVisionVoice(std::function<void()> first_scheduled) {
    (void)first_scheduled;
    return false;
  }
  virtual void StopVoice() {}
  virtual bool VoiceFailed() const { return false; }
  // Seconds of the voice presented so far, and its whole length; both 0 without a voice.
  virtual double VoiceElapsedSeconds() const { return 0.0; }
  virtual double VoiceSequenceSeconds() const { return 0.0; }
  // The vision's subtitle cues in seconds, one a page, fitted to `pages` pages; empty without a voice.
  virtual std::vector<double> VisionCueDurations(std::int32_t pages) {
    (void)pages;
    return {};
  }
  // Music (master × music), effects (master × effects) and footsteps gains, 0..1.
  virtual void ApplyGains(float music, float effects, float footsteps) {
    (void)music;
    (void)effects;
    (void)footsteps;
  }
  virtual void ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id) {
    (void)mode;
    (void)device_id;
  }
  // The music output devices, by id, and the name to show for a device id.
  virtual std::vector<std::string> MidiDevices() const { return {}; }
  virtual std::string MidiDisplayName(std::string_view device_id) const { return std::string(device_id); }
  // What plays, for scripts: the music's resource, empty for silence; the last sound's event in this session
  // (empty until one plays) and the count of sounds played.
  virtual std::string PlayingMusic() const { return {}; }
  virtual std::string LastSound() const { return {}; }
  virtual std::int32_t SoundCount() const { return 0; }

  // The frame's steps.
  virtual void PumpVoice() {}
  // A frame of play: the world's music, cell sounds, steps and creature voices. `panel` is the open panel,
  // empty for none.
  virtual void ProjectWorld(GameSession& session, IWorldSession& world, std::string_view panel) {
    (void)session;
    (void)world;
    (void)panel;
  }
  // The sound of a status text of the gameplay controller, or of a door.
  virtual void ProjectStatus(std::string_view status, GameSession& session) {
    (void)status;
    (void)session;
  }
  // A semantic sound event of the world, such as "DOOR_OPEN".
  virtual void PlaySemanticSound(std::string_view event) { (void)event; }
  // The level-up fanfare; false when it could not start, to be asked again.
  virtual bool PlayLevelUpFanfare() { return false; }
  virtual void Update() {}
  // After the scene moved: the creatures' voices follow them. The listener, which voices pan by, stands at
  // the world camera.
  virtual void LateUpdate() {}
  virtual void ProjectListener(engine::Vec3 position, engine::Quat rotation) {
    (void)position;
    (void)rotation;
  }

  // A new session; the departed map's transient sound effects stop; the application's pause; the end of the
  // run.
  virtual void ResetForSession() {}
  virtual void ClearTransientSounds() {}
  virtual void SetApplicationPaused(bool paused) { (void)paused; }
  virtual void SetApplicationFocus(bool has_focus) { (void)has_focus; }
  virtual void Shutdown() {}
};

// Told at every session reset and at shutdown.
class ISessionBoundaryListener {
 public:
  virtual ~ISessionBoundaryListener() = default;
  virtual void OnSessionBoundary(bool shutting_down) = 0;
};

}  // namespace vuldo
