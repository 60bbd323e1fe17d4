/*
 * Runs the notice panel inside a real PanelHost, over a fake world and a fake menu. Showing a
 * notice splits its text into pages, opens the panel and pauses the world; each accepted input
 * then turns one page, and the last one closes the panel and lets the world run again. The page on
 * screen is read from the host's shared state. Frame numbers matter, because a page cannot be
 * dismissed in the frame that showed it.
 */
#include "shell/panels/entry_notice_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "panel_fakes.h"

namespace vuldo {
namespace {

class EntryNoticePanelTest : public ::testing::Test {
 protected:
  EntryNoticePanelTest() : host(world) {
    // Pages are the text's '|'-separated parts here.
    EntryNoticePanel::Hooks hooks{.Pages =
                                      [](std::string_view text) {
                                        std::vector<std::string> pages;
                                        std::string page;
                                        for (char c : text) {
                                          if (c == '|') {
                                            // Hands over the finished part and leaves the buffer
                                            // empty for the next one in a single step.
                                            pages.push_back(std::exchange(page, {}));
                                          } else {
                                            page += c;
                                          }
                                        }
                                        // The part after the last bar has no bar to end it, so it
                                        // is added here. This also means that even an empty text
                                        // gives one page.
                                        pages.push_back(page);
                                        return pages;
                                      },
                                  .EnterInputState = [this] { ++input_states; },
                                  .PauseWorld = [this] { world.paused = true; }};
    panel = std::make_shared<EntryNoticePanel>(menu, std::move(hooks));
    host.Register(std::string(PanelId::EntryNotice), panel);
  }
  bool Send(std::int64_t frame, std::optional<VuldoClassicEventV01> event, bool on_screen = true) {
    // The pass only points at the event. The parameter it points at lives until Send returns, so
    // the pointer holds for the whole HandleInput call; with no event it is null, as when the menu
    // alone acts.
    VuldoClassicPassV01 pass{.Event = event ? &*event : nullptr, .Frame = frame};
    return panel->HandleInput(pass, host, on_screen);
  }
  static VuldoClassicEventV01 Mouse(std::int32_t button) {
    return {.Kind = VuldoClassicEventKindV01::MouseDown, .Button = button};
  }

  // Stays declared ahead of the host, which is built from it: members are initialised in the order
  // of their declaration.
  testing::FakePanelWorld world;
  testing::FakeMenu menu;
  PanelHost host;
  std::shared_ptr<EntryNoticePanel> panel;
  int input_states = 0;
};

TEST_F(EntryNoticePanelTest, ABlankNoticeOpensNothing) {
  // The splitter above returns a page even for these texts, so the error cannot be put down to an
  // empty list of pages.
  for (std::string_view text : {"", "   ", "\n\t"}) {
    EXPECT_THROW(panel->ShowSourceBuildingNotice(host, text), Error) << '"' << text << '"';
    EXPECT_FALSE(host.AnyOpen());
  }
}

TEST_F(EntryNoticePanelTest, EachPageTakesItsOwnDismissalAndNotInTheFrameItAppeared) {
  // The host is told the frame before the notice opens, which dates the first page to frame 10 and
  // makes frame 11 the earliest that can dismiss it.
  host.BeginFrame(10, 0.0);
  panel->ShowSourceBuildingNotice(host, "one|two|three");
  EXPECT_TRUE(host.IsOpen(PanelId::EntryNotice));
  EXPECT_TRUE(world.paused);
  EXPECT_EQ(host.Shared().SourceBuildingNoticeText, "one");

  // The press that opened it, in the same frame, does nothing.
  EXPECT_FALSE(Send(10, Mouse(0)));
  EXPECT_TRUE(Send(11, Mouse(0)));
  EXPECT_EQ(host.Shared().SourceBuildingNoticeText, "two");
  EXPECT_EQ(input_states, 1);
  // Nor can the next page go in the frame that showed it.
  EXPECT_FALSE(Send(11, VuldoClassicEventV01{.Kind = VuldoClassicEventKindV01::KeyDown}));
  EXPECT_TRUE(Send(
      12, VuldoClassicEventV01{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Tab}));
  EXPECT_EQ(host.Shared().SourceBuildingNoticeText, "three");
  EXPECT_TRUE(host.IsOpen(PanelId::EntryNotice));
  // No event comes with this pass: the menu's confirm is enough by itself. It falls on the last
  // page, so the panel closes instead of turning.
  menu.confirm = true;
  EXPECT_TRUE(Send(13, std::nullopt));
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(world.paused);
}

TEST_F(EntryNoticePanelTest, WhatDismissesAPage) {
  // Being on screen matters to the primary button only; the secondary one dismisses a page
  // wherever the pointer is.
  struct Case {
    const char* name;
    std::optional<VuldoClassicEventV01> event;
    bool on_screen, back, dismissed;
  } cases[] = {
      {"primary press on screen", Mouse(0), true, false, true},
      {"primary press off screen", Mouse(0), false, false, false},
      {"secondary press", Mouse(1), false, false, true},
      {"menu back", std::nullopt, true, true, true},
      {"a mouse release", VuldoClassicEventV01{.Kind = VuldoClassicEventKindV01::MouseUp}, true, false,
       false},
      {"nothing", std::nullopt, true, false, false},
  };
  for (Case& c : cases) {
    // Every case shows its page in frame 1 and sends its input in frame 2, so a refusal comes from
    // the input itself and not from the rule about the page's first frame.
    host.BeginFrame(1, 0.0);
    panel->ShowSourceBuildingNotice(host, "only");
    menu.back = c.back;
    EXPECT_EQ(Send(2, c.event, c.on_screen), c.dismissed) << c.name;
    EXPECT_EQ(host.AnyOpen(), !c.dismissed) << c.name;
    // A page that was not dismissed is still open, and would carry over into the next case.
    if (host.AnyOpen()) host.CloseSourcePanel();
  }
}

}  // namespace
}  // namespace vuldo
