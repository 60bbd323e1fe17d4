// The input side of the classic screens: the current interface call, the compositor that draws in it, the
// menu focus, and the pointer as the screens see it, with click detection that lets one press act once. The
// screen context (`screen_context.h`) draws with the same compositor, pictures and focus.
//
// The shell fills `Pass()` before each call of the interface pass, calls `BeginFocus` before any screen is
// drawn and `EndFocus` after it (also when drawing failed). The pointer, first match wins: the focused menu
// target's centre (unless the mouse leads the focus), the active virtual pointer, then the mouse or touch
// position while the touch overlay is in focus mode and not over its pad. On the desktop there is no overlay:
// focus mode is on and nothing is over a pad, so menus answer the mouse. A raw press is the left mouse-down
// event alone: in an earlier event of the same frame the pointer may still be the focused target's centre.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "classic_ui/compositor.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/interface_input.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/menu_focus.h"

namespace vuldo {

class VuldoClassicScreenInputV01 {
 public:
  // Argument-null "resources" without pictures. `overlay` null means no touch overlay.
  explicit VuldoClassicScreenInputV01(std::shared_ptr<VuldoClassicUiResourcesV01> resources,
                                      std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay = nullptr);

  VuldoClassicPassV01& Pass() { return *pass_; }
  const VuldoClassicPassV01& Pass() const { return *pass_; }
  VuldoClassicCompositorV01& Compositor() { return *compositor_; }
  VuldoClassicLogicalCanvasV01& Canvas() { return compositor_->Canvas(); }
  VuldoClassicUiResourcesV01& Resources() { return *resources_; }
  VuldoKeyboardMenuFocusV01& Focus() { return focus_; }
  const VuldoKeyboardMenuFocusV01& Focus() const { return focus_; }
  const IVuldoTouchOverlayQueriesV01& Overlay() const { return *overlay_; }
  VuldoClassicViewportV01 Viewport() const { return compositor_->Viewport(); }

  // --- The pass ---
  // Each tells the focus where the mouse is, then begins or ends its pass.
  void BeginFocus(const std::string& context_key, bool arrows_select);
  void EndFocus();
  // The mouse moved or pressed: it leads the focus until a key or the pad moves it.
  void NoteMouseUsed() { focus_.SetMouseLed(true); }

  // --- The virtual pointer, moved by the controller ---
  // The shell must switch it off when the mouse moves or presses, since an active virtual pointer outranks
  // the mouse.
  void SetVirtualPointer(VuldoClassicPointV01 point, bool active);
  // A press of the pad's pointer in frame `frame`, taken by the passes of that frame. The frame is given,
  // since the press is queued before the frame's first pass begins.
  void QueueVirtualPrimaryPress(std::int64_t frame);
  // True once for a press queued in the current frame.
  bool TryConsumeVirtualPrimaryPress();
  bool VirtualPressAvailable() const;
  bool VirtualPointerActive() const { return virtual_pointer_active_; }
  VuldoClassicPointV01 VirtualPointer() const { return virtual_pointer_; }
  bool TryVirtualPointerClientPosition(const VuldoGameplayPresentationGeometryV01& geometry, float& x,
                                       float& y) const;

  // --- The pointer ---
  bool FocusModeActive() const { return overlay_->IsFocusModeActive(); }
  bool TryPointer(VuldoClassicPointV01& point) const;
  // Where the mouse itself is on the logical screen, whatever the focus; for the drawn cursor.
  bool TryMousePoint(VuldoClassicPointV01& point) const;
  // Whether the control in `rect` was activated in this call: by a confirm of the focus, a virtual press or
  // a left mouse-down over it. With an ownership, one press activates at most one control.
  bool Click(const VuldoNativeRectV01& rect, VuldoClassicInputOwnershipV01* ownership = nullptr);
  bool TryConsumePointerDown(std::int32_t button, VuldoClassicInputOwnershipV01& ownership,
                             VuldoClassicPointV01& point);

  // While the world map is presented, client points map through its presented frame.
  void SetWorldMapPresentationActive(bool active) { world_map_presentation_active_ = active; }
  bool WorldMapPresentationActive() const { return world_map_presentation_active_; }
  // Inside the viewport (half-open, smaller side above 0): floor((x − vx) × 320 / w), floor((y − vy) × 200 /
  // h), unclamped; else (0, 0) and false.
  static bool TryWorldMapPresentationPointer(const VuldoViewportRectangleV01& viewport, float x, float y,
                                             VuldoClassicPointV01& point);

  // Whether the raw screen pointer may act: focus mode is on and the pointer is off the touch overlay's pad.
  bool RawPointer() const;

 private:
  bool MapClientPoint(float x, float y, VuldoClassicPointV01& point) const;
  void NoteMousePoint();

  std::shared_ptr<VuldoClassicPassV01> pass_;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources_;
  std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay_;
  std::unique_ptr<VuldoClassicCompositorV01> compositor_;
  VuldoKeyboardMenuFocusV01 focus_;
  bool virtual_pointer_active_ = false;
  VuldoClassicPointV01 virtual_pointer_{160, 100};
  std::int64_t virtual_primary_press_frame_ = -1;
  bool virtual_primary_consumed_ = false;
  bool world_map_presentation_active_ = false;
};

}  // namespace vuldo
