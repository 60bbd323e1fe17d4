#include "classic_ui/screens/inventory_screens.h"

#include <utility>
#include <vector>

#include "classic_ui/picture.h"

#include "screen_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicInventoryLayoutV01;
using Screens = VuldoClassicInventoryScreensV01;
using testing::MakeFontBytes;
using testing::SolidPicture;
constexpr VuldoColor32 kBlack{0, 0, 0, 255};

VuldoColor32 Shade(int k) { return {static_cast<std::uint8_t>(20 + 20 * k), 0, 99, 255}; }

std::vector<VuldoClassicInventoryLineV02> Lines(int count) {
  std::vector<VuldoClassicInventoryLineV02> lines;
  for (int k = 0; k < count; ++k) lines.emplace_back("bb", Shade(k));
  return lines;
}

std::vector<std::uint8_t> Newpop() {
  std::vector<std::uint8_t> bytes(12 + 20000, 5);
  const std::uint16_t header[] = {56, 10, 200, 100};
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(header[i] & 0xFF);
    bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(header[i] >> 8);
  }
  return bytes;
}

// VULDOFNT is 9 high; its 'a' advances one pixel, every other glyph six.
class InventoryScreensTest : public testing::ScreenTest {
 protected:
  InventoryScreensTest() { Sources.Bytes["VULDOFNT.DAT"] = MakeFontBytes(9, 5, {{'a', 0}}); }
  // The colour of the row text at list row `row`, or black.
  VuldoColor32 RowColor(int row) {
    for (int x = 10; x < 160; ++x) {
      const VuldoColor32 c = At(x, 57 + 10 * row);
      if (c.B == 99) return c;
    }
    return kBlack;
  }
};

TEST_F(InventoryScreensTest, TheListKeepsTheSelectionInViewAndMarksIt) {
  Build();
  Screens screens(*Context);
  const auto lines = Lines(10);
  const struct { int Selected, First; } cases[] = {{9, 3}, {0, 0}, {5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Selected);
    screens.ComposeInventory(lines, c.Selected, "INVENTORY", "detail", nullptr, std::nullopt, std::nullopt,
                             "", nullptr);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(RowColor(row), Shade(c.First + row)) << row;
    const int marked = c.Selected - c.First;
    EXPECT_TRUE(Shows({4, 56 + 10 * marked, 6, 9}, layout::SheetChoice));
    EXPECT_FALSE(Shows({4, 56 + 10 * ((marked + 1) % 7), 6, 9}, layout::SheetChoice));
  }
}

// A right text narrows its row to a blank before it, but never below the 112 pixels left of its column; a
// row without one keeps 150. Letters advance six, 'a' one, and a blank six.
TEST_F(InventoryScreensTest, ARightTextNarrowsItsRowAndEndsAtTheColumnEdge) {
  Build();
  Screens screens(*Context);
  const struct {
    std::string Right;
    int Letters;
  } cases[] = {{"aaa", 23}, {"bbbbbb", 18}, {" ", 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Right);
    const std::vector<VuldoClassicInventoryLineV02> lines = {{std::string(30, 'b'), Shade(0), c.Right}};
    screens.ComposeInventory(lines, 0, "SERVICE", "x", nullptr, std::nullopt, std::nullopt, "", nullptr);
    EXPECT_TRUE(Shows({10 + (c.Letters - 1) * 6, 57, 5, 8}, Shade(0)));
    EXPECT_FALSE(Shows({10 + c.Letters * 6, 57, 5, 8}, Shade(0)));
  }
  // "aaa" is 3 wide and ends at x 160: its glyphs are empty, so only its shadow might show, and nothing of
  // the row colour lies right of it.
  EXPECT_FALSE(Shows({160, 56, 10, 9}, Shade(0)));
}

