/*
 * Checks the layout, paging and drawing of the dialogue, service and quest screens. Most tests ask
 * a screen for the rectangles it would use and compare them with exact numbers; others compose the
 * screen and probe single canvas pixels at those places. The font and the helpers Width and Topics
 * give texts of known pixel width, from which the expected sizes follow. Drawing tests first fill
 * the canvas with a colour the screens do not use, so that cleared, drawn and untouched areas can
 * be told apart.
 */
#include "classic_ui/screens/dialogue_screens.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicDialogueScreensV01;
using Boxes = VuldoClassicDialogBoxesV01;

// VULDOFNT is 9 pixels high (lines 10 apart) and 'a' advances one pixel, so "a" × n measures n.
std::shared_ptr<VuldoMemoryPictureSourceV01> Sources() {
  testing::ClassicSources sources;
  // A glyph advances its width plus one: 'a' has width 0 and advances 1, while the other letters
  // are 5 wide and advance 6, so "Shop" measures 24.
  sources.Bytes["VULDOFNT.DAT"] = testing::MakeFontBytes(9, 5, {{'a', 0}});
  return sources.Source();
}

std::string Width(int pixels) { return std::string(static_cast<std::size_t>(pixels), 'a'); }

// Each topic measures 20 pixels, so on its own it asks for a menu 20 + 68 = 88 wide.
std::vector<std::string> Topics(int count) {
  std::vector<std::string> topics;
  for (int i = 0; i < count; ++i) topics.push_back(Width(20));
  return topics;
}

// Members are built in the order they are declared, and each one here uses the one before it, so
// the order must stay.
struct DialogueTest : ::testing::Test {
  std::shared_ptr<VuldoMemoryPictureSourceV01> source = Sources();
  VuldoClassicCompositorV01 compositor{*source, nullptr};
  Boxes boxes{compositor};
  Screens screens{boxes};
};

TEST_F(DialogueTest, MenusFitTheirWidestTextBetweenEightyAndThreeHundredPixels) {
  // The width is the widest text plus 68, rounded up to an even number and held to 80 to 300: 12
  // gives 80, 13 gives 81 and so 82, and 233 is held at 300. An even width lets the menu centre
  // exactly on x 160.
  const struct {
    int Widest;
    int Width;
  } cases[] = {{0, 80}, {12, 80}, {13, 82}, {81, 150}, {85, 154}, {232, 300}, {233, 300}, {400, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Widest);
    const std::vector<std::string> choices = {Width(c.Widest), "a"};
    const VuldoNativeRectV01 bounds = screens.SourceDialogueMenuBounds("", choices, false);
    EXPECT_EQ(bounds.Width, c.Width);
    EXPECT_EQ(bounds.X, 160 - c.Width / 2);
    EXPECT_EQ(bounds.Height, 48);
  }
  const std::vector<std::string> three = {"a", "a", "a"};
  // A shown title adds a row and counts for the width: 100 + 68 = 168 wide, four rows of 24 make
  // 96, and the top is 100 - 96 / 2 = 52.
  EXPECT_EQ(screens.SourceDialogueMenuBounds(Width(100), three, true), (VuldoNativeRectV01{76, 52, 168, 96}));
  // The same title, when not shown, has no say in the width.
  EXPECT_EQ(screens.SourceDialogueMenuBounds(Width(100), three, false).Width, 80);
}

