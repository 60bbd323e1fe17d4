// The in-game frame around the world: the open panel, the messages, the pause, the world camera and the
// HUD, for the screen state of play.
//
// The shell steps it once a frame in play and draws it in every interface call of play; a new or loaded
// game resets it. Panels register with `Panels()`; the world session moves and draws the world itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/frame/automap_tracker.h"
#include "shell/frame/blow_sign.h"
#include "shell/frame/citizen_dialogue_world.h"
#include "shell/frame/gameplay_input.h"
#include "shell/frame/option_keys.h"
#include "shell/frame/panel_worlds.h"
#include "shell/frame/player_actions.h"
#include "shell/frame/simulation_gate.h"
#include "shell/frame/world_clock_driver.h"
#include "shell/frame/world_viewport.h"
#include "shell/hud/enhanced_hud_driver.h"
#include "shell/hud/message_log.h"
#include "shell/items/item_actions.h"
#include "shell/items/runtime_item_world.h"
#include "shell/panels/journal_panel.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/panel_menu_input.h"
#include "shell/panels/quest_dialogue_panel.h"
#include "shell/panels/riddle_panel.h"
#include "shell/panels/spellbook_modal.h"
#include "shell/panels/story_intro_panel.h"
#include "shell/session_interfaces.h"
#include "shell/world/world_flow_host.h"

namespace vuldo {

namespace engine {
class InputState;
class Painter;
class Camera;
}  // namespace engine
class GameSession;
class IQuestEvents;
class VuldoWorldLocationRegistryV02;
class VuldoClassicInputOwnershipV01;
class VuldoTextEntryV01;
class EntryNoticePanel;
class IPauseWorld;
class ISaveLoadWorld;
class InputRouter;
class VuldoGlobalRpgRegistryV01;
class VuldoGameplayPresentationGeometryV01;
class VuldoClassicGameStartRendererV01;
struct VuldoGameSettingsV01;

class GameplayFrame final : public IPanelHostWorld, public IWorldFlowHost {
 public:
  // What the shell lends the frame; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoClassicGameStartRendererV01* Renderer = nullptr;
    InputRouter* Input = nullptr;
    // The polled input, and where the system cursor is set.
    const engine::InputState* Polled = nullptr;
    engine::InputState* System = nullptr;
    // Told of world time; may be null.
    IQuestEvents* Quests = nullptr;
    // The rules data, null until they are read.
    std::function<const VuldoGlobalRpgRegistryV01*()> Registry;
    // The classic input ownership enters a new state.
    std::function<void()> EnterClassicInputState;
    // The overwrite question and the delete-save confirmation are dropped.
    std::function<void()> ResetSessionPrompts;
    // The save and load keys, read after the panel shortcuts and before the player's input, so that a save
    // taken in a frame holds the game as it stood before that frame's step, door or panel.
    std::function<void()> SaveKeys;
    // The pause and save screens' commands, volumes and slots; without them those panels are not offered.
    ISessionCommands* Commands = nullptr;
    IPauseWorld* Pause = nullptr;
    ISaveLoadWorld* SaveLoad = nullptr;
    // The world the game is played in, with its loader; may be null.
    IWorldSession* World = nullptr;
    // Grants each pointer press of the classic screens to one control.
    VuldoClassicInputOwnershipV01* Ownership = nullptr;
    // The voice and sounds; may be null.
    IShellAudio* Audio = nullptr;
    // The world's locations, null until they are read.
    std::function<const VuldoWorldLocationRegistryV02*()> Locations;
    // Keeps the selected movement speed tier and saves the control settings.
    std::function<void(std::int32_t tier)> SetSpeedTier;
    // The game's one text field, with its on-screen keyboard for pads; the panels type through it while it
    // is open. May be null.
    VuldoTextEntryV01* TextEntry = nullptr;
    // The shipped game; off in the development build, where F1 shows the guide to the controls.
    bool ProductionProfile = true;
  };

  // The killing blow and its line stay on the view this long, in real seconds, before the death's film.
  static constexpr double KillingBlowSeconds = 2.0;

