/*
 * Computes the modern HUD's rectangles from one effective scale, and maps HUD actions to tooltips,
 * panels, verbs and message scrolling. The pointer test uses the same rectangle functions, so a
 * change to the layout moves the hit areas with it. Nothing here keeps state between calls.
 */
#include "shell/hud/gameplay_hud_layout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "classic_ui/screens/gameplay_destinations.h"
#include "shell/hud/message_log.h"
#include "shell/panels/panel_host.h"

namespace vuldo::GameplayHud {

using Action = VuldoClassicHudActionV01;

// At width / 764 the vitals, ending at 354 × s, just meet the messages, starting 410 × s from the
// right edge; at height / 130 the messages' top reaches 0. A 1280 by 720 screen with 2.5 requested
// gets about 1.68. The floor of 0.5 is applied last and wins over the screen: a width of 320 would
// give 0.42 but gets 0.5.
float ModernHudEffectiveScale(std::int32_t width, std::int32_t height, float requested_scale) {
  RequireInRange(width >= 1, "screenWidth");
  RequireInRange(height >= 1, "screenHeight");
  const float scale = std::min({std::clamp(requested_scale, 0.75f, 2.5f), static_cast<float>(width) / 764.0f,
                                static_cast<float>(height) / 130.0f});
  return std::max(0.5f, scale);
}

VuldoViewportRectangleV01 ModernHudMessagesRectangle(std::int32_t width, std::int32_t height,
                                                     float requested_scale) {
  const float s = ModernHudEffectiveScale(width, height, requested_scale);
  // At scale 1 on 1280 by 720 this is X 870, Y 590, 396 by 104: 14 pixels from the right edge and
  // 26 from the bottom.
  return {static_cast<float>(width) - 410.0f * s, static_cast<float>(height) - 130.0f * s, 396.0f * s,
          104.0f * s};
}

VuldoViewportRectangleV01 ModernHudVitalsRectangle(std::int32_t width, std::int32_t height,
                                                   float requested_scale) {
  const float s = ModernHudEffectiveScale(width, height, requested_scale);
  // The bottom edge lies 26 × s above the screen's, level with the message box; a change to one
  // offset or height needs the other checked.
  return {14.0f * s, static_cast<float>(height) - 108.0f * s, 340.0f * s, 82.0f * s};
}

VuldoViewportRectangleV01 ModernHudStatusControlRectangle(const VuldoViewportRectangleV01& status, float s) {
  // The control's height of 22 within a step of 26 leaves a gap of 4 × s above the cluster. Near
  // the top of the screen Y stops at 0, and the gap shrinks or the two overlap.
  return {status.X, std::max(0.0f, status.Y - 26.0f * s), std::max(72.0f * s, status.Width), 22.0f * s};
}

std::int32_t ModernHudFontSize(float s) {
  // A scale of 1.875 gives 22.5 and so 22; 0.5 gives 6, raised to 10.
  return std::max(10, static_cast<std::int32_t>(RoundHalfToEven(12.0 * static_cast<double>(s))));
}

std::string_view HudTooltip(VuldoClassicHudActionV01 action) {
  switch (action) {
    case Action::Character:
      return "Character Sheet";
    case Action::ReadySheath:
      return "Draw/Sheathe Weapon";
    case Action::Automap:
      return "Automap";
    case Action::Steal:
      return "Steal";
    case Action::Status:
      return "Status";
    case Action::Spellbook:
      return "Spells";
    case Action::Journal:
      return "Logbook";
    case Action::Inventory:
      return "Use Item";
    case Action::Rest:
      return "Camp";
    case Action::MessageScrollUp:
      return "Older messages";
    case Action::MessageScrollDown:
      return "Newer messages";
    case Action::None:
      break;
  }
  return "";
}

std::string_view SourcePanelForHudAction(VuldoClassicHudActionV01 action) {
  if (action == Action::Character) return PanelId::Character;
  if (action == Action::Status) return PanelId::Status;
  // The failed requirement reports the bad action; the return after it only gives the function a
  // value on this path.
  RequireInRange(false, "action");
  return "";
}

void HandleHudAction(VuldoClassicHudActionV01 action, PanelHost& panels, MessageLog& messages,
                     const HudVerbs& verbs) {
  // Character and Status share one case because their panel ids come from SourcePanelForHudAction,
  // which accepts just these two.
  switch (action) {
    case Action::Character:
    case Action::Status:
      panels.TogglePanel(SourcePanelForHudAction(action));
      return;
    case Action::ReadySheath:
      // Calling an empty std::function throws, so a verb that was not supplied leaves its button
      // without effect.
      if (verbs.ToggleReadyOrDismissSpell) verbs.ToggleReadyOrDismissSpell();
      return;
    case Action::Steal:
      if (verbs.ToggleStealMode) verbs.ToggleStealMode();
      return;
    case Action::Automap:
      panels.TogglePanel(PanelId::Automap);
      return;
    case Action::Spellbook:
      panels.TogglePanel(PanelId::Spellbook);
      return;
    case Action::Journal:
      panels.TogglePanel(PanelId::Journal);
      return;
    // The classic HUD's inventory button is the use-item list, not the equipment screen.
    case Action::Inventory:
      panels.TogglePanel(PanelId::UseItem);
      return;
    case Action::Rest:
      panels.TogglePanel(PanelId::Rest);
      return;
    case Action::MessageScrollUp:
      messages.ScrollUp();
      return;
    case Action::MessageScrollDown:
      messages.ScrollDown();
      return;
    case Action::None:
      return;
  }
}

std::string OriginalDiagnosticText(bool show_frame_rate, bool show_position, double smoothed_frame_seconds,
                                   std::int32_t cell_x, std::int32_t cell_y) {
  std::string text;
  // The lower bound on the frame time prevents a division by zero and caps the reading at 10000;
  // 0.0167 s shows as 60 FPS.
  if (show_frame_rate)
    text = fmt::format(
        "{} FPS", static_cast<std::int64_t>(RoundHalfToEven(1.0 / std::max(0.0001, smoothed_frame_seconds))));
  if (show_position) {
    // The line break is added only after a frame-rate line, so a position alone starts on the
    // first line.
    if (!text.empty()) text += '\n';
    text += fmt::format("X {}  Y {}", cell_x, cell_y);
  }
  return text;
}

bool PointerOverGameplayHud(const VuldoGameplayPresentationGeometryV01& geometry, float pointer_x,
                            float pointer_y, float ui_scale, float modern_text_scale) {
  if (geometry.HudProfile() != VuldoHudProfileV01::ModernMinimal)
    return geometry.ContainsClassicHud(pointer_x, pointer_y);
  const std::int32_t width = geometry.ClientWidth();
  const std::int32_t height = geometry.ClientHeight();
  // Two scales are in play: ui_scale places the status cluster, while modern_text_scale sizes the
  // control above it and the message box. Both must be the values used for drawing, or the hit
  // areas drift from the picture. The vitals rectangle is not tested, so a pointer there does not
  // count as over the HUD.
  const float s = ModernHudEffectiveScale(width, height, modern_text_scale);
  const VuldoViewportRectangleV01 status =
      VuldoClassicGameplayDestinationsV01::ModernMinimalStatusDestination(geometry, ui_scale);
  return ModernHudStatusControlRectangle(status, s).Contains(pointer_x, pointer_y) ||
         status.Contains(pointer_x, pointer_y) ||
         ModernHudMessagesRectangle(width, height, modern_text_scale).Contains(pointer_x, pointer_y);
}

}  // namespace vuldo::GameplayHud
