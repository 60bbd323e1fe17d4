// Small rules of the controls: the movement-speed tiers of the wheel, when the classic HUD takes the
// pointer, and when the picture is scaled by whole points.
#pragma once

#include <cstdint>

#include "frontend/input/input_policy.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace VuldoMovementSpeedTierRuntimeV01 {
// The next tier up (or down with the wheel inverted), within 1..8.
std::int32_t Increase(std::int32_t tier, bool inverted_wheel);
// The next tier down (or up with the wheel inverted), within 1..8.
std::int32_t Decrease(std::int32_t tier, bool inverted_wheel);
}  // namespace VuldoMovementSpeedTierRuntimeV01

namespace VuldoGameplayHudInputRuntimeV01 {
// ClassicEnhanced: yes, unless the pad profile plays without the interaction cursor. ClassicVuldo: with the
// classic control profile, or with the interaction cursor under the modern or pad profile. ModernMinimal:
// never. Never with a panel open, during a rest, or when the policy lets no HUD input through.
bool CanUseClassicHud(VuldoHudProfileV01 hud, VuldoControlProfileV01 controls, bool panel_open, bool resting,
                      const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor);
}  // namespace VuldoGameplayHudInputRuntimeV01

// Borderless full screen at exactly 320x200 or 640x400.
bool UsesPointScaledBorderlessOutput(const VuldoGameSettingsV01& settings);

}  // namespace vuldo
