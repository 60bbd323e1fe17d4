// Interface events: what the interface pass hands its hooks, one at a time.
//
// The loop turns the frame's input into these, in the order in which it arrived, and gives them to the pass
// (`InterfacePass::SetFrameInput`). Positions are in drawable pixels with their origin at the TOP left, as
// the window reports them (the polled pointer of the input state has its origin at the bottom left).
//
// A wheel event's vertical delta is positive toward the player: it scrolls a list down and zooms a map out,
// the opposite of the polled wheel. A typed character travels on the key-down that made it; a character
// that came with no key (pasted, or scripted with `type`) is a key-down of its own with key 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo::engine {

// A key's code, as SDL numbers keys (a printable key is its lower-case character). 0 is no key.
using KeyCode = std::int32_t;

enum class InterfaceEventKind : std::uint8_t {
  None,
  MouseDown,
  MouseDrag,
  MouseUp,
  Wheel,
  KeyDown,
  // The last call of every pass; only it draws.
  Repaint,
};

struct InterfaceEvent {
  InterfaceEventKind Kind = InterfaceEventKind::None;
  // Pixels, origin top left.
  Vec2 Pointer{0.0f};
  // Mouse events: 0 left, 1 right, 2 middle, up to 6.
  int Button = 0;
  // A drag's motion in pixels, y down; a wheel's notches, y positive toward the player.
  Vec2 Delta{0.0f};
  KeyCode Key = 0;
  bool Shift = false;
  bool Control = false;
  bool Repeat = false;
  // The typed character, or 0.
  char32_t Character = 0;
  // Set by a handler that took the event; later handlers no longer see it.
  bool Used = false;

  bool IsMouse() const {
    return Kind == InterfaceEventKind::MouseDown || Kind == InterfaceEventKind::MouseDrag ||
           Kind == InterfaceEventKind::MouseUp;
  }
};

// What the loop gives the interface pass before each frame.
struct InterfaceInput {
  // In order of arrival; the pass delivers a mouse-down first.
  std::vector<InterfaceEvent> Events;
  // Where the pointer is now: pixels, origin top left.
  Vec2 Pointer{0.0f};
  // Seconds since the last frame, for the widgets' caret and key repeat.
  double Delta = 0.0;
};

}  // namespace vuldo::engine
