#include "frontend/input/control_rules.h"

#include <algorithm>

namespace vuldo {

namespace VuldoMovementSpeedTierRuntimeV01 {

std::int32_t Increase(std::int32_t tier, bool inverted_wheel) {
  return std::clamp(tier + (inverted_wheel ? -1 : 1), VuldoGameSettingsV01::SlowestMovementSpeedTier,
                    VuldoGameSettingsV01::FastestMovementSpeedTier);
}

std::int32_t Decrease(std::int32_t tier, bool inverted_wheel) { return Increase(tier, !inverted_wheel); }

}  // namespace VuldoMovementSpeedTierRuntimeV01

namespace VuldoGameplayHudInputRuntimeV01 {

bool CanUseClassicHud(VuldoHudProfileV01 hud, VuldoControlProfileV01 controls, bool panel_open, bool resting,
                      const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor) {
  if (panel_open || resting || !policy.HudInput) return false;
  switch (hud) {
    case VuldoHudProfileV01::ClassicEnhanced:
      return controls != VuldoControlProfileV01::Controller || interaction_cursor;
    case VuldoHudProfileV01::ClassicVuldo:
      return controls == VuldoControlProfileV01::ClassicVuldo || interaction_cursor;
    case VuldoHudProfileV01::ModernMinimal:
      return false;
  }
  return false;
}

}  // namespace VuldoGameplayHudInputRuntimeV01

bool UsesPointScaledBorderlessOutput(const VuldoGameSettingsV01& settings) {
  return settings.Fullscreen && ((settings.Width == 320 && settings.Height == 200) ||
                                 (settings.Width == 640 && settings.Height == 400));
}

}  // namespace vuldo
