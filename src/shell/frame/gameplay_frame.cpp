#include "shell/frame/gameplay_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/log/log.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hud/cursor_frames.h"
#include "classic_ui/hud/hud_projection.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/gameplay_destinations.h"
#include "engine/input/input_state.h"
#include "engine/interface/painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "frontend/input/control_rules.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/inspection_names.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/combat/defeats.h"
#include "gameplay/combat/enemy_effects.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/controller/status_texts.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/magic/spellcasting.h"
#include "gameplay/people/conversation.h"
#include "gameplay/people/street.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "newgame/portrait.h"
#include "rules/combat/player_attack.h"
#include "rules/items/item_presentation.h"
#include "rules/play/universal/progression.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "scene/presentation/prism_coordinate_bridge.h"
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
#include "shell/world/automap_panel.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

// The view camera's own pitch in degrees, -180 to 180, positive looking down; 0 without a camera.
float WaterCameraPitch(const engine::Camera* camera) {
  if (camera == nullptr) return 0.0f;
  float pitch = std::fmod(camera->GetNode().LocalEulerAngles().x, 360.0f);
  if (pitch < 0.0f) pitch += 360.0f;
  return pitch > 180.0f ? pitch - 360.0f : pitch;
}

// The camera that the world's rig looks through; null without one.
const engine::Camera* ViewCamera(IWorldSession* world) {
  DevRoomOperatorController* rig = world != nullptr ? world->Rig() : nullptr;
  return rig != nullptr ? rig->ViewCamera() : nullptr;
}

// The classic logical point under a client point of the HUD; none off the classic frame.
std::optional<VuldoClassicPointV01> HudPoint(const VuldoGameplayPresentationGeometryV01& geometry, float x,
                                             float y) {
  VuldoLogicalPointV01 logical;
  if (!geometry.TryClientToClassicLogical(x, y, logical)) return std::nullopt;
  return VuldoClassicPointV01{static_cast<std::int32_t>(logical.X), static_cast<std::int32_t>(logical.Y)};
}

// A panel's field being typed takes the keys and the pad; the router stays captured through the frame in
// which the field closes, so that its Return or Escape acts on nothing else.
void TakeTypedKeys(VuldoTextEntryV01* text, InputRouter* input, const engine::InputState* polled) {
  if (text == nullptr || !text->Active() || input == nullptr || polled == nullptr) return;
  std::vector<engine::InterfaceEvent> events = polled->Events();
  text->HandleEvents(events);
  text->HandleController(*polled);
  input->SetCapturing(true);
}

// A panel's wait for the confirm press to be let go ends once no confirm key or button is held.
void WatchConfirmRelease(InputRouter* input, const engine::InputState* polled, PanelHost& panels) {
  if (input == nullptr || polled == nullptr) return;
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

// The modern minimal boxes' background.
constexpr engine::Color ModernBoxColor{0.0f, 0.0f, 0.0f, 0.55f};
constexpr std::string_view FoeFallsText = "Your foe falls.";
// The development build's guide to the controls, shown at the top left while F1 keeps it on.
constexpr std::string_view DevelopmentGuideText =
    "F1 HIDE GUIDE \u2022 WASD MOVE \u2022 RMB LOOK \u2022 LMB ATTACK \u2022 MMB CAST \u2022 E INTERACT "
    "\u2022 Q READY "
    "\u2022 I INVENTORY \u2022 K SPELLBOOK \u2022 C CHARACTER \u2022 TAB MAP \u2022 J JOURNAL \u2022 R REST "
    "\u2022 F5 SAVE "
    "\u2022 F9 LOAD";

}  // namespace

GameplayFrame::GameplayFrame(Services services)
    : services_(std::move(services)),
      journal_world_(*services_.Session),
      gate_(*services_.Session),
      clock_(*services_.Session, services_.Quests) {
  gate_.Bind(nullptr, nullptr, services_.System);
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
  input_step_ = std::make_unique<GameplayInput>(
      GameplayInput::Links{.Session = services_.Session,
                           .Input = services_.Input,
                           .Polled = services_.Polled,
                           .Gate = &gate_,
                           .World = services_.World,
                           .Actions = [this] { return actions_.get(); },
                           .PointerOverHud = [this](engine::Vec2 pointer) { return PointerOverHud(pointer); },
                           .SetSpeedTier = services_.SetSpeedTier,
                           .ResumeWorld = [this] { ApplySimulationPause(false); },
                           .EnterClassicInputState = [this] { EnterClassicInputState(); },
                           .Screens = services_.Renderer != nullptr ? &services_.Renderer->Input() : nullptr,
                           .Ownership = services_.Ownership});
  death_ = std::make_shared<DeathPanel>(*worlds_);
  panels_.Register(std::string(PanelId::Death), death_);
  RegisterPanels();
}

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
  automap_prepared_ = false;
}

bool GameplayFrame::AttackInputHeld() const {
  return services_.Input != nullptr && services_.Input->IntentHeld(VuldoInputIntentV01::AttackCenterOrThrust);
}