  explicit GameplayFrame(Services services);

  PanelHost& Panels() override { return panels_; }
  const PanelHost& Panels() const { return panels_; }
  MessageLog& Messages() { return messages_; }
  void AddSystemMessage(std::string_view text, std::optional<std::int64_t> duration_ticks = {}) override;
  // The parts of the world's gameplay runtime and the player rig, each null while absent: the gate pauses
  // them and the runtime's status texts become the player's messages.
  void BindWorld(const GameplayParts* gameplay, DevRoomOperatorController* rig);
  // The frame's input router, null without one.
  InputRouter* Input() { return services_.Input; }
  // The polled input of the frame, null without one.
  const engine::InputState* Polled() const { return services_.Polled; }
  // The panels' menu input; null without an input router.
  IPanelMenuInput* MenuInput() { return menu_input_.get(); }
  // What the world map shortcut does with no panel open; nothing until set.
  void SetTryOpenWorldMap(std::function<void()> open) { try_open_world_map_ = std::move(open); }
  // The frame's own keys, with whether the development build's guide to the controls is shown over the
  // world (F1 toggles it).
  const OptionKeys& Options() const { return option_keys_; }
  // Whether the shell's status line shows over the world: in the development build, or while the guide shows.
  bool StatusLineVisible() const { return !services_.ProductionProfile || option_keys_.GuideVisible(); }
  // The blow's glow in the picture drawn at `unscaled_time`, seen from `camera` over `world`, the world
  // view's rectangle on a `screen_width` × `screen_height` screen. Creatures strike after the frame's step
  // and before its picture, so a blow that struck since the step lights the glow here, in its own picture.
  BlowSign::Glow BlowGlow(const engine::Camera& camera, const engine::ScreenRect& world, float screen_width,
                          float screen_height, double unscaled_time);
  // Fits the camera again at once, even when nothing it depends on changed (after a map load); before the
  // first gameplay frame, that frame does.
  void RefitWorldViewport() override;

  // Opens ENTRYNOTICE with a notice, page by page, over the paused world; an argument error for a blank
  // text, which opens nothing.
  void ShowSourceBuildingNotice(std::string_view text) override;
  // Opens STORYINTRO with a story location's introduction over the paused world; `dismissed` runs once it
  // is dismissed, or at once when it cannot be shown.
  void ShowStoryLocationIntro(StoryLocationIntro intro, std::function<void()> dismissed);

  // The rest panel with the rest that may be running; null without input.
  const RestPanel* Rest() const { return rest_.get(); }

  // Opens QUESTDIALOGUE with a quest dialogue request over the paused world.
  void OpenQuestDialogue(VuldoQuestDialogueRequestV01 request);
  // Opens RIDDLE with a riddle of the player's cell over the paused world.
  void ShowDescriptiveRiddle(VuldoDescriptiveTextEntryV01 riddle);

  // The automap kept in step with the player, and the compiled automap of the loaded map.
  AutomapTracker& Automap() override { return automap_; }
  const AutomapTracker& Automap() const { return automap_; }
  // A game entered its world: the clock's look on the map, the quests told of the arrival (`restoring` for
  // a loaded game), and the world view fitted at once.
  void EnterWorld(const VuldoGameSettingsV01& settings, bool restoring, engine::Camera* camera,
                  std::int32_t screen_width, std::int32_t screen_height);
  // Projects the world clock onto the loaded map.
  void ApplyCurrentWorldClockPresentation() override;

  // The canonical game takes the gameplay runtime's player, and the automap follows the player; nothing
  // without a game or a running runtime.
  void SynchronizeCanonicalPlayerState() override;

