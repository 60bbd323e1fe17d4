/*
 * Drives the quick menu as plain state, with nothing drawn: Rebuild gives it the current items and
 * spells together with the time, tab and selection calls move through them, and the tests read
 * back what is selected. Each test makes its own menu, and the order of calls within it matters,
 * because a rebuild tries to keep the entry that the earlier calls selected.
 */
#include "shell/hud/enhanced_quick_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuldo {
namespace {

VuldoEnhancedHudEntryV01 Item(std::string id, bool favorite = false) {
  return {.ItemInstanceId = id, .Label = id, .Favorite = favorite};
}

VuldoEnhancedHudEntryV01 Spell(std::uint8_t id, bool favorite = false) {
  return {.SpellId = id, .Label = "Spell", .Favorite = favorite};
}

std::vector<std::string> Labels(const std::vector<VuldoEnhancedHudEntryV01>& entries) {
  std::vector<std::string> labels;
  for (const auto& entry : entries)
    labels.push_back(entry.SpellId ? "spell " + std::to_string(*entry.SpellId) : entry.ItemInstanceId);
  return labels;
}

TEST(EnhancedQuickMenu, TheSelectionFollowsItsEntryWhenANewItemComesAheadOfIt) {
  EnhancedQuickMenu menu;
  menu.ObserveGame(1);
  menu.Rebuild({Item("a"), Item("b"), Item("c")}, {}, 0.0);
  menu.Select(1);
  // The selected "b" moves from index 1 to index 2, so the menu has to find it again by its id;
  // keeping the bare index would have left "a" selected.
  menu.Rebuild({Item("new"), Item("a"), Item("b"), Item("c")}, {}, 1.0);
  EXPECT_EQ(menu.Selection(), 2);
  EXPECT_EQ(menu.SelectedEntry()->ItemInstanceId, "b");
  menu.Rebuild({Item("a")}, {}, 2.0);  // gone: kept in range
  EXPECT_EQ(menu.Selection(), 0);
  menu.Rebuild({}, {}, 3.0);
  EXPECT_EQ(menu.SelectedEntry(), nullptr);
}

TEST(EnhancedQuickMenu, FavouritesListItemsBeforeSpellsAndAnItemIsNotASpell) {
  EnhancedQuickMenu menu;
  menu.Rebuild({Item("sword"), Item("ring", true)}, {Spell(3, true), Spell(7)}, 0.0);
  EXPECT_EQ(Labels(menu.Entries(EnhancedQuickMenu::FavoritesTab)),
            (std::vector<std::string>{"ring", "spell 3"}));
  menu.SelectTab(EnhancedQuickMenu::MagicTab);
  menu.Select(1);
  // The same spell id keeps its place; an item entry never matches a spell.
  menu.Rebuild({}, {Spell(9), Spell(3), Spell(7)}, 1.0);
  // Spell 7 was selected at index 1 and now stands at index 2, so the selection moves with it.
  EXPECT_EQ(menu.Selection(), 2);
}

TEST(EnhancedQuickMenu, TabsWrapSelectionsClampAndRowsCountFromThePage) {
  EnhancedQuickMenu menu;
  menu.Rebuild({Item("0"), Item("1"), Item("2"), Item("3"), Item("4"), Item("5")}, {}, 0.0);
  // There are three tabs, 0 to 2: one step past the last is the first, and -1 is the last.
  menu.SelectTab(3);
  EXPECT_EQ(menu.Tab(), 0);
  menu.SelectTab(-1);
  EXPECT_EQ(menu.Tab(), 2);
  menu.SelectTab(0);
  menu.MoveSelection(-3);
  EXPECT_EQ(menu.Selection(), 0);
  menu.MoveSelection(+3);
  menu.MoveSelection(+1);
  EXPECT_EQ(menu.Selection(), 4);
  // A page holds three rows, so with entry 4 selected the page starts at entry 3, and its row 1 is
  // 3 + 1 = 4.
  EXPECT_EQ(menu.RowIndex(1), 4);  // the second page's second row
  menu.MoveSelection(+9);
  EXPECT_EQ(menu.Selection(), 5);
}

TEST(EnhancedQuickMenu, RefreshesAQuarterSecondApartAndAnotherGameStartsAfresh) {
  EnhancedQuickMenu menu;
  menu.ObserveGame(1);
  EXPECT_TRUE(menu.RefreshDue(0.0));
  menu.Rebuild({Item("a"), Item("b")}, {}, 10.0);
  EXPECT_FALSE(menu.RefreshDue(10.2));
  // The limit itself counts as due. 10.25 is exact in binary, so rounding cannot tip the
  // comparison.
  EXPECT_TRUE(menu.RefreshDue(10.25));
  menu.ForceRefresh();
  EXPECT_TRUE(menu.RefreshDue(10.0));
  menu.Select(1);
  menu.SelectTab(1);
  menu.ObserveGame(1);
  EXPECT_EQ(menu.Tab(), 1);
  menu.ObserveGame(2);
  EXPECT_EQ(menu.Tab(), 0);
  EXPECT_TRUE(menu.Entries().empty());
  EXPECT_EQ(menu.Selection(), 0);
}

TEST(EnhancedQuickMenu, OneKeyboardActivationAFrame) {
  EnhancedQuickMenu menu;
  EXPECT_TRUE(menu.TakeConfirmFrame(5));
  EXPECT_FALSE(menu.TakeConfirmFrame(5));
  EXPECT_TRUE(menu.TakeConfirmFrame(6));
}

}  // namespace
}  // namespace vuldo
