/*
 * Keeps a keyboard and controller focus on one of the rectangles a menu draws, and separately
 * tracks which state a pointer press belongs to. For each event Begin comes first, then the menu
 * registers its rectangles, then End. Only a repaint collects rectangles, and End publishes them,
 * so keys act on the targets of the last finished repaint. A confirm turns the focus into a
 * pending target for that frame, and PendingPoint gives its centre as the place to click.
 */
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

// Rectangles are matched by equality, so a target that moves or changes size counts as a different
// one.
bool Listed(const std::vector<VuldoNativeRectV01>& list, const VuldoNativeRectV01& rect) {
  return std::find(list.begin(), list.end(), rect) != list.end();
}

}  // namespace

VuldoKeyboardMenuFocusV01::VuldoKeyboardMenuFocusV01(const IVuldoTouchOverlayQueriesV01* overlay)
    : overlay_(overlay) {}

void VuldoKeyboardMenuFocusV01::Begin(const std::string& next_context, bool use_arrows,
                                      VuldoClassicEventV01* event, std::int64_t frame) {
  enabled_ = !next_context.empty();
  arrows_select_ = use_arrows;
  // The preference lasts for one pass: it has to be given again between Begin and End to have a
  // say in End.
  preferred_.reset();
  if (next_context != context_) {
    context_ = next_context;
    targets_.clear();
    list_rows_.clear();
    empty_rows_.clear();
    pending_.reset();
    focused_.reset();
    // A new context remembers where the mouse was. Until it moves from there, or presses or drags,
    // it can't take the focus, so a menu that opens under a still mouse doesn't start on whatever
    // lies beneath it.
    rest_point_ = mouse_point_;
    mouse_at_rest_ = true;
  }
  // A confirm is good only for the frame it was made in; one nobody picked up is dropped here.
  if (frame != pending_frame_) pending_.reset();
  if (!enabled_) {
    collecting_ = false;
    return;
  }
  collecting_ = event != nullptr && event->Kind == VuldoClassicEventKindV01::Repaint;
  if (collecting_) {
    // Only the working lists are emptied. The published ones stay in force until End replaces
    // them.
    rendered_targets_.clear();
    rendered_list_rows_.clear();
    rendered_empty_rows_.clear();
  }
  if (event == nullptr) return;

  const bool pointer = event->Kind == VuldoClassicEventKindV01::MouseDown ||
                       event->Kind == VuldoClassicEventKindV01::MouseDrag ||
                       event->Kind == VuldoClassicEventKindV01::Wheel;
  if (pointer) {
    // A press on the virtual pad also arrives as a pointer event, and it must not drop the focus
    // that the pad is steering.
    const bool over_pad = overlay_ != nullptr && overlay_->IsGuiPointOverVirtualPad(event->X, event->Y);
    if (!over_pad) {
      focused_.reset();
      pending_.reset();
      mouse_led_ = true;
      // A press or a drag points where it is; the wheel points at nothing.
      if (event->Kind != VuldoClassicEventKindV01::Wheel) mouse_at_rest_ = false;
    }
    return;
  }
  if (event->Kind != VuldoClassicEventKindV01::KeyDown || targets_.empty()) return;
  const VuldoClassicKeyV01 key = event->Key;
  // In a menu where arrows don't select, an arrow gives up the focus and the event isn't marked
  // used, so the menu can still act on it.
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
    // Marking the event used keeps the same key from acting twice. Without a focus the key is left
    // for others.
    pending_ = focused_;
    pending_frame_ = consumed_frame_ = frame;
    event->Used = true;
  }
}

// Finds the next target in the direction of step, wrapping at both ends and passing over empty
// list rows. With 4 targets of which number 1 is empty, a step of 1 from 0 gives 2. If every
// target is an empty row, it takes the plain neighbour. There must be at least one target, because
// the index is taken modulo their number.
std::int32_t VuldoKeyboardMenuFocusV01::StepFrom(std::int32_t index, std::int32_t step) const {
  const std::int32_t n = static_cast<std::int32_t>(targets_.size());
  // Adding n after the first remainder keeps the index from going negative: from 0 a step of -1
  // among 3 gives -1, then 2.
  const auto at = [&](std::int32_t k) { return ((index + step * k) % n + n) % n; };
  for (std::int32_t k = 1; k <= n; ++k)
    if (!Listed(empty_rows_, targets_[static_cast<std::size_t>(at(k))])) return at(k);
  return at(1);
}

void VuldoKeyboardMenuFocusV01::Move(std::int32_t step, std::int64_t frame) {
  const std::int32_t n = static_cast<std::int32_t>(targets_.size());
  const auto found = focused_ ? std::find(targets_.begin(), targets_.end(), *focused_) : targets_.end();
  // From no focus, forward begins at the first target and backward at the last.
  const std::int32_t from =
      found == targets_.end() ? (step > 0 ? -1 : n) : static_cast<std::int32_t>(found - targets_.begin());
  focused_ = targets_[static_cast<std::size_t>(StepFrom(from, step))];
  consumed_frame_ = frame;
  // Takes the lead from the mouse, or End would put the focus back under it at the next repaint.
  mouse_led_ = false;
}

