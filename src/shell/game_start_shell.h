// The game shell: the one scene component that owns the screen states, from start-up through the opening,
// the main menu and the new-game story to play.
//
// It is a thin owner. It builds its collaborators and holds the order of a frame and of an interface pass;
// the collaborators do the work, each with its own state and a `ResetForSession` called from one list.
//
// A frame: the input router reads the frame's input; while the launcher is open, nothing else runs; a pending
// loading operation runs once its caption was painted; then the screen state's own step.
//
// Start-up, in order: the mod host reads its folder; the rules data are read, and a failure becomes the
// start-up blocker, shown on the status line, which refuses new games; the launcher opens.
//
// An interface pass: the classic presenter takes the event, the menu focus begins with the shell's menu
// context, one screen is composed and presented, and the focus ends, also when drawing failed.
//
//   0, 1      the launcher; its Play begins the opening
//   2-10      the opening                        11   the main menu
//   13-15     the new-game story                 16-32, 37-44   character creation
//   33, 34    the vision
//   35        "Preparing game" on black          36   the world session
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time/clock.h"
#include "base/workers/task.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "engine/platform/input_script.h"
#include "engine/scene/component.h"
#include "frontend/input/input_router.h"
#include "frontend/launcher/launcher.h"
#include "frontend/text/text_entry.h"
#include "mods/host/host.h"
#include "newgame/loadout.h"
#include "rules/rpg/registry.h"
#include "settings/game_settings.h"
#include "shell/character_creation.h"
#include "shell/classic_import.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/loading_operations.h"
#include "shell/menu_focus_context.h"
#include "shell/opening.h"
#include "shell/panels/pause_panel.h"
#include "shell/panels/save_load_panel.h"
#include "shell/save_slots.h"
#include "shell/script_state.h"
#include "shell/session_interfaces.h"
#include "shell/settings_store.h"
#include "shell/vision.h"

