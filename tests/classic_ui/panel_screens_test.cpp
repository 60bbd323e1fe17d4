/*
 * Composes the classic panel screens and checks them by the colours of single pixels and regions,
 * next to tests that read the journal's page breaks and the picture lists directly. A drawing test
 * fills Pictures if it needs any, calls Build, then makes Screens over the shared Context, in that
 * order. Compose calls draw on the one canvas that At and Shows read back, so a result has to be
 * read before the next call. Expected positions follow from a font of known widths.
 */
#include "classic_ui/screens/panel_screens.h"

#include "classic_ui/screens/basic_screens.h"
#include "screen_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicPanelScreensV01;
using testing::DefaultPaletteEntry;
using testing::MakeFontBytes;
using testing::SolidPicture;
constexpr VuldoColor32 kBlack{0, 0, 0, 255};

// VULDOFNT is 9 high and its 'a' advances one pixel, every other glyph six.
class PanelScreensTest : public testing::ScreenTest {
 protected:
  PanelScreensTest() { Sources.Bytes["VULDOFNT.DAT"] = MakeFontBytes(9, 5, {{'a', 0}}); }
};

std::vector<std::string> Entries(int lines) {
  std::string entry = "a";
  for (int i = 1; i < lines; ++i) entry += "*a";
  return {entry};
}

TEST_F(PanelScreensTest, JournalEntriesBreakAtStarsAndMarkSpecialLines) {
  Build();
  Screens screens(*Context);
  // The place of the first & decides. At index 0 to 2 it marks the line and is dropped with
  // whatever stands before it, so "ab&c" gives a special "c" and "a&b&c" gives "b&c". At index 3
  // it is plain text, as in "abc&d". The trailing space and star of "first *" leave no empty line.
  const std::vector<std::string> entries = {"first *", "one*two", "&gold", "ab&c", "abc&d", "a&b&c"};
  const std::vector<VuldoSourceJournalPageV01> pages = screens.SourceJournalPages(entries);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<VuldoSourceJournalLineV01> expected = {{"first", false}, {"one", false}, {"two", false},
                                                           {"gold", true},   {"c", true},    {"abc&d", false},
                                                           {"b&c", true}};
  EXPECT_EQ(pages[0].Lines, expected);
  EXPECT_FALSE(pages[0].HasMore);

  // A page takes at most 13 lines: 26 fill two exactly, and one more needs a third.
  const auto two = screens.SourceJournalPages(Entries(26));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].HasMore);
  EXPECT_EQ(two[0].Lines.size(), 13u);
  EXPECT_FALSE(two[1].HasMore);
  EXPECT_EQ(screens.SourceJournalPages(Entries(27)).size(), 3u);
  EXPECT_TRUE(screens.SourceJournalPages(std::vector<std::string>{}).empty());
}

TEST_F(PanelScreensTest, ADateHeadingMovesToTheNextPageWithItsEntry) {
  Build();
  Screens screens(*Context);
  struct Case {
    int lines_before;
    std::vector<std::size_t> page_sizes;
  };
  // The heading falls on row 13 (the last), row 12, or row 1 of the second page. On row 11 its entry's
  // last line would begin the second page alone, so the whole entry moves.
  for (const Case& c : std::vector<Case>{{12, {12, 3}}, {11, {11, 3}}, {10, {13}}, {13, {13, 3}}}) {
    SCOPED_TRACE(c.lines_before);
    std::vector<std::string> entries = Entries(c.lines_before);
    // This adds three lines, a heading and two of text. After 10 lines they take rows 11 to 13 and
    // fit; after 11 the last one would be left over, so all three move and the first page keeps
    // 11.
    entries.push_back("&Windday*a*a *");
    const auto pages = screens.SourceJournalPages(entries);
    std::vector<std::size_t> sizes;
    for (const VuldoSourceJournalPageV01& page : pages) {
      sizes.push_back(page.Lines.size());
      EXPECT_FALSE(page.HasMore && page.Lines.back().Special);
    }
    EXPECT_EQ(sizes, c.page_sizes);
    EXPECT_FALSE(pages.back().HasMore);
  }
  const std::vector<std::string> headings = {"a*a*a*a*a*a*a*a*a*a*a", "&one", "&two*a"};
  // Eleven lines put "one" on row 12 and "two" on row 13. "two" may not end the page and moves,
  // which would leave "one" as the last line, so that moves as well.
  const auto pages = screens.SourceJournalPages(headings);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Lines.front(), (VuldoSourceJournalLineV01{"one", true}));
}

