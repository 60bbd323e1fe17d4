// The input router: the frame's devices read as intents under the bindings in force, once-a-frame menu
// steps, and the pad's virtual pointer.
//
// Each frame begins with `BeginFrame`, given the polled input, the settings whose control profile and
// rebindings apply, and whether a menu or play has the input (a ".Menu" or ".Gameplay" binding acts only in
// its own). Keys and the mouse act in every profile; pad bindings are part of the modern and `Controller`
// defaults.
//
// A menu key that the keyboard focus of the classic menus claims, and that went down this frame, is the
// focus's and no intent's; in the frame in which the focus took a confirm, no menu intent acts. While a
// rebinding captures input nothing acts.
//
// The right stick moves the virtual pointer over the 320x200 screen and South presses it; the mouse in use,
// moved or pressed, switches it off again, since an active virtual pointer outranks the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "engine/input/input_state.h"
#include "frontend/input/bindings.h"
#include "frontend/input/input_policy.h"
#include "settings/game_settings.h"

namespace vuldo {

class VuldoClassicScreenInputV01;
class VuldoKeyboardMenuFocusV01;

class InputRouter {
 public:
  // Logical pixels a second at full deflection and sensitivity 1.
  static constexpr float kVirtualPointerSpeed = 240.0f;
  // How far a stick leans before its direction counts as a press.
  static constexpr float kStickPressThreshold = 0.5f;

  // `input` must outlive the router.
  explicit InputRouter(const engine::InputState& input);

  void BeginFrame(std::int64_t frame, double delta_seconds, const VuldoGameSettingsV01& settings,
                  VuldoBindingContextV01 context);
  std::int64_t Frame() const { return frame_; }
  VuldoBindingContextV01 Context() const { return context_; }

  // The focus whose keys and consumed frame the intents give way to; may be null.
  void SetMenuFocus(const VuldoKeyboardMenuFocusV01* focus) { focus_ = focus; }
  // While set, this frame, no binding that uses a key of the enhanced HUD's quick menu (keypad Enter, the
  // arrows, Return), alone or in a chord, acts: the quick menu takes those keys. Each frame begins unset.
  void SetQuickMenuKeysOwned(bool owned) { quick_menu_keys_owned_ = owned; }
  // While set, nothing acts: a rebinding listens for the next control.
  void SetCapturing(bool capturing) { capturing_ = capturing; }
  bool Capturing() const { return capturing_; }
  // Called for every intent reported as pressed, for the menu's sound.
  void SetIntentPressedListener(std::function<void(VuldoInputIntentV01)> listener) {
    pressed_listener_ = std::move(listener);
  }

  static constexpr float MousePixelsPerLookUnit = 5.0f;

  // --- Intents ---
  // Went down this frame.
  bool IntentDown(VuldoInputIntentV01 intent);
  bool IntentHeld(VuldoInputIntentV01 intent) const;
  // 0..1: a stick's lean, else 1 while held.
  float IntentStrength(VuldoInputIntentV01 intent) const;
  // The signed look motion of `LookX` or `LookY` (y up), scaled by the sensitivities and inverted when
  // the settings ask; 0 for other intents. The mouse gives a unit for every `MousePixelsPerLookUnit` pixels
  // at a sensitivity of 1, which play turns into a degree. The right stick's lean is a rate, not a motion: it
  // is read with `ReadControllerLookAxes` and scaled by the frame's length.
  float IntentAxis(VuldoInputIntentV01 intent) const;
  bool IntentHasBinding(VuldoInputIntentV01 intent, std::string_view binding) const;
  const std::vector<std::string>& BindingTexts(VuldoInputIntentV01 intent) const;
  // The right stick, y up, scaled by the controller sensitivity.
  engine::Vec2 ReadControllerLookAxes() const;
  // One binding text, whatever intent it belongs to; an unknown text is never held.
  bool BindingDown(std::string_view text) const;
  bool BindingHeld(std::string_view text) const;

  // --- Menu input, each at most once a frame ---
  // Escape or `MenuBack`, never in the frame in which a panel opened.
  bool ConsumeSourceMenuBack();
  // The back press of this frame was taken (a film or vision that it ended), and nothing else acts on it.
  bool SourceMenuBackConsumed() const { return back_consumed_; }
  // Return, Space, keypad Enter, `MenuConfirm` or South, unless the confirm guard holds.
  bool ConsumeSourceMenuConfirm();
  // -1 up, +1 down: arrows, W and S, the wheel, the pad's cross, the left stick or the move intents.
  int ConsumeSourceMenuNavigation();
  // -1 left, +1 right: arrows, the pad's cross, the left stick or the strafe intents.
  int ConsumeSourceMenuHorizontal();
  // "North", "West", "LeftShoulder" or "RightShoulder" pressed, never in the frame in which a panel opened.
  bool ConsumeControllerPanelAction(std::string_view button);
  void SetPanelOpenedFrame(std::int64_t frame) { panel_opened_frame_ = frame; }
  void SetConfirmGuard(bool active) { confirm_guard_ = active; }
  // Escape, a confirm or a click this frame.
  bool CinematicSkipPressed() const;

