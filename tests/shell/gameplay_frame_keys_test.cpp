// The frame's own keys: F1 is the guide to the controls in the development build and the classic key of the
// character sheet in the shipped game, which it opens with no panel open; F2 tells the player's cell. The
// status line shows in the development build only.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "newgame/game_state.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/panels/panel.h"
#include "shell/session_interfaces.h"
#include "shell/world/atlas_review.h"

namespace vuldo {
namespace {

// A world whose development review window is open or closed.
class ReviewWorld final : public IWorldSession, public IAtlasReview {
 public:
  IAtlasReview* AtlasReview() override { return this; }
  void SetAtlasReviewInterfaceOpen(bool value) override { open = value; }
  bool AtlasReviewInterfaceOpen() const override { return open; }
  bool TryLoadAtlasReviewMap(std::string_view, std::optional<std::string_view>,
                             std::optional<std::string_view>, std::optional<VuldoMapPositionV01>,
                             std::string&) override {
    return false;
  }
  bool TryArriveAtMap(std::string_view, std::string&) override { return false; }
  void BeforeGameplayInput(GameSession&) override { steps.emplace_back("world"); }
  bool AfterGameplayInput(GameSession&) override {
    steps.emplace_back("input");
    return false;
  }
  bool open = false;
  std::vector<std::string> steps;
};

class GameplayFrameKeys : public ::testing::TestWithParam<bool> {
 protected:
  // One frame in which F1 goes down, or none.
  void Step(bool f1) { Press(f1 ? "F1" : ""); }
  // One frame in which the named key goes down; none for an empty name.
  void Press(std::string_view key) {
    ++frame_number;
    input.BeginFrame();
    if (!key.empty()) input.OnKeyDown(engine::KeyFromName(key), false);
    router.BeginFrame(frame_number, 1.0 / 60.0, settings, VuldoBindingContextV01::Gameplay);
    const double now = static_cast<double>(frame_number) / 60.0;
    frame.Frame(settings, frame_number, 1.0 / 60.0, now, now, nullptr, 640, 400);
    if (!key.empty()) input.OnKeyUp(engine::KeyFromName(key));
  }

  GameSession session;
  ReviewWorld world;
  engine::InputState input;
  InputRouter router{input};
  VuldoGameSettingsV01 settings;
  GameplayFrame frame{GameplayFrame::Services{
      .Session = &session,
      .Input = &router,
      .Polled = &input,
      .SaveKeys =
          [this] { world.steps.push_back(frame.Panels().AnyOpen() ? "save keys, panel" : "save keys"); },
      .World = &world,
      .ProductionProfile = GetParam()}};
  std::int64_t frame_number = 0;
};

TEST_P(GameplayFrameKeys, F1TogglesTheGuideInDevelopmentAndOpensTheCharacterSheetInTheGame) {
  const bool production = GetParam();
  Step(true);
  EXPECT_EQ(frame.Options().GuideVisible(), !production);
  EXPECT_EQ(frame.Panels().IsOpen(PanelId::Character), production);
  Step(false);
  EXPECT_EQ(frame.Options().GuideVisible(), !production) << "a held key acts once";
  // The classic option keys act with no panel open: the sheet stays until it is closed.
  Step(true);
  EXPECT_FALSE(frame.Options().GuideVisible());
  EXPECT_EQ(frame.Panels().IsOpen(PanelId::Character), production);
  if (production) frame.Panels().CloseSourcePanel();
  // Over another panel the shipped game's F1 opens nothing; the guide still follows it.
  frame.Panels().TogglePanel(PanelId::Journal);
  Step(false);
  Step(true);
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Journal));
  EXPECT_EQ(frame.Options().GuideVisible(), !production);
}

TEST_P(GameplayFrameKeys, F2TellsThePlayersCellWithNoPanelOpen) {
  Press("F2");
  EXPECT_TRUE(frame.Messages().Messages().empty()) << "no game, no cell";
  session.game = std::make_unique<VuldoNewGameStateV01>();
  session.game->Dungeon.Player.Position = {5 * 128 + 127, 9 * 128};
  Press("F2");
  EXPECT_EQ(frame.Messages().Messages(), std::vector<std::string>{"Cell position: 5, 9"});
  Press("");
  EXPECT_EQ(frame.Messages().Messages().size(), 1u) << "a held key acts once";
  frame.Panels().TogglePanel(PanelId::Journal);
  Press("");
  Press("F2");
  EXPECT_EQ(frame.Messages().Messages().size(), 1u) << "an open panel keeps the option keys";
}

TEST_P(GameplayFrameKeys, AnOpenReviewKeepsTheOptionKeys) {
  session.game = std::make_unique<VuldoNewGameStateV01>();
  world.open = true;
  Step(true);
  Press("F2");
  EXPECT_FALSE(frame.Options().GuideVisible());
  EXPECT_FALSE(frame.Panels().AnyOpen());
  EXPECT_TRUE(frame.Messages().Messages().empty());
  world.open = false;
  Step(true);
  EXPECT_EQ(frame.Panels().IsOpen(PanelId::Character), GetParam());
}

// The save and load keys are read after the world's own work and the panel shortcuts, and before the
// player's input: a save holds the game as it stood before the frame's step, and a panel that a shortcut
// opened in the frame is already open for them.
TEST_P(GameplayFrameKeys, TheSaveKeysAreReadAfterTheShortcutsAndBeforeThePlayersInput) {
  session.game = std::make_unique<VuldoNewGameStateV01>();
  Press("");
  EXPECT_EQ(world.steps, (std::vector<std::string>{"world", "save keys", "input"}));
  world.steps.clear();
  Press("J");
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::Journal));
  EXPECT_EQ(world.steps, (std::vector<std::string>{"world", "save keys, panel"}));
  // Under the development review nothing of play is read.
  frame.Panels().CloseSourcePanel();
  world.steps.clear();
  world.open = true;
  Press("");
  EXPECT_EQ(world.steps, std::vector<std::string>{"world"});
}

TEST_P(GameplayFrameKeys, TheStatusLineShowsInTheDevelopmentBuildOnly) {
  EXPECT_EQ(frame.StatusLineVisible(), !GetParam());
  Step(true);
  EXPECT_EQ(frame.StatusLineVisible(), !GetParam());
  Step(true);
  EXPECT_EQ(frame.StatusLineVisible(), !GetParam()) << "the guide hidden again leaves the line";
}

INSTANTIATE_TEST_SUITE_P(Builds, GameplayFrameKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Game" : "Development";
                         });

}  // namespace
}  // namespace vuldo
