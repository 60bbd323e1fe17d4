/*
 * Places a frame by taking the client rectangle for its size and then setting its top edge at a
 * reference line minus `ReferenceFraction` of its height, so the rest of the frame hangs below
 * that line. The functions keep no state; the caller picks the modern or the classic layout by the
 * function it calls.
 */
#include "scene/actors/player/viewmodel_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "classic_ui/hud/presentation_geometry.h"

namespace vuldo::VuldoFirstPersonViewmodelGeometryV01 {
namespace {

VuldoViewportRectangleV01 ClientRect(std::int32_t screen_width, std::int32_t screen_height) {
  return VuldoClassicViewportGeometryV01(screen_width, screen_height).ClientRect();
}

}  // namespace

float ReferenceFraction(std::string_view family) { return family == "UNARMED" ? 0.73f : 0.735f; }

VuldoViewportRectangleV01 WorldViewportRect(std::int32_t screen_width, std::int32_t screen_height) {
  return VuldoClassicViewportGeometryV01(screen_width, screen_height)
      .LogicalRect(0, 0, 320, VuldoGameplayPresentationGeometryV01::LogicalWorldHeight);
}

VuldoViewportRectangleV01 ClassicFrameDestinationRect(std::int32_t screen_width, std::int32_t screen_height) {
  return ClientRect(screen_width, screen_height);
}

VuldoViewportRectangleV01 ModernMinimalDestinationRect(std::int32_t screen_width, std::int32_t screen_height,
                                                       std::string_view family) {
  // Checked before `ClientRect`, so that a bad size is reported under this function's own argument
  // names.
  RequireArgument(screen_width >= 1, "screenWidth");
  RequireArgument(screen_height >= 1, "screenHeight");
  const VuldoViewportRectangleV01 client = ClientRect(screen_width, screen_height);
  // On 1280×720 the client is 960×720: 1440 is cut to 1280, the height follows as 960 to keep the
  // shape, and a sword's top is 720 − 0.735 · 960 = 14.4.
  const float width = std::min(client.Width * ModernMinimalScaleMultiplier, float(screen_width));
  const float height = client.Height * width / client.Width;
  return {(float(screen_width) - width) / 2.0f, float(screen_height) - ReferenceFraction(family) * height,
          width, height};
}

VuldoViewportRectangleV01 ClassicDestinationRect(std::int32_t screen_width, std::int32_t screen_height,
                                                 std::string_view family, bool attacking,
                                                 VuldoAttackFamilyV02 attack_family,
                                                 VuldoHudProfileV01 hud_profile) {
  const VuldoGameplayPresentationGeometryV01 screen(screen_width, screen_height, hud_profile);
  const VuldoViewportRectangleV01 client = ClientRect(screen_width, screen_height);
  float x = client.X;
  if (family != "UNARMED" && family != "BOW") {
    // On 1280×720 this is 320; halving gives 160, the centred viewport's own left edge. On a 4:3
    // screen all of these positions are 0.
    x = float(screen_width) - client.Width;
    if (attacking) {
      using enum VuldoAttackFamilyV02;
      if (attack_family == VerticalChop || attack_family == ForwardThrust) x /= 2.0f;
      if (attack_family == HorizontalLeft || attack_family == DiagonalDownLeft) x = 0;
    }
  }
  float reference = screen.ClassicHudRect().Y;
  // The half pixel keeps float rounding from counting a chopping or thrusting sword, halved back
  // to `client.X`, as moved away.
  if (family == "SWORD" && screen.HasClassicHudSideGutters() && std::fabs(x - client.X) > 0.5f)
    reference = float(screen_height);
  return {x, reference - ReferenceFraction(family) * client.Height, client.Width, client.Height};
}

}  // namespace vuldo::VuldoFirstPersonViewmodelGeometryV01
