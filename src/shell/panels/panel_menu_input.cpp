/*
 * Forwards the panels' menu intents to the input router and lets a typed character spend the
 * intents that its key raised as well.
 */
#include "shell/panels/panel_menu_input.h"

#include "classic_ui/interface_input.h"
#include "frontend/input/input_router.h"

namespace vuldo {

bool TakeTypedKey(IPanelMenuInput& menu, const VuldoClassicEventV01* event) {
  // These bounds are printable ASCII: Space (32) types, while Return (13) is turned down and its
  // confirm stays available to the menu.
  if (event == nullptr || event->Kind != VuldoClassicEventKindV01::KeyDown || event->Character < 32 ||
      event->Character > 126)
    return false;
  menu.ConsumeMenuNavigation();
  menu.ConsumeMenuConfirm();
  return true;
}

bool RouterPanelMenuInput::ConsumeMenuBack() { return router_.ConsumeSourceMenuBack(); }

bool RouterPanelMenuInput::ConsumeMenuConfirm() { return router_.ConsumeSourceMenuConfirm(); }

std::int32_t RouterPanelMenuInput::ConsumeMenuNavigation() { return router_.ConsumeSourceMenuNavigation(); }

std::int32_t RouterPanelMenuInput::ConsumeMenuHorizontal() { return router_.ConsumeSourceMenuHorizontal(); }

}  // namespace vuldo
