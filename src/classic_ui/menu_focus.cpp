#include "classic_ui/menu_focus.h"

#include <algorithm>

namespace vuldo {
namespace {

bool IsArrow(VuldoClassicKeyV01 key) {
  return key == VuldoClassicKeyV01::Up || key == VuldoClassicKeyV01::Down ||
         key == VuldoClassicKeyV01::Left || key == VuldoClassicKeyV01::Right;
}

bool IsConfirm(VuldoClassicKeyV01 key) {
  return key == VuldoClassicKeyV01::Return || key == VuldoClassicKeyV01::Space ||
         key == VuldoClassicKeyV01::KeypadEnter;
}

}  // namespace

VuldoKeyboardMenuFocusV01::VuldoKeyboardMenuFocusV01(const IVuldoTouchOverlayQueriesV01* overlay)
    : overlay_(overlay) {}

void VuldoKeyboardMenuFocusV01::Begin(const std::string& next_context, bool use_arrows,
                                      VuldoClassicEventV01* event, std::int64_t frame) {
  enabled_ = !next_context.empty();
  arrows_select_ = use_arrows;
  preferred_.reset();
  if (next_context != context_) {
    context_ = next_context;
    targets_.clear();
    pending_.reset();
    focused_.reset();
  }
  if (frame != pending_frame_) pending_.reset();
  if (!enabled_) {
    collecting_ = false;
    return;
  }
  collecting_ = event != nullptr && event->Kind == VuldoClassicEventKindV01::Repaint;
  if (collecting_) rendered_targets_.clear();
  if (event == nullptr) return;

  const bool pointer = event->Kind == VuldoClassicEventKindV01::MouseDown ||
                       event->Kind == VuldoClassicEventKindV01::MouseDrag ||
                       event->Kind == VuldoClassicEventKindV01::Wheel;
  if (pointer) {
    const bool over_pad = overlay_ != nullptr && overlay_->IsGuiPointOverVirtualPad(event->X, event->Y);
    if (!over_pad) {
      focused_.reset();
      pending_.reset();
      mouse_led_ = true;
    }
    return;
  }
  if (event->Kind != VuldoClassicEventKindV01::KeyDown || targets_.empty()) return;
  const VuldoClassicKeyV01 key = event->Key;
  if (IsArrow(key) && !arrows_select_) {
    focused_.reset();
    pending_.reset();
    return;
  }
  if (key == VuldoClassicKeyV01::Tab) {
    Move(event->Shift ? -1 : 1, frame);
    event->Used = true;
  } else if (arrows_select_ && IsArrow(key)) {
    Move(key == VuldoClassicKeyV01::Up || key == VuldoClassicKeyV01::Left ? -1 : 1, frame);
    event->Used = true;
  } else if (IsConfirm(key) && focused_) {
    pending_ = focused_;
    pending_frame_ = consumed_frame_ = frame;
    event->Used = true;
  }
}

void VuldoKeyboardMenuFocusV01::Move(std::int32_t step, std::int64_t frame) {
  const std::int32_t n = static_cast<std::int32_t>(targets_.size());
  const auto found = focused_ ? std::find(targets_.begin(), targets_.end(), *focused_) : targets_.end();
  std::int32_t index;
  if (found == targets_.end())
    index = step > 0 ? 0 : n - 1;
  else
    index = (static_cast<std::int32_t>(found - targets_.begin()) + step + n) % n;
  focused_ = targets_[static_cast<std::size_t>(index)];
  consumed_frame_ = frame;
  mouse_led_ = false;
}

void VuldoKeyboardMenuFocusV01::Register(const VuldoNativeRectV01& rect) {
  if (!collecting_ || rect.Width < 1 || rect.Height < 1) return;
  if (std::find(rendered_targets_.begin(), rendered_targets_.end(), rect) != rendered_targets_.end()) return;
  rendered_targets_.push_back(rect);
}

void VuldoKeyboardMenuFocusV01::End() {
  if (!collecting_) return;
  targets_ = rendered_targets_;
  if (focused_ && std::find(targets_.begin(), targets_.end(), *focused_) == targets_.end()) {
    focused_.reset();
    pending_.reset();
  }
  if (enabled_ && mouse_led_ && mouse_point_) {
    // The mouse leads: the target under it takes the focus, so the pointer keeps following the mouse.
    const auto under = std::find_if(targets_.begin(), targets_.end(), [&](const VuldoNativeRectV01& target) {
      return target.Contains(*mouse_point_);
    });
    if (under != targets_.end()) focused_ = *under;
  }
  if (enabled_ && !focused_ && preferred_ &&
      std::find(targets_.begin(), targets_.end(), *preferred_) != targets_.end())
    focused_ = preferred_;
  if (enabled_ && !focused_ && !targets_.empty()) focused_ = targets_.front();
  collecting_ = false;
}

void VuldoKeyboardMenuFocusV01::DriveControllerFocus(std::int32_t step, bool confirm, std::int64_t frame) {
  if (!enabled_ || targets_.empty()) return;
  mouse_led_ = false;
  if (!focused_) focused_ = targets_.front();
  if (step != 0) {
    const std::int32_t n = static_cast<std::int32_t>(targets_.size());
    const auto found = std::find(targets_.begin(), targets_.end(), *focused_);
    const std::int32_t index =
        found == targets_.end() ? 0 : (static_cast<std::int32_t>(found - targets_.begin()) + step + n) % n;
    focused_ = targets_[static_cast<std::size_t>(index)];
    consumed_frame_ = frame;
  } else if (confirm) {
    pending_ = focused_;
    pending_frame_ = consumed_frame_ = frame;
  }
}

void VuldoKeyboardMenuFocusV01::CancelFocus() {
  focused_.reset();
  pending_.reset();
}

VuldoClassicPointV01 VuldoKeyboardMenuFocusV01::PendingPoint() const {
  return pending_ ? pending_->RoundedCenter() : VuldoClassicPointV01{-1, -1};
}

bool VuldoKeyboardMenuFocusV01::OwnsKey(VuldoClassicKeyV01 key) const {
  if (!HasFocus()) return false;
  return key == VuldoClassicKeyV01::Tab || IsConfirm(key) || (arrows_select_ && IsArrow(key));
}

void VuldoClassicInputOwnershipV01::EnterState(bool pointer_is_down) {
  waiting_for_release_ = click_consumed_ = pointer_is_down;
  if (pointer_is_down) pointer_down_owner_generation_ = state_generation_;
  ++state_generation_;
}

void VuldoClassicInputOwnershipV01::ObservePointer(bool pointer_is_down) {
  if (pointer_is_down || (!waiting_for_release_ && !click_consumed_)) return;
  pointer_up_owner_generation_ = state_generation_;
  waiting_for_release_ = click_consumed_ = false;
}

bool VuldoClassicInputOwnershipV01::TryConsumePointerDown() {
  if (!CanAcceptPointer()) return false;
  click_consumed_ = true;
  pointer_down_owner_generation_ = state_generation_;
  return true;
}

}  // namespace vuldo
