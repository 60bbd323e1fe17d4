/*
 * Checks the screens on which a character is made: the questionnaire with its scroll bar, the list
 * of classes, the sized dialogs, the race map and the name entry. The geometry tests call static
 * functions with plain numbers or a font built on the spot. The others set Sources and Pictures
 * first, then call Build, make the screens from Context, compose one and read the canvas back
 * through At and Shows. Changes to the sources therefore belong before Build.
 */
#include <gtest/gtest.h>

#include "classic_ui/screens/identity_screens.h"
#include "classic_ui/screens/questionnaire_screens.h"
#include "screen_fixture.h"

namespace vuldo {
namespace {

using Questionnaire = VuldoClassicQuestionnaireScreensV01;
using Identity = VuldoClassicIdentityScreensV01;
using testing::MakeFontBytes;
using testing::SolidPicture;

// VULDOFNT is 9 high (lines 10 apart); its 'a' advances one pixel and every other glyph six.
class CreationScreensTest : public testing::ScreenTest {
 protected:
  // A glyph's advance is its width and a gap of one, so a run of n letters 'a' measures n pixels
  // and tests can choose a width exactly. Such an 'a' has no pixels to look for; tests that read
  // this font's letters use 'b'.
  CreationScreensTest() { Sources.Bytes["VULDOFNT.DAT"] = MakeFontBytes(9, 5, {{'a', 0}}); }
};

// Labels run a, b, c in the order of the answers. The screen writes them before the text, so "a) "
// adds 1 + 6 + 6 = 13 pixels to an answer's first line.
VuldoQuestionV01 Question(std::string prompt, std::vector<std::string> answers) {
  VuldoQuestionV01 question{1, std::move(prompt), {}};
  char label = 'a';
  for (std::string& text : answers) question.Answers.push_back({label++, 'v', std::move(text)});
  return question;
}

// Gives `count` lines of one letter each; a count below 1 still gives one line.
std::string Lines(int count) {
  std::string text = "a";
  for (int i = 1; i < count; ++i) text += "\na";
  return text;
}

// Text starts at y 110. With glyphs 9 high the eighth line ends at 110 + 7 × 10 + 9 = 189 and a
// ninth would end at 199; with 7 high the tenth ends at 110 + 9 × 8 + 7 = 189. Glyphs 90 high
// would end at 200, yet the count never falls to zero.
TEST(QuestionnaireGeometry, TheWindowHoldsTheLinesWhoseGlyphsEndBy192) {
  EXPECT_EQ(Questionnaire::QuestionnaireVisibleLineCount(VuldoClassicBitmapFontV01("F", MakeFontBytes(9, 5))),
            8);
  EXPECT_EQ(Questionnaire::QuestionnaireVisibleLineCount(VuldoClassicBitmapFontV01("F", MakeFontBytes(7, 5))),
            10);
  EXPECT_EQ(
      Questionnaire::QuestionnaireVisibleLineCount(VuldoClassicBitmapFontV01("F", MakeFontBytes(90, 5))), 1);
}

TEST(QuestionnaireGeometry, TheThumbShowsTheWindowsShareOfTheText) {
  const struct {
    int Line, Maximum, Visible;
    VuldoNativeRectV01 Thumb;
  } cases[] = {{0, 0, 8, {307, 119, 6, 65}},  {5, 0, 8, {307, 119, 6, 65}}, {2, 4, 8, {307, 130, 6, 43}},
               {4, 4, 8, {307, 141, 6, 43}},  {9, 4, 8, {307, 141, 6, 43}}, {100, 100, 8, {307, 178, 6, 6}},
               {0, 100, 8, {307, 119, 6, 6}}, {1, -3, 8, {307, 119, 6, 65}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Line << "/" << c.Maximum);
    EXPECT_EQ(Questionnaire::QuestionnaireScrollbarThumbRectangle(c.Line, c.Maximum, c.Visible), c.Thumb);
  }
}

TEST(QuestionnaireGeometry, TheScrollBarAnswersWhereItIsPressed) {
  // A press on the track jumps: its top row gives 0 and its last row, 183, the maximum. A press
  // above or below it steps one line from the current one and stops at the ends. A miss gives the
  // current line brought into 0 to the maximum, as 9 of 5 gives 5.
  const struct {
    int X, Y, Current, Maximum;
    bool Hit;
    int Target;
  } cases[] = {{302, 119, 3, 5, true, 0},  {319, 183, 0, 5, true, 5}, {305, 151, 0, 5, true, 2},
               {305, 110, 0, 5, true, 0},  {305, 110, 3, 5, true, 2}, {305, 190, 5, 5, true, 5},
               {305, 190, 2, 5, true, 3},  {305, 150, 2, 0, true, 0}, {300, 150, 9, 5, false, 5},
               {305, 103, -2, 5, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
    // No case expects −99, so a call that left the target unwritten would fail, even on a miss.
    int target = -99;
    EXPECT_EQ(Questionnaire::TryQuestionnaireScrollTargetAt({c.X, c.Y}, c.Current, c.Maximum, target), c.Hit);
    EXPECT_EQ(target, c.Target);
  }
  EXPECT_EQ(Questionnaire::QuestionnaireScrollDeltaAt({305, 110}), -1);
  EXPECT_EQ(Questionnaire::QuestionnaireScrollDeltaAt({305, 199}), 1);
  EXPECT_EQ(Questionnaire::QuestionnaireScrollDeltaAt({305, 150}), 0);
}

TEST_F(CreationScreensTest, AnAnswerOnTwoLinesIsHitOnEitherAndRegionsStayInTheTextArea) {
  Build();
  Questionnaire screens(*Context);
  // "a) " measures 13: the first line "a) " + 200 letters is 213 wide, the second 100; "b) a" is 19.
  const VuldoQuestionV01 question = Question("a", {std::string(200, 'a') + " " + std::string(100, 'a'), "a"});
  EXPECT_EQ(screens.QuestionnaireMaximumScrollLine(question), 0);
  // The scroll of 7 is past the maximum of 0, so the regions lie where they would unscrolled.
  const std::vector<VuldoNativeRectV01> regions = screens.QuestionnaireAnswerHitRegions(question, 7);
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0], (VuldoNativeRectV01{51, 120, 217, 19}));
  EXPECT_EQ(regions[1], (VuldoNativeRectV01{148, 140, 23, 9}));
  EXPECT_EQ(screens.QuestionnaireAnswerAt(question, {120, 125}), 0);
  EXPECT_EQ(screens.QuestionnaireAnswerAt(question, {150, 135}), 0);
  // This point is inside the answer's region but left of its second line, which is only 100 wide
  // and centred: the hit test goes by line, not by the region round both.
  EXPECT_EQ(screens.QuestionnaireAnswerAt(question, {60, 135}), -1);
  EXPECT_EQ(screens.QuestionnaireAnswerAt(question, {150, 112}), -1);
  EXPECT_EQ(screens.QuestionnaireAnswerAt(question, {150, 144}), 1);

