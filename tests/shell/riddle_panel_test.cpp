#include "shell/panels/riddle_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/text/text_entry.h"
#include "panel_fakes.h"

namespace vuldo {
namespace {

VuldoClassicEventV01 Key(VuldoClassicKeyV01 key, char32_t character = 0) {
  return {.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key, .Character = character};
}

class RiddlePanelTest : public ::testing::Test {
 protected:
  explicit RiddlePanelTest(VuldoTextEntryV01* field = nullptr) : host(world) {
    panel = std::make_shared<RiddlePanel>(
        menu, RiddlePanel::Hooks{.CommitAnswer =
                                     [this](const VuldoDescriptiveTextEntryV01&, std::string_view a) {
                                       answers.emplace_back(a);
                                       const bool right = a == "wind";
                                       return std::optional<VuldoDescriptiveRiddleResultV02>(
                                           VuldoDescriptiveRiddleResultV02{
                                               .Correct = right, .Response = right ? "Pass." : "No."});
                                     },
                                 .TextEntry = field});
    host.Register(std::string(PanelId::Riddle), panel);
    panel->ShowDescriptiveRiddle(host, {.EventId = "R1", .Text = "What has no body?"});
  }
  // One call with one page of text (the answer line) or of the response.
  void Send(std::optional<VuldoClassicEventV01> event, bool pressed = false) {
    VuldoClassicPassV01 pass{.Event = event ? &*event : nullptr, .Frame = ++frame};
    panel->HandleInput(pass, host, 1, pressed);
  }
  void Type(std::string_view text) {
    for (char c : text) Send(Key(VuldoClassicKeyV01::Other, static_cast<char32_t>(c)));
  }

