#include "shell/menu_focus_context.h"

#include <fmt/format.h>

namespace vuldo {

std::string MenuFocusContextKey(const VuldoMenuFocusScreenV01& screen) {
  // Left on under dialogs and the maps: a failed save's one button is pressed through it; the maps have none.
  if (screen.State == VuldoGameStartScreenV01::Gameplay && screen.Panel.empty()) return {};
  const PanelFocusState& panel = screen.PanelState;
  return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", screen.StateGeneration,
                     screen.LauncherVisible ? 1 : 0, screen.LauncherPage,
                     static_cast<std::int32_t>(screen.State), screen.Panel, screen.LoadListVisible ? 1 : 0,
                     screen.ImportListVisible ? 1 : 0, panel.OverwritePending ? 1 : 0, panel.ServiceStage,
                     panel.PurchasePending ? 1 : 0, panel.NegotiationChoiceOpen ? 1 : 0);
}

bool MenuArrowsSelect(const VuldoMenuFocusScreenV01& screen) {
  using Screen = VuldoGameStartScreenV01;
  if (screen.LauncherVisible) return true;
  switch (screen.State) {
    case Screen::ClassPath:
    // The questionnaire's result is one more choice of the class path, answered the same way.
    case Screen::QuestionnaireResult:
    case Screen::ClassConfirmation:
    case Screen::Sex:
    case Screen::StatisticsChoice:
    case Screen::RaceProvinceConfirmation:
      return true;
    case Screen::MainMenu:
      // The lists too: the arrows move their selection with the focus.
      return true;
    case Screen::Gameplay:
      return screen.Panel == PanelId::Pause;
    default:
      return false;
  }
}

}  // namespace vuldo
