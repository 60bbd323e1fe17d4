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
      // Over the load and import lists the arrows are the list's own: they step its selection along the
      // rows and never onto the buttons below (`ListRowStep`). Tab still goes round every target.
      return !screen.LoadListVisible && !screen.ImportListVisible;
    case Screen::Gameplay:
      return screen.Panel == PanelId::Pause;
    default:
      return false;
  }
}

std::int32_t ListArrowStep(const VuldoClassicEventV01* event) {
  using Key = VuldoClassicKeyV01;
  if (event == nullptr || event->Kind != VuldoClassicEventKindV01::KeyDown) return 0;
  if (event->Key == Key::Up || event->Key == Key::Left) return -1;
  if (event->Key == Key::Down || event->Key == Key::Right) return 1;
  return 0;
}

std::int32_t ListRowStep(std::int32_t selected, std::int32_t step, std::int32_t rows,
                         const std::function<bool(std::int32_t)>& choosable) {
  if (step == 0) return selected;
  for (std::int32_t k = selected + step; k >= 0 && k < rows; k += step)
    if (choosable(k)) return k;
  return selected;
}

}  // namespace vuldo