void GameplayFrame::ApplySimulationPause(bool paused) {
  const VuldoControlProfileV01 profile =
      settings_ != nullptr ? settings_->ControlProfile : VuldoControlProfileV01::ModernQeldmoorStyle;
  gate_.ApplyProductSimulationPause(paused, profile, AttackInputHeld());
}

void GameplayFrame::EnterClassicInputState() {
  if (services_.EnterClassicInputState) services_.EnterClassicInputState();
}

void GameplayFrame::EnterAttackBoundary() { gate_.AttackEdge().EnterBoundary(AttackInputHeld()); }

void GameplayFrame::CloseRuntimeInteractions() {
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
  panels_.Shared().SourceDialoguePresentationKey.clear();
  panels_.Shared().SourceDialoguePresentationStarted = real_time_;
}

void GameplayFrame::Frame(const VuldoGameSettingsV01& settings, std::int64_t frame, double delta_seconds,
                          double unscaled_time, double real_time, engine::Camera* camera,
                          std::int32_t screen_width, std::int32_t screen_height) {
  settings_ = &settings;
  const double real_delta = std::max(0.0, real_time - real_time_);
  real_time_ = real_time;
  const double unscaled_delta = std::max(0.0, unscaled_time - last_unscaled_time_);
  last_unscaled_time_ = unscaled_time;
  screen_width_ = std::max(1, screen_width);
  screen_height_ = std::max(1, screen_height);
  panels_.BeginFrame(frame, unscaled_time);
  messages_.BeginFrame(frame, real_time);
  TakeTypedKeys(services_.TextEntry, services_.Input, services_.Polled);
  WatchConfirmRelease(services_.Input, services_.Polled, panels_);
  if (RestOrStoryTakesFrame(real_time)) return;
  level_up_->TryPlayPendingLevelUpFanfare(real_time);
  // The review's browser owns the keys: no panel opens under it.
  if (services_.Input != nullptr && !AtlasReviewOpen(services_.World))
    option_keys_.HandleClassicKeys(*services_.Input);
  camera_ = camera != nullptr ? engine::Handle<engine::Camera>(*camera) : engine::Handle<engine::Camera>();
  viewport_.ApplyClassicWorldViewport(camera, ViewportFrame(), std::exchange(viewport_refit_, false));
  if (services_.World != nullptr) services_.World->BeforeGameplayInput(*services_.Session);
  // The development review of a map holds the world still under its browser.
  if (AtlasReviewOpen(services_.World)) {
    SynchronizeCanonicalPlayerState();
    return;
  }
  HandleShortcutKeys(frame);
  ObserveAttacks(frame);
  SynchronizeCanonicalPlayerState();
  WatchHealth(camera, unscaled_time);
  // An open panel stops the world: the glow of a blow and the lines of the list wait for the play too.
  if (panels_.AnyOpen()) {
    blow_sign_.Hold(unscaled_delta);
    messages_.Hold(real_delta);
  }
  FeedWorldMessages();
  WatchLevelUpAndDeath(real_time);
  messages_.Expire(real_time);
  if (panels_.AnyOpen()) return;
  if (AdvanceClockOpensPanel(delta_seconds, real_time)) {
    SynchronizeCanonicalPlayerState();
    return;
  }
  DriveWorldInput(settings, frame, delta_seconds, unscaled_delta);
  // A window shift that began synchronises the player once it is done.
  if (services_.World != nullptr && services_.World->AfterGameplayInput(*services_.Session)) return;
  SynchronizeCanonicalPlayerState();
}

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
    const bool escape = (polled->KeyWentDown("Escape") || input->IntentDown(VuldoInputIntentV01::Pause)) &&
                        !input->SourceMenuBackConsumed();
    HandlePanelShortcuts(
        panels_, escape, frame, [input](VuldoInputIntentV01 intent) { return input->IntentDown(intent); },
        try_open_world_map_);
    input->SetPanelOpenedFrame(panels_.PanelOpenedFrame());
    input->SetConfirmGuard(panels_.PanelConfirmGuardActive());
  }
  if (input != nullptr) option_keys_.HandleGuideKey(*input);
}

void GameplayFrame::WatchHealth(const engine::Camera* camera, double unscaled_time) {
  // The edge of the view on the attacker's side glows for a second from the picture in which the blow
  // lands, and the view jolts away from that side.
  ObserveBlow(camera, unscaled_time);
  const WorldViewport::BlowSide side = std::exchange(blow_side_, WorldViewport::BlowSide::Unknown);
  if (const VuldoNewGameStateV01* game = services_.Session->game.get())
    viewport_.ObserveOriginalDamagePresentation(services_.Session->Transient.GameSessionGenerationId(),
                                                game->Rpg.Health, unscaled_time, side);
}

bool GameplayFrame::AdvanceClockOpensPanel(double delta_seconds, double real_time) {
  const std::optional<VuldoOriginalWorldClockStepV01> step =
      clock_.AdvanceActiveGameplayClock(delta_seconds, false);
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
  if (game.Dungeon.Player.Alive || panels_.IsOpen(PanelId::Death))
    level_up_->TryOpenPendingLevelUp(false, now);
  else
    death_->BeginEarlyDungeonDeath(panels_, now);
}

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
  return parts_.Gameplay != nullptr && services_.Session->game != nullptr && parts_.Gameplay->Enabled() &&
         parts_.Record->HasState();
}