// A row too long for its column ends on a whole word: the first word's 14 letters show, and nothing of the
// second, which would fit in part.
TEST_F(InventoryScreensTest, ALongRowEndsOnAWholeWord) {
  Build();
  Screens screens(*Context);
  const std::vector<VuldoClassicInventoryLineV02> lines = {
      {std::string(14, 'b') + " " + std::string(7, 'b'), Shade(0), "bbbbbb"}};
  screens.ComposeInventory(lines, 0, "SERVICE", "x", nullptr, std::nullopt, std::nullopt, "", nullptr);
  EXPECT_TRUE(Shows({10 + 13 * 6, 57, 5, 8}, Shade(0)));
  EXPECT_FALSE(Shows({10 + 15 * 6, 56, 112 - 15 * 6, 9}, Shade(0)));
}

// A piece's row too long for its column keeps its figures and cuts its name: twelve letters of it and a
// mark, a blank, and the figures' three letters up to the column's edge.
TEST_F(InventoryScreensTest, APiecesRowCutsItsNameAndKeepsItsFigures) {
  Build();
  Screens screens(*Context);
  const std::vector<VuldoClassicInventoryLineV02> lines = {
      {" " + std::string(20, 'b') + " bbb", Shade(0), "bbbbbb", " bbb"}};
  screens.ComposeInventory(lines, 0, "SERVICE", "x", nullptr, std::nullopt, std::nullopt, "", nullptr);
  EXPECT_TRUE(Shows({10 + 6, 57, 12 * 6 + 5, 8}, Shade(0)));
  EXPECT_FALSE(Shows({10 + 14 * 6, 56, 6, 9}, Shade(0)));
  for (int k = 15; k < 18; ++k) EXPECT_TRUE(Shows({10 + k * 6, 57, 5, 8}, Shade(0))) << k;
  EXPECT_FALSE(Shows({10 + 18 * 6, 56, 4, 9}, Shade(0)));
}

