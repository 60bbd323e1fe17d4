/*
 * Steps the shell's side of play once a frame and ties it to the gameplay runtime. The constructor
 * wires the item, HUD, panel, clock and input helpers together through callbacks into this object,
 * and `BindWorld` later lends them the runtime's parts or takes them away. `Frame` runs in stages
 * that may end it early: typed keys, rest or story, the map review, shortcuts and saving, health
 * and messages, death, the clock, and last the player's input. `SynchronizeCanonicalPlayerState`
 * runs between stages so that later ones judge the game by the runtime's present state.
 */
#include "shell/frame/gameplay_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/numbers/checked.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "engine/input/input_state.h"
#include "engine/scene/camera.h"
#include "frontend/input/control_rules.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/magic/spellcasting.h"
#include "gameplay/people/conversation.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "settings/game_settings.h"
#include "shell/frame/canonical_player_state.h"
#include "shell/frame/gameplay_input.h"
#include "shell/game_session.h"
#include "shell/hud/gameplay_hud_layout.h"
#include "shell/panels/entry_notice_panel.h"
#include "shell/panels/pause_panel.h"
#include "shell/panels/save_load_panel.h"
#include "shell/session_interfaces.h"
#include "shell/world/atlas_review.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

// The walking speed that the wheel chose, in the words of the launcher's speed row.
std::string SpeedTierLine(std::int32_t tier) {
  return fmt::format("Speed: {} of {}.", tier, VuldoGameSettingsV01::FastestMovementSpeedTier);
}

// A panel's field being typed takes the keys and the pad; the router stays captured through the frame in
// which the field closes, so that its Return or Escape acts on nothing else.
void TakeTypedKeys(VuldoTextEntryV01* text, InputRouter* input, const engine::InputState* polled) {
  if (text == nullptr || !text->Active() || input == nullptr || polled == nullptr) return;
  std::vector<engine::InterfaceEvent> events = polled->Events();
  text->HandleEvents(events);
  text->HandleController(*polled);
  // `Active` was tested before the events were handled, so this line is still reached when one of
  // them has just closed the field.
  input->SetCapturing(true);
}

// A panel's wait for the confirm press to be let go ends once no confirm key or button is held.
void WatchConfirmRelease(InputRouter* input, const engine::InputState* polled, PanelHost& panels) {
  if (input == nullptr || polled == nullptr) return;
  // The bindings and the raw keys are both asked, so a key that confirms without being bound keeps
  // the wait going too. Without a router or polled input the function returns earlier and the wait
  // stands.
  const bool confirm_held = input->BindingHeld("South") || input->BindingHeld("South.Menu") ||
                            input->BindingHeld("South.Gameplay") || polled->KeyHeld("Return") ||
                            polled->KeyHeld("Keypad Enter") || polled->KeyHeld("Space");
  if (!confirm_held) panels.ClearWaitForConfirmRelease();
}

// Whether the development review of a map is open over the world.
bool AtlasReviewOpen(IWorldSession* world) {
  const IAtlasReview* review = world != nullptr ? world->AtlasReview() : nullptr;
  return review != nullptr && review->AtlasReviewInterfaceOpen();
}

}  // namespace