TEST_F(DialogueTest, CitizenTopicsComeInPagesOfSixFromEightOn) {
  const std::vector<std::string> fifteen = Topics(15);
  // 13 / 6 is page 2, which starts at topic 12 and holds the last three, 12 to 14.
  EXPECT_EQ(Screens::CitizenDialogueFirstVisibleChoice(15, 13), 12);
  EXPECT_EQ(Screens::CitizenDialogueVisibleChoiceCount(15, 13), 3);
  const VuldoNativeRectV01 menu = screens.CitizenDialogueMenuBounds("", fifteen);
  // Eight rows of 24 make 192: the title, six topics and the page row. The height does not shrink
  // for a last page that is not full.
  EXPECT_EQ(menu, (VuldoNativeRectV01{70, 4, 180, 192}));
  // Topic 13 is the second on its page: 4 + 24 for the title + 24 for topic 12 = 52.
  EXPECT_EQ(screens.CitizenDialogueChoiceRectangle("", fifteen, 13, 13),
            (VuldoNativeRectV01{70, 52, 180, 24}));
  // Topic 11 is on the page before, and a topic that is not on view has an empty rectangle, so it
  // cannot be hit.
  EXPECT_EQ(screens.CitizenDialogueChoiceRectangle("", fifteen, 11, 13), VuldoNativeRectV01{});
  EXPECT_EQ(screens.CitizenDialoguePageRectangle("", fifteen), (VuldoNativeRectV01{70, 172, 180, 24}));

  const std::vector<std::string> seven = Topics(7);
  // Seven topics and the title fill the same eight rows, so no page row is needed; the eighth
  // topic is what starts the paging.
  EXPECT_EQ(Screens::CitizenDialogueVisibleChoiceCount(7, 6), 7);
  EXPECT_EQ(screens.CitizenDialogueMenuBounds("", seven).Height, 192);
  EXPECT_EQ(screens.CitizenDialoguePageRectangle("", seven), VuldoNativeRectV01{});
  EXPECT_EQ(screens.CitizenDialogueChoiceRectangle("", seven, 6, 0), (VuldoNativeRectV01{116, 172, 88, 24}));

  EXPECT_EQ(Screens::CitizenDialogueVisibleChoiceCount(8, 0), 6);
  EXPECT_EQ(Screens::CitizenDialogueFirstVisibleChoice(8, 7), 6);
  EXPECT_EQ(Screens::CitizenDialogueVisibleChoiceCount(8, 7), 2);
  EXPECT_EQ(Screens::CitizenDialogueFirstVisibleChoice(20, -1), 0);
  // A selection outside the list is held to its ends: 99 counts as topic 19, whose page starts at
  // 18.
  EXPECT_EQ(Screens::CitizenDialogueFirstVisibleChoice(20, 99), 18);
}

TEST_F(DialogueTest, AServiceMenuIsPagedAndItsChoicesAreHitOnTheirPage) {
  const std::vector<std::string> goods = Topics(9);
  // Without a selected index the first page is on view, so choice 7 has no rectangle until the
  // selection moves to its page.
  EXPECT_EQ(screens.ServiceMenuChoiceRectangle("Shop", goods, 7), VuldoNativeRectV01{});
  EXPECT_EQ(screens.ServiceMenuChoiceRectangle("Shop", goods, 7, 7), (VuldoNativeRectV01{70, 52, 180, 24}));
  const std::vector<std::string> few = Topics(3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(screens.ServiceMenuChoiceRectangle("Shop", few, i),
              (VuldoNativeRectV01{114, 52 + 24 * (i + 1), 92, 24}));

  compositor.Canvas().Clear({9, 9, 9, 255});
  screens.ComposeServiceMenu("Shop", few, 1, 1.0f);
  const VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
  // Composing clears the canvas to transparent first, so nothing of the fill survives outside the
  // menu.
  EXPECT_EQ(canvas.LogicalPixel(10, 10), Screens::Transparent);
  EXPECT_EQ(canvas.LogicalPixel(115, 60), Boxes::DarkModalBottom);
  // "Shop" is the widest text (24 pixels). The marker of choice 1 (row 2) starts at x + 8, half the free
  // height down.
  const int marker_top = 52 + 48 + (24 - 9) / 2;
  EXPECT_EQ(canvas.LogicalPixel(122, marker_top + 1), Boxes::SheetChoice);
  // The same spot in the row of choice 0 shows plain background: only the selected row has a
  // marker.
  EXPECT_EQ(canvas.LogicalPixel(122, 52 + 24 + (24 - 9) / 2 + 1), Boxes::DarkModal);
}

TEST_F(DialogueTest, TheAnswerBoxGrowsWithItsLinesAndStaysCentredOnThePanel) {
  // The height grows from 32 to at most 104 and the middle stays at y 74: 58 + 16, 43 + 31 and 22
  // + 52.
  EXPECT_EQ(screens.SourceDialogueResponseBounds("a"), (VuldoNativeRectV01{36, 58, 248, 32}));
  std::string five = "a\na\na\na\na";
  EXPECT_EQ(screens.SourceDialogueResponseBounds(five), (VuldoNativeRectV01{36, 43, 248, 62}));
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "a\n";
  EXPECT_EQ(screens.SourceDialogueResponseBounds(twenty), (VuldoNativeRectV01{36, 22, 248, 104}));
}

TEST_F(DialogueTest, LongTextsAreCutIntoPagesThatFitTheirBox) {
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "a\n";
  // Without the last line break the text is exactly 20 lines, so pages of nine leave two for the
  // third.
  twenty.pop_back();
  const std::vector<std::string> pages = screens.SourceDialoguePages(twenty);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], "a\na\na\na\na\na\na\na\na");
  EXPECT_EQ(pages[2], "a\na");
  // TEENYFNT is 5 high: (52 − 5) / 6 + 1 = 8 lines a page.
  EXPECT_EQ(screens.SourceDescriptiveTextPages(twenty).size(), 3u);
  // Pages of eight leave 20 - 16 = 4 lines.
  EXPECT_EQ(screens.SourceDescriptiveTextPages(twenty)[2], "a\na\na\na");
}

