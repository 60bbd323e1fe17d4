/*
 * Decides where the pointer is and which control gets a press, drawing on the keyboard focus, the
 * virtual pointer and the mouse. A focused control that the mouse does not lead comes first, then
 * the virtual pointer, then the mouse. A pending focus press is settled before the others are
 * looked at. Each press is spent where it came from: in the focus, in the virtual pointer's flag
 * or on the pass's event. The virtual pointer must be active before its press is queued.
 */
#include "classic_ui/screen_input.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace vuldo {

// A null overlay is replaced by a `VuldoNoTouchOverlayV01`, so `RawPointer` can call it without a
// null test. The pass is shared with the compositor, so both see the same one.
VuldoClassicScreenInputV01::VuldoClassicScreenInputV01(
    std::shared_ptr<VuldoClassicUiResourcesV01> resources,
    std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay)
    : pass_(std::make_shared<VuldoClassicPassV01>()),
      resources_(std::move(resources)),
      overlay_(overlay ? std::move(overlay) : std::make_shared<const VuldoNoTouchOverlayV01>()),
      focus_(overlay_.get()) {
  if (!resources_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "resources");
  compositor_ = std::make_unique<VuldoClassicCompositorV01>(resources_->Source(), pass_);
}

void VuldoClassicScreenInputV01::BeginFocus(const std::string& context_key, bool arrows_select) {
  NoteMousePoint();
  focus_.Begin(context_key, arrows_select, pass_->Event, pass_->Frame);
}

void VuldoClassicScreenInputV01::EndFocus() {
  NoteMousePoint();
  focus_.End();
}

void VuldoClassicScreenInputV01::NoteMousePoint() {
  VuldoClassicPointV01 mouse;
  // A mouse that maps to no logical point is passed on as no value, since (0, 0) is a real canvas
  // point.
  focus_.SetMousePoint(TryMousePoint(mouse) ? std::optional(mouse) : std::nullopt);
}

void VuldoClassicScreenInputV01::SetVirtualPointer(VuldoClassicPointV01 point, bool active) {
  virtual_pointer_active_ = active;
  // Keeps the point on the 320×200 canvas: (400, -5) becomes (319, 0).
  virtual_pointer_ = {std::clamp(point.X, 0, 319), std::clamp(point.Y, 0, 199)};
  // Switching off drops a queued press, so switching on again in the same frame cannot revive it.
  if (!active) {
    virtual_primary_consumed_ = false;
    virtual_primary_press_frame_ = -1;
  }
}

void VuldoClassicScreenInputV01::QueueVirtualPrimaryPress(std::int64_t frame) {
  if (!virtual_pointer_active_) return;
  virtual_primary_press_frame_ = frame;
  virtual_primary_consumed_ = false;
}

// No step is needed to expire a press: one queued for frame 12 stops matching once the pass
// reaches frame 13.
bool VuldoClassicScreenInputV01::VirtualPressAvailable() const {
  return virtual_pointer_active_ && !virtual_primary_consumed_ &&
         virtual_primary_press_frame_ == pass_->Frame;
}

bool VuldoClassicScreenInputV01::TryConsumeVirtualPrimaryPress() {
  if (!VirtualPressAvailable()) return false;
  virtual_primary_consumed_ = true;
  return true;
}

bool VuldoClassicScreenInputV01::TryVirtualPointerClientPosition(
    const VuldoGameplayPresentationGeometryV01& geometry, float& x, float& y) const {
  if (!virtual_pointer_active_) {
    x = y = 0.0f;
    return false;
  }
  const VuldoViewportRectangleV01 rect = geometry.ClassicLogicalRect(
      static_cast<float>(virtual_pointer_.X), static_cast<float>(virtual_pointer_.Y), 1, 1);
  x = rect.X;
  y = rect.Y;
  return true;
}

// Prefers the event's position and falls back to the pass's mouse position when there is no event.
bool VuldoClassicScreenInputV01::RawPointer() const {
  if (!FocusModeActive()) return false;
  const VuldoClassicEventV01* event = pass_->Event;
  const float x = event != nullptr ? event->X : pass_->MouseX;
  const float y = event != nullptr ? event->Y : pass_->MouseY;
  return !overlay_->IsGuiPointOverVirtualPad(x, y);
}

