/*
 * Checks the decisions behind keyboard focus in the menus: whether the arrows move the focus,
 * which row a list's selection steps to, and which key identifies the menu that holds the focus.
 * Each test fills in a plain screen value or key event and passes it straight to the functions, so
 * no scene or game session is needed and no state carries over between tests. Context keys are
 * compared only with each other or with the empty string, so their format may change as long as
 * different menus get different keys.
 */
#include "shell/menu_focus_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;

// An empty `panel` stands for play with nothing open. The remaining fields keep their defaults, so
// a test sets only those it is about.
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
  // The service panel was refused just above, so the launcher flag alone turns the answer round.
  VuldoMenuFocusScreenV01 launcher = InPlay(PanelId::Service);
  launcher.LauncherVisible = true;
  EXPECT_TRUE(MenuArrowsSelect(launcher));
}

// Over the main menu's lists the arrows step the list's selection, never the focus onto its buttons: Downs
// past the last save stay on it, for Return to load.
TEST(MenuFocusContextTest, TheMainMenusListsKeepTheirArrows) {
  const struct {
    bool LoadList;
    bool ImportList;
    bool ArrowsSelect;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    VuldoMenuFocusScreenV01 screen;
    screen.State = Screen::MainMenu;
    screen.LoadListVisible = c.LoadList;
    screen.ImportListVisible = c.ImportList;
    EXPECT_EQ(MenuArrowsSelect(screen), c.ArrowsSelect) << c.LoadList << c.ImportList;
  }
}

TEST(MenuFocusContextTest, AListsArrowsStepOverEmptyRowsAndStopAtItsEnds) {
  using Key = VuldoClassicKeyV01;
  // Saves in rows 0, 1, 2 and 5 of ten.
  const auto saved = [](std::int32_t row) { return row <= 2 || row == 5; };
  // From row 0 three Downs go to 1, 2 and, over the empty 3 and 4, to 5; a fourth finds no save in
  // 6 to 9 and stays. Up from 5 passes 4 and 3 to reach 2.
  const struct {
    std::int32_t From;
    std::vector<Key> Keys;
    std::int32_t To;
  } cases[] = {
      {0, {Key::Down, Key::Down, Key::Down}, 5},
      {0, {Key::Down, Key::Down, Key::Down, Key::Down}, 5},
      {5, {Key::Up}, 2},
      {0, {Key::Up}, 0},
      {1, {Key::Right, Key::Left}, 1},
      {2, {Key::Tab, Key::Return, Key::Escape}, 2},
  };
  for (const auto& c : cases) {
    std::int32_t row = c.From;
    for (const Key key : c.Keys) {
      const VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key};
      // The result is fed back in, so each key starts from the row where the one before it landed.
      row = ListRowStep(row, ListArrowStep(&event), 10, saved);
    }
    EXPECT_EQ(row, c.To) << "from " << c.From << " by " << c.Keys.size() << " keys";
  }
  // An event that is no key press, and no event at all, both give a step of 0.
  const VuldoClassicEventV01 repaint{.Kind = VuldoClassicEventKindV01::Repaint};
  EXPECT_EQ(ListArrowStep(&repaint), 0);
  EXPECT_EQ(ListArrowStep(nullptr), 0);
}

TEST(MenuFocusContextTest, PlayWithNoPanelHasNoFocus) {
  EXPECT_EQ(MenuFocusContextKey(InPlay("")), "");
  EXPECT_NE(MenuFocusContextKey(InPlay(PanelId::Pause)), "");
}

// Each of these opens a menu of its own over the same screen and panel, so the focus must start afresh.
TEST(MenuFocusContextTest, EveryNestedMenuHasItsOwnKey) {
  // Each entry changes one field to a value the base lacks, so a field missing from the key fails
  // under its own index.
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
    // A fresh copy each time keeps an earlier change from hiding one that has no effect.
    VuldoMenuFocusScreenV01 changed = base;
    changes[k](changed);
    EXPECT_NE(MenuFocusContextKey(changed), MenuFocusContextKey(base)) << "change " << k;
  }
}

}  // namespace
}  // namespace vuldo
