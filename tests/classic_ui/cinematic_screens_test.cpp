/*
 * Checks how cinematic frames, subtitles and stills are placed on the classic canvas, and how the
 * window area that shows them is computed. Subtitle text takes two steps:
 * SourceCinematicSubtitlePages breaks it into pages of lines, and drawing puts one page into the
 * band near the bottom. The canvas tests fill Pictures first where they need any, then call Build,
 * and construct the screens from Context after that. Some paint the canvas red beforehand, to tell
 * black that was drawn from pixels left alone.
 */
#include "classic_ui/cinematics/cinematic_screens.h"

#include "screen_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCinematicScreensV01;
using testing::SolidPicture;
constexpr VuldoColor32 kRed{200, 0, 0, 255};
constexpr VuldoColor32 kBlack{0, 0, 0, 255};

// The picture is the largest 16 by 10 area that fits, centred, with fractions dropped. At 1920 by
// 1080 the width is 1080 * 1.6 = 1728 and the left margin (1920 - 1728) / 2 = 96; at 1080 by 1920
// the height is 675 and the top margin of 622.5 becomes 622. A 1 by 1 window gives height 0
// without an error, unlike a window with a zero side.
TEST(CinematicGeometry, TheFrameIsLetterboxedAtSixteenByTen) {
  const struct {
    int Width, Height;
    VuldoViewportRectangleV01 Rect;
  } cases[] = {{1920, 1080, {96, 0, 1728, 1080}},
               {1080, 1920, {0, 622, 1080, 675}},
               {800, 600, {0, 50, 800, 500}},
               {320, 200, {0, 0, 320, 200}},
               {1, 1, {0, 0, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height);
    EXPECT_EQ(VuldoCinematicPresentationGeometryV01(c.Width, c.Height).ClientRect(), c.Rect);
  }
  EXPECT_VULDO_ERROR(VuldoCinematicPresentationGeometryV01(0, 5), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
  EXPECT_VULDO_ERROR(VuldoCinematicPresentationGeometryV01(5, 0), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
}

TEST(CinematicSubtitles, TextsBreakIntoLinesOfSixtyAndPagesOfThree) {
  const std::string sixty(60, 'a');
  // Words are not split, so one of 61 characters fits no line and is an error.
  EXPECT_VULDO_ERROR(Screens::SourceCinematicSubtitlePages(std::string(61, 'a')), ErrorKind::InvalidOperation,
                     "SOURCE_CINEMATIC_WORD_EXCEEDS_60_CHARACTER_WRAP");
  EXPECT_EQ(Screens::SourceCinematicSubtitlePages(sixty + " b"), std::vector<std::string>{sixty + "\nb"});
  // A run of spaces and line breaks counts as one space, so the line breaks of the source text do
  // not survive.
  EXPECT_EQ(Screens::SourceCinematicSubtitlePages("  one \r\n two\n\nthree   "),
            std::vector<std::string>{"one two three"});
  EXPECT_TRUE(Screens::SourceCinematicSubtitlePages(" \n ").empty());

  std::string seven_lines;
  // Two 59-letter words need 119 characters with the space between them, so each takes its own
  // line: seven lines make pages of 3, 3 and 1.
  for (int i = 0; i < 7; ++i) seven_lines += std::string(59, static_cast<char>('a' + i)) + " ";
  const std::vector<std::string> pages = Screens::SourceCinematicSubtitlePages(seven_lines);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(std::count(pages[0].begin(), pages[0].end(), '\n'), 2);
  EXPECT_EQ(std::count(pages[1].begin(), pages[1].end(), '\n'), 2);
  EXPECT_EQ(pages[2], std::string(59, 'g'));
  // Characters, not bytes, count toward the 60.
  std::string accented;
  // The letter takes two bytes in UTF-8, so the text below is one word of 60 letters and 120
  // bytes; counting bytes would throw instead of giving a page.
  for (int i = 0; i < 30; ++i) accented += "é";
  EXPECT_EQ(Screens::SourceCinematicSubtitlePages(accented + accented).size(), 1u);
}

class CinematicScreensTest : public testing::ScreenTest {};

TEST_F(CinematicScreensTest, AFrameIsShownOverBlackAndTheSubtitleBandBlackened) {
  Build();
  Screens screens(*Context);
  Canvas().Clear(kRed);
  // The 10 by 10 picture is drawn at its own size from the top left corner, so (50, 50) lies
  // outside it and shows the black behind.
  screens.ComposeDirectCinematicTextureV07(SolidPicture("frame", 10, 10, {0, 200, 0, 255}));
  EXPECT_EQ(At(5, 5), (VuldoColor32{0, 200, 0, 255}));
  EXPECT_EQ(At(50, 50), kBlack);
  EXPECT_VULDO_ERROR(screens.ComposeDirectCinematicTextureV07(nullptr), ErrorKind::Argument, ::testing::_);

  Canvas().Clear(kRed);
  // An empty text still blackens the band, rows 167 to 198; the red left in rows 166 and 199 pins
  // its edges.
  screens.DrawSourceCinematicSubtitle("", kRed);
  EXPECT_EQ(At(0, 166), kRed);
  EXPECT_EQ(At(0, 167), kBlack);
  EXPECT_EQ(At(319, 198), kBlack);
  EXPECT_EQ(At(0, 199), kRed);

  Canvas().Clear(kRed);
  // The band is blackened before the fourth line is refused, so the error leaves a canvas that has
  // already changed.
  EXPECT_VULDO_ERROR(screens.DrawSourceCinematicSubtitle("a\nb\nc\nd", kRed), ErrorKind::InvalidOperation,
                     "SOURCE_CINEMATIC_SUBTITLE_PAGE_OVERFLOW");
  EXPECT_EQ(At(100, 180), kBlack);

  const VuldoColor32 blue{0, 0, 200, 255};
  screens.ComposeGameStartPrisonVisionV07(SolidPicture("vision", 320, 200, kRed), "x\n\nz");
  // Line 0 at y 170, line 2 at y 190, the empty line between them drawn as nothing.
  EXPECT_TRUE(Shows({150, 171, 20, 6}, Screens::VisionSubtitleColor));
  EXPECT_FALSE(Shows({0, 180, 320, 8}, Screens::VisionSubtitleColor));
  EXPECT_TRUE(Shows({150, 191, 20, 6}, Screens::VisionSubtitleColor));
  EXPECT_FALSE(Shows({0, 167, 320, 32}, blue));
}

TEST_F(CinematicScreensTest, APageFitsWhenItsLinesFitTheBand) {
  Build();
  Screens screens(*Context);
  // The fixture's glyphs are 5 wide, so a source-drawn letter takes 5 pixels: 60 of them 300.
  EXPECT_TRUE(screens.CinematicSubtitleFits(std::string(60, 'a')));
  // One more letter makes 305 pixels, which no longer fit.
  EXPECT_FALSE(screens.CinematicSubtitleFits(std::string(61, 'a')));
  EXPECT_TRUE(screens.CinematicSubtitleFits(" \r\n"));
  EXPECT_FALSE(screens.CinematicSubtitleFits("a\nb\nc\nd"));
  // A carriage return with its line feed is one break, so this is three lines and not four.
  EXPECT_TRUE(screens.CinematicSubtitleFits("a\r\nb\nc"));
}

TEST_F(CinematicScreensTest, StillsAreLookedUpByName) {
  Pictures = {SolidPicture("TITLE", 320, 200, kRed), SolidPicture("SCROLL02", 320, 200, kRed),
              SolidPicture("INTRO07", 320, 200, kRed)};
  Build();
  Screens screens(*Context);
  VuldoClassicPicture picture;
  EXPECT_TRUE(screens.TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07::Title, picture));
  EXPECT_EQ(picture->Name, "TITLE");
  // A missing still is no error: the call returns false and clears the picture set by the lookup
  // before it.
  EXPECT_FALSE(screens.TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07::Quote, picture));
  EXPECT_EQ(picture, nullptr);
  EXPECT_TRUE(screens.TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07::Scroll02, picture));
  EXPECT_TRUE(screens.TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07::Intro07, picture));
  EXPECT_EQ(picture->Name, "INTRO07");
  EXPECT_FALSE(screens.TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07::Intro01, picture));
  // A value outside the enum throws, which keeps a bad argument apart from a still that is merely
  // absent.
  EXPECT_VULDO_ERROR(screens.TryGetNewGameStoryStillV07(static_cast<VuldoNewGameStoryStillV07>(12), picture),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(
      screens.TryGetApplicationStartupStillV07(static_cast<VuldoApplicationStartupStillV07>(2), picture),
      ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST_F(CinematicScreensTest, AStoryLocationCardShowsItsTitleAndLoreBelowThePicture) {
  Pictures = {SolidPicture("TOWER", 320, 200, {0, 0, 90, 255})};
  Build();
  Screens screens(*Context);
  screens.ComposeStoryLocationIntro("TOWER", "T", "a b");
  EXPECT_EQ(At(10, 10), (VuldoColor32{0, 0, 90, 255}));
  // Both texts share one colour, so only the rows tell them apart: the title around 134, the lore
  // around 143, and nothing from 150 down.
  EXPECT_TRUE(Shows({150, 134, 20, 4}, Screens::SheetChoice));
  EXPECT_TRUE(Shows({140, 143, 40, 4}, Screens::SheetChoice));
  EXPECT_FALSE(Shows({0, 150, 320, 50}, Screens::SheetChoice));
}

}  // namespace
}  // namespace vuldo