// `Session` is dereferenced in the initialiser list and must not be null. The order of the body
// matters: `item_actions_` needs `item_world_`, `enhanced_hud_` takes the raw pointer of
// `item_actions_`, and `level_up_` needs `worlds_`. The callbacks capture `this`, so the frame
// must stay at one address.
GameplayFrame::GameplayFrame(Services services)
    : services_(std::move(services)),
      journal_world_(*services_.Session),
      gate_(*services_.Session),
      clock_(*services_.Session, services_.Quests) {
  gate_.Bind(nullptr, nullptr, services_.System);
  // Both hooks read `level_up_` and `enhanced_hud_` when they are called, not now. The two are
  // still null at this point, so neither hook may run before the constructor has made them.
  item_world_ = std::make_unique<RuntimeItemWorld>(
      *services_.Session, messages_,
      RuntimeItemWorld::Hooks{
          .Registry = services_.Registry,
          .OpenSourceUlmaraAllocation = [this] { level_up_->OpenSourceUlmaraAllocation(); },
          .RefreshQuickMenu = [this] { enhanced_hud_->ForceRefresh(); }});
  item_actions_ = std::make_unique<ItemActions>(*item_world_, panels_.Shared());
  enhanced_hud_ = std::make_unique<EnhancedHudDriver>(
      EnhancedHudDriver::Links{.Session = services_.Session,
                               .Renderer = services_.Renderer,
                               .Polled = services_.Polled,
                               .Ownership = services_.Ownership,
                               .Panels = &panels_,
                               .Items = item_actions_.get(),
                               .Gate = &gate_,
                               .Automap = &automap_,
                               .World = services_.World,
                               .Registry = services_.Registry,
                               .RuntimeRunning = [this] { return RuntimeRunning(); },
                               .ReadySpell =
                                   [this](std::uint8_t spell_id) {
                                     if (actions_ != nullptr) actions_->ReadySelectedSpell(spell_id, true);
                                   }});
  worlds_ = std::make_unique<GameplayPanelWorlds>(GameplayPanelWorlds::Links{
      .Session = services_.Session,
      .Messages = &messages_,
      .Quests = services_.Quests,
      .Audio = services_.Audio,
      .Commands = services_.Commands,
      .World = services_.World,
      .Registry = services_.Registry,
      .Locations = services_.Locations,
      .Pause = [this](bool paused) { ApplySimulationPause(paused); },
      .InputBoundary =
          [this] {
            EnterClassicInputState();
            EnterAttackBoundary();
          },
      .ControlsAtRest =
          [this] {
            if (services_.World != nullptr)
              if (VuldoGameStartGameplayAdapterV06* adapter = services_.World->Adapter())
                adapter->ResetForSessionBoundary();
            if (actions_ != nullptr) actions_->ResetForSession();
            // The edge is told that nothing is held, whatever the player's hand does, since the
            // controls are being put at rest. `EnterAttackBoundary` differs: it passes the real
            // state of the attack input.
            gate_.AttackEdge().EnterBoundary(false);
          },
      .ReleaseCursor =
          [this] {
            if (services_.System != nullptr) {
              services_.System->SetCursorCaptured(false);
              services_.System->SetCursorVisible(false);
            }
          },
      .PlayLevelUpSound =
          [this] { return services_.Audio != nullptr && services_.Audio->PlayLevelUpFanfare(); },
      .PaperDoll = [this] { return item_actions_->CurrentPaperDoll(); }});
  level_up_ = std::make_unique<LevelUpFlow>(*worlds_, panels_);
  clock_.SetMinuteWork([this](const VuldoOriginalWorldClockStepV01& step) { AdvanceWorldMinute(step); });
  // The speed is told as well as kept: a wheel turned by chance would leave the player walking slowly
  // without knowing why.
  std::function<void(std::int32_t)> set_speed_tier;
  // The callback is left empty when the shell lends no `SetSpeedTier`. Wrapping it regardless
  // would give a callback that looks usable and throws `std::bad_function_call` when the wheel
  // turns.
  if (services_.SetSpeedTier)
    set_speed_tier = [this](std::int32_t tier) {
      services_.SetSpeedTier(tier);
      messages_.AddSetting(SpeedTierLine(tier));
    };
  input_step_ = std::make_unique<GameplayInput>(
      GameplayInput::Links{.Session = services_.Session,
                           .Input = services_.Input,
                           .Polled = services_.Polled,
                           .Gate = &gate_,
                           .World = services_.World,
                           .Actions = [this] { return actions_.get(); },
                           .PointerOverHud = [this](engine::Vec2 pointer) { return PointerOverHud(pointer); },
                           .SetSpeedTier = std::move(set_speed_tier),
                           .ResumeWorld = [this] { ApplySimulationPause(false); },
                           .EnterClassicInputState = [this] { EnterClassicInputState(); },
                           .Screens = services_.Renderer != nullptr ? &services_.Renderer->Input() : nullptr,
                           .Ownership = services_.Ownership});
  // The death panel is held here as well as registered with the host, because
  // `WatchLevelUpAndDeath` starts the death through this pointer.
  death_ = std::make_shared<DeathPanel>(*worlds_);
  panels_.Register(std::string(PanelId::Death), death_);
  RegisterPanels();
}