bool VuldoClassicScreenInputV01::MapClientPoint(float x, float y, VuldoClassicPointV01& point) const {
  if (world_map_presentation_active_)
    return TryWorldMapPresentationPointer(Viewport().ClientRect(), x, y, point);
  return Viewport().TryClientToLogical(x, y, point);
}

bool VuldoClassicScreenInputV01::TryPointer(VuldoClassicPointV01& point) const {
  if (const auto focused = focus_.Focused(); focused && !focus_.MouseLed()) {
    point = focused->RoundedCenter();
    return true;
  }
  if (virtual_pointer_active_) {
    point = virtual_pointer_;
    return true;
  }
  // The mouse counts only during an event; otherwise the point is (0, 0) with false, so callers
  // must test the result.
  if (RawPointer() && pass_->Event != nullptr) return MapClientPoint(pass_->Event->X, pass_->Event->Y, point);
  point = {0, 0};
  return false;
}

bool VuldoClassicScreenInputV01::TryMousePoint(VuldoClassicPointV01& point) const {
  return MapClientPoint(pass_->MouseX, pass_->MouseY, point);
}

bool VuldoClassicScreenInputV01::Click(const VuldoNativeRectV01& rect,
                                       VuldoClassicInputOwnershipV01* ownership) {
  // Registered before any return, so the control becomes a focus target even when it is not
  // clicked.
  focus_.Register(rect);
  // A pending focus press shuts out the other sources: a control that does not match gets false
  // even if the mouse is on it.
  if (focus_.HasPending(pass_->Frame)) {
    if (!focus_.PendingMatches(rect, pass_->Frame)) return false;
    if (ownership != nullptr && !ownership->TryConsumePointerDown()) return false;
    focus_.Consume();
    return true;
  }
  const bool virtual_press = VirtualPressAvailable();
  const bool mouse_down = pass_->Event != nullptr && pass_->Event->IsMouseDown(0) && !pass_->Event->Used;
  if (!virtual_press && !(RawPointer() && mouse_down)) return false;
  VuldoClassicPointV01 point;
  if (!TryPointer(point) || !rect.Contains(point)) return false;
  // Ownership is asked last because asking consumes it; a press outside the rectangle must not use
  // it up.
  if (ownership != nullptr && !ownership->TryConsumePointerDown()) return false;
  if (virtual_press)
    virtual_primary_consumed_ = true;
  else
    pass_->MarkUsed();
  return true;
}

bool VuldoClassicScreenInputV01::TryConsumePointerDown(std::int32_t button,
                                                       VuldoClassicInputOwnershipV01& ownership,
                                                       VuldoClassicPointV01& point) {
  // A refused press leaves (-1, -1), which lies outside the canvas.
  point = {-1, -1};
  // Only button 0 can come from the focus or the virtual pointer; other buttons need a mouse
  // event.
  if (button == 0 && focus_.HasPending(pass_->Frame)) {
    if (!ownership.TryConsumePointerDown()) return false;
    point = focus_.PendingPoint();
    focus_.Consume();
    return true;
  }
  const bool virtual_press = button == 0 && VirtualPressAvailable();
  const bool mouse_down = pass_->Event != nullptr && pass_->Event->IsMouseDown(button) && !pass_->Event->Used;
  if (!virtual_press && !(RawPointer() && mouse_down)) return false;
  VuldoClassicPointV01 pointer;
  if (!TryPointer(pointer) || !ownership.TryConsumePointerDown()) return false;
  if (virtual_press)
    virtual_primary_consumed_ = true;
  else
    pass_->MarkUsed();
  point = pointer;
  return true;
}

bool VuldoClassicScreenInputV01::TryWorldMapPresentationPointer(const VuldoViewportRectangleV01& viewport,
                                                                float x, float y,
                                                                VuldoClassicPointV01& point) {
  // The size tests also keep the divisions below from dividing by zero.
  if (viewport.Width <= 0.0f || viewport.Height <= 0.0f || !viewport.Contains(x, y)) {
    point = {0, 0};
    return false;
  }
  // For a viewport at X 100 and 640 wide, x = 421 gives 321 × 320 / 640 = 160.5, floored to column
  // 160.
  point = {static_cast<std::int32_t>(std::floor((x - viewport.X) * 320.0f / viewport.Width)),
           static_cast<std::int32_t>(std::floor((y - viewport.Y) * 200.0f / viewport.Height))};
  return true;
}

}  // namespace vuldo
