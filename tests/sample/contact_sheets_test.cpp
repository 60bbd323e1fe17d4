#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/map_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "sample/pictures/contact_sheets.h"

namespace vuldo {
namespace {

// The sheets outline the rectangles in which the game reads its screens, so each must be the game's own:
// the HUD's are placed 147 rows down, where its picture is shown.
TEST(SampleContactSheets, TheOutlinedRectanglesAreTheGamesOwn) {
  namespace hud = VuldoClassicHudLayoutV01;
  namespace equip = VuldoClassicInventoryLayoutV01;
  namespace maps = VuldoClassicMapLayoutV01;
  using Panels = VuldoClassicPanelScreensV01;
  using Spells = VuldoClassicSpellScreensV01;
  using Creation = VuldoClassicCreationSheetScreensV01;
  struct Case {
    std::string Name;
    std::int32_t Top;
    std::vector<VuldoNativeRectV01> Game;
  };
  std::vector<VuldoNativeRectV01> sheet;
  for (const VuldoStatScreenFieldV01& field : VuldoStatScreenFixedFieldRegistryV01::Fields())
    sheet.push_back(field.LabelRectangle);
  sheet.insert(sheet.end(), std::begin(Creation::StatusLineRectangles),
               std::end(Creation::StatusLineRectangles));
  sheet.push_back({15, 179, 21, 13});
  std::vector<VuldoNativeRectV01> saves;
  for (std::int32_t slot = 0; slot < Panels::SaveSlotCount; ++slot)
    saves.push_back(Panels::SaveSlotRectangle(slot));
  saves.insert(saves.end(), {Panels::SaveActionSaveRectangle, Panels::SaveActionLoadRectangle,
                             Panels::SaveActionDeleteRectangle, Panels::SaveActionExitRectangle});
  std::vector<VuldoNativeRectV01> spellmaker;
  for (std::int32_t control = 0; control <= 9; ++control)
    spellmaker.push_back(Spells::SpellmakerControlRectangle(control));
  std::vector<Case> cases = {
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
        equip::InventoryFavoriteButtonRectangle, equip::InventoryDetailRectangle,
        equip::InventoryExitButtonRectangle, equip::InventorySpellsButtonRectangle,
        equip::InventoryThirdButtonRectangle}},
      {"CHARSTAT.IMG", 0, sheet},
      {"LOADSAVE.IMG", 0, saves},
      {"SPELLMKR.IMG", 0, spellmaker},
      {"CHARSPEL.IMG",
       0,
       {Spells::SpellbookDeleteRectangle, Spells::SpellbookNextRectangle, Spells::SpellbookPreviousRectangle,
        Spells::SpellbookPageRectangle, Spells::SpellbookExitRectangle}},
      {"AUTOMAP.IMG",
       0,
       {maps::AutomapTitleRectangle, maps::AutomapMapRectangle, maps::AutomapNotesRectangle,
        maps::AutomapNotesPreviousRectangle, maps::AutomapNotesNextRectangle, maps::AutomapZoomOutRectangle,
        maps::AutomapZoomInRectangle, maps::AutomapFitRectangle, maps::AutomapCompassNorthRectangle,
        maps::AutomapCompassSouthRectangle, maps::AutomapCompassWestRectangle,
        maps::AutomapCompassEastRectangle, maps::AutomapCompassCenterRectangle, maps::AutomapExitRectangle,
        maps::AutomapHintRectangle}},
  };
  for (const char* province : {"CORVATH", "SUNDRAL", "FRELUND", "QELDMOOR", "PELLUCIA", "LIRRAFEN", "KHAROUN",
                               "VOSSMERE", "CASTREL"}) {
    cases.push_back({std::string(province) + ".IMG",
                     0,
                     {maps::WorldMapSearchButtonRectangle, maps::WorldMapTravelButtonRectangle,
                      maps::WorldMapExitButtonRectangle}});
  }
  for (const Case& screen : cases) {
    SCOPED_TRACE(screen.Name);
    const auto outlined = SampleSheetRectangles(screen.Name);
    ASSERT_EQ(outlined.size(), screen.Game.size());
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
