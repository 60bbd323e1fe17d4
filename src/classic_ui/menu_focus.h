// Keyboard and controller focus over the clickable rectangles of a classic menu, and the ownership of a
// pointer press by one screen state.
//
// The focus collects the targets that a screen registers while its repaint draws, keeps one focused (the
// previous one while it is drawn again at the same place, else the first), moves it with Tab, the arrows or
// the pad, and turns a confirm into a pending activation for this frame that the screen's click test takes.
// A menu is named by a context text; an empty one switches the focus off. Pointer activity hands over from
// the keyboard to the mouse. The ownership grants a press to at most one control until the pointer goes up,
// and a press held across a change of screen belongs to the old one. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/interface_input.h"

namespace vuldo {

// The two questions put to the touch overlay. Without one, focus mode is on and no point is over its pad:
// on a desktop the mouse itself drives the classic screens.
class IVuldoTouchOverlayQueriesV01 {
 public:
  virtual ~IVuldoTouchOverlayQueriesV01() = default;
  virtual bool IsFocusModeActive() const = 0;
  // An interface-pass point, y down.
  virtual bool IsGuiPointOverVirtualPad(float x, float y) const = 0;
};

class VuldoNoTouchOverlayV01 final : public IVuldoTouchOverlayQueriesV01 {
 public:
  bool IsFocusModeActive() const override { return true; }
  bool IsGuiPointOverVirtualPad(float, float) const override { return false; }
};

class VuldoKeyboardMenuFocusV01 {
 public:
  // `overlay` may be null: no touch overlay.
  explicit VuldoKeyboardMenuFocusV01(const IVuldoTouchOverlayQueriesV01* overlay = nullptr);

  // Starts an interface call: adopts the context, opens registration in a repaint, and acts on the event.
  void Begin(const std::string& next_context, bool use_arrows, VuldoClassicEventV01* event,
             std::int64_t frame);
  void Register(const VuldoNativeRectV01& rect);
  // For this repaint: when nothing is focused, `End` focuses `rect`, if registered, in place of the first
  // target, so that a list's focus comes back on its selected row.
  void PreferTarget(const VuldoNativeRectV01& rect) { preferred_ = rect; }
  // For this repaint: `rect` is a row of a list whose selected row is the preferred target. The mouse over a
  // row leaves the focus on the selected row, so that the keys and the pad move on from the row that is
  // marked; they step over an `empty` row, which holds nothing to choose.
  void NoteListRow(const VuldoNativeRectV01& rect, bool empty);
  // Ends a repaint: the registered targets replace the old ones, and one of them is focused.
  void End();
  // A pad step (−1, 0 or +1) or a confirm.
  void DriveControllerFocus(std::int32_t step, bool confirm, std::int64_t frame);
  void CancelFocus();

  bool HasFocus() const { return enabled_ && focused_.has_value(); }
  std::optional<VuldoNativeRectV01> Focused() const { return enabled_ ? focused_ : std::nullopt; }
  bool HasPending(std::int64_t frame) const {
    return enabled_ && pending_.has_value() && pending_frame_ == frame;
  }
  bool PendingMatches(const VuldoNativeRectV01& rect, std::int64_t frame) const {
    return HasPending(frame) && *pending_ == rect;
  }
  // The pending target's centre, ties to even; (−1, −1) for none.
  VuldoClassicPointV01 PendingPoint() const;
  void Consume() { pending_.reset(); }
  // Whether the focus takes this key (Tab, Return, Space, keypad Enter, and the arrows while they select).
  bool OwnsKey(VuldoClassicKeyV01 key) const;
  std::int64_t ConsumedFrame() const { return consumed_frame_; }
  void SetConsumedFrame(std::int64_t frame) { consumed_frame_ = frame; }
  // Set when the mouse moves or a button goes down, cleared when a key or the pad moves the focus; while it
  // is set, the pointer follows the mouse and a repaint focuses the target under it. A menu that opens under
  // the mouse lets the target there take the focus only once the mouse has moved or pressed in it: a mouse
  // that merely rests where the last screen left it chooses nothing.
  bool MouseLed() const { return mouse_led_; }
  void SetMouseLed(bool led) { mouse_led_ = led; }
  // Where the mouse is on the logical screen, for `Begin` and `End`; none outside it.
  void SetMousePoint(std::optional<VuldoClassicPointV01> point) { mouse_point_ = point; }
  const std::vector<VuldoNativeRectV01>& Targets() const { return targets_; }

 private:
  void Move(std::int32_t step, std::int64_t frame);
  // The target `step` places on from `index`, stepping over the empty rows; `index` itself when every
  // other target is one.
  std::int32_t StepFrom(std::int32_t index, std::int32_t step) const;

  const IVuldoTouchOverlayQueriesV01* overlay_;
  std::vector<VuldoNativeRectV01> targets_;
  std::vector<VuldoNativeRectV01> rendered_targets_;
  std::vector<VuldoNativeRectV01> list_rows_;
  std::vector<VuldoNativeRectV01> empty_rows_;
  std::vector<VuldoNativeRectV01> rendered_list_rows_;
  std::vector<VuldoNativeRectV01> rendered_empty_rows_;
  std::string context_;
  bool enabled_ = false;
  bool arrows_select_ = false;
  bool collecting_ = false;
  std::optional<VuldoNativeRectV01> focused_;
  std::optional<VuldoNativeRectV01> preferred_;
  std::optional<VuldoNativeRectV01> pending_;
  std::int64_t pending_frame_ = -1;
  std::int64_t consumed_frame_ = -1;
  bool mouse_led_ = false;
  std::optional<VuldoClassicPointV01> mouse_point_;
  // Where the mouse was when the context began, while it has neither moved nor pressed since.
  std::optional<VuldoClassicPointV01> rest_point_;
  bool mouse_at_rest_ = false;
};

class VuldoClassicInputOwnershipV01 {
 public:
  void EnterState(bool pointer_is_down);
  void ObservePointer(bool pointer_is_down);
  bool TryConsumePointerDown();
  bool CanAcceptPointer() const { return !waiting_for_release_ && !click_consumed_; }

  std::int32_t StateGeneration() const { return state_generation_; }
  std::int32_t PointerDownOwnerGeneration() const { return pointer_down_owner_generation_; }
  std::int32_t PointerUpOwnerGeneration() const { return pointer_up_owner_generation_; }
  bool WaitingForRelease() const { return waiting_for_release_; }
  bool ClickConsumed() const { return click_consumed_; }

 private:
  std::int32_t state_generation_ = 0;
  std::int32_t pointer_down_owner_generation_ = -1;
  std::int32_t pointer_up_owner_generation_ = -1;
  bool waiting_for_release_ = false;
  bool click_consumed_ = false;
};

}  // namespace vuldo