namespace vuldo {

class Error;
class VuldoContentContext;

// What the shell is given: the classic renderer, the settings in force, the user folder and the flags of
// the run. The other interfaces default to doing nothing.
struct ShellServices {
  // The activated copy's content, which the rules data are read from.
  VuldoContentContext* Content = nullptr;
  std::shared_ptr<VuldoClassicGameStartRendererV01> Renderer;
  // The settings in force, with their files; the launcher edits them.
  std::shared_ptr<SettingsStore> Store;
  // The run's polled input; it outlives the shell.
  const engine::InputState* Input = nullptr;
  // Where the system cursor's visibility and capture are set; may be the same state.
  engine::InputState* System = nullptr;
  std::filesystem::path UserFolder;
  bool Development = false;
  // The one line about what the copy plays without; empty when nothing is missing.
  std::string MissingFeatures;
  std::shared_ptr<IWorldSession> World;
  std::shared_ptr<IQuestEvents> Quests;
  std::shared_ptr<IShellAudio> Audio;
  // Ends the run: the main menu's exit.
  std::function<void()> Quit;
  // The wall clock that saves are stamped with; the system's when null.
  std::shared_ptr<const WallClock> Clock;
  // The seed of new characters, the timer tick of the local time of day when none is fixed, and of new
  // effect ids, the system's entropy when none is fixed.
  std::optional<std::uint32_t> Seed;
};

class VuldoGameStartShellV01 final : public engine::Component,
                                     public ISessionCommands,
                                     public IPauseWorld,
                                     public ISaveLoadWorld {
 public:
  // The main menu's buttons, in order: (80, 88 + 24 k, 160, 20).
  enum class MainMenuButton : std::int32_t { NewGame = 0, Load = 1, Import = 2, Exit = 3 };
  // How long the main menu that a death ends in, or an opening read on to its end, stays deaf to presses,
  // counted from its opening and again from each press that it let pass.
  static constexpr double MainMenuQuietSeconds = 1.5;
  // What the main menu that a death ends in says under its buttons: that the character died, and how to go
  // on, with or without a save to go back to.
  static constexpr std::string_view DeathNoticeWithSave =
      "You have died. Load Game takes you back to your last save.";
  static constexpr std::string_view DeathNoticeWithoutSave =
      "You have died, and no game was saved. New Game begins again.";
  // Told when a load is asked of a slot that holds no save.
  static constexpr std::string_view EmptySlotText = "No game is saved in the selected slot.";
  static constexpr double EmptySlotTextSeconds = 4.0;
  static VuldoNativeRectV01 MainMenuButtonRectangle(MainMenuButton button);
  // The buttons' words, as the menu's picture writes them; the plain menu of a changed copy draws these.
  static constexpr std::array<std::string_view, 4> MainMenuCaptions{"New Game", "Load Game",
                                                                    ImportClassicSaveLabel, "Exit"};
  static constexpr std::string_view PreparingGameCaption = "Preparing game";
  // The load list over LOADSAVE: slot k's row, whose focus frame lies on the row's own box around its
  // label, and the Load and Back buttons.
  static VuldoNativeRectV01 LoadListSlotRectangle(std::int32_t slot) { return {2, 2 + 14 * slot, 316, 13}; }
  static constexpr VuldoNativeRectV01 LoadListLoadRectangle{220, 172, 44, 20};
  static constexpr VuldoNativeRectV01 LoadListBackRectangle{264, 172, 50, 20};
  static constexpr VuldoNativeRectV01 PersistenceErrorRectangle{40, 60, 240, 80};
  static constexpr VuldoNativeRectV01 PersistenceErrorButton{130, 114, 60, 18};
  // Told once when the copy's files change or vanish under the running game.
  static constexpr std::string_view ChangedCopyMessage =
      "The game's data changed or disappeared while the game ran. Restart the game to read it again.";
  const std::string& PersistenceError() const { return persistence_error_; }

  explicit VuldoGameStartShellV01(ShellServices services);
  ~VuldoGameStartShellV01() override;

  GameSession& Session() { return session_; }
  const GameSession& Session() const { return session_; }
  bool launcherOpen = false;
  VuldoLauncherV01& Launcher() { return *launcher_; }
  // The in-game frame: the open panel, the messages, the pause and the HUD of play.
  GameplayFrame& Gameplay() { return *gameplay_; }

  // Play, from the launcher: the black bootstrap screen, then the opening.
  void BeginLauncherPlay();

  // --- Session commands ---
  // The new-game flow, from the main menu; refused while the start-up is blocked.
  void BeginNewGame() override;
  void OpenMainMenu() override;
  // Saves the running game: its text is written on the main thread; a worker then proves it by loading it
  // and puts it in place atomically with the old file as backup, while the game goes on. The status line and
  // the messages tell the save once it is on disk, or why it failed. An invalid-operation error without a
  // game, and a failure before the worker takes the text, pass on after the status line tells them. A save
  // still on its way is finished first.
  void SaveGame(std::int32_t slot) override;
  // The same, waiting until the save is on disk or has failed; a failure passes on.
  void SaveGameNow(std::int32_t slot);
  // Whether a save is still on its way to the disk.
  bool SavePending() const { return pending_save_.has_value(); }
  void RequestLoadGame(std::int32_t slot) override;
  void QueueLoadingOperation(std::string caption, std::function<void()> action) override;
  // The launcher over the running game, as screen state 12; closing it returns to play, where the pause
  // screen that asked for it is still open. Nothing happens without a game.
  void OpenInGameSettings() override;
  // After a death: the session is reset, the game dropped and the main menu shown.
  void EndGame() override;
  std::optional<std::int32_t> LatestCompatibleSlot() const override;
  // Whether any slot holds a save, loadable here or not.
  bool AnySaveOnDisk() const;
  // A new game without story, creation screens or vision: "Champion", class 0, race 0, male, portrait 0,
  // the bonus points dealt round the attributes. Refused while the start-up is blocked.
  void StartChampionGame();
  // Loads a slot now: read and checked before the running game is touched; a failure after the reset
  // recovers to the main menu. The loaded game's messages begin with `told`. Errors pass on after the status
  // line and the error box tell them, the box in the player's words.
  void LoadGame(std::int32_t slot, const std::vector<std::string>& told = {"Game loaded."});
  // Imports a classic DOS save slot of the copy's folder: read, converted, saved into the first empty slot
  // and loaded. A failure is logged and shown, nothing is saved, and the error passes on.
  void ImportClassicSlot(std::int32_t classic_slot);
  // The load list's footer "Import Classic Save" and the main menu's import open it; its frame keeps clear of
  // the footer's text, which begins at x 4.
  static constexpr VuldoNativeRectV01 LoadListImportRectangle{1, 172, 153, 20};
  SaveSlots& Slots() { return *slots_; }
  // The folder of the player's saves and settings.
  const std::filesystem::path& UserFolder() const { return services_.UserFolder; }

  // --- The pause screen's volumes and quit, and the save screen's slots ---
  float EffectsVolume() const override { return services_.Store->Settings().EffectsVolume; }
  float MusicVolume() const override { return services_.Store->Settings().MusicVolume; }
  void SetVolumes(float effects, float music) override;
  void Quit() override { quit_requested_ = true; }
  std::string SlotLabel(std::int32_t slot) override { return slots_->SourceSlotLabel(slot); }
  bool SlotExists(std::int32_t slot) const override { return slots_->Exists(slot); }
  // The typed confirmation of deleting a slot, through the one text field.
  void BeginDeleteSave(std::int32_t slot, bool keyboard) override;
  bool DeletePending() const override { return slots_->DeleteConfirmationActive(); }
  void ShowDeleteKeyboard() override;
  std::string DeleteEntry() const override;
  std::int32_t SelectedSaveSlot() const override { return selected_slot_; }
  void SelectSaveSlot(std::int32_t slot) override { selected_slot_ = slot; }
  // The start-up has run.
  bool Started() const { return started_; }
  // Why new games are refused: the failure of start-up, empty when there was none.
  const std::string& StartupBlocker() const { return startup_blocker_; }
  const std::optional<VuldoGlobalRpgRegistryV01>& Registry() const { return registry_; }
  const VuldoItemCatalogV01* ItemCatalog() const { return item_catalog_.get(); }
  VuldoModRuntimeHostV01& Mods() { return mods_; }
  // Reads the mods folder and the selection again; a failure is a warning and the game goes on.
  void InitializeModRuntimeHost();
  // Told at every session reset and at shutdown; must outlive the shell or be removed.
  void AddSessionBoundaryListener(ISessionBoundaryListener* listener) {
    boundary_listeners_.push_back(listener);
  }
  // What a script sees; `escaped_errors` is the run's count.
  VuldoScriptStateV01 ScriptState(std::uint64_t escaped_errors) const;

 protected:
  void OnFirstUpdate() override;
  void OnUpdate() override;
  void OnInterfacePass() override;
  void OnAfterUpdate() override;
  void OnPauseChanged(bool paused) override;
  void OnFocusChanged(bool focused) override;
  void OnDestroyed() override;

 private:
  // What the in-game frame is given: the session, the input, the world and the shell's own commands.
  GameplayFrame::Services GameplayServices();
  // The movement speed chosen in play, into the settings in force and the saved controls.
  void KeepSpeedTier(std::int32_t tier);
  // The in-game frame, the world and the quests learn of each other and of the shell.
  void AttachWorld();
  // The menu focus that the keys and the pad move, and the sound of each menu press.
  void ConnectMenuInput();
  // The launcher's view of the settings, the mods and the audio, and what its buttons do.
  VuldoLauncherServicesV01 LauncherServices();
  // A save list's label of a save's text: the character, the level, the place and the time, cut to the row.
  std::string SaveLabel(std::string_view save_text) const;
  void EnterState(VuldoGameStartScreenV01 state);
  void ResetTransientForNewSession();
  // Tells how the save on its way ended, once it has; with `wait`, waits for it first. A failure, told on the
  // status line and in the error box, passes on.
  void FinishSave(bool wait);
  // Waits for the save on its way and tells how it ended; a failure is told and goes no further.
  void SettleSave();
  // Reports the character written to or read from a slot at the trace points of saving and restoring.
  void TraceSlot(std::string_view event, std::string_view method, const VuldoGlobalRpgStateV01& rpg,
                 std::int32_t slot);
  void TryLoadAuthority();
  // The music output and the gains of the settings in force, to the audio.
  void ApplyAudioSettings();
  void RecoverFailedLoad();
  void EnterGame(std::shared_ptr<VuldoNewGameStateV01> game, bool loaded);
  // The session's game enters its world, which then runs.
  void EnterWorld(bool loaded);
  void EnterWorldNow(bool loaded);
  // Commits the confirmed character and begins the vision, after which the game is entered.
  void FinishCreation(VuldoCharacterCreationDraftV01 draft);
  // Starts the vision once its first frame is resident, moves it on and puts its frame in the film's texture.
  void VisionFrame(double now, bool skip, bool page);
  // Leaves the vision and cancels its film.
  void EndVision();
  // Reports a committed character at the trace point of creation's end.
  void TraceCommittedCharacter(const VuldoCharacterCreationDraftV01& draft, const VuldoNewGameStateV01& game,
                               std::string_view method);
  // The seed of a new character: the run's, else the wall clock's.
  std::uint32_t NewCharacterSeed() const;
  void DrawScreen(engine::Painter* painter);
  void DrawMainMenu();
  // The main menu's line after a death, or for a while after a load of an empty slot; empty at other times.
  std::string_view MainMenuNotice() const;
  void DrawLoadList();
  // The classic slots of the copy's folder, read afresh.
  void OpenImportList();
  void DrawImportList();
  // The row of a list of `rows` that a key or the pad moved the menu focus onto this frame.
  std::optional<std::int32_t> KeyedListRow(std::int32_t rows);
  // Save, Load, QuickSave and QuickLoad in play, with no panel open: each on the selected slot. While a
  // death shows or is yet to show, `saves` is false: no save is taken, but a load goes back to the selected
  // slot at once.
  void HandleSaveIntents(bool saves);
  // Load and QuickLoad at the main menu, as in play: the menu that a death ends in loads the save it names,
  // the load list its marked row, and else the selected slot.
  void HandleMainMenuLoadIntents();
  // The first-person water and lava frames of the renderer, from their presentation groups.
  void LoadLiquidFrames();
  // The message of a failed save or load, with one button; true while it shows.
  bool DrawPersistenceError();
  // Whether the copy's files on disk no longer match what the game opened; false with no copy open.
  bool CopyChanged() const;
  // After a screen failed to draw: when the copy changed under the game, one message tells it and this is
  // true. A screen before play gives way to the main menu, drawn without the copy's pictures; in play the
  // open panel closes and the game goes on. Else false.
  bool RecoverFromChangedCopy(const Error& error);
  // The main menu's buttons as plain text, for a copy that can no longer give the menu's picture.
  void ComposePlainMainMenu();
  // What names the classic menu that the keyboard focus is in.
  VuldoMenuFocusScreenV01 MenuFocusScreen() const;
  double RealTime() const;

  ShellServices services_;
  VuldoModRuntimeHostV01 mods_;
  std::optional<VuldoGlobalRpgRegistryV01> registry_;
  std::optional<VuldoStartingLoadoutRegistryV01> loadouts_;
  // The item catalog of start-up, which the gameplay runtime shares; null until it is read.
  std::shared_ptr<const VuldoItemCatalogV01> item_catalog_;
  std::unique_ptr<SaveSlots> slots_;
  // Real time when the running game's session began, for its play time.
  double session_started_ = 0.0;
  std::string startup_blocker_;
  // The mod selection that the registries were read with.
  std::uint64_t authority_generation_ = 0;
  std::vector<ISessionBoundaryListener*> boundary_listeners_;
  GameSession session_;
  LoadingOperations loading_;
  std::unique_ptr<InputRouter> input_;
  std::unique_ptr<GameplayFrame> gameplay_;
  std::unique_ptr<VuldoLauncherV01> launcher_;
  // The one cinematic runtime: the opening's, the story's and the vision's films.
  std::unique_ptr<VuldoDirectCinematicFamilyRuntimeV07> films_;
  std::unique_ptr<Opening> opening_;
  std::unique_ptr<Vision> vision_;
  // The vision's text while the vision waits for its first frame.
  std::optional<std::string> vision_text_;
  // The one text field, with its on-screen keyboard.
  VuldoTextEntryV01 text_entry_;
  CharacterCreationData creation_data_;
  std::unique_ptr<CharacterCreation> creation_;
  VuldoClassicInputOwnershipV01 ownership_;
  VuldoGameStartScreenV01 drawn_state_ = VuldoGameStartScreenV01::Startup;
  std::int32_t drawn_page_ = -1;
  // The screen and panel that the held keys were last held back for.
  std::string held_keys_context_;
  bool quit_requested_ = false;
  bool world_prepared_ = false;
  bool started_ = false;
  bool load_list_visible_ = false;
  bool import_list_visible_ = false;
  // Until then the main menu's buttons take no press: the keys and clicks that a player spends on the death's
  // film, and goes on spending as it ends, would otherwise start a new game before the menu is seen.
  double main_menu_quiet_until_ = 0.0;
  // The newest save when the main menu is the one that a death ends in: the menu opens with the focus on
  // Load Game, and the load list on that save.
  std::optional<std::int32_t> save_after_death_;
  bool menu_after_death_ = false;
  // Until when the main menu tells that the slot asked to load was empty.
  double empty_slot_told_until_ = 0.0;
  ClassicImportList import_list_;
  std::int32_t import_selected_ = 0;
  std::int32_t selected_slot_ = 0;
  std::string persistence_error_;
  // The save that a worker proves and writes, and the slot it goes to.
  struct PendingSave {
    std::int32_t Slot = 0;
    Task<void> Written;
  };
  std::optional<PendingSave> pending_save_;
  // The copy changed under the game: the main menu is drawn without it until it matches again.
  bool copy_changed_ = false;
};

// The script's `new-game`, `save SLOT` and `load SLOT`, through the shell's own operations; each waits for
// the start-up, and begins play first when the launcher is open.
void RegisterSessionScriptCommands(engine::InputScript& script, VuldoGameStartShellV01& shell);

}  // namespace vuldo
