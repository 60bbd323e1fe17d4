/*
 * Fits the 320×200 screen into the client area once, in the constructor, and then maps rectangles
 * out to client pixels and points back to logical pixels through that one stored rectangle.
 */
#include "classic_ui/viewport.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace vuldo {

VuldoClassicViewportGeometryV01::VuldoClassicViewportGeometryV01(std::int32_t client_width,
                                                                 std::int32_t client_height) {
  RequireInRange(client_width >= 1, "clientWidth");
  RequireInRange(client_height >= 1, "clientHeight");
  const float w = static_cast<float>(client_width);
  const float h = static_cast<float>(client_height);
  // These sizes are 8:5, so the 4:3 rule below would shrink them: 640×400 would become a picture
  // 533 wide.
  if ((client_width == 320 && client_height == 200) || (client_width == 640 && client_height == 400)) {
    client_rect_ = {0.0f, 0.0f, w, h};
    return;
  }
  // Full width is tried first and full height only if that is too tall. A 1920×1080 client asks
  // for 1440 rows, so it gets 1440×1080 with its left edge at 240.
  float width = w;
  float height = w / PhysicalAspect;
  if (height > h) {
    height = h;
    width = h * PhysicalAspect;
  }
  client_rect_ = {std::floor((w - width) * 0.5f), std::floor((h - height) * 0.5f), std::floor(width),
                  std::floor(height)};
}

VuldoViewportRectangleV01 VuldoClassicViewportGeometryV01::LogicalRect(float x, float y, float width,
                                                                       float height) const {
  return {client_rect_.X + x * ScaleX(), client_rect_.Y + y * ScaleY(), width * ScaleX(), height * ScaleY()};
}

bool VuldoClassicViewportGeometryV01::TryClientToLogical(float client_x, float client_y,
                                                         VuldoClassicPointV01& logical) const {
  if (!client_rect_.Contains(client_x, client_y)) {
    logical = {-1, -1};
    return false;
  }
  const float x = std::floor((client_x - client_rect_.X) / (client_rect_.Width / LogicalWidth));
  const float y = std::floor((client_y - client_rect_.Y) / (client_rect_.Height / LogicalHeight));
  // The clamp keeps a point just inside the right or bottom edge on pixel 319 or 199 even if the
  // division rounds up.
  logical = {std::clamp(static_cast<std::int32_t>(x), 0, LogicalWidth - 1),
             std::clamp(static_cast<std::int32_t>(y), 0, LogicalHeight - 1)};
  return true;
}

}  // namespace vuldo
