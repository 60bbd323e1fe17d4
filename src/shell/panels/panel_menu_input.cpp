#include "shell/panels/panel_menu_input.h"

#include "frontend/input/input_router.h"

namespace vuldo {

bool RouterPanelMenuInput::ConsumeMenuBack() { return router_.ConsumeSourceMenuBack(); }

bool RouterPanelMenuInput::ConsumeMenuConfirm() { return router_.ConsumeSourceMenuConfirm(); }

std::int32_t RouterPanelMenuInput::ConsumeMenuNavigation() { return router_.ConsumeSourceMenuNavigation(); }

std::int32_t RouterPanelMenuInput::ConsumeMenuHorizontal() { return router_.ConsumeSourceMenuHorizontal(); }

}  // namespace vuldo