// A finished errand whose text fills a page: its closing line moves to the next page with the text line
// above it, not alone; a one-line entry after a full page still begins the next page.
TEST_F(PanelScreensTest, AnEntrysLastLineNeverBeginsAPageAlone) {
  Build();
  Screens screens(*Context);
  std::string errand = "&Windday";
  for (int i = 0; i < 12; ++i) errand += "*a";
  errand += "*Done.";
  struct Case {
    std::vector<std::string> entries;
    std::vector<std::size_t> page_sizes;
  };
  // The errand has 14 lines: a heading, twelve of text and "Done.". With 13 on the first page
  // "Done." would stand alone, so that page gives up one text line and the split is 12 and 2. In
  // the last case "b" is a whole entry, which may stand alone.
  const Case cases[] = {
      {{errand}, {12, 2}},
      {{errand, "b"}, {12, 3}},
      {{Entries(13)[0], "b"}, {13, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    const auto pages = screens.SourceJournalPages(c.entries);
    std::vector<std::size_t> sizes;
    for (const VuldoSourceJournalPageV01& page : pages) sizes.push_back(page.Lines.size());
    EXPECT_EQ(sizes, c.page_sizes);
  }
  const auto pages = screens.SourceJournalPages(std::vector<std::string>{errand});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Lines, (std::vector<VuldoSourceJournalLineV01>{{"a", false}, {"Done.", false}}));
}

// A logbook of short dated entries: each heading moves the next line 16 pixels down, so a page ends before
// its thirteenth line when its lines would run past the foot of the text rectangle.
TEST_F(PanelScreensTest, APageOfShortDatedEntriesEndsInsideItsRectangle) {
  Pictures = {SolidPicture("LOGBOOK", 320, 200, {1, 2, 3, 255})};
  Build();
  Screens screens(*Context);
  // Each entry takes 32 pixels: 16 after its heading, 8 after its text and 8 for the blank row
  // before the next heading. From y 30, four entries reach y 158, and a fifth heading, 9 pixels
  // high, would run past y 164 although only eight lines are used.
  const std::vector<std::string> entries(8, "&Windday*b *");
  const auto pages = screens.SourceJournalPages(entries);
  std::size_t lines = 0;
  for (const VuldoSourceJournalPageV01& page : pages) lines += page.Lines.size();
  EXPECT_EQ(lines, 16u);
  ASSERT_GE(pages.size(), 2u);
  const VuldoNativeRectV01 below{0, 164, 320, 36};
  for (std::int32_t page = 0; page < static_cast<std::int32_t>(pages.size()); ++page) {
    SCOPED_TRACE(page);
    screens.ComposeJournal(entries, page);
    EXPECT_FALSE(Shows(below, DefaultPaletteEntry(73)));
    EXPECT_FALSE(Shows(below, DefaultPaletteEntry(16)));
  }
  // The canvas still holds the last page. Finding its heading at the top shows that the empty
  // strip was checked on a page with text.
  EXPECT_TRUE(Shows({30, 30, 6, 9}, DefaultPaletteEntry(16)));
}

TEST_F(PanelScreensTest, TheLogbookShowsOnePageAndSaysWhenMoreFollow) {
  Pictures = {SolidPicture("LOGBOOK", 320, 200, {1, 2, 3, 255})};
  Build();
  Screens screens(*Context);
  const VuldoColor32 text = DefaultPaletteEntry(73);
  const VuldoColor32 more = DefaultPaletteEntry(15);
  screens.ComposeJournal(Entries(26), 0);
  EXPECT_EQ(At(10, 10), (VuldoColor32{1, 2, 3, 255}));
  EXPECT_TRUE(Shows({270, 170, 40, 9}, more));
  screens.ComposeJournal(Entries(26), 5);
  EXPECT_FALSE(Shows({270, 170, 40, 9}, more));

  // A special line is followed by 16 pixels, any other by 8.
  screens.ComposeJournal(std::vector<std::string>{"&b*b"}, 0);
  EXPECT_TRUE(Shows({30, 30, 6, 9}, DefaultPaletteEntry(16)));
  EXPECT_TRUE(Shows({30, 46, 6, 8}, text));
  EXPECT_FALSE(Shows({30, 39, 6, 7}, text));

  // A date heading stands a blank row below the entry before it, as its own text stands below it.
  screens.ComposeJournal(std::vector<std::string>{"&b*b *", "&b*b *"}, 0);
  // The first text line stands at y 46; 8 for the line and 8 for the blank row put the second
  // heading at 62, and 16 more put its text at 78. The regions at 54 and 70 are where they would
  // begin after steps of 8.
  EXPECT_TRUE(Shows({30, 62, 6, 9}, DefaultPaletteEntry(16)));
  EXPECT_FALSE(Shows({30, 54, 6, 8}, DefaultPaletteEntry(16)));
  EXPECT_TRUE(Shows({30, 78, 6, 9}, text));
  EXPECT_FALSE(Shows({30, 70, 6, 8}, text));

  // No entries give no pages, yet the screen still writes a line, in colour 97.
  screens.ComposeJournal(std::vector<std::string>{}, 0);
  EXPECT_TRUE(Shows({0, 100, 320, 9}, DefaultPaletteEntry(97)));
}

TEST_F(PanelScreensTest, SaveSlotsStackFourteenPixelsApart) {
  // Slot n begins at 2 + 14 × n and is 13 high, which leaves one clear pixel between rows; the
  // last valid slot, 9, begins at 128.
  EXPECT_EQ(Screens::SaveSlotRectangle(0), (VuldoNativeRectV01{2, 2, 316, 13}));
  EXPECT_EQ(Screens::SaveSlotRectangle(9), (VuldoNativeRectV01{2, 128, 316, 13}));
  EXPECT_VULDO_ERROR(Screens::SaveSlotRectangle(10), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Screens::SaveSlotRectangle(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);

  Build();
  Screens screens(*Context);
  const std::vector<std::string> labels(12, "b");
  screens.ComposeSaveLoad(labels, 9, false, false, "", false);
  // A 9-pixel label centred on 8 + 14 × slot begins 4 rows higher: slot 0 at y 4, slot 9 at y 130; its
  // 6 pixels are centred on x 160.
  EXPECT_TRUE(Shows({157, 4, 6, 1}, Screens::SheetText));
  EXPECT_FALSE(Shows({0, 4, 157, 9}, Screens::SheetText));
  EXPECT_FALSE(Shows({163, 4, 157, 9}, Screens::SheetText));
  EXPECT_FALSE(Shows({0, 3, 320, 1}, Screens::SheetText));
  EXPECT_TRUE(Shows({157, 130, 6, 1}, Screens::SheetChoice));
  // Twelve labels were given for ten slots. An eleventh would begin at y 144, inside this region,
  // so its absence shows that the extra labels are not drawn.
  EXPECT_FALSE(Shows({0, 140, 320, 13}, Screens::SheetText));
  EXPECT_TRUE(Shows({28, 169, 24, 9}, Screens::SheetChoice));

  screens.ComposeSaveLoad(labels, 0, true, true, "DEL", true);
  EXPECT_TRUE(Shows({6, 153, 308, 10}, Screens::SheetChoice));
  EXPECT_FALSE(Shows({28, 165, 24, 5}, Screens::SheetChoice));
  EXPECT_FALSE(Shows({255, 165, 24, 15}, Screens::SheetChoice));
}

// The save list of play centres each label on x 160 in its row, where the load menu before play writes it
// from the row's left. A label wider than the row's 310 pixels keeps its beginning, the character's name,
// and is cut before the row's end in both lists alike.
TEST_F(PanelScreensTest, TheSaveListOfPlayCentresItsLabelsAndCutsThemAsTheLoadMenuDoes) {
  Pictures = {SolidPicture("LOADSAVE", 320, 200, {1, 2, 3, 255})};
  Build();
  Screens screens(*Context);
  // 60 glyphs of 6 pixels: 360 pixels, for a row of 310.
  const std::vector<std::string> labels = {std::string(60, 'b'), "bb", "Empty"};
  // Takes y 0 to 15, all of slot 0 and none of slot 1, which begins at y 16. Slot 1 is the
  // selected one in both screens, so slot 0 keeps the ordinary colour in both.
  const auto first_row = [&] {
    std::vector<VuldoColor32> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 320; ++x) pixels.push_back(At(x, y));
    return pixels;
  };
  VuldoClassicLoadMenuV01 menu;
  menu.SlotLabels = labels;
  menu.SelectedSlot = 1;
  VuldoClassicBasicScreensV01::ComposeLoadMenu(*Context, menu);
  const std::vector<VuldoColor32> load_menu = first_row();
  EXPECT_TRUE(Shows({5, 18, 12, 9}, Screens::SheetChoice));
  screens.ComposeSaveLoad(labels, 1, false, false, "", false);
  // Centred on x 160, a 360-pixel label would begin at x -20. A label too wide for its row begins
  // at x 5 instead, so both screens give the same pixels.
  EXPECT_EQ(first_row(), load_menu);

  EXPECT_TRUE(Shows({5, 4, 1, 9}, Screens::SheetText));
  EXPECT_FALSE(Shows({0, 4, 5, 9}, Screens::SheetText));
  EXPECT_TRUE(Shows({300, 4, 10, 9}, Screens::SheetText));
  EXPECT_FALSE(Shows({315, 4, 5, 9}, Screens::SheetText));
  EXPECT_TRUE(Shows({150, 18, 20, 9}, Screens::SheetChoice));
  EXPECT_FALSE(Shows({5, 18, 140, 9}, Screens::SheetChoice));
  EXPECT_FALSE(Shows({170, 18, 140, 9}, Screens::SheetChoice));
}

TEST_F(PanelScreensTest, TheCampMenuRowsHaveTheirClassicEdges) {
  Build();
  Screens screens(*Context);
  screens.ComposeRestCampOptions();
  // Alpha 0 here shows that the screen leaves the canvas outside its box unpainted.
  EXPECT_EQ(At(10, 10), (VuldoColor32{0, 0, 0, 0}));
  EXPECT_EQ(At(82, 67), DefaultPaletteEntry(112));
  EXPECT_EQ(At(83, 68), DefaultPaletteEntry(41));
  EXPECT_EQ(At(84, 72), DefaultPaletteEntry(110));
  EXPECT_EQ(At(235, 70), DefaultPaletteEntry(87));
  EXPECT_EQ(At(236, 67), DefaultPaletteEntry(86));
  EXPECT_EQ(At(100, 138), DefaultPaletteEntry(112));

  screens.ComposeRestDurationEntry("8");
  EXPECT_EQ(At(10, 10), (VuldoColor32{0, 0, 0, 0}));
  EXPECT_EQ(At(46, 60), VuldoClassicDialogBoxesV01::DarkModalBottom);
  EXPECT_TRUE(Shows({250, 73, 12, 9}, Screens::SheetChoice));
}

TEST_F(PanelScreensTest, PauseValuesAreLimitedAndCentredInTheirBoxes) {
  Build();
  Screens screens(*Context);
  Canvas().Clear(kBlack);
  // Both values are held to 0 to 100, so 150 is written as "100" and -4 as "0".
  screens.ComposePause(150, -4);
  // "100" is 18 wide: x 42 + 3; "0" is 6 wide: x 115 + 9. Both start at y 90 + 2.
  EXPECT_EQ(At(45, 92), Screens::SheetChoice);
  // The pixel one to the left must differ, which fixes the text's left edge; the match alone would
  // also hold for text that began earlier.
  EXPECT_NE(At(44, 92), Screens::SheetChoice);
  EXPECT_EQ(At(124, 92), Screens::SheetChoice);
  EXPECT_NE(At(123, 92), Screens::SheetChoice);
  EXPECT_FALSE(Shows({140, 92, 20, 9}, Screens::SheetChoice));
  EXPECT_EQ(At(163, 95), VuldoClassicDialogBoxesV01::DarkModalBottom);
  // "SETTINGS" is 48 wide, centred on 234, at 88 + 3.
  EXPECT_EQ(At(210, 91), Screens::SheetChoice);
  EXPECT_NE(At(209, 91), Screens::SheetChoice);
}

TEST_F(PanelScreensTest, DeathFramesFadeTowardBlack) {
  Pictures = {SolidPicture("VISION__texture-0", 320, 200, {200, 100, 50, 255}),
              SolidPicture("VISION__texture-1", 320, 200, {100, 100, 100, 255})};
  Build();
  Screens screens(*Context);
  // Frame 7 is asked for with only 0 and 1 there, and picture 1 is shown. At y 170 the screen is
  // black even without a fade, though the picture is 200 high.
  screens.ComposeEarlyDungeonDeath(7, "", 0.0f);
  EXPECT_EQ(At(10, 10), (VuldoColor32{100, 100, 100, 255}));
  EXPECT_EQ(At(10, 170), kBlack);
  // Each colour channel is scaled by 1 - fade, so 200, 100, 50 at 0.5 gives 100, 50, 25 while
  // alpha stays 255. A fade of 2 ends at plain black.
  screens.ComposeEarlyDungeonDeath(0, "", 0.5f);
  EXPECT_EQ(At(10, 10), (VuldoColor32{100, 50, 25, 255}));
  screens.ComposeEarlyDungeonDeath(0, "", 2.0f);
  EXPECT_EQ(At(10, 10), kBlack);
  screens.ComposeQuestCinematic("NOTHING", 3, "", kBlack);
  EXPECT_EQ(At(10, 10), kBlack);
}

TEST(PanelPreparation, APanelPreparesThePicturesItDraws) {
  using Key = VuldoClassicUiResourcesV01::FrameKey;
  EXPECT_TRUE(Screens::GameplayPanelFrames("JOURNAL", nullptr).empty());
  EXPECT_EQ(Screens::GameplayPanelFrames("PAUSE", nullptr), (std::vector<Key>{{"OP", 0}}));
  EXPECT_EQ(Screens::GameplayPanelFrames("SPELLMAKER", nullptr),
            (std::vector<Key>{{"SPELLMKR", 0}, {"CHARSPEL", 0}}));
  // True picks the F names and false the M names. The first number picks the body and face
  // pictures: 3 gives 03 and 13, while 12 gives 07 and 17. The second picks the frame of the face
  // picture, where -1 gives 0 and 12 gives 9.
  const VuldoPaperDollCompositionV01 doll{
      true, 12, -1, {{VuldoEquipmentSlotV01::Torso, "i", "d", "1EQUIP", 20}}};
  EXPECT_EQ(Screens::GameplayPanelFrames("SPELLBOOK", &doll), (std::vector<Key>{{"EQUIP", 0},
                                                                                {"CHARSPEL", 0},
                                                                                {"CHRBKF07", 0},
                                                                                {"FPANTS", 0},
                                                                                {"FSSHIRT", 0},
                                                                                {"FACESF17", 0},
                                                                                {"1EQUIP", 20}}));
  const VuldoPaperDollCompositionV01 man{false, 3, 12, {}};
  EXPECT_EQ(Screens::GameplayPanelFrames("DROP", &man),
            (std::vector<Key>{{"EQUIP", 0}, {"CHARBK03", 0}, {"MPANTS", 0}, {"MSSHIRT", 0}, {"FACES13", 9}}));
}

TEST_F(PanelScreensTest, ThePanelIsReadyOnceItsPicturesAndPaletteAre) {
  Pictures = {SolidPicture("AUTOMAP", 320, 200, kBlack), SolidPicture("OP", 320, 200, kBlack)};
  Build();
  Screens screens(*Context);
  EXPECT_TRUE(screens.TryPrepareGameplayPanel("JOURNAL", nullptr));
  EXPECT_TRUE(screens.TryPrepareGameplayPanel("PAUSE", nullptr));
  int asked = 0;
  // The callback answers false the first time and true the second. The final count of 2 shows that
  // each call asks it once and that a refusal does not stick.
  EXPECT_FALSE(screens.TryPrepareGameplayPanel("AUTOMAP", nullptr, [&] { return ++asked > 1; }));
  EXPECT_TRUE(screens.TryPrepareGameplayPanel("AUTOMAP", nullptr, [&] { return ++asked > 1; }));
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace vuldo
