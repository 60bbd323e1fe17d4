#include "shell/frame/gameplay_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/text/case.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/screen_input.h"
#include "engine/input/input_state.h"
#include "engine/scene/component.h"
#include "engine/scene/frame_time.h"
#include "frontend/input/attack_input.h"
#include "frontend/input/control_rules.h"
#include "frontend/input/input_policy.h"
#include "frontend/input/input_router.h"
#include "frontend/input/pointer_zones.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/session.h"
#include "newgame/game_state.h"
#include "rules/movement/movement.h"
#include "shell/frame/player_actions.h"
#include "shell/frame/simulation_gate.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {

void HandlePanelShortcuts(PanelHost& panels, bool escape_or_pause, std::int64_t frame,
                          const std::function<bool(VuldoInputIntentV01)>& intent_down,
                          const std::function<void()>& try_open_world_map) {
  using Intent = VuldoInputIntentV01;
  if (panels.ActiveRefusesEscape()) return;
  if (escape_or_pause && panels.HandleGameplayEscape(true, frame)) return;
  static constexpr std::array<std::pair<Intent, std::string_view>, 7> Shortcuts{{
      {Intent::Inventory, PanelId::Inventory},
      {Intent::Spellbook, PanelId::Spellbook},
      {Intent::CharacterSheet, PanelId::Character},
      {Intent::Status, PanelId::Status},
      {Intent::Automap, PanelId::Automap},
      {Intent::Journal, PanelId::Journal},
      {Intent::Rest, PanelId::Rest},
  }};
  // The key that opened a window closes it again, unless the window is taking typed text.
  if (panels.AnyOpen()) {
    if (panels.ActiveOwnsEscape()) return;
    for (const auto& [intent, panel] : Shortcuts)
      if (panels.IsOpen(panel) && intent_down(intent)) {
        panels.TogglePanel(panel);
        return;
      }
    return;
  }
  if (intent_down(Intent::WorldMap)) {
    if (try_open_world_map) try_open_world_map();
    return;
  }
  for (const auto& [intent, panel] : Shortcuts)
    if (intent_down(intent)) panels.TogglePanel(panel);
}

}  // namespace vuldo

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

// The number of the classic profile's mouse attack button: the first "Mouse0".."Mouse6" binding of the
// centre attack, else the right button.
std::int32_t ClassicAttackButton(InputRouter& input) {
  return VuldoInputIntentRuntimeV01::ClassicAttackMouseButton(
      input.BindingTexts(Intent::AttackCenterOrThrust));
}

float Press(InputRouter& input, Intent intent) { return input.IntentHeld(intent) ? 1.0f : 0.0f; }

// Mouse look hands the rig half of the look axes, which already hold the sensitivity; at the rig's two
// degrees a unit, a unit of look turns the view by the sensitivity in degrees.
constexpr float MouseLookScale = 0.5f;

// The centre attack begins on a press while held. A click shorter than a frame, as a touchpad's tap is, comes
// down and up between two frames: it was held when it went down, so it counts as held in that frame.
bool AttackHeld(InputRouter& input) {
  return input.IntentHeld(Intent::AttackCenterOrThrust) || input.IntentDown(Intent::AttackCenterOrThrust);
}

}  // namespace

float GameplayInput::FrameTurnScale(const Frame& frame) {
  return static_cast<float>(std::clamp(frame.UnscaledDeltaSeconds, 0.0, engine::kMaxFrameStep) * 60.0);
}

float GameplayInput::ClassicTurnDegrees(float multiplier, float turn, const Frame& frame) {
  return multiplier * turn * 1.5f * FrameTurnScale(frame);
}

engine::Vec2 GameplayInput::CursorPointer(const VuldoClassicScreenInputV01* screens,
                                          const VuldoGameplayPresentationGeometryV01& geometry,
                                          engine::Vec2 mouse) {
  float x = 0.0f;
  float y = 0.0f;
  if (screens != nullptr && screens->TryVirtualPointerClientPosition(geometry, x, y)) return {x, y};
  return mouse;
}

void GameplayInput::ResetForSession() {
  arrow_frame_ = -1;
  gesture_active_ = false;
  gesture_last_ = engine::Vec2{0.0f};
  // A save keeps no tilt of the view: a new or loaded game looks straight ahead, not where the last one
  // looked.
  if (links_.World != nullptr)
    if (DevRoomOperatorController* rig = links_.World->Rig()) rig->LevelView();
}