// Does nothing unless a game exists and the runtime runs. The player is synchronised first, then
// the automap, which is skipped while no map is loaded; the player's state is thus current even
// between maps.
void GameplayFrame::SynchronizeCanonicalPlayerState() {
  VuldoNewGameStateV01* game = services_.Session->game.get();
  if (game == nullptr || !RuntimeRunning()) return;
  vuldo::SynchronizeCanonicalPlayerState(*game, parts_);
  VuldoProductionMapLoaderV01* loader = services_.World != nullptr ? services_.World->Loader() : nullptr;
  if (loader == nullptr || loader->CurrentGenerator() == nullptr) return;
  AutomapTracker::LoadedMap map{.Package = loader->CurrentGenerator()->LoadedPackage(),
                                .LevelId = loader->CurrentLevelId()};
  // A wilderness window's automap was compiled with the window, from the package the scene holds.
  if (map.Package != nullptr && automap_.CurrentPackageMapId() != map.Package->Identity.MapId)
    map.Compiled = services_.World->CompiledAutomap(*map.Package);
  automap_.SynchronizeAutomapState(*game, map);
}

void GameplayFrame::ResetForSession() {
  automap_.ResetForSession();
  enhanced_hud_->ResetForSession();
  worlds_->ResetForSession();
  if (rest_ != nullptr) rest_->ResetForSession();
  // The waiting callback of a story introduction is dropped without being run, and before the
  // panels are reset, so that nothing of the old game continues in the new one.
  intro_dismissed_ = nullptr;
  panels_.ResetForSession();
  messages_.ResetForSession(services_.Session->Transient.GameSessionGenerationId());
  seen_map_id_.clear();
  seen_level_id_.clear();
  gate_.ResetForSession();
  if (actions_ != nullptr) actions_->ResetForSession();
  input_step_->ResetForSession();
  viewport_.ResetForSession();
  blow_sign_.Reset();
  blow_side_ = WorldViewport::BlowSide::Unknown;
  killing_blow_since_.reset();
  automap_prepared_ = false;
}

bool GameplayFrame::AttackInputHeld() const {
  return services_.Input != nullptr && services_.Input->IntentHeld(VuldoInputIntentV01::AttackCenterOrThrust);
}

void GameplayFrame::ApplySimulationPause(bool paused) {
  // `settings_` is null until the first `Frame`, yet a pause may be asked for earlier, so the
  // modern control profile stands in until then.
  const VuldoControlProfileV01 profile =
      settings_ != nullptr ? settings_->ControlProfile : VuldoControlProfileV01::ModernQeldmoorStyle;
  gate_.ApplyProductSimulationPause(paused, profile, AttackInputHeld());
}

void GameplayFrame::EnterClassicInputState() {
  if (services_.EnterClassicInputState) services_.EnterClassicInputState();
}

// Passing the present hold tells the edge which state the boundary begins in, so that a button
// already down can be told from a new press.
void GameplayFrame::EnterAttackBoundary() { gate_.AttackEdge().EnterBoundary(AttackInputHeld()); }

void GameplayFrame::CloseRuntimeInteractions() {
  // `Uses` answers for all three parts: whoever binds a runtime with `Uses` must supply `Venues`
  // and `Talk` too, since they are called without a test of their own.
  if (parts_.Uses == nullptr) return;
  parts_.Uses->CloseActiveContainer();
  parts_.Venues->CloseActiveService();
  parts_.Talk->CloseCitizenDialogue();
}

void GameplayFrame::ResetSessionPrompts() {
  if (services_.ResetSessionPrompts) services_.ResetSessionPrompts();
}

