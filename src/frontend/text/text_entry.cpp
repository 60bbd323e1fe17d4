/*
 * Holds one text entry and turns key events, pad input and presses on an on-screen keyboard into
 * edits of its text. The devices share the same few operations, Type, Backspace, Submit and
 * Cancel, so the request's limits apply whichever is used. Submit and Cancel close the entry
 * before they call the caller's function, which may therefore begin another one. Drawing and hit
 * testing both take their key positions from KeyRectangle, so a press lands on the key that is
 * seen there.
 */
#include "frontend/text/text_entry.h"

#include <algorithm>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "engine/input/input_state.h"
#include "engine/interface/painter.h"

namespace vuldo {

// Both tables are built once and live until the program ends, so callers can keep the reference.
// The pad has four rows of 3 keys; the letters have four rows of 10 and a last row of 3.
const VuldoTextEntryV01::KeyRows& VuldoTextEntryV01::KeyboardRows(bool digits_only) {
  static const KeyRows pad = {
      {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {std::string(DeleteKey), "0", std::string(DoneKey)}};
  static const KeyRows letters = [] {
    KeyRows rows;
    for (const std::string_view row : {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ'-.,", "0123456789"}) {
      std::vector<std::string>& keys = rows.emplace_back();
      for (const char c : row) keys.emplace_back(1, c);
    }
    rows.push_back({std::string(SpaceKey), std::string(DeleteKey), std::string(DoneKey)});
    return rows;
  }();
  return digits_only ? pad : letters;
}

namespace {

std::int32_t RowCount(const VuldoTextEntryV01::KeyRows& rows) {
  return static_cast<std::int32_t>(rows.size());
}

// The row is not checked here; callers pass the cursor's row or one from a loop over RowCount.
std::int32_t RowLength(const VuldoTextEntryV01::KeyRows& rows, std::int32_t row) {
  return static_cast<std::int32_t>(rows[static_cast<std::size_t>(row)].size());
}

}  // namespace

void VuldoTextEntryV01::Begin(VuldoTextEntryRequestV01 request, bool show_keyboard) {
  // Runs while request_ still belongs to the old entry, so it is the old caller's Cancel that gets
  // called.
  if (active_) Cancel();
  request_ = std::move(request);
  active_ = true;
  keyboard_shown_ = show_keyboard;
  text_.clear();
  // The initial text passes through Type and so obeys the same limits: "12a" in a field of digits
  // starts as "12". Type refuses everything while inactive, so active_ has to be set before this
  // loop. The cast keeps bytes above 0x7F positive, and Accepts then refuses them.
  for (const char c : request_.Initial) Type(static_cast<unsigned char>(c));
  row_ = column_ = 0;
}

bool VuldoTextEntryV01::Accepts(char32_t character) const {
  if (request_.DigitsOnly) return character >= '0' && character <= '9';
  // What the classic fonts can show: printable ASCII.
  return character >= 0x20 && character < 0x7F;
}

bool VuldoTextEntryV01::Type(char32_t character) {
  if (!active_ || !Accepts(character) || text_.size() >= request_.MaxLength) return false;
  // With ReplaceLoneZero, "0" followed by 7 gives "7", and a further 5 gives "75"; "0" followed by
  // 0 stays "0".
  if (request_.ReplaceLoneZero && text_ == "0" && character >= '0' && character <= '9') text_.clear();
  char c = static_cast<char>(character);
  if (request_.UpperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  text_ += c;
  return true;
}

bool VuldoTextEntryV01::Backspace() {
  if (!active_ || text_.empty()) return false;
  text_.pop_back();
  return true;
}

// Leaves text_ and request_ as they are, so Text still returns the last text after the entry has
// closed.
void VuldoTextEntryV01::End() {
  active_ = false;
  keyboard_shown_ = false;
}

void VuldoTextEntryV01::Submit() {
  if (!active_) return;
  // The text and the callback are taken out first, since the callback may call Begin, which
  // overwrites both request_ and text_.
  const std::string text = text_;
  auto submit = std::move(request_.Submit);
  End();
  if (submit) submit(text);
}

void VuldoTextEntryV01::Cancel() {
  if (!active_) return;
  auto cancel = std::move(request_.Cancel);
  End();
  if (cancel) cancel();
}

void VuldoTextEntryV01::HandleEvents(std::vector<engine::InterfaceEvent>& events) {
  static const engine::KeyCode kBackspace = engine::KeyFromName("Backspace");
  static const engine::KeyCode kReturn = engine::KeyFromName("Return");
  static const engine::KeyCode kKeypadEnter = engine::KeyFromName("Keypad Enter");
  static const engine::KeyCode kEscape = engine::KeyFromName("Escape");
  for (engine::InterfaceEvent& event : events) {
    // Tested for each event, because Submit or Cancel may have closed the entry in the middle of
    // the list; the events after that stay unused for others.
    if (!active_) return;
    if (event.Kind != engine::InterfaceEventKind::KeyDown || event.Used) continue;
    // Marked before the key acts and unmarked only for a key without a character, such as an
    // arrow. A character that the field refuses still counts as used, so a letter typed into a
    // number field triggers nothing else.
    event.Used = true;
    if (event.Key == kBackspace)
      Backspace();
    else if (event.Key == kReturn || event.Key == kKeypadEnter)
      Submit();
    else if (event.Key == kEscape)
      Cancel();
    else if (event.Character != 0)
      Type(event.Character);
    else
      event.Used = false;
  }
}

void VuldoTextEntryV01::HandleController(const engine::InputState& input) {
  using engine::ControllerButton;
  const engine::Vec2 stick = input.StickValue(engine::Stick::Left);
  // Turns an axis into a direction: 0.5 and above is 1, -0.5 and below is -1, and anything between
  // is 0.
  const auto leaned = [](float value) { return value >= 0.5f ? 1 : value <= -0.5f ? -1 : 0; };
  const int stick_x = leaned(stick.x), stick_y = leaned(stick.y);
  const int previous_x = leaned(previous_stick_.x), previous_y = leaned(previous_stick_.y);
  // Stored even when no entry is open, so a stick already held over when one opens does not count
  // as a new lean.
  previous_stick_ = stick;
  if (!active_) return;
  // Only a change of direction moves the cursor: a held stick gives one step, and returning to the
  // middle gives none.
  int horizontal = (stick_x != previous_x ? stick_x : 0);
  // The sign is turned because up on the stick is positive while rows are numbered downwards.
  int vertical = (stick_y != previous_y ? -stick_y : 0);
  if (input.ControllerWentDown(ControllerButton::DpadLeft)) horizontal = -1;
  if (input.ControllerWentDown(ControllerButton::DpadRight)) horizontal = 1;
  if (input.ControllerWentDown(ControllerButton::DpadUp)) vertical = -1;
  if (input.ControllerWentDown(ControllerButton::DpadDown)) vertical = 1;
  const bool south = input.ControllerWentDown(ControllerButton::South);
  const bool east = input.ControllerWentDown(ControllerButton::East);
  const bool start = input.ControllerWentDown(ControllerButton::Start);
  if (!keyboard_shown_) {
    // The first touch of the pad brings the keyboard up and does nothing else.
    if (south || east || start || horizontal != 0 || vertical != 0) keyboard_shown_ = true;
    return;
  }
  // The move comes before the buttons, so a direction and South in the same frame press the key
  // that was moved to. Start goes before South and South before East, with one of them acting per
  // frame.
  if (horizontal != 0 || vertical != 0) MoveCursor(horizontal, vertical);
  if (start)
    Submit();
  else if (south)
    PressCursorKey();
  else if (east)
    Backspace();
}

// Relies on the cursor lying within the rows; Begin, MoveCursor and PressKeyAt keep it there.
std::string VuldoTextEntryV01::CursorKey() const {
  return Keys()[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)];
}

void VuldoTextEntryV01::MoveCursor(std::int32_t columns, std::int32_t rows) {
  const KeyRows& keys = Keys();
  const std::int32_t count = RowCount(keys);
  const std::int32_t old_length = RowLength(keys, row_);
  // A remainder of a negative number is negative in C++, so the count is added once more: up from
  // row 0 of 5 gives (-1 + 5) % 5 = 4.
  row_ = ((row_ + rows) % count + count) % count;
  // Keep the cursor over the same share of the row when moving between rows of other lengths.
  const std::int32_t length = RowLength(keys, row_);
  // From column 9 of a row of 10 down to the row of 3 gives 9 * 3 / 10 = 2, the Done key. Going
  // back up gives 2 * 10 / 3 = 6, so the way back need not end at the old column.
  if (length != old_length) column_ = column_ * length / old_length;
  column_ = ((column_ + columns) % length + length) % length;
}

void VuldoTextEntryV01::PressCursorKey() {
  const std::string key = CursorKey();
  // The named keys are compared before the last case, which types only a key's first character and
  // would turn "DEL" into a D.
  if (key == SpaceKey)
    Type(' ');
  else if (key == DeleteKey)
    Backspace();
  else if (key == DoneKey)
    Submit();
  else
    Type(static_cast<unsigned char>(key[0]));
}

namespace {

// The keyboard on the 320×200 frame: keys 12 pixels high on rows 13 apart inside a box with a margin of
// 2, the keys of a row 2 apart. Letters fill the frame's width; the number pad stands in its middle.
constexpr std::int32_t kMargin = 2;
constexpr std::int32_t kKeyHeight = 12;
constexpr std::int32_t kRowPitch = 13;
constexpr std::int32_t kKeyGap = 2;
constexpr std::int32_t kLettersWidth = 316;
constexpr std::int32_t kPadWidth = 130;

}  // namespace

VuldoNativeRectV01 VuldoTextEntryV01::KeyboardRectangle() const {
  const std::int32_t rows = RowCount(Keys());
  const std::int32_t width = request_.DigitsOnly ? kPadWidth : kLettersWidth;
  // Five rows of letters give 4 + 4 * 13 + 12 = 68 pixels, the four rows of the pad 4 + 3 * 13 +
  // 12 = 55.
  const std::int32_t height = 2 * kMargin + (rows - 1) * kRowPitch + kKeyHeight;
  const VuldoNativeRectV01 bottom{(VuldoClassicLogicalCanvasV01::Width - width) / 2,
                                  VuldoClassicLogicalCanvasV01::Height - height, width, height};
  if (!request_.Field.Overlaps(bottom)) return bottom;
  return {bottom.X, 0, width, height};
}

VuldoNativeRectV01 VuldoTextEntryV01::KeyRectangle(std::int32_t row, std::int32_t column) const {
  const VuldoNativeRectV01 box = KeyboardRectangle();
  const std::int32_t length = RowLength(Keys(), row);
  const std::int32_t inner = box.Width - 2 * kMargin;
  // For ten letters the inner width is 312, so a key is (312 - 18) / 10 = 29 wide and 4 pixels
  // remain, 2 at each end.
  const std::int32_t key_width = (inner - (length - 1) * kKeyGap) / length;
  // What the division leaves goes to the row's two ends.
  const std::int32_t left = box.X + kMargin + (inner - length * key_width - (length - 1) * kKeyGap) / 2;
  return {left + column * (key_width + kKeyGap), box.Y + kMargin + row * kRowPitch, key_width, kKeyHeight};
}

bool VuldoTextEntryV01::PressKeyAt(VuldoClassicPointV01 point) {
  if (!KeyboardShown()) return false;
  const KeyRows& keys = Keys();
  for (std::int32_t row = 0; row < RowCount(keys); ++row)
    for (std::int32_t column = 0; column < RowLength(keys, row); ++column) {
      if (!KeyRectangle(row, column).Contains(point)) continue;
      // PressCursorKey acts on the cursor, so the cursor moves first. The search ends right after
      // the press, since Done closes the entry and its callback may open one with other keys. A
      // point in a gap between keys presses nothing.
      row_ = row;
      column_ = column;
      PressCursorKey();
      return true;
    }
  return false;
}

void VuldoTextEntryV01::ComposeKeyboard(VuldoClassicLogicalCanvasV01& canvas,
                                        const VuldoClassicBitmapFontV01& font) const {
  if (!KeyboardShown()) return;
  DrawSourceDarkPattern(canvas, KeyboardRectangle());
  const KeyRows& keys = Keys();
  for (std::int32_t row = 0; row < RowCount(keys); ++row)
    for (std::int32_t column = 0; column < RowLength(keys, row); ++column) {
      const VuldoNativeRectV01 key = KeyRectangle(row, column);
      const bool at_cursor = row == row_ && column == column_;
      // The keys go over the box drawn before the loop, and the letter goes on last, so that
      // neither the pattern nor the border covers it.
      DrawSourceDarkPattern(canvas, key);
      // The key under the cursor is framed and lit, as a focused control of the menus.
      if (at_cursor) DrawBorder(canvas, key, VuldoClassicDialogBoxesV01::SheetChoice);
      canvas.DrawCenteredText(
          font, keys[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)], key.X + key.Width / 2,
          key.Y + (key.Height - font.Height()) / 2,
          at_cursor ? VuldoClassicDialogBoxesV01::SheetText : VuldoClassicDialogBoxesV01::SheetChoice, true);
    }
}

void VuldoTextEntryV01::DrawKeyboard(VuldoClassicGameStartRendererV01& renderer, engine::Painter& painter) {
  if (!KeyboardShown()) return;
  if (!keyboard_canvas_) keyboard_canvas_ = std::make_unique<VuldoClassicLogicalCanvasV01>();
  // Cleared to full transparency each time, so the frame beneath shows around the keyboard and no
  // earlier cursor or layout remains.
  keyboard_canvas_->Clear({0, 0, 0, 0});
  ComposeKeyboard(*keyboard_canvas_, renderer.Screens().Font("VULDOFNT"));
  painter.DrawTexture(VuldoClassicPresenterV01::ToRect(renderer.Viewport().ClientRect()),
                      renderer.Presenter().Upload(*keyboard_canvas_), {}, engine::kWhite, true);
}

}  // namespace vuldo
