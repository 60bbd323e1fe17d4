/*
 * Drives the quest dialogue panel through a panel host, with a fake world and a fake menu
 * supplying input, and checks the quest binding's choice lookups directly. Panel tests open a
 * request, set menu flags or a pointer press, and run single frames with Step until the panel
 * commits a choice or closes. The fixture's hooks record what the panel sends out, so assertions
 * read those records together with the host's shared state. Choices travel as two parallel lists,
 * texts and values, whose counts must agree.
 */
#include "shell/panels/quest_dialogue_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panel_fakes.h"
#include "shell/quests/generated_quest_binding.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Choice = VuldoQuestDialogueChoiceV01;

// Fills Choices and ChoiceValues in one loop, so both lists have the same length and order. The
// lookups refuse a request whose counts differ, so a test wanting a broken request has to shorten
// one list afterwards.
VuldoQuestDialogueRequestV01 Request(std::vector<Choice> values) {
  VuldoQuestDialogueRequestV01 request{.EventId = "E1",
                                       .SpeakerName = "Ovenna",
                                       .QuestId = "Q1",
                                       .StageId = "S1",
                                       .Text = "Bring the ring back."};
  for (Choice value : values) {
    request.Choices.push_back(std::string(EnumName(value)));
    request.ChoiceValues.push_back(value);
  }
  return request;
}

class QuestDialoguePanelTest : public ::testing::Test {
 protected:
  // The host takes the world by its constructor, so world must stay declared before host. The
  // hooks capture the fixture itself and touch its records only when the panel calls them.
  QuestDialoguePanelTest() : host(world) {
    panel = std::make_shared<QuestDialoguePanel>(
        menu,
        QuestDialoguePanel::Hooks{.CommitChoice =
                                      [this](const VuldoQuestDialogueRequestV01& request, Choice choice) {
                                        // The choice is recorded before the answer is returned, so
                                        // even an empty answer leaves an entry in committed. The
                                        // answer is read at call time, which lets a test change it
                                        // between two openings.
                                        committed.emplace_back(request.QuestId, choice);
                                        return code;
                                      },
                                  .SetStatus = [this](std::string_view s) { status = s; },
                                  .Tell = [this](std::string_view text) { told.emplace_back(text); }});
    // The id given here is the one tests use when asking the host whether the dialogue is open.
    host.Register(std::string(PanelId::QuestDialogue), panel);
  }
  // Runs one frame of input. The frame number rises before the pass is built, so no two calls
  // share one and the first is 1. With the defaults, pointer -1 and no press, only the fake menu's
  // flags can act.
  void Step(std::int32_t pages, std::int32_t pointer = -1, bool pressed = false) {
    const VuldoClassicPassV01 pass{.Frame = ++frame};
    panel->HandleInput(pass, host, pages, pointer, pressed);
  }

  testing::FakePanelWorld world;
  testing::FakeMenu menu;
  PanelHost host;
  std::shared_ptr<QuestDialoguePanel> panel;
  std::vector<std::pair<std::string, Choice>> committed;
  std::string code = "ACCEPTED";  // the quests' answer to every choice
  std::string status;
  std::vector<std::string> told;
  std::int64_t frame = 0;
};

TEST_F(QuestDialoguePanelTest, TheBackChoiceIsDeclineThenExitThenContinueElseNone) {
  namespace binding = VuldoGeneratedQuestProductBindingV01;
  // Decline wins although Exit is offered as well; the order of preference decides.
  EXPECT_EQ(binding::BackChoice(Request({Choice::Accept, Choice::Decline, Choice::Exit})), Choice::Decline);
  EXPECT_EQ(binding::BackChoice(Request({Choice::Continue, Choice::Exit})), Choice::Exit);
  EXPECT_EQ(binding::BackChoice(Request({Choice::Continue})), Choice::Continue);
  // Accept is never taken as the way back, so backing out cannot take on a quest.
  EXPECT_EQ(binding::BackChoice(Request({Choice::Accept})), Choice::None);
  EXPECT_EQ(binding::ChoiceAt(Request({Choice::Accept, Choice::Decline}), 1), Choice::Decline);
}

TEST_F(QuestDialoguePanelTest, AChoiceOutsideTheRowsOrABrokenBindingIsRefused) {
  namespace binding = VuldoGeneratedQuestProductBindingV01;
  const VuldoQuestDialogueRequestV01 offer = Request({Choice::Accept, Choice::Decline});
  // With two rows the valid indexes are 0 and 1, so 2 is the first one past the end.
  for (const std::int32_t index : {-1, 2, 3}) {
    try {
      (void)binding::ChoiceAt(offer, index);
      // Reached only when nothing was thrown. The error is caught by hand because its parameter
      // name is checked along with its kind.
      ADD_FAILURE() << "index " << index << " gave a choice";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::ArgumentOutOfRange);
      EXPECT_EQ(error.Parameter(), "index");
    }
  }
  VuldoQuestDialogueRequestV01 broken = offer;
  broken.ChoiceValues.pop_back();
  // Two texts now face one value. Index 0 still has both, so the refusal comes from comparing the
  // counts and not from the index.
  EXPECT_VULDO_ERROR(binding::ChoiceAt(broken, 0), ErrorKind::InvalidData,
                     "QUEST_DIALOGUE_CHOICE_BINDING_COUNT_MISMATCH");
  EXPECT_VULDO_ERROR(binding::BackChoice(broken), ErrorKind::InvalidData,
                     "QUEST_DIALOGUE_CHOICE_BINDING_COUNT_MISMATCH");
  // A text without its value is refused too, even where the index has a value.
  broken = offer;
  broken.Choices.pop_back();
  EXPECT_VULDO_ERROR(binding::ChoiceAt(broken, 0), ErrorKind::InvalidData,
                     "QUEST_DIALOGUE_CHOICE_BINDING_COUNT_MISMATCH");
}