VuldoFirstPersonViewmodelRuntime* GameplayFrame::WeaponView() const {
  return parts_.WeaponView != nullptr ? parts_.WeaponView->Get() : nullptr;
}

void GameplayFrame::ObserveAttacks(std::int64_t frame) {
  if (actions_ == nullptr || services_.Input == nullptr || !RuntimeRunning()) return;
  actions_->ObserveAttackEdge(AttackInputHeld(), frame);
}

void GameplayFrame::ObserveBlow(const engine::Camera* camera, double unscaled_time) {
  if (parts_.Enemies == nullptr) return;
  const EnemyEffects& enemies = *parts_.Enemies;
  // A count that fell belongs to another game: no blow of this one.
  const bool struck = enemies.EnemyImpactCount > seen_enemy_impacts_;
  seen_enemy_impacts_ = enemies.EnemyImpactCount;
  if (!struck) return;
  const std::optional<float> bearing =
      camera != nullptr ? BlowBearing(camera->GetNode().Position(), camera->GetNode().Forward(),
                                      enemies.LastEnemyImpactPosition)
                        : std::nullopt;
  if (bearing)
    blow_sign_.Strike(enemies.LastEnemyImpactPosition, enemies.LastEnemyImpactPicture, unscaled_time);
  blow_side_ = SideOfBearing(bearing);
}

BlowSign::Glow GameplayFrame::BlowGlow(const engine::Camera& camera, const engine::ScreenRect& world,
                                       float screen_width, float screen_height, double unscaled_time) {
  // A picture held over a map change shows no glow of the map left behind.
  DropBlowsOfDepartedMap();
  ObserveBlow(&camera, unscaled_time);
  return blow_sign_.At(unscaled_time, camera, world, screen_width, screen_height);
}

void GameplayFrame::FeedWorldMessages() {
  DropBlowsOfDepartedMap();
  FeedSpellLandings();
  FeedEnemyImpacts();
  FeedDefeatMessage();
  FeedStatusMessage();
}

void GameplayFrame::DropBlowsOfDepartedMap() {
  const VuldoProductionMapLoaderV01* loader =
      services_.World != nullptr ? services_.World->Loader() : nullptr;
  if (loader == nullptr || loader->CurrentMapId().empty()) return;
  const std::string& map_id = loader->CurrentMapId();
  const std::string& level_id = loader->CurrentLevelId();
  // The wilderness is walked from one window into the next, and its creatures follow across: one fight.
  const bool departed = !seen_map_id_.empty() && (map_id != seen_map_id_ || level_id != seen_level_id_) &&
                        !NeighbourWildernessWindowStep(seen_map_id_, map_id);
  seen_map_id_ = map_id;
  seen_level_id_ = level_id;
  if (!departed) return;
  messages_.DropBlows();
  // The glow and its arrows point at a creature left behind: they go with its lines, and so does a blow
  // struck there that the glow has not taken yet.
  blow_sign_.Reset();
  blow_side_ = WorldViewport::BlowSide::Unknown;
  if (parts_.Enemies != nullptr) {
    seen_enemy_impacts_ = parts_.Enemies->EnemyImpactCount;
    parts_.Enemies->TakeImpacts();
  }
  // A blow struck in the frame of leaving is still the runtime's status, unread: it is not told here.
  if (!RuntimeRunning()) return;
  const std::string& status = parts_.Record->Status;
  if (const std::optional<GameplayMessage> unread = TrySourceGameplayMessage(status, {});
      unread && MessageLog::IsBlow(unread->Type))
    messages_.ObserveStatus(status);
}

void GameplayFrame::FeedSpellLandings() {
  if (!RuntimeRunning() || parts_.Spells == nullptr) return;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  for (const Spellcasting::SpellLanding& landing : parts_.Spells->TakeSpellLandings()) {
    const std::string creature =
        aim != nullptr && !landing.CreatureTemplateId.empty()
            ? VuldoInspectionNamesV01::DefiniteName(
                  aim->ActorDisplayName(landing.CreatureTemplateId, landing.CreatureClassId),
                  landing.CreatureTemplateId)
            : std::string();
    messages_.AddMessage(
        SpellLandingPlayerFeedback(landing.SpellName, landing.Resolution, creature, landing.Area));
  }
}

void GameplayFrame::FeedDefeatMessage() {
  if (!RuntimeRunning()) return;
  const Defeats* defeats = parts_.Defeated();
  const std::int64_t count = defeats != nullptr ? defeats->RewardedDefeatCount : 0;
  // A count that fell belongs to another map: no defeat of this one.
  const bool fell = count > seen_defeats_;
  seen_defeats_ = count;
  if (!fell) return;
  // A kill is no blow: it stays while the blows that follow it give way, and it outlasts the map left.
  messages_.AddMessage(FoeFallsText, VuldoPlayerMessageTypeV03::Item, messages_.NextStatusTransaction(),
                       "PLAYER", "ENEMY");
  // The experience is told with the fall: a spell's impact replaces its status in the same frame, and a
  // second kill of the same worth leaves the status as it was. A status that still holds it is not told
  // again.
  const std::string& status = parts_.Record->Status;
  if (status == defeats->RewardStatus) messages_.ObserveStatus(status);
  if (const std::optional<GameplayMessage> earned = TrySourceGameplayMessage(defeats->RewardStatus, {}))
    messages_.AddMessage(earned->Text, earned->Type, messages_.NextStatusTransaction(), earned->SourceActorId,
                         earned->TargetActorId);
}

