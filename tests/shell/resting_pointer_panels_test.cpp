// The panels whose text comes up where the pointer rests, and a press anywhere continues, keep the pointer
// off that text until the mouse moves; a quest's choices, picked with the mouse, show it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/panels/entry_notice_panel.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/quest_dialogue_panel.h"
#include "shell/panels/riddle_panel.h"

namespace vuldo {
namespace {

// Records nothing and gives fixed answers: the tests read the outcome from the panel and from the
// host's shared state.
struct HostWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool) override {}
  void EnterClassicInputState() override {}
  void EnterAttackBoundary() override {}
  void CloseRuntimeInteractions() override {}
  void ResetSessionPrompts() override {}
  bool CancelPendingDoorSpell() override { return false; }
  bool InGameplay() const override { return true; }
  bool RestRunning() const override { return false; }
  void RestartSourceDialogueReveal() override {}
};

struct Menu final : IPanelMenuInput {
  bool ConsumeMenuBack() override { return false; }
  // Given out once, so a single confirm cannot also act on the frame after it.
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return 0; }
  std::int32_t ConsumeMenuHorizontal() override { return 0; }
  bool RawScreenPointerAllowed() const override { return true; }
  bool confirm = false;
};

// One panel opened over its text, and one input call of it with the mouse at a place.
struct Case {
  // The panels' HandleInput calls take different arguments, so each case wraps its own in `step`
  // and one test can drive them all. `open` registers the panel with the host before showing its
  // text.
  const char* name;
  std::function<std::shared_ptr<IPanel>(PanelHost& host, Menu& menu)> open;
  std::function<void(IPanel& panel, PanelHost& host, const VuldoClassicPassV01& pass)> step;
};

// Built on the first call and shared by the tests. The order matters: AQuestsChoicesShowThePointer
// takes the quest dialogue by its index, 1. The host and the menu are passed in on each call, so
// the list holds nothing of a single test.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {"entry notice",
       [](PanelHost& host, Menu& menu) {
         auto panel = std::make_shared<EntryNoticePanel>(menu, EntryNoticePanel::Hooks{});
         host.Register(std::string(PanelId::EntryNotice), panel);
         panel->ShowSourceBuildingNotice(host, "The Gilded Ladle. Closed for the night.");
         return panel;
       },
       [](IPanel& panel, PanelHost& host, const VuldoClassicPassV01& pass) {
         // The cast holds because a case's `step` is only given the panel that its own `open`
         // made; the same goes for the other cases.
         static_cast<EntryNoticePanel&>(panel).HandleInput(pass, host, true);
       }},
      {"quest dialogue",
       [](PanelHost& host, Menu& menu) {
         auto panel = std::make_shared<QuestDialoguePanel>(menu, QuestDialoguePanel::Hooks{});
         host.Register(std::string(PanelId::QuestDialogue), panel);
         VuldoQuestDialogueRequestV01 request{
             .EventId = "E1", .SpeakerName = "Ovenna", .QuestId = "Q1", .StageId = "S1", .Text = "Bring it."};
         // Text and value are added together, so the same index in both lists means the same
         // choice.
         for (VuldoQuestDialogueChoiceV01 value :
              {VuldoQuestDialogueChoiceV01::Accept, VuldoQuestDialogueChoiceV01::Decline}) {
           request.Choices.push_back(std::string(EnumName(value)));
           request.ChoiceValues.push_back(value);
         }
         panel->OpenQuestDialogue(host, std::move(request));
         return panel;
       },
       [](IPanel& panel, PanelHost& host, const VuldoClassicPassV01& pass) {
         static_cast<QuestDialoguePanel&>(panel).HandleInput(pass, host, 2, -1, false);
       }},
      {"riddle",
       [](PanelHost& host, Menu& menu) {
         auto panel = std::make_shared<RiddlePanel>(menu, RiddlePanel::Hooks{});
         host.Register(std::string(PanelId::Riddle), panel);
         panel->ShowDescriptiveRiddle(host, {.EventId = "R1", .Text = "What has no body?"});
         return panel;
       },
       [](IPanel& panel, PanelHost& host, const VuldoClassicPassV01& pass) {
         // Two pages of text and no press, so between calls only the frame and the mouse's place
         // change.
         static_cast<RiddlePanel&>(panel).HandleInput(pass, host, 2, false);
       }},
  };
  return cases;
}

TEST(RestingPointerPanels, ThePointerKeepsOffTheTextUntilTheMouseMoves) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // New for each case, so a move seen by one panel cannot show the pointer in the next. The
    // world is declared before the host that is built on it.
    HostWorld world;
    PanelHost host(world);
    Menu menu;
    const std::shared_ptr<IPanel> panel = c.open(host, menu);
    std::int64_t frame = 100;
    // Each call is a frame of its own, with no event in it, and gives the pointer's state after
    // the panel has seen the place.
    const auto at = [&](float x, float y) {
      c.step(*panel, host, {.Frame = ++frame, .MouseX = x, .MouseY = y});
      return panel->PointerShown();
    };
    // The first call has no earlier place to compare with, so it only learns where the mouse
    // rests. The second finds it unmoved and still hides the pointer.
    EXPECT_FALSE(at(640, 300));
    EXPECT_FALSE(at(640, 300));
    // One pixel is enough to count as a move. Going back to 640 on the next call keeps the pointer
    // shown, so the panel remembers that the mouse moved and does not merely compare with the
    // first place.
    EXPECT_TRUE(at(641, 300));
    EXPECT_TRUE(at(640, 300));
    // `panel` shares ownership, so it can still be asked after the host has closed it: a closed
    // panel must not keep the pointer hidden.
    host.CloseSourcePanel();
    EXPECT_TRUE(panel->PointerShown());
  }
}

// A quest's choices are picked with the mouse: the pointer shows over them however long it rests.
TEST(RestingPointerPanels, AQuestsChoicesShowThePointer) {
  HostWorld world;
  PanelHost host(world);
  Menu menu;
  const std::shared_ptr<IPanel> panel = Cases()[1].open(host, menu);
  // HandleInput is called directly here, with arguments other than those the case's `step` would
  // pass.
  auto& quest = static_cast<QuestDialoguePanel&>(*panel);
  // The mouse stays at 640, 300 in all three frames, so a move can never be what shows the
  // pointer.
  quest.HandleInput({.Frame = 1, .MouseX = 640, .MouseY = 300}, host, 1, -1, false);
  EXPECT_FALSE(quest.PointerShown());
  menu.confirm = true;
  // The confirm turns from the text to the choices. The pointer is checked on the following frame,
  // the first to start with the choices already up.
  quest.HandleInput({.Frame = 2, .MouseX = 640, .MouseY = 300}, host, 1, -1, false);
  ASSERT_TRUE(host.Shared().SourceQuestDialogueChoicesVisible);
  quest.HandleInput({.Frame = 3, .MouseX = 640, .MouseY = 300}, host, 1, -1, false);
  EXPECT_TRUE(quest.PointerShown());
}

}  // namespace
}  // namespace vuldo