TEST_F(QuestDialoguePanelTest, PagesThenChoicesAndTheChosenValueGoesToTheQuests) {
  panel->OpenQuestDialogue(host, Request({Choice::Accept, Choice::Decline}));
  EXPECT_TRUE(host.IsOpen(PanelId::QuestDialogue));
  EXPECT_TRUE(world.paused);
  menu.confirm = true;
  Step(2);
  // The text has two pages: the first confirm turns from page 0 to page 1, and only a confirm on
  // the last page brings up the choices.
  EXPECT_EQ(host.Shared().SourceDialoguePage, 1);
  EXPECT_FALSE(host.Shared().SourceQuestDialogueChoicesVisible);
  menu.confirm = true;
  Step(2);
  EXPECT_TRUE(host.Shared().SourceQuestDialogueChoicesVisible);
  menu.vertical = 1;
  Step(2);
  // The highlighted row is kept in the host's shared state. One step down goes from row 0, Accept,
  // to row 1, Decline.
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 1);
  menu.confirm = true;
  Step(2);
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(committed[0], (std::pair<std::string, Choice>{"Q1", Choice::Decline}));
  // The word after the dash is the hook's answer and not the choice: Decline was committed, yet
  // the status reads ACCEPTED.
  EXPECT_EQ(status, "QUEST DIALOGUE — ACCEPTED");
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(world.paused);
}

TEST_F(QuestDialoguePanelTest, OneChoiceIsTakenAfterTheLastPageAndBackWithoutABackChoiceOnlyCloses) {
  panel->OpenQuestDialogue(host, Request({Choice::Continue}));
  // With one page and one choice, a single press with the pointer on no row both finishes the text
  // and commits, all in one frame.
  Step(1, -1, true);
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(committed[0].second, Choice::Continue);
  EXPECT_FALSE(host.AnyOpen());

  panel->OpenQuestDialogue(host, Request({Choice::Accept}));
  menu.back = true;
  Step(1);
  // The count is still 1 from the first dialogue, so backing out of an Accept-only request
  // committed nothing.
  EXPECT_EQ(committed.size(), 1u);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(panel->Request().has_value());
}

// Work taken is told in the message list, since the giver says nothing more; other answers speak in their
// own dialogue, and a choice the quests did not answer says nothing.
TEST_F(QuestDialoguePanelTest, OnlyWorkTakenIsToldInTheMessages) {
  const struct {
    const char* Code;
    bool Told;
  } cases[] = {
      {"QUEST_ACCEPTED", true},
      {"QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT", false},
      {"MAIN_QUEST_LEAD_ACCEPTED", false},
      {"ARTIFACT_QUEST_INSUFFICIENT_GOLD_REOFFERABLE", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    code = c.Code;
    told.clear();
    panel->OpenQuestDialogue(host, Request({Choice::Accept}));
    Step(1, -1, true);
    EXPECT_FALSE(host.AnyOpen());
    // MAIN_QUEST_LEAD_ACCEPTED also ends in ACCEPTED but tells nothing, so matching on part of the
    // answer would break this.
    EXPECT_EQ(told, c.Told ? std::vector<std::string>{std::string(QuestDialoguePanel::AcceptedMessage)}
                           : std::vector<std::string>{});
  }
}

TEST_F(QuestDialoguePanelTest, TheOpeningAnimationRunsOnlyWithPixelationAndRestartsForNewContent) {
  PanelSharedState shared;
  // Without pixelation the dialogue is fully open at once.
  EXPECT_FLOAT_EQ(SourceDialogueOpenProgress(shared, "A", 10.0, false), 1.0f);
  EXPECT_FLOAT_EQ(SourceDialogueOpenProgress(shared, "A", 10.0, true), 0.0f);
  // Half open 0.325 seconds after the start at 10.0; one full second after it, the progress is
  // held at 1.
  EXPECT_NEAR(SourceDialogueOpenProgress(shared, "A", 10.325, true), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(SourceDialogueOpenProgress(shared, "A", 11.0, true), 1.0f);
  // The start is kept in the shared state for the content shown, so B begins again from 0 at the
  // very moment A is finished.
  EXPECT_FLOAT_EQ(SourceDialogueOpenProgress(shared, "B", 11.0, true), 0.0f);
}

}  // namespace
}  // namespace vuldo