// The order of the calls is the order Tab walks through. A rectangle registered twice keeps its
// first place, and one without area is ignored.
void VuldoKeyboardMenuFocusV01::Register(const VuldoNativeRectV01& rect) {
  if (!collecting_ || rect.Width < 1 || rect.Height < 1) return;
  if (std::find(rendered_targets_.begin(), rendered_targets_.end(), rect) != rendered_targets_.end()) return;
  rendered_targets_.push_back(rect);
}

// Only marks a rectangle as a list row; it becomes a target through Register alone.
void VuldoKeyboardMenuFocusV01::NoteListRow(const VuldoNativeRectV01& rect, bool empty) {
  if (!collecting_) return;
  rendered_list_rows_.push_back(rect);
  if (empty) rendered_empty_rows_.push_back(rect);
}

void VuldoKeyboardMenuFocusV01::End() {
  if (!collecting_) return;
  targets_ = rendered_targets_;
  list_rows_ = rendered_list_rows_;
  empty_rows_ = rendered_empty_rows_;
  // A focus whose rectangle wasn't drawn this time is gone, and a confirm on it must not click an
  // empty place.
  if (focused_ && std::find(targets_.begin(), targets_.end(), *focused_) == targets_.end()) {
    focused_.reset();
    pending_.reset();
  }
  if (mouse_at_rest_ && mouse_point_ != rest_point_) mouse_at_rest_ = false;
  if (enabled_ && mouse_led_ && !mouse_at_rest_ && mouse_point_) {
    // The mouse leads: the target under it takes the focus, so the pointer keeps following the mouse. Over
    // a list's row the focus stays on the list's selected row: a click there only selects.
    const auto under = std::find_if(targets_.begin(), targets_.end(), [&](const VuldoNativeRectV01& target) {
      return target.Contains(*mouse_point_);
    });
    if (under != targets_.end())
      focused_ =
          Listed(list_rows_, *under) && preferred_ && Listed(targets_, *preferred_) ? *preferred_ : *under;
  }
  // A focus that survived or came from the mouse is kept; the preferred target comes next, and the
  // first target last.
  if (enabled_ && !focused_ && preferred_ &&
      std::find(targets_.begin(), targets_.end(), *preferred_) != targets_.end())
    focused_ = preferred_;
  if (enabled_ && !focused_ && !targets_.empty()) focused_ = targets_.front();
  collecting_ = false;
}

// A step wins over a confirm in the same call. Without a focus the first target is taken before
// the step, so a step of 1 lands on the second, while Tab from no focus lands on the first.
void VuldoKeyboardMenuFocusV01::DriveControllerFocus(std::int32_t step, bool confirm, std::int64_t frame) {
  if (!enabled_ || targets_.empty()) return;
  mouse_led_ = false;
  if (!focused_) focused_ = targets_.front();
  if (step != 0) {
    const auto found = std::find(targets_.begin(), targets_.end(), *focused_);
    const std::int32_t index =
        found == targets_.end() ? 0 : StepFrom(static_cast<std::int32_t>(found - targets_.begin()), step);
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

// The point -1, -1 means that nothing is pending.
VuldoClassicPointV01 VuldoKeyboardMenuFocusV01::PendingPoint() const {
  return pending_ ? pending_->RoundedCenter() : VuldoClassicPointV01{-1, -1};
}

// Names the keys Begin would use up while there is a focus, so other handlers can leave them
// alone.
bool VuldoKeyboardMenuFocusV01::OwnsKey(VuldoClassicKeyV01 key) const {
  if (!HasFocus()) return false;
  return key == VuldoClassicKeyV01::Tab || IsConfirm(key) || (arrows_select_ && IsArrow(key));
}

// A press held while the state changes belongs to the state being left, so its generation is
// stored before the counter goes up. Entering from generation 4 with the pointer down stores 4 as
// the press's owner, and the later release gets 5, so the two don't match.
void VuldoClassicInputOwnershipV01::EnterState(bool pointer_is_down) {
  waiting_for_release_ = click_consumed_ = pointer_is_down;
  if (pointer_is_down) pointer_down_owner_generation_ = state_generation_;
  ++state_generation_;
}

void VuldoClassicInputOwnershipV01::ObservePointer(bool pointer_is_down) {
  // Only the first release after a held or consumed press is recorded; further reports of a raised
  // pointer change nothing.
  if (pointer_is_down || (!waiting_for_release_ && !click_consumed_)) return;
  pointer_up_owner_generation_ = state_generation_;
  waiting_for_release_ = click_consumed_ = false;
}

// On success the press is marked as consumed and credited to the current state. The mark lasts
// until ObservePointer sees the pointer up or a state is entered with it up.
bool VuldoClassicInputOwnershipV01::TryConsumePointerDown() {
  if (!CanAcceptPointer()) return false;
  click_consumed_ = true;
  pointer_down_owner_generation_ = state_generation_;
  return true;
}

}  // namespace vuldo
