// The menu input that the panels read: each intent at most once a frame, as the input router gives it.
// Panels take it through the interface, so that they can be driven without devices.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

struct VuldoClassicEventV01;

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

// Whether `event` is a printable key typed into a text field. Such a key also brings the menu's step (W, S)
// or confirm (Space) in its frame: when it types, that step and that confirm are spent on it, so that it
// types and does nothing else.
bool TakeTypedKey(IPanelMenuInput& menu, const VuldoClassicEventV01* event);

class InputRouter;

// The panels' menu input as the frame's input router gives it.
class RouterPanelMenuInput final : public IPanelMenuInput {
 public:
  // `router` must outlive this; `raw_pointer_allowed` answers whether raw presses reach the screens.
  RouterPanelMenuInput(InputRouter& router, std::function<bool()> raw_pointer_allowed)
      : router_(router), raw_pointer_allowed_(std::move(raw_pointer_allowed)) {}

  bool ConsumeMenuBack() override;
  bool ConsumeMenuConfirm() override;
  std::int32_t ConsumeMenuNavigation() override;
  std::int32_t ConsumeMenuHorizontal() override;
  bool RawScreenPointerAllowed() const override { return raw_pointer_allowed_ && raw_pointer_allowed_(); }

 private:
  InputRouter& router_;
  std::function<bool()> raw_pointer_allowed_;
};

}  // namespace vuldo
