// What every family of classic screens draws with: the compositor (canvas, fonts, palettes), the interface
// pictures, the keyboard menu focus and the box helpers, with the three ways a screen starts (black, one
// picture, one frame of a family).
//
// The context holds no state of its own beyond the box helpers' pixelation switch; the screens recompose
// from their arguments every pass. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "classic_ui/compositor.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/screens/dialog_boxes.h"

namespace vuldo {

class VuldoClassicScreenContextV01 {
 public:
  static constexpr VuldoColor32 Black{0, 0, 0, 255};
  static constexpr VuldoColor32 Transparent{0, 0, 0, 0};

  VuldoClassicScreenContextV01(VuldoClassicCompositorV01& compositor, VuldoClassicUiResourcesV01& resources,
                               VuldoKeyboardMenuFocusV01& focus)
      : compositor_(compositor), resources_(resources), focus_(focus), boxes_(compositor) {}

  VuldoClassicCompositorV01& Compositor() const { return compositor_; }
  VuldoClassicLogicalCanvasV01& Canvas() const { return compositor_.Canvas(); }
  VuldoClassicUiResourcesV01& Resources() const { return resources_; }
  VuldoKeyboardMenuFocusV01& Focus() const { return focus_; }
  VuldoClassicDialogBoxesV01& Boxes() { return boxes_; }
  const VuldoClassicBitmapFontV01& Font(std::string_view id) const { return compositor_.Font(id); }

  void ComposeBlack();
  // Black, then frame 0 of the picture at (0, 0) without a colour key; only black when it is missing.
  void ComposeSource(std::string_view source_name);
  // Black, then frame clamp(frame, 0, count − 1) of the family when it has any. Counts from the family's
  // group and makes only the one frame.
  void ComposeFrame(std::string_view source_name, std::int32_t frame);
  // Frame `frame` of a family, or null when the family has no such frame.
  VuldoClassicPicture FrameOrNull(std::string_view source_name, std::int32_t frame);
  // A focus target of the current menu; counts only in the repaint.
  void RegisterKeyboardMenuTarget(const VuldoNativeRectV01& rect) { focus_.Register(rect); }

 private:
  VuldoClassicCompositorV01& compositor_;
  VuldoClassicUiResourcesV01& resources_;
  VuldoKeyboardMenuFocusV01& focus_;
  VuldoClassicDialogBoxesV01 boxes_;
};

}  // namespace vuldo
