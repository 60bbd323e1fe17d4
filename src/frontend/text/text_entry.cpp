#include "frontend/text/text_entry.h"

#include <algorithm>

#include "engine/input/input_state.h"
#include "engine/interface/painter.h"

namespace vuldo {

const std::vector<std::string>& VuldoTextEntryV01::KeyboardRows() {
  static const std::vector<std::string> rows = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ'-.,", "0123456789"};
  return rows;
}

namespace {

constexpr std::int32_t kSpecialRow = 4;
constexpr std::int32_t kSpecialKeys = 3;

std::int32_t RowLength(std::int32_t row) {
  if (row == kSpecialRow) return kSpecialKeys;
  return static_cast<std::int32_t>(VuldoTextEntryV01::KeyboardRows()[static_cast<std::size_t>(row)].size());
}

}  // namespace

void VuldoTextEntryV01::Begin(VuldoTextEntryRequestV01 request, bool show_keyboard) {
  if (active_) Cancel();
  request_ = std::move(request);
  active_ = true;
  keyboard_shown_ = show_keyboard;
  text_.clear();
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

void VuldoTextEntryV01::End() {
  active_ = false;
  keyboard_shown_ = false;
}

void VuldoTextEntryV01::Submit() {
  if (!active_) return;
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
    if (!active_) return;
    if (event.Kind != engine::InterfaceEventKind::KeyDown || event.Used) continue;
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
  const auto leaned = [](float value) { return value >= 0.5f ? 1 : value <= -0.5f ? -1 : 0; };
  const int stick_x = leaned(stick.x), stick_y = leaned(stick.y);
  const int previous_x = leaned(previous_stick_.x), previous_y = leaned(previous_stick_.y);
  previous_stick_ = stick;
  if (!active_) return;
  int horizontal = (stick_x != previous_x ? stick_x : 0);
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
  if (horizontal != 0 || vertical != 0) MoveCursor(horizontal, vertical);
  if (start)
    Submit();
  else if (south)
    PressCursorKey();
  else if (east)
    Backspace();
}

std::string VuldoTextEntryV01::CursorKey() const {
  if (row_ == kSpecialRow) {
    constexpr std::string_view kSpecial[kSpecialKeys] = {SpaceKey, DeleteKey, DoneKey};
    return std::string(kSpecial[column_]);
  }
  return std::string(1, KeyboardRows()[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)]);
}

void VuldoTextEntryV01::MoveCursor(std::int32_t columns, std::int32_t rows) {
  constexpr std::int32_t kRows = kSpecialRow + 1;
  const std::int32_t old_length = RowLength(row_);
  row_ = ((row_ + rows) % kRows + kRows) % kRows;
  // Keep the cursor over the same share of the row when moving between rows of other lengths.
  const std::int32_t length = RowLength(row_);
  if (length != old_length) column_ = column_ * length / old_length;
  column_ = ((column_ + columns) % length + length) % length;
}

void VuldoTextEntryV01::PressCursorKey() {
  const std::string key = CursorKey();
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

struct KeyboardLayout {
  float Size;
  float KeyHeight;
  float Height;
  float Top;
};

KeyboardLayout LayoutFor(float screen_height) {
  const float size = std::max(14.0f, screen_height / 30.0f);
  const float key_height = size * 1.8f;
  const float height = key_height * 6.5f;
  return {size, key_height, height, screen_height - height};
}

}  // namespace

engine::ScreenRect VuldoTextEntryV01::KeyRectangle(std::int32_t row, std::int32_t column, float screen_width,
                                                   float screen_height) {
  const KeyboardLayout layout = LayoutFor(screen_height);
  const float key_width = (screen_width - 2.0f * layout.Size) / static_cast<float>(RowLength(row));
  return {layout.Size + key_width * static_cast<float>(column),
          layout.Top + layout.KeyHeight * static_cast<float>(row + 1) + layout.Size * 0.3f, key_width - 4.0f,
          layout.KeyHeight - 4.0f};
}

bool VuldoTextEntryV01::PressKeyAt(float x, float y, float screen_width, float screen_height) {
  if (!KeyboardShown()) return false;
  for (std::int32_t row = 0; row <= kSpecialRow; ++row)
    for (std::int32_t column = 0; column < RowLength(row); ++column) {
      const engine::ScreenRect rect = KeyRectangle(row, column, screen_width, screen_height);
      if (x < rect.X || y < rect.Y || x >= rect.X + rect.Width || y >= rect.Y + rect.Height) continue;
      row_ = row;
      column_ = column;
      PressCursorKey();
      return true;
    }
  return false;
}

void VuldoTextEntryV01::DrawKeyboard(engine::Painter& painter, float screen_width,
                                     float screen_height) const {
  if (!KeyboardShown()) return;
  const KeyboardLayout layout = LayoutFor(screen_height);
  const float size = layout.Size;
  const float key_height = layout.KeyHeight;
  painter.FillRect({0.0f, layout.Top, screen_width, layout.Height}, engine::Color{0.0f, 0.0f, 0.0f, 0.85f});
  painter.Label({size, layout.Top + size * 0.3f, screen_width - 2.0f * size, key_height},
                request_.Prompt + "  " + text_ + "_", size, engine::kWhite);
  for (std::int32_t row = 0; row <= kSpecialRow; ++row) {
    const std::int32_t length = RowLength(row);
    for (std::int32_t column = 0; column < length; ++column) {
      const engine::ScreenRect rect = KeyRectangle(row, column, screen_width, screen_height);
      const bool at_cursor = row == row_ && column == column_;
      painter.FillRect(
          rect, at_cursor ? engine::Color{0.8f, 0.6f, 0.2f, 1.0f} : engine::Color{0.2f, 0.2f, 0.25f, 1.0f});
      std::string label;
      if (row == kSpecialRow) {
        constexpr std::string_view kSpecial[kSpecialKeys] = {SpaceKey, DeleteKey, DoneKey};
        label = std::string(kSpecial[column]);
      } else {
        label =
            std::string(1, KeyboardRows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
      }
      const float width = painter.TextWidth(label, size);
      painter.Label({rect.X + (rect.Width - width) / 2.0f, rect.Y + size * 0.2f, width + 2.0f, rect.Height},
                    label, size, engine::kWhite);
    }
  }
}

}  // namespace vuldo
