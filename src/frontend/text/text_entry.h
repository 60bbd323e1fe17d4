// The one text field of the game, with its on-screen keyboard for pads, the mouse and touch.
//
// Every typed text goes through it: the inn's stay ("INN_DURATION"), a counter offer ("COUNTER_OFFER"), the
// hours of a rest ("REST_HOURS"), a spell's name ("SPELL_NAME"), a riddle's answer ("RIDDLE"), an automap
// note ("AUTOMAP_NOTE"), the world map's search ("MAP_SEARCH"), the character's name ("CHARACTER_NAME") and
// the DELETE prompt of a save slot ("DELETE_SAVE"). The caller begins an entry with its context, what it
// may hold and what submitting and cancelling do; the screen that asked draws its prompt and the text where
// they belong, and reads `Text`.
//
// Keys: printable characters type, Backspace deletes the last, Return or keypad Enter submits, Escape
// cancels. The on-screen keyboard shows while a pad drives the entry (or when asked): the pad's cross or
// the left stick moves over its keys, South presses one, East deletes, Start submits. It is drawn as the
// interface's own dark boxes and bitmap letters over the 320×200 frame, and holds only keys that the field
// takes: a number pad for a field of digits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/logical_canvas.h"
#include "engine/interface/interface_event.h"
#include "engine/interface/painter.h"
#include "engine/scene/math.h"

namespace vuldo {

namespace engine {
class InputState;
class Painter;
}  // namespace engine

class VuldoClassicBitmapFontV01;
class VuldoClassicGameStartRendererV01;

namespace VuldoTextEntryContextV01 {
inline constexpr std::string_view InnDuration = "INN_DURATION";
inline constexpr std::string_view CounterOffer = "COUNTER_OFFER";
inline constexpr std::string_view RestHours = "REST_HOURS";
inline constexpr std::string_view SpellName = "SPELL_NAME";
inline constexpr std::string_view Riddle = "RIDDLE";
inline constexpr std::string_view AutomapNote = "AUTOMAP_NOTE";
inline constexpr std::string_view MapSearch = "MAP_SEARCH";
inline constexpr std::string_view CharacterName = "CHARACTER_NAME";
inline constexpr std::string_view DeleteSave = "DELETE_SAVE";
}  // namespace VuldoTextEntryContextV01

struct VuldoTextEntryRequestV01 {
  std::string Context;
  std::string Initial;
  std::size_t MaxLength = 32;
  // Digits alone; the on-screen keyboard is then a number pad.
  bool DigitsOnly = false;
  // Letters are typed in upper case.
  bool UpperCase = false;
  // A text of a lone 0 gives way to the next digit, as a typed price does.
  bool ReplaceLoneZero = false;
  // Where the screen shows the prompt and the text, on the 320×200 frame. The on-screen keyboard lies at
  // the frame's bottom, or at its top where it would cover this there. Empty for a text clear of the bottom.
  VuldoNativeRectV01 Field{};
  std::function<void(const std::string& text)> Submit;
  std::function<void()> Cancel;
};

class VuldoTextEntryV01 {
 public:
  using KeyRows = std::vector<std::vector<std::string>>;
  // The on-screen keyboard's keys, row by row, each a character or one of the three keys below. For digits
  // alone a number pad: 1 to 9 in three rows, then Delete, 0 and Done. Otherwise four rows of letters,
  // marks and digits, and a row of Space, Delete and Done.
  static const KeyRows& KeyboardRows(bool digits_only);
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
  // The open entry's keys.
  const KeyRows& Keys() const { return KeyboardRows(request_.DigitsOnly); }
  // Where the open entry's keyboard, and each of its keys, lies on the 320×200 frame.
  VuldoNativeRectV01 KeyboardRectangle() const;
  VuldoNativeRectV01 KeyRectangle(std::int32_t row, std::int32_t column) const;
  // The mouse: presses the on-screen key under a point of the 320×200 frame and moves the keyboard's
  // cursor there; false when the keyboard is not shown or no key is there.
  bool PressKeyAt(VuldoClassicPointV01 point);
  // The key under the keyboard's cursor.
  std::string CursorKey() const;
  std::int32_t CursorRow() const { return row_; }
  std::int32_t CursorColumn() const { return column_; }
  // Moves the keyboard's cursor, wrapping in both directions.
  void MoveCursor(std::int32_t columns, std::int32_t rows);
  void PressCursorKey();

  // The keyboard, while it shows, into a canvas of the frame's size: its box, its keys and their letters
  // in `font`; nothing else of the canvas changes.
  void ComposeKeyboard(VuldoClassicLogicalCanvasV01& canvas, const VuldoClassicBitmapFontV01& font) const;
  // In the repaint, while the keyboard shows: the keyboard over the frame where the renderer presents it.
  void DrawKeyboard(VuldoClassicGameStartRendererV01& renderer, engine::Painter& painter);

 private:
  bool Accepts(char32_t character) const;
  void End();

  VuldoTextEntryRequestV01 request_;
  bool active_ = false;
  bool keyboard_shown_ = false;
  std::string text_;
  std::int32_t row_ = 0;
  std::int32_t column_ = 0;
  std::string empty_;
  engine::Vec2 previous_stick_{0.0f};
  // The keyboard as drawn, a frame of its own kept clear but for it.
  std::unique_ptr<VuldoClassicLogicalCanvasV01> keyboard_canvas_;
};

}  // namespace vuldo