  testing::FakePanelWorld world;
  testing::FakeMenu menu;
  PanelHost host;
  std::shared_ptr<RiddlePanel> panel;
  std::vector<std::string> answers;
  std::int64_t frame = 0;
};

TEST_F(RiddlePanelTest, AWrongAnswerReturnsToAnEmptyAnswerLineAndARightOneCloses) {
  EXPECT_TRUE(host.IsOpen(PanelId::Riddle));
  EXPECT_TRUE(world.paused);
  EXPECT_TRUE(panel->OwnsEscape());
  Type("rock");
  EXPECT_EQ(panel->Answer(), "rock");
  Send(Key(VuldoClassicKeyV01::Return));
  EXPECT_EQ(panel->Response(), "No.");
  // The response's last page continues back to the answer line, emptied.
  Send(Key(VuldoClassicKeyV01::Return));
  EXPECT_EQ(panel->Response(), "");
  EXPECT_EQ(panel->Answer(), "");
  EXPECT_TRUE(host.IsOpen(PanelId::Riddle));
  Type("winds");
  Send(Key(VuldoClassicKeyV01::Backspace));
  menu.confirm = true;
  Send(std::nullopt);
  EXPECT_EQ(answers, (std::vector<std::string>{"rock", "wind"}));
  EXPECT_EQ(panel->Response(), "Pass.");
  // A key that is no confirm leaves the response standing.
  Send(Key(VuldoClassicKeyV01::Space, U' '));
  EXPECT_TRUE(host.IsOpen(PanelId::Riddle));
  Send(Key(VuldoClassicKeyV01::Return));
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(world.paused);
}

// Return and Space are also the frame's menu confirm, which the frame's later calls (its repaint) would
// take again: the response that Return brought stays up, and a space typed into the answer commits nothing.
TEST_F(RiddlePanelTest, AKeysOwnMenuConfirmIsTakenWithIt) {
  Type("a");
  menu.confirm = true;
  Send(Key(VuldoClassicKeyV01::Space, U' '));
  Send(std::nullopt);
  EXPECT_TRUE(answers.empty());
  Type("rock");
  EXPECT_EQ(panel->Answer(), "a rock");
  menu.confirm = true;
  Send(Key(VuldoClassicKeyV01::Return));
  Send(std::nullopt);
  EXPECT_EQ(answers, (std::vector<std::string>{"a rock"}));
  EXPECT_EQ(panel->Response(), "No.");
}

TEST_F(RiddlePanelTest, TheAnswerHoldsEightyCharactersAndEscapeLeavesUnanswered) {
  Type(std::string(85, 'a'));
  EXPECT_EQ(panel->Answer().size(), RiddlePanel::MaximumAnswerLength);
  Send(Key(VuldoClassicKeyV01::Other, U'\t'));
  EXPECT_EQ(panel->Answer().size(), RiddlePanel::MaximumAnswerLength);
  VuldoClassicEventV01 escape = Key(VuldoClassicKeyV01::Escape);
  Send(escape);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(panel->Riddle().has_value());
}

// The same riddle answered in the game's text field.
class RiddleFieldTest : public RiddlePanelTest {
 protected:
  RiddleFieldTest() : RiddlePanelTest(&field) {}
  VuldoTextEntryV01 field;
};

// On the answer line the answer is typed into the text field, whose keyboard a press brings up; its submit
// commits the answer, a wrong one opens an empty field again, and its cancel leaves the riddle unanswered.
TEST_F(RiddleFieldTest, TheAnswerIsTypedInTheTextField) {
  using Field = VuldoTextEntryV01;
  const struct {
    const char* Name;
    bool Press;
    std::function<void(Field&)> Give;
    std::vector<std::string> Answers;
    bool Open;
  } cases[] = {
      {"typed and Return",
       false,
       [](Field& f) { f.Type('w'), f.Type('i'), f.Type('n'), f.Type('d'), f.Submit(); },
       {"wind"},
       true},
      {"left by Escape", false, [](Field& f) { f.Type('w'), f.Cancel(); }, {}, false},
      {"the keyboard's keys and DONE",
       true,
       [](Field& f) {
         f.Type('n');
         f.MoveCursor(2 - f.CursorColumn(), 4 - f.CursorRow());
         ASSERT_EQ(f.CursorKey(), Field::DoneKey);
         f.PressCursorKey();
       },
       {"n"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    answers.clear();
    panel->ShowDescriptiveRiddle(host, {.EventId = "R1", .Text = "What has no body?"});
    Send(std::nullopt, c.Press);
    ASSERT_EQ(field.Context(), VuldoTextEntryContextV01::Riddle);
    EXPECT_EQ(field.KeyboardShown(), c.Press);
    // The field takes the keys: the panel types nothing of its own.
    Type("x");
    EXPECT_EQ(panel->Answer(), "");
    c.Give(field);
    Send(std::nullopt);
    EXPECT_EQ(answers, c.Answers);
    EXPECT_EQ(host.IsOpen(PanelId::Riddle), c.Open);
    EXPECT_FALSE(field.Active());
    if (!c.Open) {
      EXPECT_FALSE(panel->Riddle().has_value());
      continue;
    }
    // The field's Return, in the frame in which it committed, does not turn the response.
    VuldoClassicPassV01 same{.Frame = frame};
    VuldoClassicEventV01 enter = Key(VuldoClassicKeyV01::Return);
    same.Event = &enter;
    panel->HandleInput(same, host, 1, false);
    EXPECT_FALSE(panel->Response().empty());
    // A wrong answer continues to an empty field, its keyboard up as it was.
    Send(Key(VuldoClassicKeyV01::Return));
    if (c.Answers.front() == "wind") {
      EXPECT_FALSE(host.AnyOpen());
      continue;
    }
    Send(std::nullopt);
    EXPECT_EQ(field.Context(), VuldoTextEntryContextV01::Riddle);
    EXPECT_EQ(field.Text(), "");
    EXPECT_EQ(field.KeyboardShown(), c.Press);
    // A panel closed under the field ends it.
    host.CloseSourcePanel();
    EXPECT_FALSE(field.Active());
  }
}

}  // namespace
}  // namespace vuldo
