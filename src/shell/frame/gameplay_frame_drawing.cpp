// The frame's drawing: the classic HUD composed and pressed, the view's overlays, the pointers, the
// status lines and the open panel.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hud/cursor_frames.h"
#include "classic_ui/hud/hud_projection.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/gameplay_destinations.h"
#include "engine/interface/painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "frontend/input/control_rules.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/body/player_rig.h"
#include "newgame/game_state.h"
#include "newgame/portrait.h"
#include "rules/play/universal/progression.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/frame/gameplay_input.h"
#include "shell/game_session.h"
#include "shell/hud/gameplay_hud_layout.h"
#include "shell/session_interfaces.h"
#include "shell/world/automap_panel.h"

namespace vuldo {
namespace {

// The view camera's own pitch in degrees, -180 to 180, positive looking down; 0 without a camera.
float WaterCameraPitch(const engine::Camera* camera) {
  // The null test stands first so that callers can pass ViewCamera's result as it comes; DrawView
  // relies on this when there is no world or no rig.
  if (camera == nullptr) return 0.0f;
  // std::fmod keeps the sign of its argument, so the remainder lies between -360 and 360 and a
  // negative one needs a full turn added. A pitch of -10 becomes 350 and then -10 again; 370
  // becomes 10; 190 becomes -170. Exactly 180 stays 180.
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
  // The casts cut toward zero, so a pointer at 12.9 falls on logical pixel 12. Callers that need
  // the HUD itself, not just the frame, also ask ContainsClassicHud.
  return VuldoClassicPointV01{static_cast<std::int32_t>(logical.X), static_cast<std::int32_t>(logical.Y)};
}

// The modern minimal boxes' background.
constexpr engine::Color ModernBoxColor{0.0f, 0.0f, 0.0f, 0.55f};
// The development build's guide to the controls, shown at the top left while F1 keeps it on.
constexpr std::string_view DevelopmentGuideText =
    "F1 HIDE GUIDE \u2022 WASD MOVE \u2022 RMB LOOK \u2022 LMB ATTACK \u2022 MMB CAST \u2022 E INTERACT "
    "\u2022 Q READY "
    "\u2022 I INVENTORY \u2022 K SPELLBOOK \u2022 C CHARACTER \u2022 TAB MAP \u2022 J JOURNAL \u2022 R REST "
    "\u2022 F5 SAVE "
    "\u2022 F9 LOAD";

}  // namespace

// Draws the message box first and the STATUS control second. The control is both drawn and
// answered here, because painter.Button reports the press in the same call that draws it.
void GameplayFrame::DrawModernMinimalBoxes(const VuldoGameSettingsV01& settings,
                                           const VuldoGameplayPresentationGeometryV01& geometry,
                                           engine::Painter& painter) {
  const std::int32_t width = geometry.ClientWidth();
  const std::int32_t height = geometry.ClientHeight();
  // The font size and the status rectangle both come from this one effective scale, so the label
  // and its box change size together. The messages rectangle takes the raw text scale instead.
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
  // Without a system the cursor counts as free, so the control can still be a button.
  const bool locked = services_.System != nullptr && services_.System->CursorCaptured();
  // In these states the control is a plain box and label at the same place, and painter.Button is
  // not called, so a press there cannot toggle the panel behind an open panel, a killing blow, a
  // captured cursor or controller play.
  if (panels_.AnyOpen() || KillingBlowShows() || locked ||
      settings.ControlProfile == VuldoControlProfileV01::Controller) {
    painter.FillRect(rect, ModernBoxColor);
    painter.Label(rect, "STATUS", size, engine::kWhite);
  } else if (painter.Button(rect, "STATUS", size, engine::kWhite)) {
    // This toggle happens inside DrawView, before DrawGameplay asks whether a panel is open, so a
    // panel opened here is drawn in the same frame.
    panels_.TogglePanel(PanelId::Status);
  }
}

// Sets up the weapon view every time it exists and draws it only when there is a painter and a
// system. A null painter therefore still leaves the view configured for the current settings and
// character.
void GameplayFrame::DrawWeaponView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                   engine::Painter* painter) {
  VuldoFirstPersonViewmodelRuntime* view = WeaponView();
  if (view == nullptr) return;
  // The game is dereferenced without a test; DrawGameplay and DrawHeldView both return early when
  // it is null.
  const VuldoNewGameStateV01& game = *services_.Session->game;
  view->ConfigurePresentation(settings.HudProfile, settings.UiScale, panels_.AnyOpen());
  view->ConfigureAppearance(game.SexVariant, game.Rpg.RaceId);
  if (painter != nullptr && services_.System != nullptr)
    view->DrawInHud(*painter, {std::max(1, pass.ScreenWidth), std::max(1, pass.ScreenHeight)});
}

