// What the classic screens know of the interface pass: the event being delivered and the frame around it.
//
// Composing is free of the engine: the presenter turns the engine's event into a `VuldoClassicEventV01` and
// fills the pass record before each call of the screens. The interface pass delivers each input event in
// turn and then one repaint; only the repaint (or a call outside the pass, with no event) draws, so a screen
// composed in every call changes the canvas once. Positions are client pixels, origin top left, y down.
#pragma once

#include <cstdint>

namespace vuldo {

enum class VuldoClassicEventKindV01 : std::uint8_t {
  Layout,
  MouseDown,
  MouseDrag,
  MouseUp,
  Wheel,
  KeyDown,
  Repaint,
};

// The keys that the classic screens tell apart; every other key is `Other`.
enum class VuldoClassicKeyV01 : std::uint8_t {
  Other,
  Tab,
  Return,
  KeypadEnter,
  Space,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Backspace,
  KeypadPlus,
  KeypadMinus,
  PageUp,
  PageDown,
  Delete,
  Home,
};

struct VuldoClassicEventV01 {
  VuldoClassicEventKindV01 Kind = VuldoClassicEventKindV01::Layout;
  float X = 0.0f;
  float Y = 0.0f;
  // Mouse events: 0 left, 1 right, 2 middle.
  std::int32_t Button = 0;
  // Wheel events: the notches turned, positive toward the player.
  float WheelY = 0.0f;
  VuldoClassicKeyV01 Key = VuldoClassicKeyV01::Other;
  bool Shift = false;
  // Key-down events: the character typed, or 0.
  char32_t Character = 0;
  // Set by the handler that took the event; the presenter hands it back to the engine.
  bool Used = false;

  bool IsMouseDown(std::int32_t button) const {
    return Kind == VuldoClassicEventKindV01::MouseDown && Button == button;
  }
  // Return or the keypad's Enter.
  bool IsEnter() const { return Key == VuldoClassicKeyV01::Return || Key == VuldoClassicKeyV01::KeypadEnter; }
};

// Whether `event` is a key-down event of `key`, taken or not.
inline bool IsKeyDown(const VuldoClassicEventV01* event, VuldoClassicKeyV01 key) {
  return event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown && event->Key == key;
}

// The current call of the interface pass and the frame that it belongs to.
struct VuldoClassicPassV01 {
  // The event being delivered; null outside the interface pass.
  VuldoClassicEventV01* Event = nullptr;
  // The engine's frame counter.
  std::int64_t Frame = 0;
  // Seconds since start-up, scaled by nothing; and the wall clock since start-up.
  double UnscaledTime = 0.0;
  double RealTime = 0.0;
  std::int32_t ScreenWidth = 320;
  std::int32_t ScreenHeight = 200;
  // Where the mouse is now, in client pixels.
  float MouseX = 0.0f;
  float MouseY = 0.0f;

  bool IsRenderEvent() const { return Event == nullptr || Event->Kind == VuldoClassicEventKindV01::Repaint; }
  bool IsRepaint() const { return Event != nullptr && Event->Kind == VuldoClassicEventKindV01::Repaint; }
  void MarkUsed() const {
    if (Event != nullptr) Event->Used = true;
  }
  // The key-down event being delivered, unless a handler took it already; else null.
  VuldoClassicEventV01* KeyDown() const {
    if (Event == nullptr || Event->Used || Event->Kind != VuldoClassicEventKindV01::KeyDown) return nullptr;
    return Event;
  }
};

}  // namespace vuldo