  // With its label this answer measures 303, more than the 284 of the text area, so the region
  // must be held to the area's sides at 18 and 302.
  const VuldoQuestionV01 wide = Question("a", {std::string(290, 'a')});
  const VuldoNativeRectV01 clamped = screens.QuestionnaireAnswerHitRegions(wide)[0];
  EXPECT_GE(clamped.X, 18);
  EXPECT_LE(clamped.XMax(), 302);
}

TEST_F(CreationScreensTest, ScrollingBringsAnAnswerIntoViewFromTheNearestSide) {
  Build();
  Questionnaire screens(*Context);
  // Source lines: 0 the prompt, 1-3 answer a, 4-15 answer b, 16 answer c; eight fit, so at most 9 scroll.
  const VuldoQuestionV01 question = Question("p", {Lines(3), Lines(12), "a"});
  EXPECT_EQ(screens.QuestionnaireMaximumScrollLine(question), 9);
  const struct {
    int Answer, Current, Scroll;
  } cases[] = {{1, 0, 4}, {2, 0, 9}, {0, 9, 1}, {0, 1, 1}, {0, 0, 0}, {5, 20, 9}, {5, -4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Answer << " from " << c.Current);
    EXPECT_EQ(screens.QuestionnaireScrollForAnswer(question, c.Answer, c.Current), c.Scroll);
  }
  EXPECT_FALSE(screens.IsQuestionnaireAnswerVisible(question, 2, 0));
  EXPECT_TRUE(screens.IsQuestionnaireAnswerVisible(question, 2, 9));
  EXPECT_FALSE(screens.IsQuestionnaireAnswerVisible(question, 5, 0));
  // 65 × 8 / 17 = 30.6 rounds to 31, and at the last scroll line the thumb ends with the track:
  // 119 + 65 − 31 = 153.
  EXPECT_EQ(screens.QuestionnaireScrollbarThumbRectangle(question, 9), (VuldoNativeRectV01{307, 153, 6, 31}));
}

TEST_F(CreationScreensTest, AHoveredAnswerIsWrittenInRedWithNothingRoundItsLetters) {
  Build();
  Questionnaire screens(*Context);
  std::string bees = "b";
  for (int i = 1; i < 12; ++i) bees += "\nb";
  const VuldoQuestionV01 question = Question("p", {bees, "b"});
  const auto red = Questionnaire::ParchmentHoverOutline;
  const auto ink = Questionnaire::ParchmentText;
  const VuldoNativeRectV01 text_area{18, 110, 284, 82};
  // Scrolled by one, answer a's lines fill the window; at scroll 0 the prompt stands above them.
  for (const int scroll : {0, 1}) {
    SCOPED_TRACE(scroll);
    // Composing with no answer hovered gives the picture to compare with; it must hold no red, or
    // the later check could not tell what hovering changed.
    screens.ComposeQuestion(question, scroll, -1, 1.0f);
    std::vector<VuldoColor32> plain;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) plain.push_back(At(x, y));
    EXPECT_FALSE(Shows(text_area, red));
    screens.ComposeQuestion(question, scroll, 0, 1.0f);
    // Only the answer's own letters change, from the ink to red: the parchment between them stays bare.
    int reddened = 0;
    // The whole screen is compared, so an outline or shadow that left the text area would be
    // caught too.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const VuldoColor32 before = plain[static_cast<std::size_t>(y * 320 + x)];
        if (At(x, y) == before) continue;
        EXPECT_EQ(before, ink) << x << "," << y;
        EXPECT_EQ(At(x, y), red) << x << "," << y;
        ++reddened;
      }
    // Without this the loop would also pass if hovering changed nothing.
    EXPECT_GT(reddened, 0);
  }
  // Answer b, below the window, leaves every visible line in the ink.
  screens.ComposeQuestion(question, 0, 1, 1.0f);
  EXPECT_FALSE(Shows(text_area, red));
  EXPECT_TRUE(Shows({307, 119, 6, 65}, Questionnaire::SheetChoice));
}