GameplayMessageNames GameplayFrame::StatusNames() {
  return GameplayMessageNames{.PickedUpItem =
                                  [this](std::string_view picked_up) {
                                    return VuldoRpgItemPresentationV01::ResolvePickedUpItemDisplayName(
                                        picked_up, item_world_->Catalog(), item_world_->Items());
                                  },
                              .LastEnemyImpact =
                                  [this] {
                                    const VuldoPlayerAimV01* aim =
                                        services_.World != nullptr ? services_.World->Aim() : nullptr;
                                    if (aim == nullptr) return std::string();
                                    const EnemyEffects& enemies = *parts_.Enemies;
                                    return VuldoInspectionNamesV01::DefiniteName(
                                        aim->ActorDisplayName(enemies.LastEnemyImpactActorTemplateId,
                                                              enemies.LastEnemyImpactOriginalClassId),
                                        enemies.LastEnemyImpactActorTemplateId);
                                  },
                              .GuardsAnswerTheft =
                                  [this] {
                                    const Street* street = parts_.Citizens ? parts_.Citizens() : nullptr;
                                    return street != nullptr && street->GuardsAnswerTheft();
                                  }};
}

void GameplayFrame::FeedEnemyImpacts() {
  if (!RuntimeRunning() || parts_.Enemies == nullptr) return;
  const std::vector<EnemyEffects::ImpactTaken> impacts = parts_.Enemies->TakeImpacts();
  if (impacts.empty()) return;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  for (const EnemyEffects::ImpactTaken& impact : impacts) {
    GameplayMessageNames names = StatusNames();
    names.LastEnemyImpact = [aim, &impact] {
      return aim != nullptr ? VuldoInspectionNamesV01::DefiniteName(
                                  aim->ActorDisplayName(impact.ActorTemplateId, impact.OriginalClassId),
                                  impact.ActorTemplateId)
                            : std::string();
    };
    TellStatus(impact.BlowStatus, names);
    if (!impact.ConditionStatus.empty()) TellStatus(impact.ConditionStatus, names);
  }
  // The status that the last blow left has been told.
  const std::string& status = parts_.Record->Status;
  if (status == impacts.back().Status()) messages_.ObserveStatus(status);
}

void GameplayFrame::FeedStatusMessage() {
  if (!RuntimeRunning()) return;
  const std::string& status = parts_.Record->Status;
  if (!messages_.ObserveStatus(status)) return;
  TellStatus(status, StatusNames());
}

void GameplayFrame::TellStatus(std::string_view status, const GameplayMessageNames& names) {
  const std::optional<GameplayMessage> message = TrySourceGameplayMessage(status, names);
  if (!message) return;
  const std::optional<std::int64_t> duration =
      message->Text == VuldoOriginalCriticalStrikeRuntimeV01::Message
          ? std::optional<std::int64_t>(VuldoOriginalCriticalStrikeRuntimeV01::MessageDurationTicks)
          : std::nullopt;
  // A key's and a door's words belong to the interaction that met them, so that one interaction tells each
  // once; every other status message takes a transaction of its own.
  using Type = VuldoPlayerMessageTypeV03;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  const bool key_or_door = message->Type == Type::RubyAcquired || message->Type == Type::RubyRequired ||
                           message->Type == Type::RubyUnlocksDoor;
  const std::int64_t transaction =
      aim != nullptr && key_or_door ? aim->InteractionTransactionCount() : messages_.NextStatusTransaction();
  messages_.AddMessage(message->Text, message->Type, transaction, message->SourceActorId,
                       message->TargetActorId, duration);
  // A disease just caught says at once what it will wear down, in few enough words that both lines and the
  // blow after them stand in the message box together.
  if (EqualsIgnoreCase(status, GameplayStatus::ContractedDisease))
    if (const VuldoNewGameStateV01* game = services_.Session->game.get())
      if (const std::string wear = VuldoCreatureConditionRuntimeV01::DiseaseWearBrief(game->Rpg);
          !wear.empty())
        messages_.AddMessage(wear, message->Type, messages_.NextStatusTransaction(), message->SourceActorId,
                             message->TargetActorId, std::nullopt);
}