// Runs one live frame: messages, Escape, HUD composition, presses, the view, then the open panel.
// It returns true only when an open panel was presented in a way that hides the world; a missing
// game or renderer, or no open panel, gives false.
bool GameplayFrame::DrawGameplay(const VuldoGameSettingsV01& settings, engine::Painter* painter,
                                 double smoothed_frame_seconds) {
  GameSession& session = *services_.Session;
  if (session.game == nullptr) return false;
  // Messages are fed before the renderer is tested, so this step also runs in frames where nothing
  // can be drawn.
  FeedWorldMessages();
  if (services_.Renderer == nullptr) return false;
  // Only the address is kept, so the caller's settings object must live as long as settings_ is
  // read.
  settings_ = &settings;
  const VuldoClassicPassV01& pass = services_.Renderer->Input().Pass();
  // The panels learn the frame number and time before Escape is handled, as HandleGameplayEscape
  // hands them the same frame number.
  panels_.BeginFrame(pass.Frame, pass.UnscaledTime);
  HandleGameplayEscape(pass);

  // The size is held to at least 1 by 1, so a window with no area does not give the geometry a
  // zero width or height.
  const VuldoGameplayPresentationGeometryV01 geometry(std::max(1, pass.ScreenWidth),
                                                      std::max(1, pass.ScreenHeight), settings.HudProfile);
  // Nothing is pressed over the killing blow.
  const bool interactive = VuldoGameplayHudInputRuntimeV01::CanUseClassicHud(
      settings.HudProfile, settings.ControlProfile, panels_.AnyOpen() || KillingBlowShows(), RestRunning(),
      VuldoGameplayInputStateMachineV03::Policy(session.InputState), gate_.InteractionCursorEnabled());
  // Composition comes before the presses, so a message or mode change caused by a press below
  // reaches the composed HUD at the next composition.
  ComposeClassicHud(settings, pass, geometry, interactive, smoothed_frame_seconds);
  HandleHudPresses(settings, pass, geometry, interactive);
  DrawView(settings, pass, geometry, interactive, painter);
  // The open state is asked again here instead of being reused from above, since Escape, a HUD
  // press or the STATUS button may have changed it during this frame.
  if (panels_.AnyOpen()) return DrawOpenPanel(pass, painter);
  PrepareAutomapAhead();
  return false;
}

// Draws the same HUD and view as DrawGameplay but takes no HUD presses or Escape, begins no panel
// frame and draws no open panel. With interactive false, composition sets no tooltip.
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

// Lays the layers from back to front: weapon, HUD, enhanced HUD, pointers, status lines. Moving a
// call changes what covers what.
void GameplayFrame::DrawView(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                             const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                             engine::Painter* painter) {
  // The camera may be null. The pitch then reads as 0 and the field of view starts from 60, so the
  // HUD can still be drawn without a rig.
  const engine::Camera* camera = ViewCamera(services_.World);
  const float water_pitch = WaterCameraPitch(camera);
  const float field_of_view =
      geometry.WorldVerticalFieldOfView(camera != nullptr ? camera->FieldOfView() : 60.0f);
  DrawWeaponView(settings, pass, painter);
  // Both are needed, because PresentHud and PresentPointers dereference the system without testing
  // it.
  const bool drawn = painter != nullptr && services_.System != nullptr;
  if (drawn) PresentHud(settings, pass, geometry, interactive, {water_pitch, field_of_view}, *painter);
  // The enhanced HUD is called even when nothing can be drawn and then gets a null painter, unlike
  // PresentHud, which is skipped.
  if (settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced)
    enhanced_hud_->Draw(geometry, interactive, drawn ? painter : nullptr);
  // The pointers lie over the HUD and its panels.
  if (drawn) PresentPointers(settings, pass, geometry, *painter);
  // Status lines come last and so lie over the pointers as well.
  if (drawn && StatusLineVisible()) DrawStatusLines(*painter);
}

