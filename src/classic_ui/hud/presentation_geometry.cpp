/*
 * Lays out the world view, the classic frame and the HUD band once in the constructor, then
 * derives scales, panels and point mappings from those three rectangles. The classic viewport
 * supplies the frame size, and the profile decides where the frame stands and whether it shrinks.
 * Rectangle functions go from logical to client coordinates, and the TryClientTo functions go
 * back. The enhanced panel functions do not look at the profile, so their results are meaningful
 * only when HasEnhancedHud is true.
 */
#include "classic_ui/hud/presentation_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace vuldo {

VuldoGameplayPresentationGeometryV01::VuldoGameplayPresentationGeometryV01(std::int32_t client_width,
                                                                           std::int32_t client_height,
                                                                           VuldoHudProfileV01 hud_profile)
    : client_width_(client_width), client_height_(client_height), hud_profile_(hud_profile) {
  RequireInRange(client_width >= 1, "clientWidth");
  RequireInRange(client_height > 0, "clientHeight");
  const VuldoViewportRectangleV01 v =
      VuldoClassicViewportGeometryV01(client_width, client_height).ClientRect();
  const float w = static_cast<float>(client_width);
  const float h = static_cast<float>(client_height);
  if (hud_profile == VuldoHudProfileV01::ModernMinimal) {
    world_rect_ = {0.0f, 0.0f, w, h};
    classic_client_rect_ = v;
    // An empty band on the bottom edge: the world keeps the full height, and code reading the
    // band's Y still gets the client height.
    classic_hud_rect_ = {0.0f, h, 0.0f, 0.0f};
    return;
  }
  if (hud_profile == VuldoHudProfileV01::ClassicEnhanced) {
    // A shrunk frame leaves a gap of 0.1625 frame widths on each side, which is 52 classic
    // columns; a wider client leaves more. A 320-wide frame in a 320-wide client gets m = 0.755
    // and becomes about 241.5 wide.
    const float m = std::min(1.0f, w / (1.325f * v.Width));
    classic_client_rect_ = {(w - m * v.Width) * 0.5f, h - m * v.Height, m * v.Width, m * v.Height};
  } else {
    classic_client_rect_ = {v.X, h - v.Height, v.Width, v.Height};
  }
  const VuldoViewportRectangleV01& c = classic_client_rect_;
  // Rows 147 to 199 of the 200-row frame. This must be taken from the frame before the enhanced
  // profile widens the band to the whole client.
  classic_hud_rect_ = {c.X, c.Y + c.Height * 147.0f / 200.0f, c.Width, c.Height * 53.0f / 200.0f};
  if (hud_profile == VuldoHudProfileV01::ClassicEnhanced)
    classic_hud_rect_ = {0.0f, classic_hud_rect_.Y, w, classic_hud_rect_.Height};
  // The minimum height of 1 keeps later divisions by the world height from dividing by zero.
  world_rect_ = {0.0f, 0.0f, w, std::max(1.0f, classic_hud_rect_.Y)};
}

float VuldoGameplayPresentationGeometryV01::WorldAspect() const {
  // At these two sizes the ratio is multiplied by 5/6, so a world filling 320×200 has aspect 1.333
  // instead of 1.6.
  const bool exact =
      (client_width_ == 320 && client_height_ == 200) || (client_width_ == 640 && client_height_ == 400);
  return world_rect_.Width / world_rect_.Height * (exact ? 0.8333333f : 1.0f);
}

float VuldoGameplayPresentationGeometryV01::WorldFocalScale() const {
  // Compares the height above an unshrunk classic band with the actual world height. ClassicVuldo
  // gives about 1; a world view that is taller, because the band is smaller or absent, gives less.
  const float v = VuldoClassicViewportGeometryV01(client_width_, client_height_).ClientRect().Height;
  return std::max(1.0f, static_cast<float>(client_height_) - v * 53.0f / 200.0f) / world_rect_.Height;
}