void GameplayFrame::DrawModernMinimalBoxes(const VuldoGameSettingsV01& settings,
                                           const VuldoGameplayPresentationGeometryV01& geometry,
                                           engine::Painter& painter) {
  const std::int32_t width = geometry.ClientWidth();
  const std::int32_t height = geometry.ClientHeight();
  const float s = GameplayHud::ModernHudEffectiveScale(width, height, settings.ModernTextScale);
  const auto size = static_cast<float>(GameplayHud::ModernHudFontSize(s));
  painter.FillRect(VuldoClassicPresenterV01::ToRect(
                       GameplayHud::ModernHudMessagesRectangle(width, height, settings.ModernTextScale)),
                   ModernBoxColor);
  painter.WrappedBox(VuldoClassicPresenterV01::ToRect(
                         GameplayHud::ModernHudMessagesRectangle(width, height, settings.ModernTextScale)),
                     Join(messages_.Messages(), "\n"), size, engine::kWhite);
  const VuldoViewportRectangleV01 status = GameplayHud::ModernHudStatusControlRectangle(
      VuldoClassicGameplayDestinationsV01::ModernMinimalStatusDestination(geometry, settings.UiScale), s);
  const engine::ScreenRect rect = VuldoClassicPresenterV01::ToRect(status);
  const bool locked = services_.System != nullptr && services_.System->CursorCaptured();
  if (panels_.AnyOpen() || locked || settings.ControlProfile == VuldoControlProfileV01::Controller) {
    painter.FillRect(rect, ModernBoxColor);
    painter.Label(rect, "STATUS", size, engine::kWhite);
  } else if (painter.Button(rect, "STATUS", size, engine::kWhite)) {
    panels_.TogglePanel(PanelId::Status);
  }
}

void GameplayFrame::DrawWeaponView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                   engine::Painter* painter) {
  VuldoFirstPersonViewmodelRuntime* view = WeaponView();
  if (view == nullptr) return;
  const VuldoNewGameStateV01& game = *services_.Session->game;
  view->ConfigurePresentation(settings.HudProfile, settings.UiScale, panels_.AnyOpen());
  view->ConfigureAppearance(game.SexVariant, game.Rpg.RaceId);
  if (painter != nullptr && services_.System != nullptr)
    view->DrawInHud(*painter, {std::max(1, pass.ScreenWidth), std::max(1, pass.ScreenHeight)});
}

bool GameplayFrame::DrawGameplay(const VuldoGameSettingsV01& settings, engine::Painter* painter,
                                 double smoothed_frame_seconds) {
  GameSession& session = *services_.Session;
  if (session.game == nullptr) return false;
  FeedWorldMessages();
  if (services_.Renderer == nullptr) return false;
  settings_ = &settings;
  const VuldoClassicPassV01& pass = services_.Renderer->Input().Pass();
  panels_.BeginFrame(pass.Frame, pass.UnscaledTime);
  HandleGameplayEscape(pass);

  const VuldoGameplayPresentationGeometryV01 geometry(std::max(1, pass.ScreenWidth),
                                                      std::max(1, pass.ScreenHeight), settings.HudProfile);
  const bool interactive = VuldoGameplayHudInputRuntimeV01::CanUseClassicHud(
      settings.HudProfile, settings.ControlProfile, panels_.AnyOpen(), RestRunning(),
      VuldoGameplayInputStateMachineV03::Policy(session.InputState), gate_.InteractionCursorEnabled());
  ComposeClassicHud(settings, pass, geometry, interactive, smoothed_frame_seconds);
  HandleHudPresses(settings, pass, geometry, interactive);
  DrawView(settings, pass, geometry, interactive, painter);
  if (panels_.AnyOpen()) return DrawOpenPanel(pass, painter);
  PrepareAutomapAhead();
  return false;
}

void GameplayFrame::DrawHeldView(const VuldoGameSettingsV01& settings, engine::Painter* painter,
                                 double smoothed_frame_seconds) {
  if (services_.Session->game == nullptr || services_.Renderer == nullptr) return;
  settings_ = &settings;
  const VuldoClassicPassV01& pass = services_.Renderer->Input().Pass();
  const VuldoGameplayPresentationGeometryV01 geometry(std::max(1, pass.ScreenWidth),
                                                      std::max(1, pass.ScreenHeight), settings.HudProfile);
  ComposeClassicHud(settings, pass, geometry, false, smoothed_frame_seconds);
  DrawView(settings, pass, geometry, false, painter);
}

void GameplayFrame::DrawView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                             const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                             engine::Painter* painter) {
  const engine::Camera* camera = ViewCamera(services_.World);
  const float water_pitch = WaterCameraPitch(camera);
  const float field_of_view =
      geometry.WorldVerticalFieldOfView(camera != nullptr ? camera->FieldOfView() : 60.0f);
  DrawWeaponView(settings, pass, painter);
  const bool drawn = painter != nullptr && services_.System != nullptr;
  if (drawn) PresentHud(settings, pass, geometry, interactive, {water_pitch, field_of_view}, *painter);
  if (settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced)
    enhanced_hud_->Draw(geometry, interactive, drawn ? painter : nullptr);
  // The pointers lie over the HUD and its panels.
  if (drawn) PresentPointers(settings, pass, geometry, *painter);
  if (drawn && StatusLineVisible()) DrawStatusLines(*painter);
}

void GameplayFrame::PrepareAutomapAhead() {
  if (automap_prepared_) return;
  try {
    automap_prepared_ = AutomapPanel::TryPrepare(*services_.Renderer);
  } catch (const Error& error) {
    LogWarning("AUTOMAP_PREPARATION_AHEAD_FAILED: " + error.Message());
    automap_prepared_ = true;
  }
}