TEST_F(CreationScreensTest, TheDirectListShowsSixNamesAndMarksTheSelection) {
  // A pale start picture, on which only a shadow is black.
  Pictures = {SolidPicture("STARTGAM", 320, 200, {230, 210, 160, 255})};
  Build();
  Questionnaire screens(*Context);
  // Names stand 11 rows apart from y 45, so the selected third one is at 67, the sixth at 100, and
  // a seventh would be at 111. Their letters 'a' are visible, so the list is not written in this
  // fixture's VULDOFNT.
  const std::vector<std::string> names = {"a", "a", "a", "a", "a", "a", "a", "a"};
  screens.ComposeDirectClass(names, 0, 2, 1.0f);
  const VuldoColor32 chosen{255, 207, 0, 255};
  EXPECT_TRUE(Shows({84, 67, 6, 9}, chosen));
  EXPECT_FALSE(Shows({84, 45, 6, 20}, chosen));
  // The chosen name's pale yellow casts a black shadow a pixel right and down; the dark names cast none.
  const VuldoColor32 black{0, 0, 0, 255};
  EXPECT_TRUE(Shows({84, 67, 7, 10}, black));
  EXPECT_FALSE(Shows({84, 45, 7, 21}, black));
  EXPECT_FALSE(Shows({84, 78, 7, 54}, black));
  EXPECT_TRUE(Shows({84, 100, 6, 9}, Questionnaire::ParchmentListText));
  EXPECT_FALSE(Shows({84, 111, 6, 9}, Questionnaire::ParchmentListText));
  // Starting at 8, past the last of the eight names, is accepted and leaves the list empty.
  screens.ComposeDirectClass(names, 8, 2, 1.0f);
  EXPECT_FALSE(Shows({84, 45, 6, 70}, Questionnaire::ParchmentListText));
  // Nothing of the list shows before it begins to open.
  screens.ComposeDirectClass(names, 0, 2, 0.0f);
  EXPECT_FALSE(Shows({55, 9, 200, 123}, Questionnaire::ParchmentListText));
}

TEST_F(CreationScreensTest, TheListsArrowsShowWhereMoreNamesLie) {
  // The arrows' picture, keyed on its black top-left pixel.
  constexpr VuldoColor32 arrow{9, 90, 9, 255};
  std::vector<VuldoColor32> pixels(8 * 16, arrow);
  // Rows are given from the bottom up, so row 15 is the top one and this is its first pixel.
  pixels[15 * 8] = {0, 0, 0, 255};
  Pictures = {VuldoClassicPictures::FromBottomUp("UPDOWN__texture-0", 8, 16, std::move(pixels))};
  Build();
  Questionnaire screens(*Context);
  const std::vector<std::string> names(8, "a");
  const VuldoNativeRectV01 up = Questionnaire::DirectClassUpVisualRectangle;
  const VuldoNativeRectV01 down = Questionnaire::DirectClassDownVisualRectangle;
  const VuldoClassicPointV01 on_up{up.X + 2, up.Y + 2};
  const VuldoClassicPointV01 on_down{down.X + 2, down.Y + 2};
  // Eight names with six shown leave 2 as the last useful start. Each flag is checked against both
  // the drawing and the press, so an arrow that is not drawn must not answer either.
  const struct {
    int First;
    bool Up, Down;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}, {8, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First);
    screens.ComposeDirectClass(names, c.First, 0, 1.0f);
    EXPECT_EQ(Shows(up, arrow), c.Up);
    EXPECT_EQ(Shows(down, arrow), c.Down);
    EXPECT_EQ(Questionnaire::DirectClassScrollDeltaAt(on_up, 8, c.First), c.Up ? -1 : 0);
    EXPECT_EQ(Questionnaire::DirectClassScrollDeltaAt(on_down, 8, c.First), c.Down ? 1 : 0);
  }
  // Six names or fewer need no arrows; a point beside the arrows is no arrow.
  screens.ComposeDirectClass(std::vector<std::string>(6, "a"), 0, 0, 1.0f);
  EXPECT_FALSE(Shows({55, 9, 200, 123}, arrow));
  EXPECT_EQ(Questionnaire::DirectClassScrollDeltaAt({200, 103}, 8, 1), 0);
}