  // A new or loaded game: nothing open, no messages of the old game, the world running.
  void ResetForSession();
  // The frame step's shell side, before the world's frame: the camera, the confirm release, the shortcuts
  // and Escape, the message expiry and, with no panel open, the world clock by the scaled `delta_seconds`.
  // `camera` is the scene's main camera, null without one.
  void Frame(const VuldoGameSettingsV01& settings, std::int64_t frame, double delta_seconds,
             double unscaled_time, double real_time, engine::Camera* camera, std::int32_t screen_width,
             std::int32_t screen_height);
  // The interface pass of play: Escape from the event, the HUD, its buttons, and the open panel. True when
  // the panel was presented and hides the whole world (`HidesWorld`). `smoothed_frame_seconds` is the frame
  // time of the frame drawn, smoothed, for the frame-rate read-out: the frame that enters the world draws
  // play before any `Frame` of it has run.
  bool DrawGameplay(const VuldoGameSettingsV01& settings, engine::Painter* painter,
                    double smoothed_frame_seconds);
  // The view and the HUD as they stand, taking no input and no messages: the first frame of a door whose
  // other side is ready, in place of "Preparing game".
  void DrawHeldView(const VuldoGameSettingsV01& settings, engine::Painter* painter,
                    double smoothed_frame_seconds);

  // IPanelHostWorld and IWorldFlowHost.
  void ApplySimulationPause(bool paused) override;
  void EnterClassicInputState() override;
  void EnterAttackBoundary() override;
  // The gameplay runtime's open container, open service and citizen conversation.
  void CloseRuntimeInteractions() override;
  void ResetSessionPrompts() override;
  bool CancelPendingDoorSpell() override;
  bool InGameplay() const override;
  bool RestRunning() const override { return rest_ != nullptr && rest_->Running(); }
  void RestartSourceDialogueReveal() override;