TEST_F(DialogueTest, QuestChoicesStackWithoutATitle) {
  const std::vector<std::string> choices = {"a", "a"};
  compositor.Canvas().Clear({9, 9, 9, 255});
  // With the flag false the answer box keeps its usual place and no choices are drawn: the pixel
  // at (121, 95) would lie in the second choice if they were.
  screens.ComposeQuestDialogue("Seer", "a", choices, 0, false, 1.0f);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(37, 59), Boxes::DarkModalBottom);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(121, 95), Screens::Transparent);
}

// The offer stays readable while it is answered: its page is drawn above the choices, and no choice covers
// it, from a one-line offer to a full page, which rises no higher than the view's top.
TEST_F(DialogueTest, AnOffersChoicesStandBeneathItsPage) {
  const std::vector<std::string> choices = {"a", "a"};
  std::string full;
  for (int i = 0; i < 20; ++i) full += "a\n";
  struct Case {
    std::string text;
    VuldoNativeRectV01 answer;
  };
  // Answer, gap of 2 and two choices of 24 are centred on y 74 together: 32 + 2 + 48 = 82, so the
  // top is 74 - 41 = 33. The full page needs 154, which would start at -3, and is held at 2.
  for (const Case& c : {Case{"a", {36, 33, 248, 32}}, Case{full, {36, 2, 248, 104}}}) {
    SCOPED_TRACE(c.text.size());
    const VuldoNativeRectV01 answer = screens.QuestDialogueAnswerRectangle(c.text, choices);
    EXPECT_EQ(answer, c.answer);
    const VuldoNativeRectV01 first = screens.QuestDialogueChoiceRectangle(c.text, choices, 0);
    const VuldoNativeRectV01 second = screens.QuestDialogueChoiceRectangle(c.text, choices, 1);
    EXPECT_EQ(first, (VuldoNativeRectV01{120, answer.Y + answer.Height + 2, 80, 24}));
    EXPECT_EQ(second.Y, first.Y + 24);
    compositor.Canvas().Clear({9, 9, 9, 255});
    screens.ComposeQuestDialogue("Seer", c.text, choices, 0, true, 1.0f);
    EXPECT_EQ(compositor.Canvas().LogicalPixel(37, answer.Y + 1), Boxes::DarkModalBottom);
    EXPECT_NE(compositor.Canvas().LogicalPixel(first.X + 1, first.Y + 1), Screens::Transparent);
    // This row is the second of the two gap rows, which stay transparent between the page and the
    // first choice.
    EXPECT_EQ(compositor.Canvas().LogicalPixel(first.X + 1, answer.Y + answer.Height + 1),
              Screens::Transparent);
  }
}

