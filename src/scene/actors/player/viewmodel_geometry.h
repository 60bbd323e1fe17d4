// Where the first-person weapon frame lies on the screen: the 320×147 world view of the classic viewport,
// and the rectangle that a full 320×200 weapon frame is stretched into under each HUD layout. Pure, in
// 32-bit floats like the screen geometry it reads.
//
// The classic viewport (the client rectangle) is the largest centred 4:3 rectangle of the screen. A frame is
// as big as the viewport and is lifted so that its row 147 (146 for the bare hand) lands on a reference line:
// the top of the classic HUD band, or with the modern layout the screen's bottom.
#pragma once

#include <cstdint>
#include <string_view>

#include "classic_ui/viewport.h"
#include "rules/combat/attack_families.h"
#include "settings/game_settings.h"

namespace vuldo::VuldoFirstPersonViewmodelGeometryV01 {

inline constexpr float ModernMinimalScaleMultiplier = 1.5f;

// The part of a frame's height above the reference line: 0.73 for "UNARMED", 0.735 for every other family.
float ReferenceFraction(std::string_view family);

// The classic logical rectangle (0, 0, 320, 147) in screen pixels. Argument errors "clientWidth" and
// "clientHeight" below 1.
VuldoViewportRectangleV01 WorldViewportRect(std::int32_t screen_width, std::int32_t screen_height);
// The classic viewport of the screen, where a whole 320×200 frame goes.
VuldoViewportRectangleV01 ClassicFrameDestinationRect(std::int32_t screen_width, std::int32_t screen_height);

// Up to 1.5 viewports wide (never wider than the screen), centred, standing on the screen's bottom.
// Argument errors "screenWidth" and "screenHeight" below 1.
VuldoViewportRectangleV01 ModernMinimalDestinationRect(std::int32_t screen_width, std::int32_t screen_height,
                                                       std::string_view family);

// One viewport in size, on the top of the classic HUD band. The bare hand and the bow stand at the
// viewport's left; other weapons at the screen's right (screen width − viewport width), halfway while
// chopping or thrusting and at 0 while cutting or slashing from the left. A sword away from the viewport's
// left on a screen with HUD gutters stands on the screen's bottom instead.
VuldoViewportRectangleV01 ClassicDestinationRect(std::int32_t screen_width, std::int32_t screen_height,
                                                 std::string_view family, bool attacking,
                                                 VuldoAttackFamilyV02 attack_family,
                                                 VuldoHudProfileV01 hud_profile);

}  // namespace vuldo::VuldoFirstPersonViewmodelGeometryV01