TEST_F(InventoryScreensTest, RatingsNeedAllSevenRegionsAndPrintTheirSign) {
  Build();
  Screens screens(*Context);
  const std::vector<std::int32_t> ratings = {-2, 3, 0, 1, 1, 1, 1};
  const std::vector<std::int32_t> six = {1, 1, 1, 1, 1, 1};
  // The caption over the figure, which says what the numbers are, comes only with them.
  const VuldoNativeRectV01 caption{171, layout::ArmorRatingCaptionY, 149, 9};
  screens.ComposeInventory(Lines(0), 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", &six);
  EXPECT_FALSE(Shows({200, 51, 12, 9}, layout::SheetChoice));
  EXPECT_FALSE(Shows(caption, layout::SheetChoice));
  screens.ComposeInventory(Lines(0), 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", &ratings);
  EXPECT_TRUE(Shows(caption, layout::SheetChoice));
  // "-2" and "+3" are two glyphs wide, "0" one.
  EXPECT_TRUE(Shows({206, 51, 5, 9}, layout::SheetChoice));
  EXPECT_TRUE(Shows({184, 74, 5, 9}, layout::SheetChoice));
  EXPECT_TRUE(Shows({198, 117, 5, 9}, layout::SheetChoice));
  EXPECT_FALSE(Shows({204, 117, 5, 9}, layout::SheetChoice));
  // A female doll takes the other table.
  const VuldoPaperDollCompositionV01 doll{true, 0, 0, {}};
  screens.ComposeInventory(Lines(0), 0, "INVENTORY", "", &doll, std::nullopt, std::nullopt, "", &ratings);
  EXPECT_TRUE(Shows({207, 70, 12, 9}, layout::SheetChoice));
  EXPECT_FALSE(Shows({178, 74, 12, 9}, layout::SheetChoice));
}

TEST_F(InventoryScreensTest, AnEmptyListSaysSoForItsMode) {
  Build();
  Screens screens(*Context);
  const struct {
    const char* Mode;
    int Width;
  } cases[] = {{"SPELLBOOK", 90}, {"CONTAINER", 72}, {"SERVICE", 87}, {"DROP", 85}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    screens.ComposeInventory(Lines(0), 0, c.Mode, "", nullptr, std::nullopt, std::nullopt, "", nullptr);
    // The message ("No spells known", "Nothing here", "Nothing available", "Nothing carried") is centred on
    // x 85; its letters are 6 wide and its 'a's 1.
    const int left = 85 - c.Width / 2;
    EXPECT_TRUE(Shows({left, 76, 2, 9}, layout::SheetText));
    EXPECT_FALSE(Shows({left - 3, 76, 2, 9}, layout::SheetText));
  }
  EXPECT_VULDO_ERROR(screens.ComposeInventory(Lines(3), 5, "INVENTORY", "", nullptr, std::nullopt,
                                              std::nullopt, "", nullptr),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST_F(InventoryScreensTest, ATradesListShowsExitButNotTheInventorysSpellsAndDrop) {
  // A screen of one ground with the three buttons' faces in another colour.
  constexpr VuldoColor32 kScreen{70, 60, 50, 255};
  constexpr VuldoColor32 kButton{150, 120, 40, 255};
  const VuldoNativeRectV01 faces[] = {layout::InventoryFootButtonFace(layout::InventoryExitButtonRectangle),
                                      layout::InventoryFootButtonFace(layout::InventorySpellsButtonRectangle),
                                      layout::InventoryFootButtonFace(layout::InventoryThirdButtonRectangle)};
  std::vector<VuldoColor32> pixels(320 * 200, kScreen);
  for (const VuldoNativeRectV01& face : faces)
    for (int y = face.Y; y < face.YMax(); ++y)
      for (int x = face.X; x < face.XMax(); ++x)
        pixels[static_cast<std::size_t>((199 - y) * 320 + x)] = kButton;
  Pictures = {VuldoClassicPictures::FromBottomUp("EQUIP", 320, 200, std::move(pixels))};
  Build();
  Screens screens(*Context);
  const auto middle = [](const VuldoNativeRectV01& face) {
    return std::pair{face.X + face.Width / 2, face.Y + face.Height / 2};
  };
  screens.ComposeInventory(Lines(2), 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
  for (const VuldoNativeRectV01& face : faces) {
    const auto [x, y] = middle(face);
    EXPECT_EQ(At(x, y), kButton) << x;
  }
  // The trade keeps Exit and covers the other two faces with the ground beside Exit.
  screens.ComposeServiceInventory(Lines(2), 0, "", 10, std::nullopt);
  const auto [exit_x, exit_y] = middle(faces[0]);
  EXPECT_EQ(At(exit_x, exit_y), kButton);
  for (const VuldoNativeRectV01& face : {faces[1], faces[2]}) {
    EXPECT_FALSE(Shows(face, kButton)) << face.X;
    EXPECT_FALSE(Shows(face, kBlack)) << face.X;
  }
  EXPECT_EQ(At(200, 190), kScreen);
}

TEST_F(InventoryScreensTest, AServiceDetailSwitchesToTheSmallFontWhenItIsTall) {
  Build();
  Screens screens(*Context);
  // Two lines need 9 + 10 rows and stay in VULDOFNT; three need 29 and take TEENYFNT (5 high).
  screens.DrawServiceDetail("b\r\nb");
  EXPECT_TRUE(Shows({10, 157, 6, 8}, layout::SheetText));
  Canvas().Clear(kBlack);
  screens.DrawServiceDetail("b\rb\nb");
  EXPECT_TRUE(Shows({10, 159, 6, 4}, layout::SheetText));
  EXPECT_FALSE(Shows({10, 166, 6, 8}, layout::SheetText));
}

TEST_F(InventoryScreensTest, ThePaperDollDrawsBodyGarmentsHeadAndLayersInOrder) {
  const auto half = [](std::string name, VuldoColor32 color) {
    std::vector<VuldoColor32> pixels(320 * 200, {0, 0, 0, 0});
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x + (199 - y) * 320)] = color;
    return VuldoClassicPictures::FromBottomUp(std::move(name), 320, 200, std::move(pixels));
  };
  Pictures = {SolidPicture("CHARBK07", 320, 200, {10, 0, 0, 255}),
              half("MPANTS", {20, 0, 0, 255}),
              SolidPicture("MSSHIRT", 1, 1, {30, 0, 0, 255}),
              SolidPicture("FACES17__texture-0", 4, 4, {40, 0, 0, 255}),
              SolidPicture("FACES17__texture-1", 4, 4, {41, 0, 0, 255}),
              SolidPicture("0EQUIP__texture-00", 2, 2, {50, 0, 0, 255}),
              SolidPicture("0EQUIP__texture-01", 2, 2, {51, 0, 0, 255})};
  Build();
  Screens screens(*Context);
  const VuldoPaperDollCompositionV01 doll{false,
                                          12,
                                          -1,
                                          {{VuldoEquipmentSlotV01::Torso, "i", "d", "0EQUIP", 1},
                                           {VuldoEquipmentSlotV01::Head, "", "", "0EQUIP", 9}}};
  screens.ComposePaperDoll(doll);
  const VuldoClassicPointV01 head = VuldoClassicUiResourcesV01::HeadOrigin(false, 7, 0);
  EXPECT_EQ(At(head.X + 1, head.Y + 1), (VuldoColor32{40, 0, 0, 255}));
  EXPECT_EQ(At(1, 1), (VuldoColor32{51, 0, 0, 255}));
  EXPECT_EQ(At(0, 50), (VuldoColor32{20, 0, 0, 255}));
  EXPECT_EQ(At(0, 150), (VuldoColor32{10, 0, 0, 255}));
}

TEST_F(InventoryScreensTest, TheLootPopupFloatsOverTheWorldAndMarksItsSelection) {
  Build();
  const std::vector<std::uint8_t> newpop = Newpop();
  Screens screens(*Context, newpop);
  screens.ComposeLootPopup(Lines(3), 10);
  EXPECT_EQ(At(10, 10), (VuldoColor32{0, 0, 0, 0}));
  EXPECT_EQ(At(60, 15), testing::DefaultPaletteEntry(5));
  // TEENYFNT is 5 high: line 2 of 3 is selected at y 34 + 18.
  EXPECT_TRUE(Shows({78, 52, 7, 5}, layout::LootText));
  EXPECT_FALSE(Shows({78, 34, 7, 14}, layout::LootText));
  EXPECT_TRUE(Shows({85, 52, 10, 5}, Shade(2)));

  screens.ComposeLootPopup(Lines(20), 19);
  EXPECT_TRUE(Shows({85, 34, 10, 5}, Shade(13)));
  EXPECT_TRUE(Shows({85, 88, 10, 5}, Shade(19)));

  screens.ComposeLootPopup(Lines(0), 0);
  EXPECT_TRUE(Shows({140, 58, 60, 5}, layout::LootText));
}

TEST_F(InventoryScreensTest, TheLootPopupNeedsItsPicture) {
  Build();
  Screens screens(*Context);
  EXPECT_VULDO_ERROR(screens.ComposeLootPopup(Lines(1), 0), ErrorKind::ArgumentNull, ::testing::_);
}

TEST_F(InventoryScreensTest, TheFavouriteToggleIsDimmedWhenNotAvailable) {
  Build();
  Screens screens(*Context);
  screens.ComposeInventoryFavoriteToggle(false, false);
  EXPECT_EQ(At(35, 127), layout::EnhancedPanelBorder);
  EXPECT_EQ(At(36, 128), layout::EnhancedPanelBackground);
  EXPECT_FALSE(Shows({35, 127, 102, 12}, layout::SheetText));
  screens.ComposeInventoryFavoriteToggle(true, true);
  EXPECT_TRUE(Shows({35, 127, 102, 12}, layout::SheetText));
}

}  // namespace
}  // namespace vuldo
