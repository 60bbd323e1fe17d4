/*
 * Folds arriving input into button states and, for keys, text and the mouse, appends matching
 * interface events to one queue. Keys and mouse buttons change their state directly, while each
 * controller keeps its own raw state, which UpdatePad merges into the shared `pad_` buttons.
 * Handlers update the state before they queue an event, because the event takes its modifiers and
 * pointer from that state. Edges last until the next BeginFrame, so the queries belong between a
 * frame's last handler call and that point.
 */
#include "engine/input/input_state.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <string>

#include "base/text/case.h"
#include "base/text/utf.h"

namespace vuldo::engine {
namespace {

// Indexed by the value of ControllerButton, so the order here must follow the enum; a name out of
// place would be wrong in both directions of the lookup.
constexpr std::string_view kControllerButtonNames[kControllerButtonCount] = {
    "South",           "East",         "West",   "North",  "LeftShoulder", "RightShoulder", "LeftStickPress",
    "RightStickPress", "Start",        "Select", "DpadUp", "DpadDown",     "DpadLeft",      "DpadRight",
    "LeftTrigger",     "RightTrigger",
};

// Key and Mouse return references, and this one serves where there is no state to refer to. A
// query therefore never adds a key to the map.
const ButtonState kReleased{};

// The negative end of the range is one longer: -32768 / 32767 falls just below -1 and is clamped.
float AxisValue(int value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  // SDL needs a terminated string, which a string_view does not promise.
  const std::string text(name);
  return SDL_GetKeyFromName(text.c_str());
}

std::string KeyName(KeyCode key) { return SDL_GetKeyName(key); }

std::string_view ControllerButtonName(ControllerButton button) {
  return kControllerButtonNames[static_cast<int>(button)];
}

// `button` is left as it was when no name matches.
bool FindControllerButton(std::string_view name, ControllerButton& button) {
  for (int i = 0; i < kControllerButtonCount; ++i)
    if (EqualsIgnoreCase(name, kControllerButtonNames[i])) {
      button = static_cast<ControllerButton>(i);
      return true;
    }
  return false;
}

// Only a real change makes an edge, so repeated calls for a held button do not set WentDown again.
void ButtonState::Press() {
  if (Held) return;
  Held = true;
  WentDown = true;
}

void ButtonState::Release() {
  if (!Held) return;
  Held = false;
  WentUp = true;
}

void InputState::BeginFrame() {
  for (auto& [key, state] : keys_) state.ClearEdges();
  // Runs after the edges are cleared, so a released key stays in the map for the rest of its frame
  // and its WentUp can be read. Keys still held carry over.
  std::erase_if(keys_, [](const auto& entry) { return !entry.second.Held; });
  for (ButtonState& state : mouse_) state.ClearEdges();
  for (ButtonState& state : pad_) state.ClearEdges();
  look_ = Vec2{0.0f};
  wheel_ = 0.0f;
  events_.clear();
  dropped_files_.clear();
}

void InputState::OnKeyDown(KeyCode key, bool repeat) {
  // Pressed before the modifiers are read, so the key-down of a shift key itself already has Shift
  // set. A repeat queues an event but makes no new edge.
  keys_[key].Press();
  InterfaceEvent event{.Kind = InterfaceEventKind::KeyDown, .Key = key};
  event.Shift = ShiftHeld();
  event.Control = ControlHeld();
  event.Repeat = repeat;
  Push(event);
}

void InputState::OnKeyUp(KeyCode key) {
  const auto found = keys_.find(key);
  if (found != keys_.end()) found->second.Release();
}

void InputState::OnText(std::string_view utf8) {
  bool first = true;
  for (const char32_t character : CodePoints(utf8)) {
    // Fetched anew for each character, since Push may move the vector's storage. After a key-down
    // for A, the text "ab" puts "a" on that event and gives "b" one of its own.
    InterfaceEvent* latest = events_.empty() ? nullptr : &events_.back();
    if (first && latest != nullptr && latest->Kind == InterfaceEventKind::KeyDown && latest->Key != 0 &&
        latest->Character == 0) {
      latest->Character = character;
    } else {
      InterfaceEvent event{.Kind = InterfaceEventKind::KeyDown};
      event.Shift = ShiftHeld();
      event.Character = character;
      Push(event);
    }
    first = false;
  }
}

void InputState::OnMouseMotion(Vec2 position, Vec2 relative) {
  pointer_ = position;
  look_ += relative;
  // With several buttons held, the drag goes to the lowest numbered one: left and right together
  // give 0. With none held, the motion changes only the pointer and the look.
  const auto held =
      std::find_if(mouse_.begin(), mouse_.end(), [](const ButtonState& state) { return state.Held; });
  if (held == mouse_.end()) return;
  InterfaceEvent event{.Kind = InterfaceEventKind::MouseDrag};
  event.Button = static_cast<int>(held - mouse_.begin());
  event.Delta = relative;
  Push(event);
}

void InputState::OnMouseButton(int button, bool down, Vec2 position) {
  if (button < 0 || button >= kMouseButtonCount) return;
  pointer_ = position;
  ButtonState& state = mouse_[static_cast<std::size_t>(button)];
  // A press of a held button or a release of a free one queues nothing, though the pointer has
  // moved. After ReleaseAll, the late release of a button thus gives no second MouseUp.
  if (down ? state.Held : !state.Held) return;
  down ? state.Press() : state.Release();
  InterfaceEvent event{.Kind = down ? InterfaceEventKind::MouseDown : InterfaceEventKind::MouseUp};
  event.Button = button;
  Push(event);
}

void InputState::OnWheel(float notches) {
  wheel_ += notches;
  InterfaceEvent event{.Kind = InterfaceEventKind::Wheel};
  event.Delta = Vec2{0.0f, -notches};
  Push(event);
}

void InputState::OnControllerAdded(int controller) { controllers_.try_emplace(controller); }

void InputState::OnControllerRemoved(int controller) {
  // A button that only this controller held gets its WentUp from the merge; one that another
  // controller also holds stays down.
  controllers_.erase(controller);
  UpdatePad();
}

void InputState::OnControllerButton(int controller, ControllerButton button, bool down) {
  // Indexing adds a controller that was not announced before, and it then counts in
  // ControllerCount.
  controllers_[controller].Buttons[static_cast<std::size_t>(button)] = down;
  UpdatePad();
}

void InputState::OnStickAxis(int controller, Stick stick, bool vertical, int value) {
  Vec2& axes = controllers_[controller].Sticks[static_cast<int>(stick)];
  // SDL's y runs downward.
  (vertical ? axes.y : axes.x) = vertical ? -AxisValue(value) : AxisValue(value);
}

void InputState::OnTriggerAxis(int controller, Trigger trigger, int value) {
  Controller& pad = controllers_[controller];
  const float level = std::clamp(AxisValue(value), 0.0f, 1.0f);
  pad.Triggers[static_cast<int>(trigger)] = level;
  const auto button =
      trigger == Trigger::Left ? ControllerButton::LeftTrigger : ControllerButton::RightTrigger;
  // The trigger also drives a button: 16384 gives just over 0.5 and presses it, 16383 stays just
  // below.
  pad.Buttons[static_cast<std::size_t>(button)] = level >= kTriggerPressThreshold;
  UpdatePad();
}

// Held mouse buttons also queue a MouseUp, so the receiver of a drag sees it end; keys get only
// their edge. Controllers stay in the list with their state zeroed.
void InputState::ReleaseAll() {
  for (auto& [key, state] : keys_) state.Release();
  for (std::size_t button = 0; button < mouse_.size(); ++button) {
    if (!mouse_[button].Held) continue;
    mouse_[button].Release();
    InterfaceEvent event{.Kind = InterfaceEventKind::MouseUp};
    event.Button = static_cast<int>(button);
    Push(event);
  }
  for (auto& [id, pad] : controllers_) {
    pad.Buttons.fill(false);
    pad.Triggers[0] = pad.Triggers[1] = 0.0f;
    pad.Sticks[0] = pad.Sticks[1] = Vec2{0.0f};
  }
  UpdatePad();
}

bool InputState::ShiftHeld() const { return KeyHeld(KeyCode{SDLK_LSHIFT}) || KeyHeld(KeyCode{SDLK_RSHIFT}); }

bool InputState::ControlHeld() const { return KeyHeld(KeyCode{SDLK_LCTRL}) || KeyHeld(KeyCode{SDLK_RCTRL}); }

bool InputState::AnyKeyWentDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const auto& entry) { return entry.second.WentDown; });
}

