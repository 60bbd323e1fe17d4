/*
 * Checks the sample contact sheets in two ways. The first test needs no pictures: it compares the
 * rectangles that SampleSheetRectangles returns for a name with the game's layout constants, one
 * by one and in order. The second paints and encodes a small set of pictures, has
 * WriteSamplePictureSheets write the sheets to a temporary folder, reads two of them back as RGBA
 * and judges them by counting and comparing pixels. So files must be complete, palette included,
 * before the sheets are written, and the folder must last until they are read.
 */
#include <gtest/gtest.h>

#include <algorithm>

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

#include <fmt/core.h>

#include "base/files/files.h"
#include "base/png/png_reader.h"
#include "encoders/still_writers.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"
#include "source/codecs/visual_codecs.h"
#include "support/temp_dir.h"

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
  // One picture with the game's rectangles for it, listed in the order in which
  // SampleSheetRectangles returns them. Top is added to an outlined Y to reach the screen's row:
  // an outline at row 3 of P1.IMG stands for row 150, as 3 + 147 = 150.
  struct Case {
    std::string Name;
    std::int32_t Top;
    std::vector<VuldoNativeRectV01> Game;
  };
  std::vector<VuldoNativeRectV01> sheet;
  // The order of these appends is part of what is tested, since the comparison goes index by
  // index: first the label of each fixed field, then the status lines, then one rectangle given by
  // its numbers.
  for (const VuldoStatScreenFieldV01& field : VuldoStatScreenFixedFieldRegistryV01::Fields())
    sheet.push_back(field.LabelRectangle);
  sheet.insert(sheet.end(), std::begin(Creation::StatusLineRectangles),
               std::end(Creation::StatusLineRectangles));
  sheet.push_back({15, 179, 21, 13});
  std::vector<VuldoNativeRectV01> saves;
  // The slots come first, in slot order, and the four action buttons after them.
  for (std::int32_t slot = 0; slot < Panels::SaveSlotCount; ++slot)
    saves.push_back(Panels::SaveSlotRectangle(slot));
  saves.insert(saves.end(), {Panels::SaveActionSaveRectangle, Panels::SaveActionLoadRectangle,
                             Panels::SaveActionDeleteRectangle, Panels::SaveActionExitRectangle});
  std::vector<VuldoNativeRectV01> spellmaker;
  // The bound is inclusive, so controls 0 to 9 give ten rectangles.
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
  // The provinces' maps share one set of three buttons, so the nine names differ in nothing else
  // and each gets the same expectation.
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
    // A different count ends the test here, which keeps outlined[i] within range below. The
    // pictures after the failing one are then not compared.
    ASSERT_EQ(outlined.size(), screen.Game.size());
    for (std::size_t i = 0; i < screen.Game.size(); ++i) {
      const VuldoNativeRectV01& game = screen.Game[i];
      EXPECT_EQ(outlined[i].X, game.X) << i;
      EXPECT_EQ(outlined[i].Y + screen.Top, game.Y) << i;
      EXPECT_EQ(outlined[i].Width, game.Width) << i;
      EXPECT_EQ(outlined[i].Height, game.Height) << i;
    }
  }
  // A name without outlines is answered with an empty list, not with an error.
  EXPECT_TRUE(SampleSheetRectangles("WALLB.SET").empty());
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The sheets of the creatures' outlines and of the armed fighters, from the 24 creatures and one fighter's
// attack: each creature shows as black on its cells, no two fronts share an outline, the landing blow differs
// from the stance, and the fighter's weapon and shield add to the body that they are laid over.
TEST(SampleContactSheets, OutlinesTellTheCreaturesApartAndTheFighterHoldsWeaponAndShield) {
  namespace codecs = VuldoRuntimeVisualCodecsV01;
  SampleWorldLists world;
  // The array's length is SampleCreatureCount, so too many names fail to compile, but too few
  // would leave null pointers at the end, from which the loops below cannot build a std::string.
  const std::array<const char*, SampleCreatureCount> stems = {
      "RAT",    "GOBLIN",  "LIZMAN",  "WOLF",   "SNOWOLF", "ORC",     "SKELET", "MINOTAR",
      "SPIDER", "GHOUL",   "HOUND",   "GHOST",  "ZOMBIE",  "TROLL",   "WRAITH", "HOMUNC",
      "ICEGOL", "STONGOL", "IRONGOL", "DAEMON", "MEDUSA",  "VAMPIRE", "LICH",   "MORVEK"};
  for (int i = 0; i < SampleCreatureCount; ++i) world.CreatureStems[i] = stems[i];
  world.CreatureFlats = SampleCreatureFlats();
  // The stems and flats are put into world before the catalog is built from it.
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  SampleFileSet files;
  // Paints one catalog picture and stores its encoded bytes under its own name. ASSERT_NE leaves
  // only this lambda, so a name missing from the catalog is reported and the test goes on without
  // that file.
  const auto add = [&](const std::string& name) {
    const SamplePictureEntry* found = FindSamplePicture(catalog, name);
    ASSERT_NE(found, nullptr) << name;
    const SamplePictureEntry& entry = *found;
    // Each picture gets a new generator, made from 1 and its name, so the numbers drawn for one
    // picture do not depend on how many were added before it.
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    files.Add(entry.Name, EncodeSamplePicture(entry, entry.Painter(input)));
  };
  // Three files for each of the 24 creatures, 72 in all, one for each of the three cells that a
  // creature has on the outline sheet.
  for (const char* stem : stems)
    for (const char* file : {"1.CFA", "3.CFA", "6.CFA"}) add(std::string(stem) + file);
  for (const char* name : {"01CHNATT.CFA", "01SWORD.CFA", "01SHIELD.CFA"}) add(name);
  files.Add("PAL.COL", WriteCol(SampleMasterPaletteEightBit()));
  testing::TempDirectory folder;
  WriteSamplePictureSheets(folder.Path(), files);
  const auto read = [&](const char* name) {
    return DecodePngRgba(ReadFileBytes(folder / name, 64u << 20), 256u << 20);
  };

  // Four creatures a row, three cells of 128 each, and a label under them; black is the outline.
  const RgbaImage outlines = read("creature-outlines.png");
  // 1536 pixels wide and, with 24 creatures in 6 rows of 138, 828 high. Both are asserted because
  // shape computes its pixel offsets from this grid. The division drops a remainder, so the height
  // holds only for a creature count that is a multiple of four.
  ASSERT_EQ(outlines.Width, 4 * 3 * 128);
  ASSERT_EQ(outlines.Height, SampleCreatureCount / 4 * (128 + 10));
  // Returns one cell as 128 × 128 flags, row by row, without the label below it. For creature 5
  // and cell 2, left is (1 * 3 + 2) * 128 = 640 and top is 1 * 138 = 138. Since the flags are
  // relative to the cell, two cells compare equal when their outlines match, wherever they stand
  // on the sheet.
  const auto shape = [&](std::int32_t creature, std::int32_t cell) {
    std::vector<bool> black;
    const std::int32_t left = (creature % 4 * 3 + cell) * 128;
    const std::int32_t top = creature / 4 * (128 + 10);
    for (std::int32_t y = top; y < top + 128; ++y)
      for (std::int32_t x = left; x < left + 128; ++x) {
        const std::uint8_t* pixel = &outlines.Rgba[static_cast<std::size_t>(y * outlines.Width + x) * 4];
        // Near-black counts as black: all three colours must be below 48. Alpha, the fourth byte,
        // is not looked at.
        black.push_back(pixel[0] < 48 && pixel[1] < 48 && pixel[2] < 48);
      }
    return black;
  };
  std::vector<std::vector<bool>> fronts;
  for (std::int32_t creature = 0; creature < SampleCreatureCount; ++creature) {
    SCOPED_TRACE(creature);
    for (std::int32_t cell = 0; cell < 3; ++cell) {
      const std::vector<bool> black = shape(creature, cell);
      // More than 40 of the cell's 16384 pixels, which tells a drawn outline from an empty cell or
      // a few stray dots.
      EXPECT_GT(std::count(black.begin(), black.end(), true), 40) << cell;
    }
    fronts.push_back(shape(creature, 0));
    EXPECT_NE(fronts.back(), shape(creature, 1)) << "the blow shows";
    // The creature's own front was just pushed at index creature, so the loop stops before it.
    // Each pair is compared once, 276 pairs for 24 creatures.
    for (std::int32_t other = 0; other < creature; ++other) EXPECT_NE(fronts.back(), fronts[other]) << other;
  }

  // The fighter's first attacking frame, twice its size, in the first cell: more
  // of it than the body alone.
  const RgbaImage armed = read("people-armed.png");
  const SampleFile& body_file = *files.Find("01CHNATT.CFA");
  const auto body = codecs::Decode(body_file.Name, body_file.Bytes);
  // A reference into body, which therefore has to stay alive while first is used.
  const VuldoIndexedVisualFrameV01& first = body.Frames->front();
  // Index 0 is taken as background, so this counts the pixels that the body covers at its own
  // size.
  const auto body_pixels = std::count_if(first.Indices->begin(), first.Indices->end(),
                                         [](std::uint8_t index) { return index != 0; });
  std::int64_t drawn = 0;
  // The cell starts 4 pixels in from the left and top and is 224 pixels square; the limits of the
  // sheet are tested too, so that a smaller one is not read past its end.
  for (std::int32_t y = 4; y < 4 + 224 && y < armed.Height; ++y)
    for (std::int32_t x = 4; x < 4 + 224 && x < armed.Width; ++x) {
      const std::uint8_t* pixel = &armed.Rgba[static_cast<std::size_t>(y * armed.Width + x) * 4];
      // Whatever is not exactly the mid grey 128, 128, 128 counts as drawn.
      drawn += !(pixel[0] == 128 && pixel[1] == 128 && pixel[2] == 128);
    }
  // At twice the size each body pixel covers 2 × 2 = 4 pixels. A body of 1000 pixels accounts for
  // 4000, so more than 4040 must be drawn, and the surplus has to come from weapon and shield.
  EXPECT_GT(drawn, body_pixels * 4 + 40);
}

}  // namespace
}  // namespace vuldo