void GameplayFrame::HandleGameplayEscape(const VuldoClassicPassV01& pass) {
  if (VuldoClassicEventV01* event = pass.Event;
      event != nullptr && !event->Used && event->Kind == VuldoClassicEventKindV01::KeyDown &&
      event->Key == VuldoClassicKeyV01::Escape && !panels_.ActiveRefusesEscape() &&
      (services_.Input == nullptr || !services_.Input->SourceMenuBackConsumed())) {
    if (panels_.HandleGameplayEscape(true, pass.Frame)) event->Used = true;
  }
}

void GameplayFrame::ComposeClassicHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                      const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                                      double smoothed_frame_seconds) {
  const VuldoNewGameStateV01& game = *services_.Session->game;
  // The lines are kept to what the classic message box shows, once its font is there to measure them.
  if (!messages_.HasBox())
    messages_.SetBox(
        [this](std::string_view line) {
          return services_.Renderer != nullptr ? services_.Renderer->Hud().MessageRows(line) : 1;
        },
        services_.Renderer->Hud().MessageBoxRows());
  const VuldoHudProjectionV01 values =
      VuldoHudRuntimeV01::Project(game.Rpg, game.Dungeon.Player, settings.HudProfile, messages_.Messages());
  VuldoClassicHudInputV01 hud;
  hud.PlayerName = game.CharacterName;
  hud.Female = game.SexVariant;
  hud.RaceId = game.Rpg.RaceId;
  hud.PortraitIndex = VuldoCharacterCreationRuntimeV01::PortraitIndex(game.PortraitId);
  hud.Health = values.Health;
  hud.MaximumHealth = values.MaximumHealth;
  hud.Magicka = values.Magicka;
  hud.MaximumMagicka = values.MaximumMagicka;
  hud.FatigueStored = values.Fatigue;
  hud.MaximumFatigueStored = values.MaximumFatigue;
  hud.FacingHeading = game.Dungeon.Player.FacingHeading;
  // Scrolled back, the box shows the lines told, also those whose time is up, down to the scroll.
  hud.Messages = messages_.ScrollOffset() > 0 ? messages_.ScrolledBackLines() : values.Messages;
  hud.CompassVisible = settings.CompassVisible;
  hud.StealModeActive = game.Universal.Engines.InteractionMode.Mode == VuldoInteractionModeV01::Steal;
  // The ground behind the head tells a disease, a poison or drink as the sheet's "You are ..." lines do.
  const VuldoGameplayStatusProjectionV02 status = VuldoGameplayStatusProductProjectionV02::Project(game.Rpg);
  hud.GameplayStatus =
      VuldoClassicHudStatusV01{.Intoxicated = status.Intoxicated, .CauseSubtypes = status.CauseSubtypes};
  hud.DescriptiveViewportText = panels_.IsOpen(PanelId::LevelUpNotice) ? std::string()
                                : !worlds_->Descriptive().empty() || services_.Quests == nullptr
                                    ? worlds_->Descriptive()
                                    : services_.Quests->ViewportText();
  hud.RestElapsedText = rest_ != nullptr ? rest_->ElapsedMessage() : std::string();
  if (interactive)
    if (const auto point = HudPoint(geometry, pass.MouseX, pass.MouseY);
        point && geometry.ContainsClassicHud(pass.MouseX, pass.MouseY))
      hud.Tooltip = std::string(GameplayHud::HudTooltip(VuldoClassicHudV01::HudActionAt(*point)));
  // A button's name takes the message box's bottom row, out of the lines that do not matter; where the lines
  // that matter need that row, they keep it and the name is not shown.
  if (!hud.Tooltip.empty() && messages_.ScrollOffset() == 0) {
    if (std::optional<std::vector<std::string>> lines =
            messages_.LinesWithin(services_.Renderer->Hud().MessageBoxRows(
                VuldoClassicHudLayoutV01::HudMessageAboveTooltipRectangle.Height)))
      hud.Messages = std::move(*lines);
    else
      hud.Tooltip.clear();
  }
  const VuldoPlayerStateV01& player = game.Dungeon.Player;
  const VuldoCoordinateBridgeCellV01 cell =
      VuldoPrismCoordinateBridgeV01::VuldoUnitsToCell(player.Position.X, player.Position.Y);
  hud.DiagnosticText = GameplayHud::OriginalDiagnosticText(
      settings.ShowFrameRate, settings.ShowCurrentPosition, smoothed_frame_seconds, cell.X, cell.Y);
  // The water or lava over the lower view while the body is in it; the camera's pitch moves its line.
  VuldoGameStartGameplayAdapterV06* adapter =
      services_.World != nullptr ? services_.World->Adapter() : nullptr;
  if (adapter != nullptr && adapter->WetPresentationActive()) {
    hud.WaterPresentationActive = true;
    hud.WaterPresentationFrame = adapter->WetPresentationFrameAt(pass.UnscaledTime);
    hud.LavaPresentationActive = adapter->LavaPresentationActive();
  }
  services_.Renderer->Hud().ComposeHud(hud);
}