// Called in frames with no open panel until automap_prepared_ is set. The renderer must exist,
// which DrawGameplay has checked by then.
void GameplayFrame::PrepareAutomapAhead() {
  if (automap_prepared_) return;
  try {
    // A false result leaves the flag down, so the next panel-free frame tries again.
    automap_prepared_ = AutomapPanel::TryPrepare(*services_.Renderer);
  } catch (const Error& error) {
    LogWarning("AUTOMAP_PREPARATION_AHEAD_FAILED: " + error.Message());
    // A failure also counts as done. Otherwise the same error would be thrown and logged on each
    // following frame.
    automap_prepared_ = true;
  }
}

// Offers an unused Escape press to the panels, unless the active panel refuses it, a killing blow
// shows, or the input router has already consumed it as a menu back. With no router, nothing
// counts as consumed.
void GameplayFrame::HandleGameplayEscape(const VuldoClassicPassV01& pass) {
  if (VuldoClassicEventV01* event = pass.Event;
      event != nullptr && !event->Used && event->Kind == VuldoClassicEventKindV01::KeyDown &&
      event->Key == VuldoClassicKeyV01::Escape && !panels_.ActiveRefusesEscape() && !KillingBlowShows() &&
      (services_.Input == nullptr || !services_.Input->SourceMenuBackConsumed())) {
    // The event is marked used only when the panels acted on it; otherwise it stays open to
    // whoever reads the same pass later.
    if (panels_.HandleGameplayEscape(true, pass.Frame)) event->Used = true;
  }
}

