#include "shell/menu_focus_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;

VuldoMenuFocusScreenV01 InPlay(std::string_view panel) {
  VuldoMenuFocusScreenV01 screen;
  screen.State = Screen::Gameplay;
  screen.Panel = std::string(panel);
  return screen;
}

TEST(MenuFocusContextTest, ArrowsMoveTheFocusInThePauseMenuButNotInOtherPanels) {
  EXPECT_TRUE(MenuArrowsSelect(InPlay(PanelId::Pause)));
  for (const std::string_view panel : {PanelId::SaveLoad, PanelId::Service, PanelId::Inventory})
    EXPECT_FALSE(MenuArrowsSelect(InPlay(panel))) << panel;
  VuldoMenuFocusScreenV01 launcher = InPlay(PanelId::Service);
  launcher.LauncherVisible = true;
  EXPECT_TRUE(MenuArrowsSelect(launcher));
}

TEST(MenuFocusContextTest, PlayWithNoPanelHasNoFocus) {
  EXPECT_EQ(MenuFocusContextKey(InPlay("")), "");
  EXPECT_NE(MenuFocusContextKey(InPlay(PanelId::Pause)), "");
}

// Each of these opens a menu of its own over the same screen and panel, so the focus must start afresh.
TEST(MenuFocusContextTest, EveryNestedMenuHasItsOwnKey) {
  const std::vector<std::function<void(VuldoMenuFocusScreenV01&)>> changes = {
      [](auto& s) { s.StateGeneration = 1; },
      [](auto& s) { s.LauncherVisible = true; },
      [](auto& s) { s.LauncherPage = 2; },
      [](auto& s) { s.State = Screen::MainMenu; },
      [](auto& s) { s.Panel = std::string(PanelId::Pause); },
      [](auto& s) { s.LoadListVisible = true; },
      [](auto& s) { s.ImportListVisible = true; },
      [](auto& s) { s.PanelState.OverwritePending = true; },
      [](auto& s) { s.PanelState.ServiceStage = 3; },
      [](auto& s) { s.PanelState.PurchasePending = true; },
      [](auto& s) { s.PanelState.NegotiationChoiceOpen = true; },
  };
  const VuldoMenuFocusScreenV01 base = InPlay(PanelId::SaveLoad);
  for (std::size_t k = 0; k < changes.size(); ++k) {
    VuldoMenuFocusScreenV01 changed = base;
    changes[k](changed);
    EXPECT_NE(MenuFocusContextKey(changed), MenuFocusContextKey(base)) << "change " << k;
  }
}

}  // namespace
}  // namespace vuldo