TEST_F(DialogueTest, BlankInputsAreRefusedBeforeDrawing) {
  const std::vector<std::string> none;
  const std::vector<std::string> one = {"a"};
  // One fill serves all the calls below: the last check finds it intact only if none of them
  // cleared or drew before it threw.
  compositor.Canvas().Clear({9, 9, 9, 255});
  EXPECT_VULDO_ERROR(screens.ComposeServiceMenu(" ", one, 0, 1), ErrorKind::Argument,
                     "A source service menu requires a title and choices.");
  EXPECT_VULDO_ERROR(screens.OverlayServiceMenu("Shop", none, 0, 1), ErrorKind::Argument,
                     "A source service menu requires a title and choices.");
  EXPECT_VULDO_ERROR(screens.SourceDialogueMenuBounds("t", none, true), ErrorKind::Argument,
                     "Dialogue choices are required.");
  EXPECT_VULDO_ERROR(screens.SourceDialogueResponseBounds(""), ErrorKind::Argument,
                     "Dialogue text is required.");
  EXPECT_VULDO_ERROR(screens.SourceDialoguePages(" \n"), ErrorKind::Argument, "Dialogue text is required.");
  EXPECT_VULDO_ERROR(screens.SourceDescriptiveTextPages(""), ErrorKind::Argument,
                     "Descriptive text is required.");
  EXPECT_VULDO_ERROR(screens.ComposeQuestDialogue("", "a", one, 0, true, 1), ErrorKind::Argument,
                     "Quest dialogue requires a speaker, source text, and choices.");
  EXPECT_VULDO_ERROR(screens.OverlayServicePurchaseConfirmation("", true), ErrorKind::Argument,
                     "Source purchase prompt is required.");
  EXPECT_VULDO_ERROR(screens.OverlayServiceCounterOffer(" ", "5"), ErrorKind::Argument,
                     "Source counter-offer prompt is required.");
  EXPECT_EQ(compositor.Canvas().LogicalPixel(160, 100), (VuldoColor32{9, 9, 9, 255}));
}

TEST_F(DialogueTest, ACitizenAnswersInABoxAndOffersTopicsInAMenu) {
  using Stage = VuldoCitizenConversationStageV01;
  const std::vector<std::string> topics = Topics(3);
  const std::vector<std::string> none;
  compositor.Canvas().Clear({9, 9, 9, 255});
  // The response stage takes no topics, so an empty list is valid here, unlike in the menu stages.
  screens.ComposeCitizenDialogue("Mira", "a", Stage::Response, none, 0, 1.0f);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(10, 10), Screens::Transparent);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(37, 59), Boxes::DarkModalBottom);

  // No clear is needed in between, since composing starts by clearing. The text serves as the
  // menu's title.
  screens.ComposeCitizenDialogue("Mira", "Where is...", Stage::WhereIs, topics, 0, 1.0f);
  const VuldoNativeRectV01 menu = screens.CitizenDialogueMenuBounds("Where is...", topics);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(menu.X, menu.Y + 5), Boxes::DarkModalBottom);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(menu.X, menu.Y - 1), Screens::Transparent);

  compositor.Canvas().Clear({9, 9, 9, 255});
  EXPECT_VULDO_ERROR(screens.ComposeCitizenDialogue(" ", "a", Stage::Rumors, topics, 0, 1),
                     ErrorKind::Argument, "Citizen name is required.");
  EXPECT_VULDO_ERROR(screens.ComposeCitizenDialogue("Mira", "", Stage::Rumors, topics, 0, 1),
                     ErrorKind::Argument, "Dialogue text is required.");
  // The stage is checked before the canvas is touched, as the name and the text are; the topics
  // are checked only later, when the menu is laid out.
  EXPECT_VULDO_ERROR(screens.ComposeCitizenDialogue("Mira", "a", Stage::None, topics, 0, 1),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_EQ(compositor.Canvas().LogicalPixel(10, 10), (VuldoColor32{9, 9, 9, 255}));
  // A menu stage without topics fails once the canvas is cleared.
  EXPECT_VULDO_ERROR(screens.ComposeCitizenDialogue("Mira", "a", Stage::AskAbout, none, 0, 1),
                     ErrorKind::Argument, "Dialogue choices are required.");
  EXPECT_EQ(compositor.Canvas().LogicalPixel(10, 10), Screens::Transparent);
}

TEST_F(DialogueTest, TheConfirmationLightsTheChosenButton) {
  // The prompt ends in line breaks on purpose: the box and its buttons must still be found at the
  // places probed below.
  screens.OverlayServicePurchaseConfirmation("Buy it?\r\n\n", false);
  const VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
  EXPECT_EQ(canvas.LogicalPixel(47, 59), Boxes::DarkModalBottom);
  bool yes_lit = false, no_lit = false;
  // Scans one row across the full 96 pixels of each button, so the result does not depend on where
  // in the button its letters fall.
  for (int x = 58; x < 154; ++x) yes_lit |= canvas.LogicalPixel(x, 114) == Boxes::SheetChoice;
  for (int x = 166; x < 262; ++x) no_lit |= canvas.LogicalPixel(x, 114) == Boxes::SheetChoice;
  EXPECT_FALSE(yes_lit);
  EXPECT_TRUE(no_lit);
}

}  // namespace
}  // namespace vuldo