void GameplayFrame::HandleHudPresses(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                     const VuldoGameplayPresentationGeometryV01& geometry, bool interactive) {
  const bool classic_hud = interactive && settings.HudProfile != VuldoHudProfileV01::ModernMinimal;
  if (!classic_hud) return;
  // The HUD's buttons answer where they are drawn: to a left click, or to the pad's press at its pointer.
  const auto press_hud = [this](VuldoClassicPointV01 point) {
    const VuldoClassicHudActionV01 action = VuldoClassicHudV01::HudActionAt(point);
    if (action == VuldoClassicHudActionV01::None) return false;
    GameplayHud::HandleHudAction(action, panels_, messages_,
                                 {.ToggleReadyOrDismissSpell =
                                      [this] {
                                        if (actions_ != nullptr) actions_->ToggleReadyOrDismissSpell();
                                      },
                                  .ToggleStealMode =
                                      [this] {
                                        if (actions_ != nullptr) actions_->ToggleStealMode();
                                      }});
    return true;
  };
  VuldoClassicScreenInputV01& screen_input = services_.Renderer->Input();
  // A mouse press acts only when the input ownership grants it, so a press held across a change of
  // screen does not act again here.
  const auto granted = [this] {
    return services_.Ownership == nullptr || services_.Ownership->TryConsumePointerDown();
  };
  const bool virtual_on_hud =
      screen_input.VirtualPointerActive() &&
      VuldoClassicHudLayoutV01::HudFrameRectangle.Contains(screen_input.VirtualPointer());
  // The Automap button's second press, the right button or the pad's right shoulder, opens the world map.
  if (VuldoClassicEventV01* event = pass.Event; event != nullptr && !event->Used && event->IsMouseDown(1) &&
                                                screen_input.RawPointer() &&
                                                geometry.ContainsClassicHud(event->X, event->Y)) {
    if (const auto point = HudPoint(geometry, event->X, event->Y);
        point && VuldoClassicHudV01::HudActionAt(*point) == VuldoClassicHudActionV01::Automap && granted()) {
      event->Used = true;
      if (try_open_world_map_) try_open_world_map_();
    }
  } else if (virtual_on_hud && services_.Input != nullptr && services_.Input->BindingDown("RightShoulder") &&
             VuldoClassicHudV01::HudActionAt(screen_input.VirtualPointer()) ==
                 VuldoClassicHudActionV01::Automap) {
    if (try_open_world_map_) try_open_world_map_();
  }
  if (VuldoClassicEventV01* event = pass.Event; event != nullptr && !event->Used && event->IsMouseDown(0) &&
                                                geometry.ContainsClassicHud(event->X, event->Y)) {
    if (const auto point = HudPoint(geometry, event->X, event->Y);
        point && VuldoClassicHudV01::HudActionAt(*point) != VuldoClassicHudActionV01::None && granted()) {
      event->Used = true;
      press_hud(*point);
    }
  } else if (virtual_on_hud && screen_input.VirtualPressAvailable()) {
    if (press_hud(screen_input.VirtualPointer())) screen_input.TryConsumeVirtualPrimaryPress();
  }
}

void GameplayFrame::PresentHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                               const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                               HudCamera camera, engine::Painter& painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  // Aboard, the boat's prow lies over the lower view.
  VuldoGameStartGameplayAdapterV06* adapter =
      services_.World != nullptr ? services_.World->Adapter() : nullptr;
  if (!panels_.AnyOpen() && adapter != nullptr && adapter->OnBoat())
    if (const std::shared_ptr<engine::Texture> prow = services_.World->BoatProw())
      painter.DrawTexture(VuldoClassicPresenterV01::ToRect(geometry.WorldLogicalRect(0, 69, 320, 78)), prow,
                          {}, engine::kWhite, true);
  // A blow's glow lies over the view and under the interface, so that the compass and the panel stay clear.
  if (const engine::Camera* eye = camera_.Get(); eye != nullptr && !panels_.AnyOpen()) {
    const engine::ScreenRect world = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
    const engine::ScreenRect panel = geometry.HasClassicHudSideGutters()
                                         ? VuldoClassicPresenterV01::ToRect(geometry.ClassicHudRect())
                                         : engine::ScreenRect{};
    // The top's arrow stands beside the compass, not under it, where it would read as the compass's own.
    namespace destinations = VuldoClassicGameplayDestinationsV01;
    constexpr VuldoNativeRectV01 dial = destinations::HudCompassRectangle;
    const engine::ScreenRect compass = VuldoClassicPresenterV01::ToRect(
        settings.HudProfile == VuldoHudProfileV01::ModernMinimal
            ? destinations::ModernMinimalCompassDestination(geometry, settings.UiScale)
            : geometry.WorldLogicalRect(dial.X, dial.Y, dial.Width, dial.Height));
    BlowSign::Draw(BlowGlow(*eye, world, static_cast<float>(geometry.ClientWidth()),
                            static_cast<float>(geometry.ClientHeight()), pass.UnscaledTime),
                   world, panel, compass, painter);
  }
  if (settings.HudProfile == VuldoHudProfileV01::ModernMinimal) {
    renderer.Presenter().PresentModernMinimalHud(painter, *services_.System, renderer.Hud(), geometry,
                                                 settings.UiScale, camera.WaterPitch, camera.FieldOfView);
    DrawModernMinimalBoxes(settings, geometry, painter);
  } else {
    const bool enhanced = settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced;
    const bool pointer = interactive && !enhanced && !gate_.InteractionCursorEnabled();
    // Over the enhanced HUD the arrow comes after its panels, with the other pointers.
    const DirectionalArrow arrow = enhanced ? DirectionalArrow{} : ClassicDirectionalArrow(settings);
    renderer.Presenter().PresentHud(painter, *services_.System, renderer.Hud(), pointer, geometry,
                                    arrow.Texture, arrow.Frame, camera.WaterPitch, camera.FieldOfView);
  }
}

