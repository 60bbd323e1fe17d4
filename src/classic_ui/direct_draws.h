// The pregame screens that draw the interface pictures straight to the screen in the interface pass, placed
// by the logical viewport: a full-screen picture, the body and head of the character sheet, the attribute
// arrows and the pulsing province highlight of race selection.
//
// The game does not draw through these: its pregame screens compose the same pictures into the logical
// canvas (classic_ui/screens), so dialogs and the classic cursor layer over them in one pass. Drawing them
// straight instead would change what the player sees.
#pragma once

#include <cstdint>

#include "classic_ui/interface_resources.h"
#include "classic_ui/presenter.h"

namespace vuldo::VuldoClassicDirectDrawsV01 {

// Black over the screen, then frame 0 of the source (when there is one) over the viewport, blended.
VuldoViewportRectangleV01 DrawFull(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                                   VuldoClassicUiResourcesV01& resources,
                                   const VuldoClassicViewportV01& viewport, std::int32_t screen_width,
                                   std::int32_t screen_height, std::string_view source_name);
// CHARBK or CHRBKF and the race as two digits.
void DrawBody(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
              VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
              std::int32_t screen_width, std::int32_t screen_height, bool female, std::int32_t race_id);
// The sheet head at its origin, at its own size.
void DrawPortrait(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                  VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport, bool female,
                  std::int32_t race_id, std::int32_t portrait_index);
// The body, the CHARSTAT panel at (0, 0, 171, 200), then the head.
void DrawCharacterSheet(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                        VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                        std::int32_t screen_width, std::int32_t screen_height, bool female,
                        std::int32_t race_id, std::int32_t portrait_index);
// UPDOWN beside attribute row `index`; one pixel down and right and tinted while pressed.
void DrawAttributeArrows(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                         VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                         std::int32_t index, bool pressed);
// The race's province highlight over the viewport, pulsing with `phase` seconds.
void DrawRaceHighlight(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                       VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                       std::int32_t race_id, float phase);

}  // namespace vuldo::VuldoClassicDirectDrawsV01