// Gathers the game's state into one input value and hands it to the renderer's HUD. It draws
// nothing itself; PresentHud later presents that same HUD, so this must run before DrawView.
void GameplayFrame::ComposeClassicHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                      const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                                      double smoothed_frame_seconds) {
  const VuldoNewGameStateV01& game = *services_.Session->game;
  // The lines are kept to what the classic message box shows, once its font is there to measure them.
  if (!messages_.HasBox())
    messages_.SetBox(
        [this](std::string_view line) {
          // The renderer is looked up at each measurement instead of being captured. Without one,
          // a line counts as a single row.
          return services_.Renderer != nullptr ? services_.Renderer->Hud().MessageRows(line) : 1;
        },
        services_.Renderer->Hud().MessageBoxRows());
  // The projected values carry the message lines too; they are what the box shows unless the
  // player has scrolled back or a tooltip needs room.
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
  // The choice runs in order: an open level-up notice blanks the text; otherwise the world's own
  // text wins if it has any; only when that is empty and there are quests does the quests' text
  // show. With no quests, the world's empty text is used.
  hud.DescriptiveViewportText = panels_.IsOpen(PanelId::LevelUpNotice) ? std::string()
                                : !worlds_->Descriptive().empty() || services_.Quests == nullptr
                                    ? worlds_->Descriptive()
                                    : services_.Quests->ViewportText();
  hud.RestElapsedText = rest_ != nullptr ? rest_->ElapsedMessage() : std::string();
  // Both tests are needed: the point must convert to classic logical coordinates, and the pointer
  // must lie on the HUD and not merely elsewhere in the classic frame.
  if (interactive)
    if (const auto point = HudPoint(geometry, pass.MouseX, pass.MouseY);
        point && geometry.ContainsClassicHud(pass.MouseX, pass.MouseY))
      hud.Tooltip = std::string(GameplayHud::HudTooltip(VuldoClassicHudV01::HudActionAt(*point)));
  // A button's name takes the message box's bottom row, out of the lines that do not matter; where the lines
  // that matter need that row, they keep it and the name is not shown.
  if (!hud.Tooltip.empty() && messages_.ScrollOffset() == 0) {
    // The row limit is measured from the height left above the tooltip. The test asks whether a
    // result came back, not whether it has lines, so an empty list still counts as a fit and keeps
    // the tooltip.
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
  // Lava is asked about only while the wet presentation is active; outside it, all three fields
  // keep their defaults.
  if (adapter != nullptr && adapter->WetPresentationActive()) {
    hud.WaterPresentationActive = true;
    hud.WaterPresentationFrame = adapter->WetPresentationFrameAt(pass.UnscaledTime);
    hud.LavaPresentationActive = adapter->LavaPresentationActive();
  }
  // The input is complete only here, after the tooltip has settled which lines are shown. Fields
  // set after this call would not be in the composed HUD.
  services_.Renderer->Hud().ComposeHud(hud);
}

// Turns mouse and pad presses over the classic HUD into actions. The Automap's second press is
// tried first, then the primary press. The mouse spends its event before acting, while the pad's
// press is spent only after a button has answered.
void GameplayFrame::HandleHudPresses(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                                     const VuldoGameplayPresentationGeometryV01& geometry, bool interactive) {
  // The modern minimal HUD is left out because its STATUS control answers its own press in
  // DrawModernMinimalBoxes.
  const bool classic_hud = interactive && settings.HudProfile != VuldoHudProfileV01::ModernMinimal;
  if (!classic_hud) return;
  // The HUD's buttons answer where they are drawn: to a left click, or to the pad's press at its pointer.
  const auto press_hud = [this](VuldoClassicPointV01 point) {
    const VuldoClassicHudActionV01 action = VuldoClassicHudV01::HudActionAt(point);
    // False tells the pad branch below that no button lay under the point, so that it leaves the
    // press unspent.
    if (action == VuldoClassicHudActionV01::None) return false;
    GameplayHud::HandleHudAction(action, panels_, messages_,
                                 {.ToggleReadyOrDismissSpell =
                                      [this] {
                                        // The test for actions_ runs when the button is pressed;
                                        // without it the press is accepted but does nothing.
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
    // Asking uses up the grant, so the callers below put this last in their conditions: a click
    // that hits no button then leaves the grant untouched. Without an ownership service every
    // press is granted.
    return services_.Ownership == nullptr || services_.Ownership->TryConsumePointerDown();
  };
  // The virtual pointer is already in the HUD's logical coordinates, so it is compared with the
  // frame rectangle directly, whereas mouse events go through HudPoint first.
  const bool virtual_on_hud =
      screen_input.VirtualPointerActive() &&
      VuldoClassicHudLayoutV01::HudFrameRectangle.Contains(screen_input.VirtualPointer());
  // The Automap button's second press, the right button or the pad's right shoulder, opens the world map.
  if (VuldoClassicEventV01* event = pass.Event; event != nullptr && !event->Used && event->IsMouseDown(1) &&
                                                screen_input.RawPointer() &&
                                                geometry.ContainsClassicHud(event->X, event->Y)) {
    // A right click anywhere on the HUD takes this branch, so the pad's shoulder is not looked at
    // in that frame even if the click missed the Automap button.
    if (const auto point = HudPoint(geometry, event->X, event->Y);
        point && VuldoClassicHudV01::HudActionAt(*point) == VuldoClassicHudActionV01::Automap && granted()) {
      // The event is spent even when no world map opener has been set.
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
      // The event is marked used before the action, because the action may open a panel, and
      // DrawOpenPanel gives that panel the same pass in this very frame.
      event->Used = true;
      press_hud(*point);
    }
  } else if (virtual_on_hud && screen_input.VirtualPressAvailable()) {
    // The virtual press is spent only when a button answered, so a press on an empty part of the
    // HUD stays available to others.
    if (press_hud(screen_input.VirtualPointer())) screen_input.TryConsumeVirtualPrimaryPress();
  }
}

// Draws what lies over the world in order: the prow, a blow's glow, then the HUD of the chosen
// profile. The renderer's HUD must already be composed, and the system must not be null.
void GameplayFrame::PresentHud(const VuldoGameSettingsV01& settings, const VuldoClassicPassV01& pass,
                               const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                               HudCamera camera, engine::Painter& painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  // Aboard, the boat's prow lies over the lower view.
  VuldoGameStartGameplayAdapterV06* adapter =
      services_.World != nullptr ? services_.World->Adapter() : nullptr;
  // The prow covers logical columns 0 to 320 and rows 69 to 147 (69 + 78), scaled through the
  // geometry. A missing texture simply leaves it out.
  if (!panels_.AnyOpen() && adapter != nullptr && adapter->OnBoat())
    if (const std::shared_ptr<engine::Texture> prow = services_.World->BoatProw())
      painter.DrawTexture(VuldoClassicPresenterV01::ToRect(geometry.WorldLogicalRect(0, 69, 320, 78)), prow,
                          {}, engine::kWhite, true);
  // A blow's glow lies over the view and under the interface, so that the compass and the panel stay clear.
  if (const engine::Camera* eye = camera_.Get(); eye != nullptr && !panels_.AnyOpen()) {
    const engine::ScreenRect world = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
    // The panel rectangle is filled in only when the classic HUD has gutters at its sides;
    // otherwise the glow gets an empty one.
    const engine::ScreenRect panel = geometry.HasClassicHudSideGutters()
                                         ? VuldoClassicPresenterV01::ToRect(geometry.ClassicHudRect())
                                         : engine::ScreenRect{};
    // The top's arrow stands beside the compass, not under it, where it would read as the compass's own.
    namespace destinations = VuldoClassicGameplayDestinationsV01;
    constexpr VuldoNativeRectV01 dial = destinations::HudCompassRectangle;
    // The compass rectangle must follow the profile: the modern HUD places its compass by the UI
    // scale, while the others scale the classic dial's rectangle with the view.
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
    // The boxes come after the modern HUD and so lie over it.
    DrawModernMinimalBoxes(settings, geometry, painter);
  } else {
    const bool enhanced = settings.HudProfile == VuldoHudProfileV01::ClassicEnhanced;
    // The presenter's own pointer is left out while the interaction cursor is on, because
    // PresentPointers handles the centre cross in that case and two pointers would show at once.
    const bool pointer = interactive && !enhanced && !gate_.InteractionCursorEnabled();
    // Over the enhanced HUD the arrow comes after its panels, with the other pointers.
    const DirectionalArrow arrow = enhanced ? DirectionalArrow{} : ClassicDirectionalArrow(settings);
    renderer.Presenter().PresentHud(painter, *services_.System, renderer.Hud(), pointer, geometry,
                                    arrow.Texture, arrow.Frame, camera.WaterPitch, camera.FieldOfView);
  }
}

// Gives an empty arrow when a panel is open, the controls are not the classic ones, or the weapon
// view or input step is missing. Callers pass the result on without testing it.
GameplayFrame::DirectionalArrow GameplayFrame::ClassicDirectionalArrow(const VuldoGameSettingsV01& settings) {
  // In the classic controls the pointer over the view shows the movement zone under it.
  VuldoFirstPersonViewmodelRuntime* view = WeaponView();
  if (panels_.AnyOpen() || settings.ControlProfile != VuldoControlProfileV01::ClassicVuldo ||
      view == nullptr || input_step_ == nullptr)
    return {};
  // The frame is read once, so the texture and the frame number returned with it belong together.
  const std::int32_t frame = input_step_->ClassicDirectionalArrowFrame();
  return {view->ClassicCursorFrame(frame), frame};
}

// Draws the enhanced HUD's arrow, then at most one of the centre cross and the view mark, and
// finally the damage tint.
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
  // alike, so the player sees which way the mouse works. An open panel shows its own arrow alone.
  if (VuldoGameplayHudInputRuntimeV01::ShowsPointerCross(panels_.AnyOpen(),
                                                         gate_.InteractionCursorEnabled())) {
    constexpr std::int32_t cross = VuldoClassicCursorPresentationRuntimeV01::CentreCrossFrame;
    // The cross's image comes from the weapon view, so without that view no cross is drawn.
    if (VuldoFirstPersonViewmodelRuntime* view = WeaponView())
      renderer.Presenter().PresentGameplayPointer(painter, *services_.System, geometry,
                                                  view->ClassicCursorFrame(cross), cross);
  } else if (VuldoGameplayHudInputRuntimeV01::ShowsViewMark(
                 settings.ControlProfile, panels_.AnyOpen(), RestRunning(),
                 VuldoGameplayInputStateMachineV03::Policy(services_.Session->InputState),
                 gate_.InteractionCursorEnabled())) {
    // The mark takes no image from the weapon view but still waits for one to exist, as the cross
    // does.
    if (WeaponView() != nullptr) renderer.Presenter().PresentViewMark(painter, geometry);
  }
  const WorldViewport::Frame flash{.DamageMode = settings.DamageNotificationMode,
                                   .PanelOpen = panels_.AnyOpen(),
                                   .Time = pass.UnscaledTime};
  // The tint is drawn after the pointers and fills the world's rectangle only, as a red of about a
  // third opacity that lets the view show through.
  if (viewport_.CrossHatchVisible(flash))
    painter.FillRect(VuldoClassicPresenterV01::ToRect(geometry.WorldRect()), {0.72f, 0.0f, 0.0f, 0.34f});
}

// Both boxes have fixed places and sizes that do not follow the window or the UI scale. DrawView
// calls this only while the status line is visible.
void GameplayFrame::DrawStatusLines(engine::Painter& painter) {
  if (option_keys_.GuideVisible()) {
    const engine::ScreenRect box{12.0f, 12.0f, 890.0f, 58.0f};
    painter.FillRect(box, ModernBoxColor);
    painter.WrappedBox(box, DevelopmentGuideText, 14.0f, engine::kWhite);
  }
  // The shell's status line, under the guide's place.
  if (!services_.Session->Status.empty()) {
    // The guide ends at 70 (12 + 58), so this line at 74 leaves a gap of 4. It keeps that place
    // even when the guide is hidden.
    const engine::ScreenRect line{12.0f, 74.0f, 890.0f, 22.0f};
    painter.FillRect(line, ModernBoxColor);
    painter.WrappedBox(line, services_.Session->Status, 14.0f, engine::kWhite);
  }
}

// Lets the active panel run, presents it in the way it asks for, and tells whether it hides the
// world.
bool GameplayFrame::DrawOpenPanel(const VuldoClassicPassV01& pass, engine::Painter* painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  PanelDrawContext context{&renderer, pass, panels_, services_.Ownership};
  // The panel runs before the painter is tested, so it still gets its turn in a pass that draws
  // nothing.
  const std::optional<PanelPresentation> presentation = panels_.DrawPanel(context);
  // Without a painter, a system or a presentation the answer is false, so the world is not
  // reported as hidden when no panel was put on screen.
  if (painter == nullptr || services_.System == nullptr || !presentation) return false;
  // The pointer lies over the on-screen keyboard's keys.
  const bool keys = services_.TextEntry != nullptr && services_.TextEntry->KeyboardShown();
  // Asked after DrawPanel, so it reflects whichever panel is active once the panel has run.
  const bool pointer = panels_.ActivePointerShown();
  if (*presentation == PanelPresentation::FullScreen)
    renderer.Present(*painter, *services_.System, pointer && !keys);
  else if (*presentation == PanelPresentation::GameplayOverlay)
    renderer.PresentGameplayOverlay(*painter, *services_.System, pointer && !keys);
  else if (*presentation == PanelPresentation::WorldMap)
    renderer.PresentWorldMap(*painter, *services_.System);
  // While the keyboard shows, the pointer was held back from the full-screen and overlay
  // presentations above; it is drawn here once, after the keys. Drawing it earlier would put it
  // underneath them.
  if (keys) {
    services_.TextEntry->DrawKeyboard(renderer, *painter);
    if (pointer) renderer.Presenter().PresentCursor(*painter);
  }
  return HidesWorld(*presentation);
}

}  // namespace vuldo
