// The four interfaces through which the shell's higher parts reach each other.
//
// `ISessionCommands` is the shell's own: saving, loading, a new game, the main menu, a loading operation and
// the in-game settings, for panels and scripts. The other three are filled in by the parts of the game that
// own them; until then their defaults do nothing, and a new or loaded game goes straight to play.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/game_settings.h"
#include "settings/start_screen.h"
#include "shell/game_session.h"

namespace vuldo {

class DevRoomOperatorController;
class GameplayFrame;
class IQuestEvents;
class IShellAudio;
class VuldoStartingDungeonPlayableController;

class ISessionCommands {
 public:
  virtual ~ISessionCommands() = default;
  // Saves the running game into a slot, 0..9, and reports it on the status line.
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
};

// Entering, running and leaving the world.
// What the player does with the body in one frame of play: strafe right and walk forward in -1..1, the run
// and jump keys, the look motion (y up) and the selected speed tier, 1..8. `Runs` is false while the world is
// frozen (a panel or a pause); the body then stands.
struct WorldFrameInput {
  bool Runs = false;
  float Strafe = 0.0f;
  float Forward = 0.0f;
  bool Run = false;
  bool Jump = false;
  float LookX = 0.0f;
  float LookY = 0.0f;
  std::int32_t SpeedTier = 8;
  // The ready-or-sheathe key went down.
  bool ReadySheath = false;
  // The interact and inspect keys went down: they act on what the player looks at.
  bool Interact = false;
  bool Inspect = false;
};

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
};

class IWorldSession {
 public:
  virtual ~IWorldSession() = default;
  // Called once by the shell, before any game: the world flow registers its panels and hooks here.
  virtual void AttachShell(const WorldShellLinks& links) { (void)links; }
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
  virtual void Unload() {}
  // A frame in screen state 36; `input` holds the player's movement and look while the world runs.
  virtual void Frame(GameSession& session, const WorldFrameInput& input, double delta_seconds) {
    (void)session;
    (void)input;
    (void)delta_seconds;
  }
  // The gameplay controller and the player's rig, each null while the session has none.
  virtual VuldoStartingDungeonPlayableController* Controller() { return nullptr; }
  virtual DevRoomOperatorController* Rig() { return nullptr; }
  // The interface pass in screen state 36.
  virtual void Draw(GameSession& session) { (void)session; }
};

// The quests' side of a session.
class IQuestEvents {
 public:
  virtual ~IQuestEvents() = default;
  // Binds the quest runtime to the session's game, after a new game or a load.
  virtual void Bind(GameSession& session) { (void)session; }
  virtual void Unbind() {}
  // Raises a named event of the game, with its subject.
  virtual void Dispatch(std::string_view event, std::string_view subject) {
    (void)event;
    (void)subject;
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
  // The text of the vision after character creation, with the player's tokens unresolved; empty without
  // the story's texts.
  virtual std::string OpeningVisionText() const { return {}; }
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
  // The music output devices, by id.
  virtual std::vector<std::string> MidiDevices() const { return {}; }
  // What plays, for scripts: the music's resource, empty for silence; the last sound's event and the count of
  // sounds played.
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
  virtual void ProjectStatus(std::string_view status, GameSession& session, IWorldSession& world) {
    (void)status;
    (void)session;
    (void)world;
  }
  // A semantic sound event of the world, such as "DOOR_OPEN".
  virtual void PlaySemanticSound(std::string_view event) { (void)event; }
  virtual void Update() {}
  virtual void LateUpdate() {}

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