TEST(IdentityScreens, SizedDialogsFollowTheirTextInStepsOfTwenty) {
  const VuldoClassicBitmapFontV01 font("VULDOFNT", MakeFontBytes(9, 5, {{'a', 0}}));
  const std::string a100(100, 'a');
  // A side is the text's size plus 20, raised to a multiple of 20: 100 stays at 120 while 101
  // gives 121 and so 140. The width is held to 80 to 280 and the height to 40 to 120, as for
  // twenty lines, which need 199 + 20. The box is centred on the 320 × 200 screen.
  const struct {
    std::string Text;
    VuldoNativeRectV01 Bounds;
  } cases[] = {{std::string(101, 'a'), {90, 80, 140, 40}},
               {"a\n" + std::string(210, 'a') + "\r\na", {40, 70, 240, 60}},
               {std::string(300, 'a'), {20, 80, 280, 40}},
               {a100, {100, 80, 120, 40}},
               {"", {120, 80, 80, 40}},
               {Lines(20), {120, 40, 80, 120}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.size());
    EXPECT_EQ(Identity::SourceSizedMessageBounds(font, c.Text), c.Bounds);
  }
}

TEST(IdentityScreens, TheHoveredProvincePulsesBetweenItsTwoTints) {
  // One pulse lasts 0.4: the tint rises to its peak at 0.2 and falls back the same way, so 0.1 and
  // 0.3 agree.
  EXPECT_EQ(Identity::RaceHighlightTint(0.0), (VuldoColor32{255, 218, 41, 43}));
  EXPECT_EQ(Identity::RaceHighlightTint(0.2), (VuldoColor32{255, 230, 41, 58}));
  EXPECT_EQ(Identity::RaceHighlightTint(0.4), (VuldoColor32{255, 218, 41, 43}));
  EXPECT_EQ(Identity::RaceHighlightTint(0.1), Identity::RaceHighlightTint(0.3));
}

TEST_F(CreationScreensTest, TheRaceMapPulsesOnlyAHoveredRace) {
  const VuldoNativeRectV01 region = VuldoClassicRaceMapMaskV01::Regions[2].Bounds;
  // Only this one pixel of the race's mask is known to be set, so the tint is looked for there.
  Sources.MarkRegion(2, region.X, region.Y);
  Pictures = {SolidPicture("VELMARRA", 320, 200, {0, 0, 0, 255})};
  Build();
  Identity screens(*Context);
  for (const int race : {-1, 8, 9}) {
    screens.ComposeRaceMap(race);
    EXPECT_EQ(At(region.X, region.Y), (VuldoColor32{0, 0, 0, 255})) << race;
  }
  // The expected alpha of 43 is the tint at the start of a pulse. 218 × 43 / 255 = 36.8 and 41 ×
  // 43 / 255 = 6.9 drop their fractions.
  screens.ComposeRaceMap(2);
  // (255 × 43 + 0 × 212) / 255 and so on: the tint at alpha 43 over black, made opaque.
  EXPECT_EQ(At(region.X, region.Y), (VuldoColor32{43, 36, 6, 255}));
}

TEST_F(CreationScreensTest, TheNameCaretStandsAfterTheTypedName) {
  Build();
  Identity screens(*Context);
  screens.ComposeName("Mage", "", true, 1.0f);
  EXPECT_EQ(At(61, 101), Identity::ParchmentText);
  EXPECT_EQ(At(61, 107), Identity::ParchmentText);
  screens.ComposeName("Mage", "ab", true, 1.0f);
  // Two letters of 6 move the caret from 61 to 73; measured with VULDOFNT, where 'a' advances one,
  // it would stand at 68.
  EXPECT_EQ(At(73, 101), Identity::ParchmentText);
  // The name stays the same, so only the caret can make the difference at this pixel.
  screens.ComposeName("Mage", "ab", false, 1.0f);
  EXPECT_NE(At(73, 101), Identity::ParchmentText);
}

}  // namespace
}  // namespace vuldo