std::vector<KeyCode> InputState::HeldKeys() const {
  std::vector<KeyCode> held;
  for (const auto& [key, state] : keys_)
    if (state.Held) held.push_back(key);
  return held;
}

Vec2 InputState::PointerPosition() const {
  // At a height of 1080, a pointer 100 pixels below the top reads as 980.
  return Vec2{pointer_.x, static_cast<float>(screen_height_) - pointer_.y};
}

Vec2 InputState::StickValue(Stick stick) const {
  Vec2 furthest{0.0f};
  for (const auto& [id, pad] : controllers_) {
    const Vec2 value = pad.Sticks[static_cast<int>(stick)];
    if (glm::length(value) > glm::length(furthest)) furthest = value;
  }
  // The dead zone tests the length of the whole vector: (0.15, 0.1) is about 0.18 long and reads
  // as zero, while (0.15, 0.15) at about 0.21 passes unscaled.
  return glm::length(furthest) < kStickDeadZone ? Vec2{0.0f} : furthest;
}

float InputState::TriggerValue(Trigger trigger) const {
  float highest = 0.0f;
  for (const auto& [id, pad] : controllers_)
    highest = std::max(highest, pad.Triggers[static_cast<int>(trigger)]);
  return highest;
}

const ButtonState& InputState::Key(KeyCode key) const {
  const auto found = keys_.find(key);
  return found == keys_.end() ? kReleased : found->second;
}

const ButtonState& InputState::Mouse(int button) const {
  return button >= 0 && button < kMouseButtonCount ? mouse_[static_cast<std::size_t>(button)] : kReleased;
}

void InputState::Push(InterfaceEvent event) {
  event.Pointer = pointer_;
  events_.push_back(event);
}

void InputState::UpdatePad() {
  for (std::size_t button = 0; button < pad_.size(); ++button) {
    const bool held = std::any_of(controllers_.begin(), controllers_.end(),
                                  [button](const auto& entry) { return entry.second.Buttons[button]; });
    // Press and Release ignore a state that already holds, so merging without a change makes no
    // edges. With no controllers left, each button is released.
    held ? pad_[button].Press() : pad_[button].Release();
  }
}

}  // namespace vuldo::engine
