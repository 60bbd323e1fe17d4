#include "classic_ui/screens/dialog_boxes.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Boxes = VuldoClassicDialogBoxesV01;
constexpr VuldoColor32 kRed{200, 0, 0, 255};
constexpr VuldoColor32 kBlue{0, 0, 200, 255};

struct BoxesTest : ::testing::Test {
  std::shared_ptr<VuldoMemoryPictureSourceV01> source = testing::ClassicSources().Source();
  VuldoClassicCompositorV01 compositor{*source, nullptr};
  Boxes boxes{compositor};
  VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
};

TEST_F(BoxesTest, TheDarkPatternShadesItsEdgesAndCorners) {
  boxes.DrawSourceDarkPattern({10, 10, 4, 4});
  const VuldoColor32 expected[4][4] = {
      {Boxes::DarkModalBottom, Boxes::DarkModalTop, Boxes::DarkModalTop, Boxes::DarkModalTopRight},
      {Boxes::DarkModalBottom, Boxes::DarkModalBottom, Boxes::DarkModalTopRight, Boxes::DarkModalRight},
      {Boxes::DarkModalBottom, Boxes::DarkModalBottom, Boxes::DarkModalBottomRight, Boxes::DarkModalRight},
      {Boxes::DarkModalBottom, Boxes::DarkModalBottom, Boxes::DarkModalBottom, Boxes::DarkModalBottomRight},
  };
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      SCOPED_TRACE(::testing::Message() << column << "," << row);
      EXPECT_EQ(canvas.LogicalPixel(10 + column, 10 + row), expected[row][column]);
    }
  EXPECT_EQ(canvas.LogicalPixel(14, 10), (VuldoColor32{0, 0, 0, 255}));

  boxes.DrawSourceDarkPattern({50, 50, 10, 10});
  EXPECT_EQ(canvas.LogicalPixel(55, 55), Boxes::DarkModal);
  EXPECT_EQ(canvas.LogicalPixel(55, 51), Boxes::DarkModalTop);
  EXPECT_EQ(canvas.LogicalPixel(55, 58), Boxes::DarkModalBottom);
  EXPECT_EQ(canvas.LogicalPixel(59, 55), Boxes::DarkModalRight);
  EXPECT_VULDO_ERROR(boxes.DrawSourceDarkPattern({0, 0, 3, 10}), ErrorKind::ArgumentOutOfRange,
                     "Vuldo's source dark pattern requires at least 4x4 pixels.");
}

TEST_F(BoxesTest, TheBorderFramesOnlyTheEdge) {
  boxes.DrawBorder({20, 20, 5, 3}, kRed);
  EXPECT_EQ(canvas.LogicalPixel(20, 20), kRed);
  EXPECT_EQ(canvas.LogicalPixel(24, 22), kRed);
  EXPECT_EQ(canvas.LogicalPixel(22, 22), kRed);
  EXPECT_EQ(canvas.LogicalPixel(22, 21), (VuldoColor32{0, 0, 0, 255}));
  EXPECT_EQ(canvas.LogicalPixel(25, 21), (VuldoColor32{0, 0, 0, 255}));
}

TEST_F(BoxesTest, ADitheredBoxOpensInEightStepsOnlyWithPixelation) {
  const VuldoNativeRectV01 box{0, 0, 8, 4};
  const auto paint = [&] { canvas.FillRect({0, 0, 16, 4}, kBlue); };
  const auto shown = [&] {
    int count = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) count += canvas.LogicalPixel(x, y) == kBlue;
    return count;
  };
  // The thresholds run 1 to 8 along each row: step s shows the columns whose threshold is at most s.
  const struct {
    float Progress;
    int Shown;
  } steps[] = {{0.0f, 0}, {0.125f, 4}, {0.3f, 12}, {0.5f, 16}, {1.0f, 32}, {2.0f, 32}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Progress);
    canvas.Clear(kRed);
    boxes.DrawDitheredLayer(box, step.Progress, paint);
    EXPECT_EQ(shown(), step.Shown);
    EXPECT_EQ(canvas.LogicalPixel(12, 1), kBlue);
  }
  boxes.SetPixelationEnabled(false);
  canvas.Clear(kRed);
  boxes.DrawDitheredLayer(box, 0.0f, paint);
  EXPECT_EQ(shown(), 32);
}

