// A key of the text field's on-screen keyboard pressed as the pad or the pointer presses it: the keyboard's
// cursor moved onto it, then pressed.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontend/text/text_entry.h"

namespace vuldo::testing {

// False when the open field's keyboard has no such key.
inline bool PressOnScreenKey(VuldoTextEntryV01& field, std::string_view key) {
  const VuldoTextEntryV01::KeyRows& rows = field.Keys();
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(rows.size()); ++row)
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(rows[row].size()); ++column) {
      if (rows[row][column] != key) continue;
      field.MoveCursor(0, row - field.CursorRow());
      field.MoveCursor(column - field.CursorColumn(), 0);
      field.PressCursorKey();
      return true;
    }
  return false;
}

}  // namespace vuldo::testing
