// The gameplay HUD's rules that need no drawing: the modern minimal layout, the HUD buttons' tooltips and
// actions, the diagnostic lines, and whether the pointer is over the HUD of the current profile.
//
// Rectangles are client pixels, origin top left. The modern minimal HUD scales with the screen: never
// more than the requested scale (0.75 to 2.5), never wider than the screen allows, never below 0.5.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/viewport.h"

namespace vuldo {

class PanelHost;
class MessageLog;

namespace GameplayHud {

// Argument-out-of-range "screenWidth" or "screenHeight" below 1.
float ModernHudEffectiveScale(std::int32_t width, std::int32_t height, float requested_scale);
VuldoViewportRectangleV01 ModernHudMessagesRectangle(std::int32_t width, std::int32_t height,
                                                     float requested_scale);
VuldoViewportRectangleV01 ModernHudVitalsRectangle(std::int32_t width, std::int32_t height,
                                                   float requested_scale);
// The STATUS control above the status cluster `status` at scale `s`.
VuldoViewportRectangleV01 ModernHudStatusControlRectangle(const VuldoViewportRectangleV01& status, float s);
// 12 × s to the nearest integer, halves to even, at least 10.
std::int32_t ModernHudFontSize(float s);

std::string_view HudTooltip(VuldoClassicHudActionV01 action);
// "CHARACTER" or "STATUS"; argument-out-of-range "action" for any other action.
std::string_view SourcePanelForHudAction(VuldoClassicHudActionV01 action);

// The verbs that two HUD buttons call.
struct HudVerbs {
  std::function<void()> ToggleReadyOrDismissSpell;
  std::function<void()> ToggleStealMode;
};
// A classic HUD button: a panel toggled, a verb, or the message list scrolled.
void HandleHudAction(VuldoClassicHudActionV01 action, PanelHost& panels, MessageLog& messages,
                     const HudVerbs& verbs);

// The frame-rate and position lines, each only when its setting is on; empty with both off.
std::string OriginalDiagnosticText(bool show_frame_rate, bool show_position, double smoothed_frame_seconds,
                                   std::int32_t cell_x, std::int32_t cell_y);

// Whether `pointer` (client pixels, top left) is over the HUD: the classic HUD band in the classic
// profiles; in the modern minimal profile the STATUS control, the status cluster or the message box.
bool PointerOverGameplayHud(const VuldoGameplayPresentationGeometryV01& geometry, float pointer_x,
                            float pointer_y, float ui_scale, float modern_text_scale);

}  // namespace GameplayHud
}  // namespace vuldo
