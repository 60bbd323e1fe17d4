// Small rules of the controls: when the classic HUD takes the pointer, and when the picture is scaled by
// whole points. The movement-speed tiers of the wheel are the movement rules' own.
#pragma once

#include <cstdint>

#include "frontend/input/input_policy.h"
#include "rules/movement/movement.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace VuldoGameplayHudInputRuntimeV01 {
// ClassicEnhanced: yes, unless the pad profile plays without the interaction cursor. ClassicVuldo: with the
// classic control profile, or with the interaction cursor under the modern or pad profile. ModernMinimal:
// never. Never with a panel open, during a rest, or when the policy lets no HUD input through.
bool CanUseClassicHud(VuldoHudProfileV01 hud, VuldoControlProfileV01 controls, bool panel_open, bool resting,
                      const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor);
// Whether the centre cross stands at the middle of the 3D view: in mouse-look play, where the view turns
// with the mouse or the stick and a spell flies where it looks. Not under the classic control profile, whose
// pointer shows its own arrows, nor with the interaction cursor, which is that cross at the pointer; never
// with a panel open, during a rest, or when the policy lets no world interaction through.
bool ShowsViewMark(VuldoControlProfileV01 controls, bool panel_open, bool resting,
                   const VuldoGameplayInputPolicyV03& policy, bool interaction_cursor);
// Whether the interaction cursor's cross stands at the pointer over the 3D view: while the cursor is on and
// no panel is open. A panel draws its own arrow, and the cross beside it would be a second pointer.
bool ShowsPointerCross(bool panel_open, bool interaction_cursor);
}  // namespace VuldoGameplayHudInputRuntimeV01

// Borderless full screen at exactly 320x200 or 640x400.
bool UsesPointScaledBorderlessOutput(const VuldoGameSettingsV01& settings);

}  // namespace vuldo