 private:
  // The journal, notices, introduction, quest dialogue, rest, level-up and the pause and save screens.
  void RegisterPanels();
  // The riddle rules take the answer against the current map state, and the doors that the result names
  // open in the scene, the map state and the gameplay runtime; none without a game or a map. A door of the
  // riddle that the scene lacks is "DESCRIPTIVE_RIDDLE_DOOR_BINDING_MISSING:" and its id, before any change.
  std::optional<VuldoDescriptiveRiddleResultV02> CommitRiddleAnswer(
      const VuldoDescriptiveTextEntryV01& riddle, std::string_view answer);
  // The world's work of one advanced minute of the clock.
  void AdvanceWorldMinute(const VuldoOriginalWorldClockStepV01& step);
  // The per-minute level-up check and the death, once a frame while the runtime runs. The death's panel
  // opens once the killing blow has shown for `KillingBlowSeconds`.
  void WatchLevelUpAndDeath(double now);
  // From the frame in which the character is found dead until the death's panel opens: the world holds
  // still on the killing blow, its line stands in the messages, and the player's input is ignored but for
  // a load.
  bool KillingBlowShows() const;
  // The player's messages of what the world did since the last call: the spells' landings, the blows that
  // landed on the player, a defeat and a new status, in that order, once the blows of a map left behind are
  // gone. The frame's step calls it, and
  // the picture again, since the creatures take their turn between the two: a blow's line shows in the
  // picture that shows its glow.
  void FeedWorldMessages();
  // Once the player stands on another map or level than at the last call, the blows told on the one left
  // behind go from the messages, and a blow still unread in the runtime's status is never told; the blow's
  // glow and arrows go out with them. A step into the next window of the wilderness leaves nothing behind.
  // Called before any line is told and before the glow is drawn.
  void DropBlowsOfDepartedMap();
  // A new status text of the running gameplay runtime, as the player's message when it yields one.
  void FeedStatusMessage();
  // Each creature's blow on the player since the last call, named by its attacker, then the disease or
  // paralysis it gave: all of them, though a spell or a second blow replaced the runtime's status since.
  void FeedEnemyImpacts();
  // The message of a status text, told with `names` and, for a disease caught, the line of what it wears
  // down.
  void TellStatus(std::string_view status, const GameplayMessageNames& names);
  // The names that the status texts of the running gameplay runtime need.
  GameplayMessageNames StatusNames();
  // What each cast spell's missile did where it landed since the last call, as "{spell}: {result}.".
  void FeedSpellLandings();
  // The player's last blow on a creature since the last call, hit or miss, though the experience of the
  // creature it felled or a creature's blow replaced the runtime's status since.
  void FeedPlayerBlow();
  // "Your foe falls." when a creature fell since the last call, then the experience or the level it earned.
  void FeedDefeatMessage();
  // The runtime's answer to what the player did since the last call (a theft, a lock, a locked door, an
  // attack refused), though it left the status as the answer before it did.
  void FeedAnswer();
  // Looks for a blow that struck since the last look: seen from `camera`, it lights the blow sign from
  // `unscaled_time`, and its side waits for the health watch to jolt the view from it.
  void ObserveBlow(const engine::Camera* camera, double unscaled_time);
  // Whether a running rest, the return from the final palace at the campaign's end, or a quest cinematic
  // that plays or begins takes the frame.
  bool RestOrStoryTakesFrame(double real_time);
  // The panels' shortcut keys and Escape, and the development guide's F1.
  void HandleShortcutKeys(std::int64_t frame);
  // A drop of health jolts the world view from the next frame on, pushed away from the attacker, and the
  // blow lights the view's edge on its side.
  void WatchHealth(const engine::Camera* camera, double unscaled_time);
  // Advances the world clock by the scaled `delta_seconds`; whether the minute it advanced opened a pending
  // level-up.
  bool AdvanceClockOpensPanel(double delta_seconds, double real_time);
  // The gameplay input of the frame, with the quick menu's keys owned while the enhanced HUD takes input.
  void DriveWorldInput(const VuldoGameSettingsV01& settings, std::int64_t frame, double delta_seconds,
                       double unscaled_delta);
  // Whether a game runs with the gameplay runtime enabled and holding its record.
  bool RuntimeRunning() const;
  // The first-person weapon view, null without one.
  VuldoFirstPersonViewmodelRuntime* WeaponView() const;
  // Each frame with the runtime running: the attack edge sees the centre attack's hold, and a released
  // swing that left its attack and recovery is completed.
  void ObserveAttacks(std::int64_t frame);
  bool AttackInputHeld() const;
  // Whether the pointer (client pixels, top left) is over the HUD of the current profile.
  bool PointerOverHud(engine::Vec2 pointer) const;
  // The equipment screen in its four modes, the loot pop-up, the character sheet and the status pop-up.
  void RegisterItemPanels();
  // The weapon view over the world and under the HUD, hidden while a panel is open.
  void DrawWeaponView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                      engine::Painter* painter);
  // Escape from the event: one press acts once a frame, a panel that types keeps it, and the press that ended
  // a film or the vision in this frame is spent.
  void HandleGameplayEscape(const VuldoClassicPassV01& pass);
  // The classic HUD's picture of the character, the messages and the view's water for this frame.
  void ComposeClassicHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                         const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                         double smoothed_frame_seconds);
  // The weapon, the HUD and the status lines over the world's view.
  void DrawView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                engine::Painter* painter);
  // The classic HUD's buttons under a click or the pad's pointer; none in the modern minimal HUD.
  void HandleHudPresses(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                        const VuldoGameplayPresentationGeometryV01& geometry, bool interactive);
  // How the view camera looks for the HUD's water line and view box: its pitch in degrees and its vertical
  // field of view.
  struct HudCamera {
    float WaterPitch = 0.0f;
    float FieldOfView = 0.0f;
  };
  // The boat's prow, the glow of a blow and the HUD of the current profile.
  void PresentHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                  const VuldoGameplayPresentationGeometryV01& geometry, bool interactive, HudCamera camera,
                  engine::Painter& painter);
  // The arrow of the classic controls, which shows the movement zone under the pointer; no texture and
  // frame -1 while it does not show.
  struct DirectionalArrow {
    std::shared_ptr<engine::Texture> Texture;
    std::int32_t Frame = -1;
  };
  DirectionalArrow ClassicDirectionalArrow(const VuldoGameSettingsV01& settings);
  // Over the HUD and the enhanced HUD's panels: the pointer, the interaction cursor or the view's mark, and
  // the flash of a blow.
  void PresentPointers(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                       const VuldoGameplayPresentationGeometryV01& geometry, engine::Painter& painter);
  // The development guide and the shell's status line over play.
  void DrawStatusLines(engine::Painter& painter);
  // The open panel over play, and the text entry's keyboard over it.
  bool DrawOpenPanel(const VuldoClassicPassV01& pass, engine::Painter* painter);
  // While the player plays, the automap's picture and palette are read on a worker until they are ready, so
  // that the first opening of the map does not wait for them. A failure is left for the map to tell.
  void PrepareAutomapAhead();
  // The message box and the STATUS control of the modern minimal HUD.
  void DrawModernMinimalBoxes(const VuldoGameSettingsV01& settings,
                              const VuldoGameplayPresentationGeometryV01& geometry, engine::Painter& painter);

  Services services_;
  const VuldoGameSettingsV01* settings_ = nullptr;
  PanelHost panels_{*this};
  // The panels' menu input; null without an input router.
  std::unique_ptr<RouterPanelMenuInput> menu_input_;
  SessionJournalWorld journal_world_;
  std::shared_ptr<EntryNoticePanel> entry_notice_;
  std::shared_ptr<StoryIntroPanel> story_intro_;
  std::shared_ptr<QuestDialoguePanel> quest_dialogue_;
  std::shared_ptr<RiddlePanel> riddle_;
  std::unique_ptr<GameplayPanelWorlds> worlds_;
  std::shared_ptr<RestPanel> rest_;
  std::unique_ptr<LevelUpFlow> level_up_;
  std::shared_ptr<DeathPanel> death_;
  std::function<void()> intro_dismissed_;
  AutomapTracker automap_{!services_.ProductionProfile};
  MessageLog messages_;
  OptionKeys option_keys_{panels_, messages_, *services_.Session, services_.ProductionProfile};
  std::unique_ptr<RuntimeItemWorld> item_world_;
  std::unique_ptr<ItemActions> item_actions_;
  // The quick menu and the minimap of the enhanced HUD.
  std::unique_ptr<EnhancedHudDriver> enhanced_hud_;
  std::unique_ptr<CitizenDialogueWorld> citizen_dialogue_world_;
  std::unique_ptr<CitizenDialoguePanel> inn_rumors_;
  // The spell sheet, deletion and replacement layer of the spellbook list and the spellmaker.
  std::unique_ptr<SpellbookModal> spellbook_modal_;
  SimulationGate gate_;
  // The parts of the bound gameplay runtime that the frame and its panels reach; all empty unbound.
  GameplayParts parts_;
  std::unique_ptr<PlayerActions> actions_;
  std::unique_ptr<GameplayInput> input_step_;
  // When the killing blow began to show (real seconds since start-up); empty while the character lives.
  std::optional<double> killing_blow_since_;
  double last_unscaled_time_ = 0.0;
  std::int32_t screen_width_ = 1;
  std::int32_t screen_height_ = 1;
  // The main camera of the last gameplay frame.
  engine::Handle<engine::Camera> camera_;
  WorldViewport viewport_;
  WorldClockDriver clock_;
  double real_time_ = 0.0;
  bool viewport_refit_ = false;
  bool automap_prepared_ = false;
  // What the camera's fitting depends on, from the settings and the last frame's screen and time.
  WorldViewport::Frame ViewportFrame() const;
  std::int64_t seen_enemy_impacts_ = 0;
  // The side of the blow seen last, until the health watch takes it.
  WorldViewport::BlowSide blow_side_ = WorldViewport::BlowSide::Unknown;
  std::int64_t seen_defeats_ = 0;
  std::int64_t seen_player_blows_ = 0;
  std::int64_t seen_answers_ = 0;
  // The map and level that the messages were fed on last; empty before the session's first.
  std::string seen_map_id_;
  std::string seen_level_id_;
  BlowSign blow_sign_;
  std::function<void()> try_open_world_map_;
};

}  // namespace vuldo