void GameplayInput::DriveGameplayInput(const VuldoGameSettingsV01& settings, const Frame& frame) {
  GameSession& session = *links_.Session;
  InputRouter* input = links_.Input;
  IWorldSession* world = links_.World;
  PlayerActions* actions = links_.Actions ? links_.Actions() : nullptr;
  const engine::Component* gameplay = runtime_.Gameplay;
  DevRoomOperatorController* rig = world != nullptr ? world->Rig() : nullptr;
  VuldoGameStartGameplayAdapterV06* adapter = world != nullptr ? world->Adapter() : nullptr;
  if (runtime_.WalkOn) runtime_.WalkOn(false);
  if (input == nullptr || links_.Polled == nullptr || actions == nullptr || gameplay == nullptr ||
      rig == nullptr || adapter == nullptr || session.game == nullptr || !gameplay->Enabled())
    return;
  const VuldoGameplayInputPolicyV03 policy = VuldoGameplayInputStateMachineV03::Policy(session.InputState);
  if (!policy.CameraInput || !policy.WorldInteractionInput) return;
  const VuldoControlProfileV01 profile = settings.ControlProfile;
  const bool classic = profile == VuldoControlProfileV01::ClassicVuldo;

  // The interaction cursor's switch takes the frame.
  if (!classic && input->IntentDown(Intent::ToggleInteractionCursor)) {
    arrow_frame_ = -1;
    links_.Gate->SetInteractionCursor(!links_.Gate->InteractionCursorEnabled());
    // On the pad the cursor comes with the virtual pointer, low in the middle of the view.
    if (profile == VuldoControlProfileV01::Controller && links_.Gate->InteractionCursorEnabled())
      input->ActivateVirtualPointerAt(InteractionCursorPadStart);
    if (links_.ResumeWorld) links_.ResumeWorld();
    if (links_.EnterClassicInputState) links_.EnterClassicInputState();
    return;
  }
  if (!classic) arrow_frame_ = -1;
  const bool cursor = !classic && links_.Gate->InteractionCursorEnabled();

  const VuldoNewGameStateV01& game = *session.game;
  const bool wet = adapter->WetBodyApplied();
  const float analog_turn = VuldoWaterPlayerAuthorityV01::AnalogTurnMultiplier(wet, game.Rpg.RaceId);
  const float classic_turn = VuldoWaterPlayerAuthorityV01::ClassicTurnMultiplier(wet, game.Rpg.RaceId);

  // With the interaction cursor on, "the pointer" is the pad's virtual pointer while it is active.
  const VuldoGameplayPresentationGeometryV01 geometry(std::max(1, frame.ScreenWidth),
                                                      std::max(1, frame.ScreenHeight), settings.HudProfile);
  const engine::Vec2 bottom_left = links_.Polled->PointerPosition();
  const engine::Vec2 mouse{bottom_left.x, static_cast<float>(frame.ScreenHeight) - bottom_left.y};
  const engine::Vec2 pointer = cursor ? CursorPointer(links_.Screens, geometry, mouse) : mouse;
  const bool hud_usable = cursor || VuldoGameplayHudInputRuntimeV01::CanUseClassicHud(
                                        settings.HudProfile, profile, false, false, policy, cursor);
  const bool over_hud = hud_usable && links_.PointerOverHud && links_.PointerOverHud(pointer);

  // The speed tier moves one step a press and is saved at once.
  const bool faster = input->IntentDown(Intent::IncreaseMovementSpeed);
  const bool slower = input->IntentDown(Intent::DecreaseMovementSpeed);
  if (faster != slower && links_.SetSpeedTier) {
    namespace speed = VuldoMovementSpeedTierRuntimeV01;
    const std::int32_t tier =
        faster ? speed::Increase(settings.SelectedMovementSpeedTier, settings.InvertMovementSpeedWheel)
               : speed::Decrease(settings.SelectedMovementSpeedTier, settings.InvertMovementSpeedWheel);
    if (tier != settings.SelectedMovementSpeedTier) links_.SetSpeedTier(tier);
  }
  if (input->IntentDown(Intent::ToggleStealMode)) actions->ToggleStealMode();
  const bool maximum = input->IntentHeld(Intent::MaximumMovementSpeedOverride);

  const bool in_world = geometry.WorldRect().Contains(pointer.x, pointer.y);
  const engine::Vec2 movement =
      classic ? DriveClassic(frame, over_hud, classic_turn, *actions)
              : DriveModern(settings, frame, over_hud, analog_turn, pointer, in_world, *actions);
  // A verb may have opened a panel or left the game; the body then stands.
  if (session.game == nullptr || !gameplay->Enabled()) return;
  if (runtime_.WalkOn) runtime_.WalkOn(movement.x != 0.0f || movement.y != 0.0f);
  adapter->Move(movement.x, movement.y, false, static_cast<float>(frame.DeltaSeconds),
                input->IntentDown(Intent::Jump), settings.SelectedMovementSpeedTier, maximum);
}

