// Input: keys, mouse, controllers and dropped files as polled state for one frame, and the frame's interface
// events.
//
// Everything is derived from the events that arrive, so that the polled state and the interface events agree,
// also for events that a script pushed. The window turns its SDL events into the `On...` calls below; a test
// makes the same calls with no SDL. A frame begins with `BeginFrame`, which clears the edges, the motion, the
// wheel and the events of the frame before.
//
// Held, went down and went up: a press and a release within one frame both count, so the button went down
// and went up and is not held. Keys go by SDL's key codes, and can be asked for by SDL's key names ("A",
// "Left Shift", "Return"), without regard to case. Mouse buttons are 0 left, 1 right, 2 middle and 3 to 6.
//
// Positions are drawable pixels. The polled pointer has its origin at the BOTTOM left, interface events at
// the top left. Look motion is the frame's relative motion at 0.1 units a pixel, y positive upward. The
// polled wheel is positive away from the player; a wheel EVENT's delta has the opposite sign, so positive
// scrolls a list down.
//
// Controllers come and go and all act as one: a button is held while any controller holds it, and a stick
// reads the controller that pushes it furthest. Triggers read 0 to 1 and count as buttons from 0.5; sticks
// read -1 to 1 with y positive upward, zero within a round dead zone of 0.2.
//
// The cursor flags are kept here and applied by the window; they read back as set, also where the video
// driver refuses relative mode. Losing focus releases everything that is held.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/interface_event.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

inline constexpr int kMouseButtonCount = 7;
inline constexpr float kLookUnitsPerPixel = 0.1f;
inline constexpr float kStickDeadZone = 0.2f;
inline constexpr float kTriggerPressThreshold = 0.5f;

enum class ControllerButton : std::uint8_t {
  South,
  East,
  West,
  North,
  LeftShoulder,
  RightShoulder,
  LeftStickPress,
  RightStickPress,
  Start,
  Select,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  LeftTrigger,
  RightTrigger,
};
inline constexpr int kControllerButtonCount = 16;

// SDL's code for a key name, without regard to case; 0 for a name that SDL does not know.
KeyCode KeyFromName(std::string_view name);
// SDL's name of a key code: "A", "Left Shift"; empty for one that it does not know.
std::string KeyName(KeyCode key);

// "South", "LeftTrigger" ...: the names that scripts use.
std::string_view ControllerButtonName(ControllerButton button);
// The button of that name, compared without regard to case; false when there is none.
bool FindControllerButton(std::string_view name, ControllerButton& button);

enum class Stick : std::uint8_t { Left, Right };
enum class Trigger : std::uint8_t { Left, Right };

// Held, went down and went up of one button in one frame.
struct ButtonState {
  bool Held = false;
  bool WentDown = false;
  bool WentUp = false;

  void Press();
  void Release();
  void ClearEdges() { WentDown = WentUp = false; }
};

class InputState {
 public:
  // Clears the edges, the motion, the wheel and the events.
  void BeginFrame();

  // Events, in the order of arrival.

  void OnKeyDown(KeyCode key, bool repeat);
  void OnKeyUp(KeyCode key);
  // UTF-8 text typed. Its first character joins a key-down of this frame that has none yet and was the
  // latest event; every other character is a key-down of its own with no key.
  void OnText(std::string_view utf8);
  // Pointer at `position` (top-left origin) after moving by `relative` pixels (y down).
  void OnMouseMotion(Vec2 position, Vec2 relative);
  void OnMouseButton(int button, bool down, Vec2 position);
  // Notches, positive away from the player.
  void OnWheel(float notches);
  void OnControllerAdded(int controller);
  // Releases what that controller held.
  void OnControllerRemoved(int controller);
  void OnControllerButton(int controller, ControllerButton button, bool down);
  // SDL's axis range, -32768 to 32767, y positive DOWN as SDL reports it.
  void OnStickAxis(int controller, Stick stick, bool vertical, int value);
  // 0 to 32767.
  void OnTriggerAxis(int controller, Trigger trigger, int value);
  // Releases every key, mouse button and controller button that is held, with went-up edges.
  void ReleaseAll();
  // A file or folder dropped on the window.
  void OnFileDropped(std::string path) { dropped_files_.push_back(std::move(path)); }

