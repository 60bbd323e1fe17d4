// The one text field of the game, with its on-screen keyboard for pads.
//
// Every typed text goes through it: the inn's stay ("INN_DURATION"), a counter offer ("COUNTER_OFFER"), a
// spell's name ("SPELL_NAME"), a riddle's answer ("RIDDLE"), an automap note ("AUTOMAP_NOTE"), the world
// map's search ("MAP_SEARCH"), the character's name ("CHARACTER_NAME") and the DELETE prompt of a save slot
// ("DELETE_SAVE"). The caller begins an entry with its context, what it may hold and what submitting and
// cancelling do; the screen that asked draws the text where it belongs, and reads `Text`.
//
// Keys: printable characters type, Backspace deletes the last, Return or keypad Enter submits, Escape
// cancels. The on-screen keyboard shows while a pad drives the entry (or when asked): the pad's cross or
// the left stick moves over its keys, South presses one, East deletes, Start submits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/interface_event.h"
#include "engine/interface/painter.h"
#include "engine/scene/math.h"

namespace vuldo {

namespace engine {
class InputState;
class Painter;
}  // namespace engine

namespace VuldoTextEntryContextV01 {
inline constexpr std::string_view InnDuration = "INN_DURATION";
inline constexpr std::string_view CounterOffer = "COUNTER_OFFER";
inline constexpr std::string_view SpellName = "SPELL_NAME";
inline constexpr std::string_view Riddle = "RIDDLE";
inline constexpr std::string_view AutomapNote = "AUTOMAP_NOTE";
inline constexpr std::string_view MapSearch = "MAP_SEARCH";
inline constexpr std::string_view CharacterName = "CHARACTER_NAME";
inline constexpr std::string_view DeleteSave = "DELETE_SAVE";
}  // namespace VuldoTextEntryContextV01

struct VuldoTextEntryRequestV01 {
  std::string Context;
  // Shown over the on-screen keyboard.
  std::string Prompt;
  std::string Initial;
  std::size_t MaxLength = 32;
  bool DigitsOnly = false;
  // Letters are typed in upper case.
  bool UpperCase = false;
  // A text of a lone 0 gives way to the next digit, as a typed price does.
  bool ReplaceLoneZero = false;
  std::function<void(const std::string& text)> Submit;
  std::function<void()> Cancel;
};

class VuldoTextEntryV01 {
 public:
  // The on-screen keyboard: four rows of characters and a row of Space, Delete and Done.
  static const std::vector<std::string>& KeyboardRows();
  static constexpr std::string_view SpaceKey = "SPACE";
  static constexpr std::string_view DeleteKey = "DEL";
  static constexpr std::string_view DoneKey = "DONE";

  // Replaces an entry already open, which is cancelled first.
  void Begin(VuldoTextEntryRequestV01 request, bool show_keyboard = false);
  bool Active() const { return active_; }
  // Empty when none is open.
  const std::string& Context() const { return active_ ? request_.Context : empty_; }
  const std::string& Text() const { return text_; }

  // Each false when nothing changed (no entry, a character it may not hold, the text full or empty).
  bool Type(char32_t character);
  bool Backspace();
  // Ends the entry and hands its text to the caller.
  void Submit();
  void Cancel();

  // The frame's interface events; marks those it takes as used.
  void HandleEvents(std::vector<engine::InterfaceEvent>& events);
  // The pad, once a frame; the first touch of it shows the keyboard. The shell keeps the router capturing
  // while an entry is open, so that typing acts on nothing else.
  void HandleController(const engine::InputState& input);

  bool KeyboardShown() const { return active_ && keyboard_shown_; }
  // Brings the on-screen keyboard up for the open entry, as the mouse asks when it has no keys.
  void ShowKeyboard() { keyboard_shown_ = active_; }
  // The mouse: presses the on-screen key under a client point (origin top left) of a screen of that size,
  // and moves the keyboard's cursor there; false when the keyboard is not shown or no key is there.
  bool PressKeyAt(float x, float y, float screen_width, float screen_height);
  // The key under the keyboard's cursor.
  std::string CursorKey() const;
  std::int32_t CursorRow() const { return row_; }
  std::int32_t CursorColumn() const { return column_; }
  // Moves the keyboard's cursor, wrapping in both directions.
  void MoveCursor(std::int32_t columns, std::int32_t rows);
  void PressCursorKey();

  // In the repaint, while the keyboard shows: the prompt, the text and the keys at the bottom of the screen.
  void DrawKeyboard(engine::Painter& painter, float screen_width, float screen_height) const;

 private:
  bool Accepts(char32_t character) const;
  // Where the keyboard's key is drawn on a screen of that size.
  static engine::ScreenRect KeyRectangle(std::int32_t row, std::int32_t column, float screen_width,
                                         float screen_height);
  void End();

  VuldoTextEntryRequestV01 request_;
  bool active_ = false;
  bool keyboard_shown_ = false;
  std::string text_;
  std::int32_t row_ = 0;
  std::int32_t column_ = 0;
  std::string empty_;
  engine::Vec2 previous_stick_{0.0f};
};

}  // namespace vuldo
