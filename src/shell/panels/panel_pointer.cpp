/*
 * Helpers through which a panel takes a pointer press so that one press serves one control,
 * together with the drawing of the shared Yes/No question. A press is claimed through the
 * context's ownership object or by marking the event used.
 */
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "shell/panels/panel.h"

namespace vuldo {

bool TryConsumeSourcePointer(PanelDrawContext& context, VuldoClassicPointV01& point) {
  // Set first, so that a call refused for want of a renderer or ownership leaves a point off the
  // screen.
  point = {-1, -1};
  if (context.Renderer == nullptr || context.Ownership == nullptr) return false;
  return context.Renderer->TryConsumePointerDown(0, *context.Ownership, point);
}

bool TryConsumeSourcePointerIn(PanelDrawContext& context, const VuldoNativeRectV01& region) {
  if (context.Renderer == nullptr || context.Ownership == nullptr) return false;
  // Taken only when it lands in the region, so that another control may still have it.
  return context.Renderer->Click(region, context.Ownership);
}

bool PressGranted(PanelDrawContext& context) {
  // Without an ownership object there is nobody to compete with, so the press is granted.
  return context.Ownership == nullptr || context.Ownership->TryConsumePointerDown();
}

std::optional<VuldoClassicPointV01> PressAt(PanelDrawContext& context, std::int32_t button) {
  VuldoClassicEventV01* event = context.Pass.Event;
  VuldoClassicPointV01 point;
  // The pointer is asked last, and a press that maps to no point stays unused for others. The
  // renderer must be set whenever an unused press can arrive.
  if (event == nullptr || event->Used || !event->IsMouseDown(button) || !context.Renderer->TryPointer(point))
    return std::nullopt;
  event->Used = true;
  return point;
}

void DrawYesNoQuestion(VuldoClassicGameStartRendererV01& renderer, std::string_view prompt, bool accept) {
  using Dialogue = VuldoClassicDialogueScreensV01;
  Dialogue(renderer.Screens().Boxes()).OverlayServicePurchaseConfirmation(prompt, accept);
  renderer.HighlightControl(accept ? Dialogue::ServicePurchaseYesRectangle
                                   : Dialogue::ServicePurchaseNoRectangle);
}

}  // namespace vuldo