// A list row too long for its column loses whole words, so that "1600/1600" never reads "1600/160"; a
// row's leading mark is no word, and a first word too long for the column is cut by characters.
TEST_F(BoxesTest, ClippingToWholeWordsNeverCutsAFigure) {
  const auto& font = compositor.Font("VULDOFNT");  // every glyph advances 6
  const struct {
    std::string_view Text;
    std::int32_t Width;
    std::string_view Kept;
  } cases[] = {
      {" Breastplate 1600/1600", 112, " Breastplate"},
      {"*Plate Gauntlets 400/400", 112, "*Plate Gauntlets"},
      {" Plate Greaves 1100/1100 Ch 5", 150, " Plate Greaves 1100/1100"},
      {" Dagger 30/30", 112, " Dagger 30/30"},
      {"* Longswordofkings 9/9", 40, "* Long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ClipTextToWholeWords(font, c.Text, c.Width), c.Kept);
  }
}

// A piece's row keeps its figures and cuts its name, marked, after its leading mark; a row that fits stays
// whole, and one without figures, or whose figures leave no room for a letter of the name, loses whole words.
TEST_F(BoxesTest, APiecesRowCutsItsNameAndKeepsItsFigures) {
  const auto& font = compositor.Font("VULDOFNT");  // every glyph advances 6
  const struct {
    std::string_view Text;
    std::optional<std::string> Figures;
    std::int32_t Width;
    std::string_view Kept;
  } cases[] = {
      {"*Plate Gauntlets 400/400", " 400/400", 112, "*Plate Ga. 400/400"},
      {" Leather Cap 30/40 - 10 DAYS", " 30/40 - 10 DAYS", 150, " Leat. C. 30/40 - 10 DAYS"},
      {"COLLECT *Plate Gauntlets 400/400", " 400/400", 150, "COLLECT *Plate G. 400/400"},
      {" Dagger 46/50 - 10 DAYS", " 46/50 - 10 DAYS", 150, " Dagger 46/50 - 10 DAYS"},
      {" Potion of Restore Power", "", 112, " Potion of Restor."},
      {" Potion of Restore Power", std::nullopt, 112, " Potion of Restore"},
      {"*Dagger 46/50 - 10 DAYS", " 46/50 - 10 DAYS", 96, "*Dagger 46/50 -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ClipListRow(font, c.Text, c.Figures, c.Width), c.Kept);
  }
}

// Two pieces whose names share a first word never read as that word alone: a cut keeps the next word's first
// letter, cutting the word before shorter for it, and as many more letters as the width allows; where the
// word before has no letter to spare for it, the cut keeps that word whole.
TEST_F(BoxesTest, PiecesThatShareAFirstWordReadApartWhereTheWidthAllows) {
  const auto& font = compositor.Font("VULDOFNT");  // every glyph advances 6
  const std::string figures = " 440/1100";
  const struct {
    std::int32_t Width;
    std::string_view Greaves, Gauntlets;
  } cases[] = {
      {144, " Plate Greaves 440/1100", " Plate Gauntle. 440/1100"},
      {114, " Plate Gr. 440/1100", " Plate Ga. 440/1100"},
      {108, " Plate G. 440/1100", " Plate G. 440/1100"},
      {102, " Pla. G. 440/1100", " Pla. G. 440/1100"},
      {96, " Pl. G. 440/1100", " Pl. G. 440/1100"},
      {90, " Plat. 440/1100", " Plat. 440/1100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    EXPECT_EQ(ClipListRow(font, " Plate Greaves" + figures, figures, c.Width), c.Greaves);
    EXPECT_EQ(ClipListRow(font, " Plate Gauntlets" + figures, figures, c.Width), c.Gauntlets);
  }
  EXPECT_EQ(ClipListRow(font, "*Wand of Frost Ch 3", " Ch 3", 72), "*Wa. o. Ch 3");
  EXPECT_EQ(ClipListRow(font, "*Wand of Frost Ch 3", " Ch 3", 84), "*Wand of. Ch 3");
}

TEST_F(BoxesTest, ClippedTextDropsTrailingCharactersAndCanEndAtTheRightEdge) {
  // Every glyph of the fixture font is 5 wide and advances 6.
  const auto& font = compositor.Font("VULDOFNT");
  EXPECT_EQ(ClipTextToWidth(font, "ABCDE", 17), "AB");
  EXPECT_EQ(ClipTextToWidth(font, "ABCDE", 18), "ABC");
  EXPECT_EQ(ClipTextToWidth(font, "é", 0), "");
  boxes.DrawClippedText(font, "ABCDE", {100, 100, 18, 9}, kRed, false, true);
  EXPECT_EQ(canvas.LogicalPixel(100, 100), kRed);
  EXPECT_EQ(canvas.LogicalPixel(99, 100), (VuldoColor32{0, 0, 0, 255}));
  boxes.DrawClippedText(font, "ABCDE", {100, 120, 20, 9}, kRed, false, true);
  EXPECT_EQ(canvas.LogicalPixel(102, 120), kRed);
  EXPECT_EQ(canvas.LogicalPixel(101, 120), (VuldoColor32{0, 0, 0, 255}));
}

}  // namespace
}  // namespace vuldo
