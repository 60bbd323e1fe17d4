/*
 * Decides, from its arguments alone and with no state kept, who has the pointer, which cross is
 * drawn and whether the output is scaled by points. The HUD and view-mark rules read an input
 * policy, so its flags must be those of the current input state.
 */
#include "frontend/input/control_rules.h"

#include <algorithm>

namespace vuldo {

namespace VuldoGameplayHudInputRuntimeV01 {

bool CanUseClassicHud(VuldoHudProfileV01 hud, VuldoControlProfileV01 controls, bool panel_open, bool resting,
                      const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor) {
  // These vetoes come before the profiles, so even the interaction cursor cannot give the HUD the
  // pointer during a rest.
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

bool ShowsViewMark(VuldoControlProfileV01 controls, bool panel_open, bool resting,
                   const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor) {
  return controls != VuldoControlProfileV01::ClassicVuldo && !interaction_cursor && !panel_open && !resting &&
         policy.WorldInteractionInput;
}

bool ShowsPointerCross(bool panel_open, bool interaction_cursor) { return interaction_cursor && !panel_open; }

}  // namespace VuldoGameplayHudInputRuntimeV01

bool UsesPointScaledBorderlessOutput(const VuldoGameSettingsV01& settings) {
  // Width and height count as a pair: 320x400 fails, although each number occurs in one of the
  // sizes.
  return settings.Fullscreen && ((settings.Width == 320 && settings.Height == 200) ||
                                 (settings.Width == 640 && settings.Height == 400));
}

}  // namespace vuldo
