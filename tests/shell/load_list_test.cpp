// The main menu and its load list: the buttons' words, and where the list's focus frames lie against the
// texts that the screen draws.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "shell/game_start_shell.h"

namespace vuldo {
namespace {

using Shell = VuldoGameStartShellV01;

bool Inside(const VuldoNativeRectV01& outer, const VuldoNativeRectV01& inner) {
  return outer.X < inner.X && outer.Y < inner.Y && inner.X + inner.Width < outer.X + outer.Width &&
         inner.Y + inner.Height < outer.Y + outer.Height;
}

// A slot's label is drawn at (5, 8 + 14 k - h / 2), inside the row's box (2, 2 + 14 k, 316, 13); the footer
// "Import Classic Save" from (4, 178). A frame drawn on the target's edges must leave a pixel of the row or
// the footer between itself and the text, and the rows' frames must not reach into their neighbours' boxes.
TEST(LoadList, FocusFramesLieOnTheRowsBoxesAndClearTheirTexts) {
  constexpr std::int32_t font_height = 9;
  for (std::int32_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const VuldoNativeRectV01 frame = Shell::LoadListSlotRectangle(k);
    EXPECT_EQ(frame, (VuldoNativeRectV01{2, 2 + 14 * k, 316, 13}));
    const VuldoNativeRectV01 label{5, 8 + 14 * k - font_height / 2, 300, font_height - 2};
    EXPECT_TRUE(Inside(frame, label));
    EXPECT_LE(frame.Y + frame.Height, Shell::LoadListSlotRectangle(k + 1).Y);
  }
  const VuldoNativeRectV01 footer{4, 178, 96, 7};
  EXPECT_LT(Shell::LoadListImportRectangle.X + 1, footer.X);
  EXPECT_TRUE(Inside(Shell::LoadListImportRectangle, footer));
}

// The plain menu that a changed copy falls back to says what the menu's picture and the load list's footer
// say, so that a player who knows one finds the same button on the other.
TEST(MainMenu, PlainCaptionsAreThePictureMenusWords) {
  constexpr std::array<std::string_view, 4> Picture{"New Game", "Load Game", "Import Classic Save", "Exit"};
  for (std::size_t k = 0; k < Picture.size(); ++k) EXPECT_EQ(Shell::MainMenuCaptions[k], Picture[k]) << k;
  EXPECT_EQ(Shell::MainMenuCaptions[static_cast<std::size_t>(Shell::MainMenuButton::Import)],
            ImportClassicSaveLabel);
}

}  // namespace
}  // namespace vuldo