  // Keys.

  bool KeyHeld(KeyCode key) const { return Key(key).Held; }
  bool KeyWentDown(KeyCode key) const { return Key(key).WentDown; }
  bool KeyWentUp(KeyCode key) const { return Key(key).WentUp; }
  // By SDL's key name; an unknown name is never held.
  bool KeyHeld(std::string_view name) const { return Key(KeyFromName(name)).Held; }
  bool KeyWentDown(std::string_view name) const { return Key(KeyFromName(name)).WentDown; }
  bool KeyWentUp(std::string_view name) const { return Key(KeyFromName(name)).WentUp; }
  bool ShiftHeld() const;
  bool ControlHeld() const;
  bool AnyKeyWentDown() const;
  // Every key held now, in code order.
  std::vector<KeyCode> HeldKeys() const;

  // Mouse. Out-of-range buttons read as not held.

  bool MouseHeld(int button) const { return Mouse(button).Held; }
  bool MouseWentDown(int button) const { return Mouse(button).WentDown; }
  bool MouseWentUp(int button) const { return Mouse(button).WentUp; }
  // Bottom-left origin, drawable pixels.
  Vec2 PointerPosition() const;
  // The frame's relative motion in drawable pixels, y positive upward.
  Vec2 LookPixels() const { return Vec2{look_.x, -look_.y}; }
  // The same in look units.
  Vec2 LookMotion() const { return LookPixels() * kLookUnitsPerPixel; }
  // Notches this frame, positive away from the player.
  float Wheel() const { return wheel_; }

  // Controllers.

  bool ControllerHeld(ControllerButton button) const { return Pad(button).Held; }
  bool ControllerWentDown(ControllerButton button) const { return Pad(button).WentDown; }
  bool ControllerWentUp(ControllerButton button) const { return Pad(button).WentUp; }
  // -1 to 1, y up, zero inside the dead zone.
  Vec2 StickValue(Stick stick) const;
  float TriggerValue(Trigger trigger) const;
  int ControllerCount() const { return static_cast<int>(controllers_.size()); }

  // The cursor.

  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  bool CursorVisible() const { return cursor_visible_; }
  // Captured: confined to the window, with relative motion.
  void SetCursorCaptured(bool captured) { cursor_captured_ = captured; }
  bool CursorCaptured() const { return cursor_captured_; }

  // The drawable size, which turns top-left positions into bottom-left ones.
  void SetScreenHeight(int height) { screen_height_ = height; }

  // The files and folders dropped on the window this frame, in order.
  const std::vector<std::string>& DroppedFiles() const { return dropped_files_; }

  // The frame's interface events, in order of arrival.
  const std::vector<InterfaceEvent>& Events() const { return events_; }
  // The pointer, top-left origin, as events have it.
  Vec2 EventPointer() const { return pointer_; }

 private:
  struct Controller {
    std::array<bool, kControllerButtonCount> Buttons{};
    Vec2 Sticks[2]{Vec2{0.0f}, Vec2{0.0f}};
    float Triggers[2]{0.0f, 0.0f};
  };

  const ButtonState& Key(KeyCode key) const;
  const ButtonState& Mouse(int button) const;
  const ButtonState& Pad(ControllerButton button) const { return pad_[static_cast<int>(button)]; }
  void Push(InterfaceEvent event);
  // Brings the combined controller buttons in line with what the controllers hold.
  void UpdatePad();

  std::map<KeyCode, ButtonState> keys_;
  std::array<ButtonState, kMouseButtonCount> mouse_{};
  std::array<ButtonState, kControllerButtonCount> pad_{};
  std::map<int, Controller> controllers_;
  Vec2 pointer_{0.0f};
  Vec2 look_{0.0f};
  float wheel_ = 0.0f;
  int screen_height_ = 0;
  bool cursor_visible_ = true;
  bool cursor_captured_ = false;
  std::vector<InterfaceEvent> events_;
  std::vector<std::string> dropped_files_;
};

}  // namespace vuldo::engine