bool GameplayFrame::InGameplay() const {
  return services_.Session->ScreenState == VuldoGameStartScreenV01::Gameplay;
}

void GameplayFrame::RestartSourceDialogueReveal() {
  // The empty key marks no dialogue as presented, and the start is set to the real time of the
  // last `Frame`, so the reveal counts from now.
  panels_.Shared().SourceDialoguePresentationKey.clear();
  panels_.Shared().SourceDialoguePresentationStarted = real_time_;
}

void GameplayFrame::Frame(const VuldoGameSettingsV01& settings, std::int64_t frame, double delta_seconds,
                          double unscaled_time, double real_time, engine::Camera* camera,
                          std::int32_t screen_width, std::int32_t screen_height) {
  // Only the address is kept. The pause, the viewport and the HUD hit test read it between frames,
  // so the caller's settings object must live on after this call.
  settings_ = &settings;
  // A clock that steps back counts as no time passed: from 12.0 to 11.5 seconds the delta is 0,
  // not -0.5. The new time is stored all the same, so the next frame measures from 11.5.
  const double real_delta = std::max(0.0, real_time - real_time_);
  real_time_ = real_time;
  const double unscaled_delta = std::max(0.0, unscaled_time - last_unscaled_time_);
  last_unscaled_time_ = unscaled_time;
  // A window reported as 0 × 0 is treated as 1 × 1, so the geometry and the viewport never receive
  // an empty screen.
  screen_width_ = std::max(1, screen_width);
  screen_height_ = std::max(1, screen_height);
  panels_.BeginFrame(frame, unscaled_time);
  messages_.BeginFrame(frame, real_time);
  TakeTypedKeys(services_.TextEntry, services_.Input, services_.Polled);
  WatchConfirmRelease(services_.Input, services_.Polled, panels_);
  // A rest or story that takes the frame ends it here, after typed keys and the confirm release
  // were handled but before any shortcut, save key, clock step or player input.
  if (RestOrStoryTakesFrame(real_time)) return;
  level_up_->TryPlayPendingLevelUpFanfare(real_time);
  // The review's browser owns the keys: no panel opens under it, nor over the killing blow.
  if (services_.Input != nullptr && !AtlasReviewOpen(services_.World) && !KillingBlowShows())
    option_keys_.HandleClassicKeys(*services_.Input);
  camera_ = camera != nullptr ? engine::Handle<engine::Camera>(*camera) : engine::Handle<engine::Camera>();
  // The stored refit request is read and cleared in one expression, so it forces a single fit;
  // later frames leave it to the viewport to see whether its inputs changed.
  viewport_.ApplyClassicWorldViewport(camera, ViewportFrame(), std::exchange(viewport_refit_, false));
  if (services_.World != nullptr) services_.World->BeforeGameplayInput(*services_.Session);
  // The development review of a map holds the world still under its browser.
  if (AtlasReviewOpen(services_.World)) {
    SynchronizeCanonicalPlayerState();
    return;
  }
  HandleShortcutKeys(frame);
  if (services_.SaveKeys) services_.SaveKeys();
  ObserveAttacks(frame);
  // This must come before `WatchHealth` and `WatchLevelUpAndDeath`: they read health and `Alive`
  // from the game's state, not from the runtime, and would otherwise show a blow or a death a
  // frame late.
  SynchronizeCanonicalPlayerState();
  WatchHealth(camera, unscaled_time);
  // An open panel stops the world: the glow of a blow and the lines of the list wait for the play too. The
  // view held still on the killing blow keeps its lines, so that the crime that called the guards does not
  // leave the box before the death's panel.
  if (panels_.AnyOpen()) blow_sign_.Hold(unscaled_delta);
  // Messages are held by the real delta because `Expire` below is given real time, while the
  // blow's glow is held by the unscaled delta, the clock it is lit on. Swapping the two would let
  // them drift whenever the clocks differ.
  if (panels_.AnyOpen() || KillingBlowShows()) messages_.Hold(real_delta);
  FeedWorldMessages();
  WatchLevelUpAndDeath(real_time);
  messages_.Expire(real_time);
  // The test is made again because `WatchLevelUpAndDeath` may just have opened a panel or begun
  // the killing blow. Past this point the world clock advances and the player acts, which neither
  // may allow.
  if (panels_.AnyOpen() || KillingBlowShows()) return;
  if (AdvanceClockOpensPanel(delta_seconds, real_time)) {
    SynchronizeCanonicalPlayerState();
    // The minute that opened the panel has already changed the world, so the state is
    // synchronised, but the player's input for this frame is dropped.
    return;
  }
  DriveWorldInput(settings, frame, delta_seconds, unscaled_delta);
  // A window shift that began synchronises the player once it is done.
  if (services_.World != nullptr && services_.World->AfterGameplayInput(*services_.Session)) return;
  SynchronizeCanonicalPlayerState();
}