engine::Vec2 GameplayInput::DriveClassic(const Frame& frame, bool over_hud, float classic_turn,
                                         PlayerActions& actions) {
  InputRouter& input = *links_.Input;
  const engine::InputState& polled = *links_.Polled;
  DevRoomOperatorController& rig = *links_.World->Rig();
  const Session& record = *runtime_.Record;
  const bool drawn =
      !record.HasState() || record.RequireState().Player.WeaponState != VuldoWeaponState::Sheathed;
  const std::int32_t button = ClassicAttackButton(input);
  const bool button_down = polled.MouseWentDown(button);
  const bool button_held = polled.MouseHeld(button);

  // The zone under the pointer in the 320 x 147 world view; mouse button 0 walks only while the weapon is
  // away or the attack is bound to another button.
  const engine::Vec2 bottom_left = polled.PointerPosition();
  const float x = bottom_left.x / static_cast<float>(std::max(1, frame.ScreenWidth)) * 320.0f;
  const float y = (static_cast<float>(frame.ScreenHeight) - bottom_left.y) /
                  static_cast<float>(std::max(1, frame.ScreenHeight)) * 200.0f;
  const bool walk_held = polled.MouseHeld(0) && (!drawn || button != 0);
  const VuldoClassicDirectionalInputV01 zones =
      VuldoClassicDirectionalInputRuntimeV01::Resolve(x, y, walk_held && !over_hud);
  arrow_frame_ = zones.ArrowFrame;
  if (!over_hud && arrow_frame_ == 4 && polled.MouseWentDown(0)) actions.TryProductInteraction(bottom_left);

  float horizontal = 0.0f;
  float vertical = 0.0f;
  float turn = 0.0f;
  if (zones.PointerHasPriority()) {
    horizontal = zones.Horizontal;
    vertical = zones.Vertical;
    turn = zones.Turn;
  } else {
    vertical = Press(input, Intent::MoveForward) - Press(input, Intent::MoveBackward);
    const bool strafe = polled.KeyHeld("Left Alt") || polled.KeyHeld("Right Alt") ||
                        input.IntentHeld(Intent::StrafeLeft) || input.IntentHeld(Intent::StrafeRight);
    if (strafe)
      horizontal = Press(input, Intent::StrafeRight) - Press(input, Intent::StrafeLeft);
    else
      turn = Press(input, Intent::TurnRight) - Press(input, Intent::TurnLeft);
  }
  if (std::abs(turn) > 0.0001f)
    rig.ApplyMouseLook(
        ClassicTurnDegrees(classic_turn, turn, frame) / std::max(0.0001f, rig.MouseSensitivity()), 0.0f);

  // A stroke of the attack button with the weapon drawn swings the way it went.
  if (!over_hud && drawn && button_down) {
    gesture_active_ = true;
    gesture_last_ = bottom_left;
  }
  if (button_held && gesture_active_) {
    const engine::Vec2 delta = bottom_left - gesture_last_;
    gesture_last_ = bottom_left;
    if (const std::optional<VuldoAttackFamilyV02> family =
            VuldoInputIntentRuntimeV01::TryClassicAttackFamilyFromFrameDelta(
                delta.x, delta.y, frame.ScreenWidth, frame.ScreenHeight))
      actions.BeginExplicitPlayerAttack(*family, frame.Number);
  }
  if (!over_hud && !button_down && input.IntentDown(Intent::AttackCenterOrThrust))
    actions.TryBeginPlayerAttack(0.0f, 0.0f, {.CenterPressed = true, .CenterHeld = AttackHeld(input)},
                                 frame.Number);
  if (!button_held) gesture_active_ = false;
  if (input.IntentDown(Intent::Inspect) && !drawn) actions.TryProductInspection();
  if (input.IntentDown(Intent::Interact)) actions.TryProductInteraction();
  if (input.IntentDown(Intent::ReadySheath)) actions.ToggleReadyOrDismissSpell();
  if (input.IntentDown(Intent::CastSpell)) actions.CastSelectedSpell();
  return {horizontal, vertical};
}

