/*
 * Drives the story introduction panel with fake world and menu objects, once by sending input
 * straight to it and once through the host that opens, pauses and closes it. The fixture registers
 * the panel under its id, so that showing an introduction and drawing it both go through the host.
 * A counter fed by the dismissal hook tells how often the panel reported its end.
 */
#include "shell/panels/story_intro_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "panel_fakes.h"

namespace vuldo {
namespace {

class StoryIntroPanelTest : public ::testing::Test {
 protected:
  StoryIntroPanelTest() : host(world) {
    panel = std::make_shared<StoryIntroPanel>(
        menu, StoryIntroPanel::Hooks{.PlayerName = [] { return std::string("Aldra"); },
                                     .IntroDismissed = [this] { ++dismissed; }});
    host.Register(std::string(PanelId::StoryIntro), panel);
  }
  void Open() { panel->ShowStoryLocationIntro(host, {"Lumith Mire", "STORY3.IMG", "%pcn, the mire waits."}); }

  testing::FakePanelWorld world;
  testing::FakeMenu menu;
  PanelHost host;
  std::shared_ptr<StoryIntroPanel> panel;
  int dismissed = 0;
};

TEST_F(StoryIntroPanelTest, OnlyConfirmBackSpaceOrTheCornerDismissTheIntroduction) {
  using Kind = VuldoClassicEventKindV01;
  struct Case {
    const char* name;
    std::optional<VuldoClassicEventV01> event;
    bool corner, confirm, back, dismissed;
  } cases[] = {
      {"space", VuldoClassicEventV01{.Kind = Kind::KeyDown, .Key = VuldoClassicKeyV01::Space}, false, false,
       false, true},
      {"another key", VuldoClassicEventV01{.Kind = Kind::KeyDown, .Key = VuldoClassicKeyV01::Tab}, false,
       false, false, false},
      {"a press elsewhere", VuldoClassicEventV01{.Kind = Kind::MouseDown, .Button = 0}, false, false, false,
       false},
      {"the corner", std::nullopt, true, false, false, true},
      {"menu confirm", std::nullopt, false, true, false, true},
      {"menu back", std::nullopt, false, false, true, true},
  };
  // The loop takes each case by non-const reference because handling the input marks the event
  // itself as used. The panel was never opened here, so the result depends on the input alone.
  for (Case& c : cases) {
    menu.confirm = c.confirm;
    menu.back = c.back;
    // The pass points into the case, so the mark set through it can be read back below.
    VuldoClassicPassV01 pass{.Event = c.event ? &*c.event : nullptr};
    EXPECT_EQ(panel->HandleInput(pass, c.corner), c.dismissed) << c.name;
    if (c.event && c.dismissed) {
      EXPECT_TRUE(c.event->Used) << c.name;
    }
  }
}

TEST_F(StoryIntroPanelTest, OpeningPausesAndADrawWithoutARendererDismissesAtOnce) {
  Open();
  EXPECT_TRUE(host.IsOpen(PanelId::StoryIntro));
  EXPECT_TRUE(world.paused);
  ASSERT_TRUE(panel->Intro().has_value());
  EXPECT_EQ(panel->Intro()->Title, "Lumith Mire");

  const VuldoClassicPassV01 pass;
  // The null first argument stands for the absent renderer: the draw returns nothing, closes the
  // panel, unpauses the world and clears the introduction in one call.
  PanelDrawContext context{nullptr, pass, host};
  EXPECT_EQ(host.DrawPanel(context), std::nullopt);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(world.paused);
  EXPECT_FALSE(panel->Intro().has_value());
  EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace vuldo
