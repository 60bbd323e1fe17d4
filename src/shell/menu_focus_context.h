// Which classic menu the keyboard focus is in, and whether the arrows move it there.
//
// The focus names its menu by a context text and starts afresh whenever that text changes: a new input
// state, the launcher and its page, the screen state, the open panel, the main menu's two lists, and the
// save panel's and service panel's own questions and stages. An empty text switches the focus off.
#pragma once

#include <cstdint>
#include <string>

#include "settings/start_screen.h"
#include "shell/panels/panel.h"

namespace vuldo {

struct VuldoMenuFocusScreenV01 {
  std::int32_t StateGeneration = 0;
  bool LauncherVisible = false;
  // -1 while the launcher is hidden.
  std::int32_t LauncherPage = -1;
  VuldoGameStartScreenV01 State = VuldoGameStartScreenV01::Startup;
  // Empty for none.
  std::string Panel;
  bool LoadListVisible = false;
  bool ImportListVisible = false;
  PanelFocusState PanelState;
};

// Empty in play with no panel open.
std::string MenuFocusContextKey(const VuldoMenuFocusScreenV01& screen);
bool MenuArrowsSelect(const VuldoMenuFocusScreenV01& screen);

}  // namespace vuldo
