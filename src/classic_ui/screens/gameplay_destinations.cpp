/*
 * Turns positions of the 320×200 layout into client rectangles, using the world rectangle and the
 * horizontal and vertical scales of the geometry passed in. The water band is found first from the
 * camera; a caller then hands a projected band to the immersion overlay, which shifts it. The text
 * and the modern-minimal pieces are placed independently of the water. Nothing is stored between
 * calls.
 */
#include "classic_ui/screens/gameplay_destinations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/error.h"

namespace vuldo::VuldoClassicGameplayDestinationsV01 {
namespace {

// The share of the world view that lies above the water when the camera is level.
constexpr float kWaterLine = 47.0f / 147.0f;

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The interface scale and the size factor that both modern-minimal pieces use.
std::pair<float, float> ModernMinimalScale(const VuldoGameplayPresentationGeometryV01& geometry,
                                           float requested) {
  const float s = std::clamp(requested, 0.75f, 2.5f);
  // The smaller classic scale is used so that a piece fits both ways, but at least 1, so a small
  // client does not shrink it below the requested scale. Scales of 4 and 3.6 with a request of 1
  // give 3.6.
  const float k = s * std::max(1.0f, std::min(geometry.ClassicScaleX(), geometry.ClassicScaleY()));
  return {s, k};
}

}  // namespace

VuldoViewportRectangleV01 WaterPresentationDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                       float camera_pitch_degrees,
                                                       float vertical_field_of_view_degrees) {
  RequireInRange(std::isfinite(camera_pitch_degrees), "cameraPitchDegrees");
  RequireInRange(std::isfinite(vertical_field_of_view_degrees) && vertical_field_of_view_degrees > 0.0f &&
                     vertical_field_of_view_degrees < 179.0f,
                 "verticalFieldOfViewDegrees");
  // The limit of 89 degrees keeps the tangent from running off near the vertical.
  const float p = std::tan(Radians(std::clamp(camera_pitch_degrees, -89.0f, 89.0f)));
  const float f = std::tan(Radians(vertical_field_of_view_degrees) / 2.0f);
  // p / (2f) is the shift of the horizon as a fraction of the view's height. With a 90-degree
  // field f is 1: pitch 0 leaves about 0.32, pitch 45 gives 0.32 - 0.5, held at 0, so the band
  // fills the view.
  const float t = std::clamp(kWaterLine - p / (2.0f * f), 0.0f, 1.0f);
  const VuldoViewportRectangleV01& world = geometry.WorldRect();
  return {world.X, world.Y + world.Height * t, world.Width, world.Height * (1.0f - t)};
}

VuldoViewportRectangleV01 WaterImmersionOverlayDestination(
    const VuldoViewportRectangleV01& projected_band, const VuldoGameplayPresentationGeometryV01& geometry,
    bool lava) {
  const VuldoViewportRectangleV01& world = geometry.WorldRect();
  const auto client_height = static_cast<float>(geometry.ClientHeight());
  // Takes away the level water line and adds the middle of the view, keeping any shift the pitch
  // gave the band. In a view 147 high this lowers it by 26.5.
  float y = projected_band.Y - (world.Y + world.Height * 47.0f / 147.0f) + (world.Y + world.Height * 0.5f);
  if (lava) y -= LavaImmersionOverlayRaisePixels;
  // The world's top is applied last, so it wins if the two limits conflict.
  y = std::max(std::min(y, client_height), world.Y);
  return {projected_band.X, y, projected_band.Width, std::max(0.0f, client_height - y)};
}

VuldoViewportRectangleV01 ViewportTextDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                  const VuldoNativeRectV01& logical_rect) {
  if (logical_rect != DescriptiveViewportTextRectangle)
    return geometry.WorldLogicalRect(static_cast<float>(logical_rect.X), static_cast<float>(logical_rect.Y),
                                     static_cast<float>(logical_rect.Width),
                                     static_cast<float>(logical_rect.Height));
  // Only the size shrinks by this factor; the 20-pixel offset from the top does not. At a
  // horizontal scale of 4 a large client gets 276 * 4 * 0.75 = 828.
  const float g = geometry.ClientWidth() < 641 ? 1.0f : 0.75f;
  const VuldoViewportRectangleV01& world = geometry.WorldRect();
  const float width = geometry.ClassicScaleX() * 276.0f * g;
  return {world.X + (world.Width - width) / 2.0f, world.Y + geometry.ClassicScaleY() * 20.0f, width,
          g * geometry.ClassicScaleY() * 52.0f};
}

VuldoViewportRectangleV01 ModernMinimalStatusDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                                         float requested_interface_scale) {
  const auto [s, k] = ModernMinimalScale(geometry, requested_interface_scale);
  // The ratio restores the classic pixel shape: with scales 4 and 4.8 and a request of 1, the
  // height is 4 * 29 * 1.2 = 139.2. The margins follow the interface scale alone.
  const float height = k * 29.0f * (geometry.ClassicScaleY() / geometry.ClassicScaleX());
  return {14.0f * s, static_cast<float>(geometry.ClientHeight()) - height - 14.0f * s, k * 68.0f, height};
}

VuldoViewportRectangleV01 ModernMinimalCompassDestination(
    const VuldoGameplayPresentationGeometryV01& geometry, float requested_interface_scale) {
  const auto [s, k] = ModernMinimalScale(geometry, requested_interface_scale);
  const float width = k * 38.0f;
  // Rounded down so that the left edge falls on a whole pixel.
  return {std::floor((static_cast<float>(geometry.ClientWidth()) - width) / 2.0f), 10.0f * s, width,
          k * 17.0f};
}

}  // namespace vuldo::VuldoClassicGameplayDestinationsV01
