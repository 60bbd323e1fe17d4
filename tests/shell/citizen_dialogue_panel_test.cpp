#include "shell/panels/citizen_dialogue_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panel_fakes.h"

namespace vuldo {
namespace {

using Stage = VuldoCitizenConversationStageV01;

// A conversation whose choices end it unless they lead to an answer.
struct Talk final : ICitizenDialogueWorld {
  std::optional<CitizenConversationView> Conversation() const override { return view; }
  bool BackCitizenDialogue() override { return std::exchange(levels, std::max(0, levels - 1)) > 0; }
  void SelectCitizenDialogueChoice(std::int32_t index) override {
    selected.push_back(index);
    view.Stage = next;
  }
  bool Pixelation() const override { return false; }
  CitizenConversationView view{
      .Text = "What do you want?", .CitizenName = "Brannoc", .Stage = Stage::AskAbout};
  Stage next = Stage::None;
  std::int32_t levels = 0;
  std::vector<std::int32_t> selected;
};

class CitizenDialoguePanelTest : public ::testing::Test {
 protected:
  CitizenDialoguePanelTest() : host(world) {
    panel = std::make_shared<CitizenDialoguePanel>(talk, menu);
    host.Register(std::string(PanelId::Dialogue), panel);
    for (int k = 0; k < 14; ++k) talk.view.Choices.push_back("Topic " + std::to_string(k));
    host.TogglePanel(PanelId::Dialogue);
  }
  void Step(std::int32_t pages, std::int32_t pointer = -1, std::int32_t paging = 0, bool pressed = false) {
    const VuldoClassicPassV01 pass{.Frame = ++frame};
    panel->HandleInput(pass, host, talk.view, pages, pointer, paging, pressed);
  }

  testing::FakePanelWorld world;
  testing::FakeMenu menu;
  Talk talk;
  PanelHost host;
  std::shared_ptr<CitizenDialoguePanel> panel;
  std::int64_t frame = 0;
};

TEST_F(CitizenDialoguePanelTest, ThePagingRowStepsSixChoicesFromTheFirstVisibleOne) {
  Step(1, -1, +1, true);
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 6);
  Step(1, -1, +1, true);
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 12);
  Step(1, -1, -1, true);
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 6);
  EXPECT_TRUE(talk.selected.empty());
}

TEST_F(CitizenDialoguePanelTest, LeftAndRightTurnThePagesOfAPagedMenuOnly) {
  const struct {
    std::int32_t choices;
    std::vector<std::int32_t> steps;
    std::int32_t row;
  } cases[] = {
      {14, {+1}, 6},           // on from the first page
      {14, {+1, +1, +1}, 13},  // never past the last choice
      {14, {+1, -1}, 0},       // and back
      {11, {+1}, 6},           // a place list of eleven, as "Where is..." asks
      {7, {+1}, 0},            // seven choices stand on one page: nothing to turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choices);
    talk.view.Choices.resize(static_cast<std::size_t>(c.choices), "Topic");
    host.Shared().SelectedInventoryRow = 0;
    for (const std::int32_t step : c.steps) {
      menu.horizontal = step;
      Step(1);
    }
    EXPECT_EQ(host.Shared().SelectedInventoryRow, c.row);
    EXPECT_TRUE(talk.selected.empty());
  }
}

TEST_F(CitizenDialoguePanelTest, AChoiceThatEndsTheTalkClosesAndBackAtTheTopLevelCloses) {
  talk.next = Stage::Response;
  Step(1, 3, 0, true);
  EXPECT_EQ(talk.selected, std::vector<std::int32_t>{3});
  EXPECT_TRUE(host.IsOpen(PanelId::Dialogue));
  // A long answer pages with confirm; the last page continues with choice 0, which ends the talk here.
  talk.next = Stage::None;
  menu.confirm = true;
  Step(2);
  EXPECT_EQ(host.Shared().SourceDialoguePage, 1);
  menu.confirm = true;
  Step(2);
  EXPECT_EQ(talk.selected, (std::vector<std::int32_t>{3, 0}));
  EXPECT_FALSE(host.AnyOpen());

  host.TogglePanel(PanelId::Dialogue);
  talk.view.Stage = Stage::AskAbout;
  talk.levels = 1;
  menu.back = true;
  Step(1);
  EXPECT_TRUE(host.IsOpen(PanelId::Dialogue));
  menu.back = true;
  Step(1);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_TRUE(ShouldCloseCitizenPanelAfterSelection(PanelId::Dialogue, Stage::None));
  EXPECT_FALSE(ShouldCloseCitizenPanelAfterSelection(PanelId::Service, Stage::None));
}