GameplayFrame::DirectionalArrow GameplayFrame::ClassicDirectionalArrow(const VuldoGameSettingsV01& settings) {
  // In the classic controls the pointer over the view shows the movement zone under it.
  VuldoFirstPersonViewmodelRuntime* view = WeaponView();
  if (panels_.AnyOpen() || settings.ControlProfile != VuldoControlProfileV01::ClassicVuldo ||
      view == nullptr || input_step_ == nullptr)
    return {};
  const std::int32_t frame = input_step_->ClassicDirectionalArrowFrame();
  return {view->ClassicCursorFrame(frame), frame};
}

void GameplayFrame::PresentPointers(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                    const VuldoGameplayPresentationGeometryV01& geometry,
                                    engine::Painter& painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  if (settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced) {
    const DirectionalArrow arrow = ClassicDirectionalArrow(settings);
    renderer.Presenter().PresentGameplayPointer(painter, *services_.System, geometry, arrow.Texture,
                                                arrow.Frame);
  }
  // The interaction cursor is the centre cross, at the pad's pointer or the mouse. In mouse-look play a dot
  // stands at the view's middle instead, where a spell flies and what the aim takes: the two never look
  // alike, so the player sees which way the mouse works.
  if (gate_.InteractionCursorEnabled()) {
    constexpr std::int32_t cross = VuldoClassicCursorPresentationRuntimeV01::CentreCrossFrame;
    if (VuldoFirstPersonViewmodelRuntime* view = WeaponView())
      renderer.Presenter().PresentGameplayPointer(painter, *services_.System, geometry,
                                                  view->ClassicCursorFrame(cross), cross);
  } else if (VuldoGameplayHudInputRuntimeV01::ShowsViewMark(
                 settings.ControlProfile, panels_.AnyOpen(), RestRunning(),
                 VuldoGameplayInputStateMachineV03::Policy(services_.Session->InputState),
                 gate_.InteractionCursorEnabled())) {
    if (WeaponView() != nullptr) renderer.Presenter().PresentViewMark(painter, geometry);
  }
  const WorldViewport::Frame flash{.DamageMode = settings.DamageNotificationMode,
                                   .PanelOpen = panels_.AnyOpen(),
                                   .Time = pass.UnscaledTime};
  if (viewport_.CrossHatchVisible(flash))
    painter.FillRect(VuldoClassicPresenterV01::ToRect(geometry.WorldRect()), {0.72f, 0.0f, 0.0f, 0.34f});
}

void GameplayFrame::DrawStatusLines(engine::Painter& painter) {
  if (option_keys_.GuideVisible()) {
    const engine::ScreenRect box{12.0f, 12.0f, 890.0f, 58.0f};
    painter.FillRect(box, ModernBoxColor);
    painter.WrappedBox(box, DevelopmentGuideText, 14.0f, engine::kWhite);
  }
  // The shell's status line, under the guide's place.
  if (!services_.Session->Status.empty()) {
    const engine::ScreenRect line{12.0f, 74.0f, 890.0f, 22.0f};
    painter.FillRect(line, ModernBoxColor);
    painter.WrappedBox(line, services_.Session->Status, 14.0f, engine::kWhite);
  }
}

bool GameplayFrame::DrawOpenPanel(const VuldoClassicPassV01& pass, engine::Painter* painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  PanelDrawContext context{&renderer, pass, panels_, services_.Ownership};
  const std::optional<PanelPresentation> presentation = panels_.DrawPanel(context);
  if (painter == nullptr || services_.System == nullptr || !presentation) return false;
  // The pointer lies over the on-screen keyboard's keys.
  const bool keys = services_.TextEntry != nullptr && services_.TextEntry->KeyboardShown();
  const bool pointer = panels_.ActivePointerShown();
  if (*presentation == PanelPresentation::FullScreen)
    renderer.Present(*painter, *services_.System, pointer && !keys);
  else if (*presentation == PanelPresentation::GameplayOverlay)
    renderer.PresentGameplayOverlay(*painter, *services_.System, pointer && !keys);
  else if (*presentation == PanelPresentation::WorldMap)
    renderer.PresentWorldMap(*painter, *services_.System);
  if (keys) {
    services_.TextEntry->DrawKeyboard(*painter, static_cast<float>(pass.ScreenWidth),
                                      static_cast<float>(pass.ScreenHeight));
    if (pointer && *presentation != PanelPresentation::WorldMap) renderer.Presenter().PresentCursor(*painter);
  }
  return HidesWorld(*presentation);
}

}  // namespace vuldo