  // --- Keys held across a change of screen or panel ---
  // Holds back every key held now: until it is let go, its auto-repeat gives no key-down, so that a key held
  // in play (a strafe, a step) types nothing into a text field that has just opened.
  void HoldBackHeldKeys();
  // Marks a repeated key-down of a held-back key as used, also one that the poll brought after the key went
  // up; a key pressed afresh is no longer held back.
  void HoldBackRepeat(engine::InterfaceEvent& event);

  // --- The virtual pointer ---
  bool VirtualPointerActive() const { return virtual_active_; }
  VuldoClassicPointV01 VirtualPointer() const;
  // South went down this frame while the virtual pointer was active.
  bool VirtualPressQueued() const { return virtual_press_; }
  // Puts the virtual pointer at `point` of the logical screen and makes it active until the mouse moves.
  void ActivateVirtualPointerAt(VuldoClassicPointV01 point);

  // In menus, once a frame: a pad or left-stick step (-1 up or left, +1 down or right) or South moves or
  // presses the focus. The focus then owns the frame's menu intents.
  void DriveMenuFocus(VuldoKeyboardMenuFocusV01& focus);
  // Hands the virtual pointer, its press and the mouse's use to the classic screens.
  void ApplyPointer(VuldoClassicScreenInputV01& screens) const;
  // The mouse travelled this frame. A press, a release or a turn of the wheel where it rests is no move.
  bool MouseMoved() const { return mouse_moved_; }

  // Sets the cursor flags on `input` as the policy says; the mouse is captured exactly while it asks.
  static void ApplyPolicy(const VuldoGameplayInputPolicyV03& policy, engine::InputState& input);

  void ResetForSession();

 private:
  struct Resolved {
    std::vector<std::string> Texts;
    std::vector<VuldoInputBindingV01> Bindings;
  };

  bool ControlHeld(const VuldoBindingControlV01& control) const;
  bool ControlDown(const VuldoBindingControlV01& control) const;
  float ControlStrength(const VuldoBindingControlV01& control) const;
  bool Applies(const VuldoInputBindingV01& binding) const;
  bool Held(const VuldoInputBindingV01& binding) const;
  bool Down(const VuldoInputBindingV01& binding) const;
  bool FocusOwns(const VuldoInputBindingV01& binding) const;
  bool StickDirectionHeld(engine::Vec2 value, int direction) const;
  void UpdateVirtualPointer(double delta_seconds);

  const engine::InputState& input_;
  const VuldoKeyboardMenuFocusV01* focus_ = nullptr;
  std::function<void(VuldoInputIntentV01)> pressed_listener_;
  std::vector<Resolved> resolved_;
  VuldoControlProfileV01 profile_ = VuldoControlProfileV01::ModernQeldmoorStyle;
  float mouse_sensitivity_ = 1.0f;
  float controller_sensitivity_ = 1.0f;
  bool invert_mouse_y_ = false;
  VuldoRebindingSchemaV01 rebindings_;
  bool resolved_once_ = false;
  VuldoBindingContextV01 context_ = VuldoBindingContextV01::Menu;
  std::int64_t frame_ = -1;
  bool capturing_ = false;
  bool quick_menu_keys_owned_ = false;
  engine::Vec2 sticks_[2]{engine::Vec2{0.0f}, engine::Vec2{0.0f}};
  engine::Vec2 previous_sticks_[2]{engine::Vec2{0.0f}, engine::Vec2{0.0f}};
  bool back_consumed_ = false;
  bool confirm_consumed_ = false;
  bool navigation_consumed_ = false;
  bool horizontal_consumed_ = false;
  std::map<std::string, bool, std::less<>> panel_actions_consumed_;
  std::int64_t panel_opened_frame_ = -1;
  bool confirm_guard_ = false;
  bool virtual_active_ = false;
  float virtual_x_ = 160.0f;
  float virtual_y_ = 100.0f;
  bool virtual_press_ = false;
  bool mouse_moved_ = false;
  // Moved, or a button went down or up.
  bool mouse_used_ = false;
  std::vector<engine::KeyCode> held_back_;
  // The last key-down held back came without its text, which is held back when it follows.
  bool text_held_back_ = false;
};

}  // namespace vuldo