// Escape in a list of topics or over an answer goes back to the menu it came from, as the right button does
// (and Return at an answer's end); on the first menu it closes the conversation.
TEST_F(CitizenDialoguePanelTest, EscapeStepsBackOneLevelAndClosesOnlyTheFirstMenu) {
  const struct {
    Stage stage;
    bool closes;
  } cases[] = {
      {Stage::AskAbout, true}, {Stage::WhereIs, false}, {Stage::Rumors, false}, {Stage::Response, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    if (!host.AnyOpen()) host.TogglePanel(PanelId::Dialogue);
    talk.view.Stage = c.stage;
    talk.levels = 1;
    ++frame;
    EXPECT_EQ(host.HandleGameplayEscape(true, frame), c.closes);
    EXPECT_EQ(host.IsOpen(PanelId::Dialogue), !c.closes);
    if (c.closes) continue;
    // The press comes to the panel as its own back, which steps out one level and keeps the talk open.
    menu.back = true;
    Step(1);
    EXPECT_EQ(talk.levels, 0);
    EXPECT_TRUE(host.IsOpen(PanelId::Dialogue));
  }
}

// A citizen's menus as the conversation keeps them: a choice opens the menu that it names or an answer;
// back goes up a level, and an answer's end goes back to the first menu.
struct Menus final : ICitizenDialogueWorld {
  struct Menu {
    Stage stage;
    std::vector<std::string> choices;
  };
  std::optional<CitizenConversationView> Conversation() const override {
    return CitizenConversationView{.Text = "ASK ABOUT ?",
                                   .CitizenName = "Brannoc",
                                   .Choices = shown.back().choices,
                                   .Stage = shown.back().stage};
  }
  bool BackCitizenDialogue() override {
    if (shown.size() == 1) return false;
    shown.pop_back();
    return true;
  }
  void SelectCitizenDialogueChoice(std::int32_t index) override {
    if (shown.back().stage == Stage::Response) {
      shown.resize(1);
      return;
    }
    const auto opened = leads.find(shown.back().choices[static_cast<std::size_t>(index)]);
    shown.push_back(opened != leads.end() ? opened->second : Menu{Stage::Response, {"Back"}});
  }
  bool Pixelation() const override { return false; }

  std::map<std::string, Menu> leads{
      {"Where is...", {Stage::WhereIs, {"Inn", "Temple", "Stores...", "Back"}}},
      {"Stores...", {Stage::WhereIs, {"The Red Anvil", "The Iron Forge", "Back"}}},
      {"Rumors...", {Stage::Rumors, {"General", "Work", "Back"}}}};
  std::vector<Menu> shown{{Stage::AskAbout, {"Who are you?", "Where is...", "Rumors...", "Exit"}}};
};

// Back on a menu, the row that the player left it from is marked, by Escape, the right button or the end of
// an answer, and however the row was chosen; a menu opened afresh starts on its first row.
TEST(CitizenDialogueMenus, BackOnAMenuMarksTheRowThePlayerLeftItFrom) {
  struct Act {
    char kind;  // 'k' the row chosen with the keys, 'c' clicked, 'b' back, 'n' the answer's end
    std::int32_t row = 0;
  };
  const struct {
    const char* name;
    std::vector<Act> acts;
    Stage stage;
    std::int32_t row;
  } cases[] = {
      {"back out of the rumours", {{'k', 2}, {'b'}}, Stage::AskAbout, 2},
      {"one level up from a store list", {{'k', 1}, {'k', 2}, {'b'}}, Stage::WhereIs, 2},
      {"two levels up from a store list", {{'k', 1}, {'k', 2}, {'b'}, {'b'}}, Stage::AskAbout, 1},
      {"a clicked row", {{'c', 2}, {'b'}}, Stage::AskAbout, 2},
      {"an answer's end", {{'k', 1}, {'k', 1}, {'n'}}, Stage::AskAbout, 1},
      {"a menu opened afresh", {{'k', 1}, {'k', 2}, {'b'}, {'b'}, {'k', 1}}, Stage::WhereIs, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakePanelWorld world;
    testing::FakeMenu menu;
    Menus talk;
    PanelHost host(world);
    auto panel = std::make_shared<CitizenDialoguePanel>(talk, menu);
    host.Register(std::string(PanelId::Dialogue), panel);
    host.TogglePanel(PanelId::Dialogue);
    std::int64_t frame = 0;
    for (const Act& act : c.acts) {
      const CitizenConversationView view = *talk.Conversation();
      if (act.kind == 'k') host.Shared().SelectedInventoryRow = act.row;
      menu.confirm = act.kind == 'k' || act.kind == 'n';
      menu.back = act.kind == 'b';
      const VuldoClassicPassV01 pass{.Frame = ++frame};
      panel->HandleInput(pass, host, view, 1, act.kind == 'c' ? act.row : -1, 0, act.kind == 'c');
    }
    ASSERT_TRUE(host.IsOpen(PanelId::Dialogue));
    EXPECT_EQ(talk.shown.back().stage, c.stage);
    EXPECT_EQ(host.Shared().SelectedInventoryRow, c.row);
  }
}

// The answer's box lies where the citizen was clicked: the pointer keeps out of it until the mouse moves,
// and every answer and every menu of topics starts afresh.
TEST_F(CitizenDialoguePanelTest, ThePointerHidesOverAnAnswerUntilTheMouseMoves) {
  const auto at = [&](float x, float y) {
    panel->HandleInput({.Frame = ++frame, .MouseX = x, .MouseY = y}, host, talk.view, 2, -1, 0, false);
    return panel->PointerShown();
  };
  EXPECT_TRUE(at(640, 300));
  talk.view.Stage = Stage::Response;
  EXPECT_FALSE(at(640, 300));
  EXPECT_FALSE(at(640, 300));
  EXPECT_TRUE(at(641, 300));
  EXPECT_TRUE(at(640, 300));
  talk.view.Stage = Stage::AskAbout;
  EXPECT_TRUE(at(641, 300));
  talk.view.Stage = Stage::Response;
  EXPECT_FALSE(at(641, 300));
  host.CloseSourcePanel();
  EXPECT_TRUE(panel->PointerShown());
}

TEST_F(CitizenDialoguePanelTest, APanelThatDrawsTheTalkInsideItsOwnTakesItBackInsteadOfClosing) {
  std::int32_t ended = 0;
  CitizenDialoguePanel rumors(talk, menu, [&](PanelHost&) { ++ended; });
  menu.back = true;
  const VuldoClassicPassV01 pass{.Frame = ++frame};
  rumors.HandleInput(pass, host, talk.view, 1, -1, 0, false);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(host.IsOpen(PanelId::Dialogue));
}

}  // namespace
}  // namespace vuldo