// The order sets who wins when several want the frame: a running rest first, then the return at
// the quest's end, then the quest events. The first to take it stops the others from being asked,
// and the elapsed-rest message is updated only when the rest leaves the frame free.
bool GameplayFrame::RestOrStoryTakesFrame(double real_time) {
  if (rest_ != nullptr) {
    if (rest_->UpdateSourceRestSequence(real_time)) return true;
    rest_->UpdateRestElapsedMessage(real_time);
  }
  if (services_.World != nullptr && services_.World->TryBeginMainQuestEndingReturn(*services_.Session))
    return true;
  return services_.Quests != nullptr && services_.Quests->Pump(*services_.Session);
}

void GameplayFrame::HandleShortcutKeys(std::int64_t frame) {
  InputRouter* input = services_.Input;
  const engine::InputState* polled = services_.Polled;
  if (input != nullptr && polled != nullptr) {
    panels_.SyncPanelOpenedFrame();
    // The Escape key and the bound pause control count alike. A press that the router has already
    // spent as a menu's back step is left out, so one press does not act twice.
    const bool escape = (polled->KeyWentDown("Escape") || input->IntentDown(VuldoInputIntentV01::Pause)) &&
                        !input->SourceMenuBackConsumed();
    if (!KillingBlowShows())
      HandlePanelShortcuts(
          panels_, escape, frame, [input](VuldoInputIntentV01 intent) { return input->IntentDown(intent); },
          try_open_world_map_);
    // These two lines run even while the killing blow shows and shortcuts are ignored. They follow
    // the shortcuts so that the router learns in this same frame of a panel they opened, and its
    // confirm guard starts at once.
    input->SetPanelOpenedFrame(panels_.PanelOpenedFrame());
    input->SetConfirmGuard(panels_.PanelConfirmGuardActive());
  }
  if (input != nullptr) option_keys_.HandleGuideKey(*input);
}

void GameplayFrame::WatchHealth(const engine::Camera* camera, double unscaled_time) {
  // The edge of the view on the attacker's side glows for a second from the picture in which the blow
  // lands, and the view jolts away from that side.
  ObserveBlow(camera, unscaled_time);
  // The side is taken and set back to `Unknown` together, so a blow steers one observation only; a
  // later loss of health without a blow is not pushed from the old side.
  const WorldViewport::BlowSide side = std::exchange(blow_side_, WorldViewport::BlowSide::Unknown);
  if (const VuldoNewGameStateV01* game = services_.Session->game.get())
    viewport_.ObserveOriginalDamagePresentation(services_.Session->Transient.GameSessionGenerationId(),
                                                game->Rpg.Health, unscaled_time, side);
}

bool GameplayFrame::AdvanceClockOpensPanel(double delta_seconds, double real_time) {
  const std::optional<VuldoOriginalWorldClockStepV01> step =
      clock_.AdvanceActiveGameplayClock(delta_seconds, false);
  // A frame that completes no minute ends here, so the level-up check with `true` is made once per
  // advanced step, unlike the check with `false` that `WatchLevelUpAndDeath` makes every living
  // frame.
  if (!step || !step->MinuteAdvanced) return false;
  level_up_->TryOpenPendingLevelUp(true, real_time);
  return panels_.AnyOpen();
}