float VuldoGameplayPresentationGeometryV01::EnhancedGapWidth() const {
  return std::max(0.0f, (static_cast<float>(client_width_) - ClassicScaleX() * 320.0f) * 0.5f);
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::EnhancedVitalsRect() const {
  // The five panels meet edge to edge because two gaps plus 320 scaled columns make up the client
  // width. With scale 1 and a width of 424 the gap is 52, and the panels start at 0, 88, 140, 260
  // and 312.
  return {0.0f, classic_hud_rect_.Y, ClassicScaleX() * 88.0f, classic_hud_rect_.Height};
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::EnhancedSpellsRect() const {
  return {EnhancedVitalsRect().XMax(), classic_hud_rect_.Y, EnhancedGapWidth(), classic_hud_rect_.Height};
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::EnhancedActionsRect() const {
  return {EnhancedGapWidth() + ClassicScaleX() * 88.0f, classic_hud_rect_.Y, ClassicScaleX() * 120.0f,
          classic_hud_rect_.Height};
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::EnhancedMapRect() const {
  return {EnhancedActionsRect().XMax(), classic_hud_rect_.Y, EnhancedGapWidth(), classic_hud_rect_.Height};
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::EnhancedMessagesRect() const {
  return {static_cast<float>(client_width_) - ClassicScaleX() * 112.0f, classic_hud_rect_.Y,
          ClassicScaleX() * 112.0f, classic_hud_rect_.Height};
}

bool VuldoGameplayPresentationGeometryV01::HasClassicHudSideGutters() const {
  return hud_profile_ == VuldoHudProfileV01::ClassicVuldo &&
         classic_hud_rect_.Width + 0.5f < static_cast<float>(client_width_);
}

float VuldoGameplayPresentationGeometryV01::FullscreenWorldVerticalScale() const {
  return std::clamp(world_rect_.Height / static_cast<float>(client_height_), 0.0f, 1.0f);
}

std::pair<float, float> VuldoGameplayPresentationGeometryV01::FullscreenWorldProjectionCoefficients() const {
  const float s = FullscreenWorldVerticalScale();
  // Used as scale and offset on a vertical coordinate running from -1 at the bottom to 1 at the
  // top, the pair keeps the top edge fixed. With s = 0.735, -1 moves to -0.47, the upper edge of a
  // 26.5% band.
  return {s, 1.0f - s};
}

float VuldoGameplayPresentationGeometryV01::WorldVerticalFieldOfView(float source_degrees) const {
  constexpr float kPi = 3.1415927f;
  const float half = source_degrees * kPi / 180.0f / 2.0f;
  // Dividing by the focal scale widens the angle as the view grows taller, so objects keep their
  // pixel size. A source angle of 60 degrees at scale 0.735 becomes about 76.3.
  return 2.0f * std::atan(std::tan(half) / WorldFocalScale()) * 180.0f / kPi;
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::ClassicLogicalRect(float x, float y,
                                                                                   float width,
                                                                                   float height) const {
  // Places rectangles in the centred frame even under the enhanced profile; it does not follow the
  // spread panels.
  const VuldoViewportRectangleV01& c = classic_client_rect_;
  return {c.X + ClassicScaleX() * x, c.Y + ClassicScaleY() * y, ClassicScaleX() * width,
          ClassicScaleY() * height};
}

VuldoViewportRectangleV01 VuldoGameplayPresentationGeometryV01::WorldLogicalRect(float x, float y,
                                                                                 float width,
                                                                                 float height) const {
  const VuldoViewportRectangleV01& r = world_rect_;
  return {r.X + r.Width * x / 320.0f, r.Y + r.Height * y / 147.0f, r.Width * width / 320.0f,
          r.Height * height / 147.0f};
}

bool VuldoGameplayPresentationGeometryV01::TryClientToWorldLogical(float client_x, float client_y,
                                                                   VuldoLogicalPointV01& logical) const {
  if (!world_rect_.Contains(client_x, client_y)) {
    logical = {};
    return false;
  }
  logical = {std::clamp((client_x - world_rect_.X) * 320.0f / world_rect_.Width, 0.0f, 320.0f),
             std::clamp((client_y - world_rect_.Y) * 147.0f / world_rect_.Height, 0.0f, 147.0f)};
  return true;
}

bool VuldoGameplayPresentationGeometryV01::TryClientToClassicLogical(float client_x, float client_y,
                                                                     VuldoLogicalPointV01& logical) const {
  // The band comes first because the centred frame also covers part of it and would give wrong
  // columns. At scale 1 and width 424, client x 320 lies in the messages panel and maps to 208 + 8
  // = 216, while the frame would give 268.
  if (HasEnhancedHud() && classic_hud_rect_.Contains(client_x, client_y)) {
    const std::pair<VuldoViewportRectangleV01, float> panels[] = {
        {EnhancedVitalsRect(), 0.0f}, {EnhancedActionsRect(), 88.0f}, {EnhancedMessagesRect(), 208.0f}};
    for (const auto& [panel, base] : panels) {
      if (!panel.Contains(client_x, client_y)) continue;
      logical = {base + (client_x - panel.X) / ClassicScaleX(),
                 147.0f + (client_y - panel.Y) / ClassicScaleY()};
      return true;
    }
    // Points in the spells and map panels end here instead of falling through to the frame.
    logical = {};
    return false;
  }
  const VuldoViewportRectangleV01& c = classic_client_rect_;
  if (!c.Contains(client_x, client_y)) {
    logical = {};
    return false;
  }
  // The clamp removes rounding overshoot at the frame's edges.
  logical = {std::clamp((client_x - c.X) / ClassicScaleX(), 0.0f, 320.0f),
             std::clamp((client_y - c.Y) / ClassicScaleY(), 0.0f, 200.0f)};
  return true;
}

}  // namespace vuldo
