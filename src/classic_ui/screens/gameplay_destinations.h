// Where parts of the classic frame go over the 3D view during play, in client pixels (y down): the water
// or lava band for the camera's pitch, the overlay while the player is under the surface, the viewport's
// descriptive text, and the status cluster and compass of the modern-minimal HUD.
//
// Pure functions of the gameplay presentation geometry, computed in 32-bit floats as the geometry is.
#pragma once

#include "base/geometry/native_rect.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/viewport.h"

namespace vuldo::VuldoClassicGameplayDestinationsV01 {

// The HUD's own boxes that are placed here: the water band, which starts at logical y 47 of the 320×147
// world view, the descriptive text and the compass.
using VuldoClassicHudLayoutV01::DescriptiveViewportTextRectangle;
using VuldoClassicHudLayoutV01::HudCompassRectangle;
using VuldoClassicHudLayoutV01::WaterViewportRectangle;
inline constexpr float LavaImmersionOverlayRaisePixels = 20.0f;
inline constexpr VuldoNativeRectV01 ModernMinimalStatusClusterRectangle{14, 166, 68, 29};

// From the water line, moved by the pitch, to the bottom of the world view. Argument-out-of-range
// "cameraPitchDegrees" for a pitch that is not finite, "verticalFieldOfViewDegrees" for a field of view
// that is not finite or not strictly between 0 and 179.
VuldoViewportRectangleV01 WaterPresentationDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                       float camera_pitch_degrees,
                                                       float vertical_field_of_view_degrees);
// The projected band moved so that the water line sits at the middle of the world view (20 pixels higher
// for lava), down to the bottom of the client; never above the world view, never of negative height.
VuldoViewportRectangleV01 WaterImmersionOverlayDestination(
    const VuldoViewportRectangleV01& projected_band, const VuldoGameplayPresentationGeometryV01& geometry,
    bool lava);
// The descriptive text is centred over the world view and shrunk to three quarters on clients wider than
// 640 pixels; any other rectangle maps as a world rectangle.
VuldoViewportRectangleV01 ViewportTextDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                  const VuldoNativeRectV01& logical_rect);
// The 68×29 cluster in the bottom-left corner; the scale is limited to 0.75..2.5.
VuldoViewportRectangleV01 ModernMinimalStatusDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                         float requested_interface_scale);
// The 38×17 compass centred at the top.
VuldoViewportRectangleV01 ModernMinimalCompassDestination(
    const VuldoGameplayPresentationGeometryV01& geometry, float requested_interface_scale);

}  // namespace vuldo::VuldoClassicGameplayDestinationsV01
