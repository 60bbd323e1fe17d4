#include <gtest/gtest.h>

#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/screens/inventory_layout.h"
#include "sample/pictures/contact_sheets.h"

namespace vuldo {
namespace {

// The sheets outline the rectangles in which the game reads its screens, so each must be the game's own:
// the HUD's are placed 147 rows down, where its picture is shown.
TEST(SampleContactSheets, TheOutlinedRectanglesAreTheGamesOwn) {
  namespace hud = VuldoClassicHudLayoutV01;
  namespace equip = VuldoClassicInventoryLayoutV01;
  struct Case {
    const char* Name;
    std::int32_t Top;
    std::vector<VuldoNativeRectV01> Game;
  };
  const std::vector<Case> cases = {
      {"P1.IMG",
       147,
       {hud::HudPortraitRectangle, hud::HudFatigueRectangle, hud::HudHealthRectangle,
        hud::HudMagickaRectangle, hud::HudWeaponButton, hud::HudAutomapButton, hud::HudStealButton,
        hud::HudStatusButton, hud::HudSpellbookButton, hud::HudJournalButton, hud::HudInventoryButton,
        hud::HudRestButton, hud::HudMessageScrollUpButton, hud::HudMessageScrollDownButton,
        hud::HudMessageRectangle}},
      {"EQUIP.IMG",
       0,
       {equip::InventoryListRectangle, equip::InventoryScrollDownRectangle, equip::InventoryScrollUpRectangle,
        equip::InventoryFavoriteButtonRectangle, equip::InventoryDetailRectangle}},
  };
  for (const Case& screen : cases) {
    SCOPED_TRACE(screen.Name);
    const auto outlined = SampleSheetRectangles(screen.Name);
    ASSERT_GE(outlined.size(), screen.Game.size());
    for (std::size_t i = 0; i < screen.Game.size(); ++i) {
      const VuldoNativeRectV01& game = screen.Game[i];
      EXPECT_EQ(outlined[i].X, game.X) << i;
      EXPECT_EQ(outlined[i].Y + screen.Top, game.Y) << i;
      EXPECT_EQ(outlined[i].Width, game.Width) << i;
      EXPECT_EQ(outlined[i].Height, game.Height) << i;
    }
  }
  EXPECT_TRUE(SampleSheetRectangles("WALLB.SET").empty());
}

}  // namespace
}  // namespace vuldo
