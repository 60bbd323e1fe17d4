/*
 * Turns the frame's device state into intents, menu steps and a pad-driven pointer. `BeginFrame`
 * must run first in each frame: it resolves the bindings when they change, shifts the stick
 * history and clears the once-a-frame marks that the consuming methods set. Queries then pass from
 * intent to binding to single control, with the context, the quick menu, the keyboard focus and a
 * running capture each able to refuse. The virtual pointer is updated last in `BeginFrame` and is
 * handed on by `ApplyPointer`.
 */
#include "frontend/input/input_router.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "classic_ui/menu_focus.h"
#include "classic_ui/screen_input.h"

namespace vuldo {
namespace {

using Kind = VuldoBindingControlKindV01;
using Intent = VuldoInputIntentV01;
using engine::ControllerButton;

// The index of the right stick among a binding's sticks.
constexpr std::int32_t kRightStick = static_cast<std::int32_t>(engine::Stick::Right);

// The keys that the classic menus' keyboard focus may take, with the names it knows them by.
struct MenuKey {
  engine::KeyCode Code;
  VuldoClassicKeyV01 Key;
};

// The table is built on the first call and kept, so the key names are looked up once.
const std::array<MenuKey, 9>& MenuKeys() {
  static const std::array<MenuKey, 9> keys = {{
      {engine::KeyFromName("Tab"), VuldoClassicKeyV01::Tab},
      {engine::KeyFromName("Return"), VuldoClassicKeyV01::Return},
      {engine::KeyFromName("Keypad Enter"), VuldoClassicKeyV01::KeypadEnter},
      {engine::KeyFromName("Space"), VuldoClassicKeyV01::Space},
      {engine::KeyFromName("Escape"), VuldoClassicKeyV01::Escape},
      {engine::KeyFromName("Up"), VuldoClassicKeyV01::Up},
      {engine::KeyFromName("Down"), VuldoClassicKeyV01::Down},
      {engine::KeyFromName("Left"), VuldoClassicKeyV01::Left},
      {engine::KeyFromName("Right"), VuldoClassicKeyV01::Right},
  }};
  return keys;
}

// The result points into the static table and stays valid; null means that the focus has no
// interest in the key.
const MenuKey* FindMenuKey(engine::KeyCode code) {
  for (const MenuKey& key : MenuKeys())
    if (key.Code == code) return &key;
  return nullptr;
}

// The keys of the enhanced HUD's quick menu.
bool IsQuickMenuKey(engine::KeyCode code) {
  static const std::array<engine::KeyCode, 6> keys = {
      engine::KeyFromName("Keypad Enter"), engine::KeyFromName("Up"),    engine::KeyFromName("Down"),
      engine::KeyFromName("Left"),         engine::KeyFromName("Right"), engine::KeyFromName("Return")};
  return std::find(keys.begin(), keys.end(), code) != keys.end();
}

// Triggers are bound as pad buttons but also have an analogue value, which `ControlStrength` reads
// for them.
bool IsTrigger(std::int32_t button) {
  return button == static_cast<int>(ControllerButton::LeftTrigger) ||
         button == static_cast<int>(ControllerButton::RightTrigger);
}

}  // namespace

InputRouter::InputRouter(const engine::InputState& input) : input_(input) {}

// Call this once a frame, before any query: a second call would copy the current sticks over the
// previous ones and lose their press edges.
void InputRouter::BeginFrame(std::int64_t frame, double delta_seconds, const VuldoGameSettingsV01& settings,
                             VuldoBindingContextV01 context) {
  frame_ = frame;
  context_ = context;
  // The claim lasts one frame, so the owner must set it again after this call.
  quick_menu_keys_owned_ = false;
  mouse_sensitivity_ = settings.MouseSensitivity;
  controller_sensitivity_ = settings.ControllerSensitivity;
  invert_mouse_y_ = settings.InvertMouseY;
  // Binding texts are parsed again only when the profile or the rebindings change, while the
  // sensitivities above are taken every frame. `resolved_once_` forces the first pass, as the
  // settings may equal the members' initial values.
  if (!resolved_once_ || profile_ != settings.ControlProfile || !(rebindings_ == settings.Rebindings)) {
    profile_ = settings.ControlProfile;
    rebindings_ = settings.Rebindings;
    resolved_once_ = true;
    // Each entry starts empty, so no binding of the former profile survives. The vector is indexed
    // by the intent's numeric value.
    resolved_.assign(kInputIntentCount, {});
    for (const Intent intent : EnumValues<Intent>()) {
      Resolved& entry = resolved_[static_cast<std::size_t>(intent)];
      entry.Texts = BindingTextsFor(intent, profile_, rebindings_);
      // A text that names no control (a hand-edited file) binds nothing.
      for (const std::string& text : entry.Texts)
        if (auto binding = ParseInputBinding(text)) entry.Bindings.push_back(std::move(*binding));
    }
  }
  // The old values must be saved before the new ones are read, since a stick press is the
  // difference between them. A lean going from 0.3 to 0.6 is a press; from 0.6 to 0.8 it is not.
  previous_sticks_[0] = sticks_[0];
  previous_sticks_[1] = sticks_[1];
  sticks_[0] = input_.StickValue(engine::Stick::Left);
  sticks_[1] = input_.StickValue(engine::Stick::Right);
  back_consumed_ = confirm_consumed_ = navigation_consumed_ = horizontal_consumed_ = false;
  panel_actions_consumed_.clear();
  // This comes last because it uses the new right stick, the sensitivity and the capture flag.
  UpdateVirtualPointer(delta_seconds);
}

// The new list replaces the earlier one, so keys held back before but no longer held drop out.
void InputRouter::HoldBackHeldKeys() { held_back_ = input_.HeldKeys(); }

void InputRouter::HoldBackRepeat(engine::InterfaceEvent& event) {
  if (event.Kind != engine::InterfaceEventKind::KeyDown) return;
  // The flag is taken and cleared at each key-down, so it covers only the very next one and cannot
  // swallow later typing.
  const bool text_held_back = text_held_back_;
  text_held_back_ = false;
  // The text of a held-back repeat may come a frame after its key-down, as a key-down with no key.
  if (event.Key == 0) {
    if (text_held_back && event.Character != 0) event.Used = true;
    return;
  }
  const auto found = std::find(held_back_.begin(), held_back_.end(), event.Key);
  if (found == held_back_.end()) return;
  if (!event.Repeat) {
    // A key-down that is no repeat means the key was let go in between, so this press and its
    // later repeats pass.
    held_back_.erase(found);
    return;
  }
  event.Used = true;
  // When the repeat carried its character itself, no separate text is awaited.
  text_held_back_ = event.Character == 0;
}

// The two axes are tested apart, so a diagonal lean of (0.6, 0.7) holds both right and up. A lean
// of exactly 0.5 counts.
bool InputRouter::StickDirectionHeld(engine::Vec2 value, int direction) const {
  switch (direction) {
    case 0:
      return value.y >= kStickPressThreshold;
    case 1:
      return value.y <= -kStickPressThreshold;
    case 2:
      return value.x <= -kStickPressThreshold;
    default:
      return value.x >= kStickPressThreshold;
  }
}

bool InputRouter::ControlHeld(const VuldoBindingControlV01& control) const {
  switch (control.Kind) {
    case Kind::Key:
      return input_.KeyHeld(control.Index);
    case Kind::MouseButton:
      return input_.MouseHeld(control.Index);
    // The wheel has no resting position to hold, so it counts as held in a frame in which it
    // turned. This lets it take part in a chord with a key.
    case Kind::WheelUp:
      return input_.Wheel() > 0.0f;
    case Kind::WheelDown:
      return input_.Wheel() < 0.0f;
    case Kind::PadButton:
      return input_.ControllerHeld(static_cast<ControllerButton>(control.Index));
    case Kind::StickDirection:
      return StickDirectionHeld(sticks_[control.Index], control.Direction);
    case Kind::MouseLook:
      return input_.LookMotion() != engine::Vec2{0.0f};
    case Kind::StickLook:
      return sticks_[control.Index] != engine::Vec2{0.0f};
  }
  return false;
}

bool InputRouter::ControlDown(const VuldoBindingControlV01& control) const {
  switch (control.Kind) {
    case Kind::Key:
      return input_.KeyWentDown(control.Index);
    case Kind::MouseButton:
      return input_.MouseWentDown(control.Index);
    // Every notch is a press of its own.
    case Kind::WheelUp:
    case Kind::WheelDown:
      return ControlHeld(control);
    case Kind::PadButton:
      return input_.ControllerWentDown(static_cast<ControllerButton>(control.Index));
    // A press is the frame in which the lean crosses the threshold; a stick kept over does not
    // repeat.
    case Kind::StickDirection:
      return StickDirectionHeld(sticks_[control.Index], control.Direction) &&
             !StickDirectionHeld(previous_sticks_[control.Index], control.Direction);
    // Look motion has no moment of pressing, so a binding made of it alone never goes down, though
    // it can be the held part of a chord.
    case Kind::MouseLook:
    case Kind::StickLook:
      return false;
  }
  return false;
}

// Gives one control's share of an analogue value; `IntentStrength` asks for it only once the whole
// binding is held.
float InputRouter::ControlStrength(const VuldoBindingControlV01& control) const {
  if (control.Kind == Kind::StickDirection) {
    const engine::Vec2 value = sticks_[control.Index];
    const float lean = control.Direction == 0   ? value.y
                       : control.Direction == 1 ? -value.y
                       : control.Direction == 2 ? -value.x
                                                : value.x;
    // A lean the opposite way is negative here and becomes 0.
    return std::clamp(lean, 0.0f, 1.0f);
  }
  if (control.Kind == Kind::PadButton && IsTrigger(control.Index))
    return input_.TriggerValue(control.Index == static_cast<int>(ControllerButton::LeftTrigger)
                                   ? engine::Trigger::Left
                                   : engine::Trigger::Right);
  return ControlHeld(control) ? 1.0f : 0.0f;
}

// Both `Held` and `Down` start here, so a binding of the wrong context, or one that the quick menu
// has claimed, is refused in one place.
bool InputRouter::Applies(const VuldoInputBindingV01& binding) const {
  if (quick_menu_keys_owned_ && std::any_of(binding.Controls.begin(), binding.Controls.end(),
                                            [](const VuldoBindingControlV01& control) {
                                              return control.Kind == Kind::Key &&
                                                     IsQuickMenuKey(control.Index);
                                            }))
    return false;
  return binding.Context == VuldoBindingContextV01::Any || binding.Context == context_;
}

bool InputRouter::Held(const VuldoInputBindingV01& binding) const {
  if (!Applies(binding)) return false;
  return std::all_of(binding.Controls.begin(), binding.Controls.end(),
                     [&](const VuldoBindingControlV01& control) { return ControlHeld(control); });
}

bool InputRouter::Down(const VuldoInputBindingV01& binding) const {
  // A tap pressed and let go between two frames went down without being held at the frame: it counts.
  if (!Applies(binding) || !std::all_of(binding.Controls.begin(), binding.Controls.end(),
                                        [&](const VuldoBindingControlV01& control) {
                                          return ControlHeld(control) || ControlDown(control);
                                        }))
    return false;
  // One control must go down now while the others are held, in whichever order. With "Left
  // Shift+J", pressing J under a held Shift acts, and so does pressing Shift under a held J;
  // holding both on does not act again.
  return std::any_of(binding.Controls.begin(), binding.Controls.end(),
                     [&](const VuldoBindingControlV01& control) { return ControlDown(control); });
}

// Only keys that the classic menus know can be owned, so mouse and pad bindings pass straight
// through, as does everything when no focus is set.
bool InputRouter::FocusOwns(const VuldoInputBindingV01& binding) const {
  if (focus_ == nullptr) return false;
  for (const VuldoBindingControlV01& control : binding.Controls) {
    if (control.Kind != Kind::Key) continue;
    const MenuKey* key = FindMenuKey(control.Index);
    if (key == nullptr) continue;
    // Once the focus has consumed this frame, a menu key is refused without asking whether the
    // focus still owns it, as its state may have changed in taking the press.
    if (focus_->ConsumedFrame() == frame_) return true;
    if (input_.KeyWentDown(control.Index) && focus_->OwnsKey(key->Key)) return true;
  }
  return false;
}

// Unlike `BindingDown`, this tells the listener of a press. It stops at the first binding that
// acts, so one call reports at most once, but asking twice in a frame reports twice.
bool InputRouter::IntentDown(VuldoInputIntentV01 intent) {
  // The list is empty until the first `BeginFrame`, and indexing it would then be out of bounds.
  if (capturing_ || resolved_.empty()) return false;
  const bool menu_intent = intent == Intent::MenuConfirm || intent == Intent::MenuBack;
  // `FocusOwns` looks at keys alone; this also stops a confirm or back bound to the pad or mouse
  // from acting beside the focus.
  if (menu_intent && focus_ != nullptr && focus_->ConsumedFrame() == frame_) return false;
  for (const VuldoInputBindingV01& binding : resolved_[static_cast<std::size_t>(intent)].Bindings) {
    if (!Down(binding) || FocusOwns(binding)) continue;
    if (pressed_listener_) pressed_listener_(intent);
    return true;
  }
  return false;
}

bool InputRouter::IntentHeld(VuldoInputIntentV01 intent) const {
  if (capturing_ || resolved_.empty()) return false;
  const auto& bindings = resolved_[static_cast<std::size_t>(intent)].Bindings;
  return std::any_of(bindings.begin(), bindings.end(),
                     [&](const VuldoInputBindingV01& b) { return Held(b); });
}

// Within a chord the weakest control counts, and among bindings the strongest. A key held with a
// trigger at 0.6 gives 0.6; a second binding on a held key raises the result to 1.
float InputRouter::IntentStrength(VuldoInputIntentV01 intent) const {
  if (capturing_ || resolved_.empty()) return 0.0f;
  float strength = 0.0f;
  for (const VuldoInputBindingV01& binding : resolved_[static_cast<std::size_t>(intent)].Bindings) {
    if (!Held(binding)) continue;
    float weakest = 1.0f;
    for (const VuldoBindingControlV01& control : binding.Controls)
      weakest = std::min(weakest, ControlStrength(control));
    strength = std::max(strength, weakest);
  }
  return strength;
}

// Contributions add up, so the mouse and a bound left stick can turn the view together.
float InputRouter::IntentAxis(VuldoInputIntentV01 intent) const {
  if (capturing_ || resolved_.empty() || (intent != Intent::LookX && intent != Intent::LookY)) return 0.0f;
  const bool vertical = intent == Intent::LookY;
  float axis = 0.0f;
  for (const VuldoInputBindingV01& binding : resolved_[static_cast<std::size_t>(intent)].Bindings) {
    // A binding without exactly one control is no plain look motion; chords are left out, and the
    // first control stands for the rest.
    if (!Applies(binding) || binding.IsChord()) continue;
    const VuldoBindingControlV01& control = binding.Controls[0];
    if (control.Kind == Kind::MouseLook) {
      // Ten pixels at sensitivity 1 give 10 * (1 / 5) = 2 units.
      const engine::Vec2 motion = input_.LookPixels() * (mouse_sensitivity_ / MousePixelsPerLookUnit);
      axis += vertical ? (invert_mouse_y_ ? -motion.y : motion.y) : motion.x;
    } else if (control.Kind == Kind::StickLook && control.Index != kRightStick) {
      // The right stick is excluded by the test above, since `ReadControllerLookAxes` supplies it
      // and it would otherwise count twice.
      const engine::Vec2 stick = sticks_[control.Index] * controller_sensitivity_;
      axis += vertical ? stick.y : stick.x;
    }
  }
  return axis;
}

// Texts are compared letter for letter, so another spelling of the same control is not found.
bool InputRouter::IntentHasBinding(VuldoInputIntentV01 intent, std::string_view binding) const {
  const auto& texts = BindingTexts(intent);
  return std::find(texts.begin(), texts.end(), binding) != texts.end();
}

// The reference points into the resolved list, so a `BeginFrame` that resolves the bindings again
// invalidates it. The static empty list gives the call something to refer to before the first
// frame.
const std::vector<std::string>& InputRouter::BindingTexts(VuldoInputIntentV01 intent) const {
  static const std::vector<std::string> none;
  return resolved_.empty() ? none : resolved_[static_cast<std::size_t>(intent)].Texts;
}

engine::Vec2 InputRouter::ReadControllerLookAxes() const { return sticks_[1] * controller_sensitivity_; }

// The text is parsed at each call, and the context, quick menu and focus rules hold as for
// intents, but the listener hears nothing.
bool InputRouter::BindingDown(std::string_view text) const {
  const auto binding = ParseInputBinding(text);
  return !capturing_ && binding && Down(*binding) && !FocusOwns(*binding);
}

bool InputRouter::BindingHeld(std::string_view text) const {
  const auto binding = ParseInputBinding(text);
  return !capturing_ && binding && Held(*binding);
}

bool InputRouter::ConsumeSourceMenuBack() {
  // The key that opened a panel is still down in that frame, and would close the panel at once
  // without this test.
  if (back_consumed_ || capturing_ || frame_ == panel_opened_frame_) return false;
  // Escape is tried first, so when it acts, `MenuBack` is not asked and the listener is not
  // called.
  if (!(BindingDown("Escape") || IntentDown(Intent::MenuBack))) return false;
  back_consumed_ = true;
  return true;
}

bool InputRouter::ConsumeSourceMenuConfirm() {
  if (confirm_consumed_ || capturing_ || confirm_guard_) return false;
  if (focus_ != nullptr && focus_->ConsumedFrame() == frame_) return false;
  // South is read from the device, not through a binding, so it confirms even under a profile
  // without pad bindings.
  if (!(BindingDown("Return") || BindingDown("Space") || BindingDown("Keypad Enter") ||
        IntentDown(Intent::MenuConfirm) || input_.ControllerWentDown(ControllerButton::South)))
    return false;
  confirm_consumed_ = true;
  return true;
}

int InputRouter::ConsumeSourceMenuNavigation() {
  if (navigation_consumed_ || capturing_) return 0;
  if (focus_ != nullptr && focus_->ConsumedFrame() == frame_) return 0;
  const bool up = BindingDown("Up") || BindingDown("W") || input_.Wheel() > 0.0f ||
                  input_.ControllerWentDown(ControllerButton::DpadUp) || BindingDown("LeftStickUp") ||
                  IntentDown(Intent::MoveForward);
  const bool down = BindingDown("Down") || BindingDown("S") || input_.Wheel() < 0.0f ||
                    input_.ControllerWentDown(ControllerButton::DpadDown) || BindingDown("LeftStickDown") ||
                    IntentDown(Intent::MoveBackward);
  // Opposite steps cancel out and leave the frame unconsumed. Pressing W while the wheel turns
  // down gives 0.
  if (up == down) return 0;
  navigation_consumed_ = true;
  return up ? -1 : 1;
}

int InputRouter::ConsumeSourceMenuHorizontal() {
  if (horizontal_consumed_ || capturing_) return 0;
  const bool left = BindingDown("Left") || input_.ControllerWentDown(ControllerButton::DpadLeft) ||
                    BindingDown("LeftStickLeft") || IntentDown(Intent::StrafeLeft);
  const bool right = BindingDown("Right") || input_.ControllerWentDown(ControllerButton::DpadRight) ||
                     BindingDown("LeftStickRight") || IntentDown(Intent::StrafeRight);
  // As with the vertical step, left and right together give 0 and consume nothing.
  if (left == right) return 0;
  horizontal_consumed_ = true;
  return left ? -1 : 1;
}

bool InputRouter::ConsumeControllerPanelAction(std::string_view button) {
  if (capturing_ || frame_ == panel_opened_frame_) return false;
  if (button != "North" && button != "West" && button != "LeftShoulder" && button != "RightShoulder")
    return false;
  // Each button is marked by its own name, so taking "North" leaves "West" available in the same
  // frame.
  if (panel_actions_consumed_.contains(button)) return false;
  engine::ControllerButton pad{};
  if (!engine::FindControllerButton(button, pad) || !input_.ControllerWentDown(pad)) return false;
  panel_actions_consumed_.emplace(std::string(button), true);
  return true;
}

// Reads the devices directly, so neither the bindings, the context, the menu focus nor a running
// capture can keep the player from skipping.
bool InputRouter::CinematicSkipPressed() const {
  return input_.KeyWentDown("Escape") || input_.KeyWentDown("Return") || input_.KeyWentDown("Keypad Enter") ||
         input_.KeyWentDown("Space") || input_.MouseWentDown(0) ||
         input_.ControllerWentDown(ControllerButton::South) ||
         input_.ControllerWentDown(ControllerButton::East);
}

// The position is kept in fractions and rounded down only here, so slow stick motion adds up over
// several frames instead of being lost.
VuldoClassicPointV01 InputRouter::VirtualPointer() const {
  return {static_cast<std::int32_t>(std::floor(virtual_x_)),
          static_cast<std::int32_t>(std::floor(virtual_y_))};
}

void InputRouter::ActivateVirtualPointerAt(VuldoClassicPointV01 point) {
  virtual_active_ = true;
  // The clamp keeps the point on the 320x200 screen, whose last column is 319 and last row 199.
  virtual_x_ = static_cast<float>(std::clamp(point.X, 0, 319));
  virtual_y_ = static_cast<float>(std::clamp(point.Y, 0, 199));
}

void InputRouter::UpdateVirtualPointer(double delta_seconds) {
  // Cleared before the early return below, so a press lasts one frame even when the mouse takes
  // over.
  virtual_press_ = false;
  // Only the mouse's travel moves the pointer; a press or a release where it rests is the mouse in use,
  // which takes the pointer over from the pad and the keys, but moves nothing.
  mouse_moved_ = input_.LookMotion() != engine::Vec2{0.0f};
  mouse_used_ =
      mouse_moved_ || std::any_of(input_.Events().begin(), input_.Events().end(),
                                  [](const engine::InterfaceEvent& event) { return event.IsMouse(); });
  // The mouse wins over a stick moved in the same frame, and South then queues no pointer press.
  if (mouse_used_) {
    virtual_active_ = false;
    return;
  }
  const engine::Vec2 stick = sticks_[1];
  if (stick != engine::Vec2{0.0f}) {
    virtual_active_ = true;
    // Scaling by the frame's length keeps the speed independent of the frame rate: at full lean,
    // sensitivity 1 and a frame of 1/60 second, the step is 240 / 60 = 4 pixels.
    const float step = kVirtualPointerSpeed * controller_sensitivity_ * static_cast<float>(delta_seconds);
    virtual_x_ = std::clamp(virtual_x_ + stick.x * step, 0.0f, 319.0f);
    // The stick's y points up and the screen's y down, hence the minus.
    virtual_y_ = std::clamp(virtual_y_ - stick.y * step, 0.0f, 199.0f);
  }
  // Tested after the move, so stick and South in one frame press at the new position.
  virtual_press_ = virtual_active_ && !capturing_ && input_.ControllerWentDown(ControllerButton::South);
}

void InputRouter::DriveMenuFocus(VuldoKeyboardMenuFocusV01& focus) {
  if (capturing_ || context_ != VuldoBindingContextV01::Menu) return;
  // The left stick steps only when it crosses the threshold, so the focus does not run on while it
  // is held over.
  const auto stick_edge = [&](int direction) {
    return StickDirectionHeld(sticks_[0], direction) && !StickDirectionHeld(previous_sticks_[0], direction);
  };
  int step = 0;
  if (input_.ControllerWentDown(ControllerButton::DpadUp) ||
      input_.ControllerWentDown(ControllerButton::DpadLeft) || stick_edge(0) || stick_edge(2))
    step = -1;
  else if (input_.ControllerWentDown(ControllerButton::DpadDown) ||
           input_.ControllerWentDown(ControllerButton::DpadRight) || stick_edge(1) || stick_edge(3))
    step = 1;
  // With the virtual pointer active, South presses the pointer instead.
  const bool confirm = !virtual_active_ && input_.ControllerWentDown(ControllerButton::South);
  // The frame number goes along with the step, and a frame without a step or a confirm leaves the
  // focus alone.
  if (step != 0 || confirm) focus.DriveControllerFocus(step, confirm, frame_);
}

// Run this after `BeginFrame`, which works out the press and the mouse use passed on here.
void InputRouter::ApplyPointer(VuldoClassicScreenInputV01& screens) const {
  screens.SetVirtualPointer(VirtualPointer(), virtual_active_);
  if (virtual_press_) screens.QueueVirtualPrimaryPress(frame_);
  if (mouse_used_) screens.NoteMouseUsed();
}

void InputRouter::ApplyPolicy(const VuldoGameplayInputPolicyV03& policy, engine::InputState& input) {
  input.SetCursorVisible(policy.CursorVisible);
  input.SetCursorCaptured(policy.CursorCaptured);
}

// Ends a running capture, the confirm guard and the held-back keys, and puts the pointer, switched
// off, at the middle of the 320x200 screen. The resolved bindings, the focus and the listener
// stay.
void InputRouter::ResetForSession() {
  capturing_ = false;
  confirm_guard_ = false;
  panel_opened_frame_ = -1;
  virtual_active_ = false;
  virtual_press_ = false;
  virtual_x_ = 160.0f;
  virtual_y_ = 100.0f;
  held_back_.clear();
  text_held_back_ = false;
}

}  // namespace vuldo