void GameplayFrame::DriveWorldInput(const VuldoGameSettingsV01& settings, std::int64_t frame,
                                    double delta_seconds, double unscaled_delta) {
  // The enhanced HUD's quick menu takes its keys from the bindings while it takes input.
  if (InputRouter* input = services_.Input) {
    const VuldoGameplayInputPolicyV03 policy =
        VuldoGameplayInputStateMachineV03::Policy(services_.Session->InputState);
    // Ownership is written as true or false on each call, so leaving the enhanced HUD, starting a
    // rest or losing camera input gives the keys back on the next call.
    input->SetQuickMenuKeysOwned(settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced &&
                                 RuntimeRunning() && !RestRunning() && policy.WorldInteractionInput &&
                                 policy.CameraInput);
  }
  input_step_->DriveGameplayInput(settings, {.Number = frame,
                                             .DeltaSeconds = delta_seconds,
                                             .UnscaledDeltaSeconds = unscaled_delta,
                                             .ScreenWidth = screen_width_,
                                             .ScreenHeight = screen_height_});
}

// `settings_` must be set: `Frame` assigns it before calling this, and `RefitWorldViewport` tests
// it first.
WorldViewport::Frame GameplayFrame::ViewportFrame() const {
  return {.ScreenWidth = screen_width_,
          .ScreenHeight = screen_height_,
          .HudProfile = settings_->HudProfile,
          .DamageMode = settings_->DamageNotificationMode,
          .PanelOpen = panels_.AnyOpen(),
          .Time = last_unscaled_time_,
          .PointScaled = UsesPointScaledBorderlessOutput(*settings_),
          .ChosenWidth = settings_->Width,
          .ChosenHeight = settings_->Height};
}

void GameplayFrame::RefitWorldViewport() {
  engine::Camera* camera = camera_.Get();
  if (settings_ == nullptr || camera == nullptr) {
    // With no settings or no living camera the fit cannot be made now, so the request is kept for
    // the next `Frame` that reaches the viewport step.
    viewport_refit_ = true;
    return;
  }
  viewport_.ApplyClassicWorldViewport(camera, ViewportFrame(), true);
}

bool GameplayFrame::PointerOverHud(engine::Vec2 pointer) const {
  if (settings_ == nullptr) return false;
  const VuldoGameplayPresentationGeometryV01 geometry(screen_width_, screen_height_, settings_->HudProfile);
  return GameplayHud::PointerOverGameplayHud(geometry, pointer.x, pointer.y, settings_->UiScale,
                                             settings_->ModernTextScale);
}

void GameplayFrame::WatchLevelUpAndDeath(double now) {
  if (!RuntimeRunning()) return;
  const VuldoNewGameStateV01& game = *services_.Session->game;
  // Once the death panel is open this branch is taken too, which clears the timer and ends the
  // sequence that the lines below began.
  if (game.Dungeon.Player.Alive || panels_.IsOpen(PanelId::Death)) {
    killing_blow_since_.reset();
    level_up_->TryOpenPendingLevelUp(false, now);
    return;
  }
  // The world stops on the blow that killed, so that the player sees what struck and reads its line
  // before the death's film covers the view.
  if (!killing_blow_since_) {
    // The time is stamped once, in the first frame that finds the character dead, together with
    // the pause and the `Dead` input state. Later frames only compare: a death seen at 100.0
    // seconds opens the panel from 102.0 on.
    killing_blow_since_ = now;
    ApplySimulationPause(true);
    services_.Session->InputState = VuldoGameplayInputStateV03::Dead;
  }
  // This is called again each frame after the wait until the panel is open, so a start that does
  // not open it at once is repeated.
  if (now - *killing_blow_since_ >= KillingBlowSeconds) death_->BeginEarlyDungeonDeath(panels_, now);
}

// Judged from the game's state rather than from `killing_blow_since_`, which is set late in the
// frame. The stages before `WatchLevelUpAndDeath` therefore already see a death that the
// synchronisation has just brought in.
bool GameplayFrame::KillingBlowShows() const {
  return RuntimeRunning() && !services_.Session->game->Dungeon.Player.Alive &&
         !panels_.IsOpen(PanelId::Death);
}