engine::Vec2 GameplayInput::DriveModern(const VuldoGameSettingsV01& settings, const Frame& frame,
                                        bool over_hud, float analog_turn, engine::Vec2 pointer, bool in_world,
                                        PlayerActions& actions) {
  InputRouter& input = *links_.Input;
  DevRoomOperatorController& rig = *links_.World->Rig();
  const bool cursor = links_.Gate->InteractionCursorEnabled();
  const float right = input.IntentStrength(Intent::StrafeRight);
  const float left = input.IntentStrength(Intent::StrafeLeft);
  const float forward = input.IntentStrength(Intent::MoveForward);
  const float back = input.IntentStrength(Intent::MoveBackward);
  if (!cursor && !over_hud) {
    float look_x = input.IntentAxis(Intent::LookX) * MouseLookScale;
    float look_y = input.IntentAxis(Intent::LookY) * MouseLookScale;
    // The right stick turns as far for the time it is held at any frame rate, as the turning keys do.
    if (input.IntentHasBinding(Intent::LookX, "RightStick") ||
        input.IntentHasBinding(Intent::LookY, "RightStick")) {
      const engine::Vec2 stick = input.ReadControllerLookAxes() * FrameTurnScale(frame);
      look_x += stick.x;
      look_y += settings.InvertMouseY ? -stick.y : stick.y;
    }
    rig.ApplyMouseLook(analog_turn * look_x, analog_turn * look_y);
  }
  // The turning keys turn as in the classic profile, a yaw with no pitch, whatever the pointer does.
  if (const float turn = Press(input, Intent::TurnRight) - Press(input, Intent::TurnLeft);
      std::abs(turn) > 0.0001f)
    rig.ApplyMouseLook(
        ClassicTurnDegrees(analog_turn, turn, frame) / std::max(0.0001f, rig.MouseSensitivity()), 0.0f);
  const float vertical = std::clamp(forward - back, -1.0f, 1.0f);
  const float horizontal = std::clamp(right - left, -1.0f, 1.0f);

  if (cursor) {
    if (!over_hud && in_world) DriveInteractionCursor(frame, pointer, actions);
    // E is a key, not a click: with the pointer off the view, as over the interface, it uses what the player
    // faces, as it does with the pointer put away, rather than nothing.
    else if (input.IntentDown(Intent::Interact))
      actions.TryProductInteraction(std::nullopt, false);
  } else {
    bool skip = false;
    if (over_hud)
      for (const std::string& binding : input.BindingTexts(Intent::AttackCenterOrThrust))
        if (ToLower(binding).starts_with("mouse") && input.BindingHeld(binding)) skip = true;
    if (!skip) {
      const AttackKeys keys{.LeftToRight = input.IntentDown(Intent::AttackLeftToRight),
                            .RightToLeft = input.IntentDown(Intent::AttackRightToLeft),
                            .HighToLow = input.IntentDown(Intent::AttackHighToLow),
                            .LowToHigh = input.IntentDown(Intent::AttackLowToHigh),
                            .CenterPressed = input.IntentDown(Intent::AttackCenterOrThrust),
                            .CenterHeld = AttackHeld(input)};
      actions.TryBeginHybridAttack(horizontal, vertical, keys, frame.Number);
    }
    if (input.IntentDown(Intent::CastSpell)) actions.CastSelectedSpell();
    // The pointer turns the view here: a terrain spell goes where the player looks.
    if (input.IntentDown(Intent::Interact)) actions.TryProductInteraction(std::nullopt, false);
    if (input.IntentDown(Intent::Inspect)) actions.TryProductInspection();
  }
  if (input.IntentDown(Intent::ReadySheath)) actions.ToggleReadyOrDismissSpell();
  return {horizontal, vertical};
}

void GameplayInput::DriveInteractionCursor(const Frame& frame, engine::Vec2 pointer, PlayerActions& actions) {
  InputRouter& input = *links_.Input;
  const engine::InputState& polled = *links_.Polled;
  // The ray goes through the pointer, in pixels from the bottom left as the mouse reports them.
  const engine::Vec2 at{pointer.x, static_cast<float>(frame.ScreenHeight) - pointer.y};
  const bool off_pad =
      links_.Screens == nullptr || !links_.Screens->Overlay().IsGuiPointOverVirtualPad(pointer.x, pointer.y);
  const bool primary = polled.MouseWentDown(0);
  const bool secondary = polled.MouseWentDown(1);
  const bool pressed = off_pad && (primary || secondary) &&
                       (links_.Ownership == nullptr || links_.Ownership->TryConsumePointerDown());
  bool interacted = false;
  bool inspect = false;
  if (pressed) {
    if (primary || input.IntentDown(Intent::Interact)) {
      interacted = true;
      actions.TryProductInteraction(at);
    } else {
      inspect = true;
    }
  } else if (input.IntentDown(Intent::Interact)) {
    interacted = true;
    actions.TryProductInteraction(at);
  }
  if ((inspect || input.IntentDown(Intent::Inspect)) && !interacted) actions.TryProductInspection(at);
}

}  // namespace vuldo
