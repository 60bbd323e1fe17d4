// The menu input that the panels read: each intent at most once a frame, as the input router gives it.
#pragma once

#include <cstdint>

namespace vuldo {

class IPanelMenuInput {
 public:
  virtual ~IPanelMenuInput() = default;
  // Escape or the menu-back binding, never in the frame in which a panel opened.
  virtual bool ConsumeMenuBack() = 0;
  // Return, Space, keypad Enter or the menu-confirm binding, unless the confirm guard holds.
  virtual bool ConsumeMenuConfirm() = 0;
  // -1 up, +1 down, 0 none.
  virtual std::int32_t ConsumeMenuNavigation() = 0;
  // -1 left, +1 right, 0 none.
  virtual std::int32_t ConsumeMenuHorizontal() = 0;
  // Whether raw pointer presses reach the classic screens.
  virtual bool RawScreenPointerAllowed() const = 0;
};

}  // namespace vuldo
