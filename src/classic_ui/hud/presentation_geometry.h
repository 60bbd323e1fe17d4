// Where the 3D world view, the classic 320×200 frame and its 53-row HUD band lie on the screen for one
// client size and HUD profile, and how points move between client pixels, the classic logical screen and
// the 320×147 world view.
//
// ModernMinimal gives the world the whole client. ClassicVuldo stands the classic frame on the bottom edge,
// the world filling everything above the band, gutters included. ClassicEnhanced shrinks the frame only on
// clients narrower than 1.325 frame widths and spreads the band over the whole width in five panels: vitals
// (88 classic columns), spells (gap), actions (120), map (gap), messages (112). Computed in 32-bit floats.
// A small immutable value, made anew whenever it is needed; client coordinates are y down.
#pragma once

#include <cstdint>
#include <utility>

#include "classic_ui/viewport.h"
#include "settings/game_settings.h"

namespace vuldo {

class VuldoGameplayPresentationGeometryV01 {
 public:
  static constexpr std::int32_t LogicalWorldWidth = 320;
  static constexpr std::int32_t LogicalWorldHeight = 147;
  static constexpr std::int32_t LogicalHudHeight = 53;

  // Argument-out-of-range "clientWidth" below 1, else "clientHeight".
  VuldoGameplayPresentationGeometryV01(std::int32_t client_width, std::int32_t client_height,
                                       VuldoHudProfileV01 hud_profile);

  std::int32_t ClientWidth() const { return client_width_; }
  std::int32_t ClientHeight() const { return client_height_; }
  VuldoHudProfileV01 HudProfile() const { return hud_profile_; }
  const VuldoViewportRectangleV01& WorldRect() const { return world_rect_; }
  const VuldoViewportRectangleV01& ClassicClientRect() const { return classic_client_rect_; }
  const VuldoViewportRectangleV01& ClassicHudRect() const { return classic_hud_rect_; }

  bool HasEnhancedHud() const { return hud_profile_ == VuldoHudProfileV01::ClassicEnhanced; }
  float ClassicScaleX() const { return classic_client_rect_.Width / 320.0f; }
  float ClassicScaleY() const { return classic_client_rect_.Height / 200.0f; }
  float WorldAspect() const;
  float WorldFocalScale() const;
  float EnhancedGapWidth() const;
  VuldoViewportRectangleV01 EnhancedVitalsRect() const;
  VuldoViewportRectangleV01 EnhancedSpellsRect() const;
  VuldoViewportRectangleV01 EnhancedActionsRect() const;
  VuldoViewportRectangleV01 EnhancedMapRect() const;
  VuldoViewportRectangleV01 EnhancedMessagesRect() const;
  bool HasClassicHudSideGutters() const;
  float FullscreenWorldVerticalScale() const;
  // (s, 1 − s) with s = `FullscreenWorldVerticalScale`.
  std::pair<float, float> FullscreenWorldProjectionCoefficients() const;

  // 2 × atan(tan(d / 2) / focal scale), in degrees.
  float WorldVerticalFieldOfView(float source_degrees) const;
  VuldoViewportRectangleV01 ClassicLogicalRect(float x, float y, float width, float height) const;
  VuldoViewportRectangleV01 WorldLogicalRect(float x, float y, float width, float height) const;
  // False and (0, 0) outside; in the enhanced band, the three classic panels map back to classic x 0, 88
  // and 208 unclamped, and the spells and map panels map nowhere.
  bool TryClientToClassicLogical(float client_x, float client_y, VuldoLogicalPointV01& logical) const;
  bool TryClientToWorldLogical(float client_x, float client_y, VuldoLogicalPointV01& logical) const;
  bool ContainsClassicHud(float client_x, float client_y) const {
    return Contains(classic_hud_rect_, client_x, client_y);
  }
  static bool Contains(const VuldoViewportRectangleV01& rect, float x, float y) {
    return rect.Contains(x, y);
  }

  bool operator==(const VuldoGameplayPresentationGeometryV01&) const = default;

 private:
  std::int32_t client_width_ = 1;
  std::int32_t client_height_ = 1;
  VuldoHudProfileV01 hud_profile_ = VuldoHudProfileV01::ClassicVuldo;
  VuldoViewportRectangleV01 world_rect_;
  VuldoViewportRectangleV01 classic_client_rect_;
  VuldoViewportRectangleV01 classic_hud_rect_;
};

}  // namespace vuldo