// A null `gameplay` unbinds: `parts_` and the helpers' runtimes become empty and `actions_` is
// destroyed. Every helper is bound again on each call, so that none keeps a pointer to the parts
// of an earlier runtime.
void GameplayFrame::BindWorld(const GameplayParts* gameplay, DevRoomOperatorController* rig) {
  parts_ = gameplay != nullptr ? *gameplay : GameplayParts{};
  const bool bound = gameplay != nullptr;
  item_world_->Bind(bound ? RuntimeItemWorld::Runtime{.Record = parts_.Record,
                                                      .Items = parts_.Items,
                                                      .Uses = parts_.Uses,
                                                      .Spells = parts_.Spells}
                          : RuntimeItemWorld::Runtime{});
  worlds_->Bind(bound ? GameplayPanelWorlds::Runtime{.Record = parts_.Record,
                                                     .Rests = parts_.Rests,
                                                     .Gameplay = parts_.Gameplay}
                      : GameplayPanelWorlds::Runtime{});
  input_step_->Bind(bound ? GameplayInput::Runtime{.Record = parts_.Record,
                                                   .Gameplay = parts_.Gameplay,
                                                   .WalkOn = parts_.WalkOn}
                          : GameplayInput::Runtime{});
  gate_.Bind(parts_.Freeze, rig, services_.System);
  // The aim, adapter and pointer are looked up through callbacks at each use, so the actions
  // follow the world session when it replaces them and cope with a missing session.
  PlayerActions::World world{
      .Session = services_.Session,
      .Messages = &messages_,
      .Panels = &panels_,
      .Aim = [this] { return services_.World != nullptr ? services_.World->Aim() : nullptr; },
      .Adapter = [this] { return services_.World != nullptr ? services_.World->Adapter() : nullptr; },
      .Registry = services_.Registry,
      .MousePosition =
          [this] {
            return services_.Polled != nullptr ? services_.Polled->PointerPosition() : engine::Vec2{0.0f};
          },
      .AttackInputHeld = [this] { return AttackInputHeld(); }};
  // `Record`, `Spells`, `Uses`, `Venues` and `Talk` are dereferenced, so a bound runtime must
  // supply all five; `Map` and `Combat` are passed on as they are.
  actions_ = bound ? std::make_unique<PlayerActions>(gate_,
                                                     PlayerActions::Runtime{.Record = *parts_.Record,
                                                                            .Spells = *parts_.Spells,
                                                                            .Uses = *parts_.Uses,
                                                                            .Venues = *parts_.Venues,
                                                                            .Talk = *parts_.Talk,
                                                                            .Map = parts_.Map,
                                                                            .Combat = parts_.Combat},
                                                     std::move(world))
                   : nullptr;
}

bool GameplayFrame::CancelPendingDoorSpell() {
  return parts_.Spells != nullptr && parts_.Spells->CancelPendingDoorSpell();
}

bool GameplayFrame::RuntimeRunning() const {
  // The order of the tests matters: an unbound frame stops at `Gameplay` and never reaches
  // `Record`. Callers rely on a true answer to dereference `Session->game` without testing it
  // again.
  return parts_.Gameplay != nullptr && services_.Session->game != nullptr && parts_.Gameplay->Enabled() &&
         parts_.Record->HasState();
}

VuldoFirstPersonViewmodelRuntime* GameplayFrame::WeaponView() const {
  return parts_.WeaponView != nullptr ? parts_.WeaponView->Get() : nullptr;
}

void GameplayFrame::ObserveAttacks(std::int64_t frame) {
  if (actions_ == nullptr || services_.Input == nullptr || !RuntimeRunning()) return;
  // `Frame` calls this before it returns for an open panel, so a button let go under a panel is
  // still seen, and the swing is not left hanging when play resumes.
  actions_->ObserveAttackEdge(AttackInputHeld(), frame);
}

}  // namespace vuldo
