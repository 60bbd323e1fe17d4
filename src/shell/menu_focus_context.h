// Which classic menu the keyboard focus is in, and whether the arrows move it there.
//
// The focus names its menu by a context text and starts afresh whenever that text changes: a new input
// state, the launcher and its page, the screen state, the open panel, the main menu's two lists, and the
// save panel's and service panel's own questions and stages. An empty text switches the focus off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classic_ui/interface_input.h"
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

// A list's own arrows: -1 for an Up or Left key going down, +1 for Down or Right, 0 for any other event.
std::int32_t ListArrowStep(const VuldoClassicEventV01* event);
// The row that a list's selection steps to from `selected` by `step`: the nearest of the `rows` that way
// that `choosable` takes, or `selected` itself when none is, at either end too.
std::int32_t ListRowStep(std::int32_t selected, std::int32_t step, std::int32_t rows,
                         const std::function<bool(std::int32_t)>& choosable);

}  // namespace vuldo
