// The HUD of play tells what ails the player by the ground behind the head, and how fast play draws.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "newgame/game_state.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

TEST(HudStatus, TheGroundBehindTheHeadShowsADiseaseOrAPoison) {
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  GameSession session;
  session.game = std::make_shared<VuldoNewGameStateV01>();
  session.game->Rpg.Derived.MaximumHealth = 50;
  session.game->Rpg.Health = 50;
  GameplayFrame frame{GameplayFrame::Services{.Session = &session, .Renderer = &renderer}};
  VuldoGameSettingsV01 settings;
  settings.HudProfile = VuldoHudProfileV01::ClassicVuldo;

  // The status picture's corner above the head, as play draws it with one condition on the player.
  const auto ground = [&](std::optional<std::string> condition) {
    session.game->Rpg.ActiveEffects.clear();
    if (condition) {
      VuldoActiveSpellEffectV01 effect;
      effect.RemainingTicks = 2147483647;
      effect.SourceKind = *condition;
      session.game->Rpg.ActiveEffects.push_back(effect);
    }
    frame.DrawGameplay(settings, nullptr, 1.0 / 60.0);
    return renderer.Input().Canvas().LogicalPixel(VuldoClassicHudLayoutV01::HudPortraitRectangle.X,
                                                  VuldoClassicHudLayoutV01::HudPortraitRectangle.Y);
  };
  const VuldoColor32 healthy = ground(std::nullopt);
  const VuldoColor32 diseased = ground("DISEASE");
  const VuldoColor32 poisoned = ground("POISON");
  EXPECT_NE(diseased, healthy);
  EXPECT_NE(poisoned, healthy);
  EXPECT_NE(poisoned, diseased);
  // Cured, the ground is plain again.
  EXPECT_EQ(ground(std::nullopt), healthy);
}

// The frame that enters the world draws play before any step of play has run in it; the frame-rate read-out
// still tells the frame time that it is given, not a figure of ten thousand.
TEST(HudStatus, TheFrameRateReadOutTellsTheFrameDrawnFromTheFirstFrameOn) {
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  GameSession session;
  session.game = std::make_shared<VuldoNewGameStateV01>();
  VuldoGameSettingsV01 settings;
  settings.HudProfile = VuldoHudProfileV01::ClassicVuldo;
  settings.ShowFrameRate = true;

  const auto read_out = [&] {
    const VuldoNativeRectV01 box = VuldoClassicHudLayoutV01::OriginalDiagnosticRectangle;
    std::vector<VuldoColor32> pixels;
    for (std::int32_t y = box.Y; y < box.Y + box.Height; ++y)
      for (std::int32_t x = box.X; x < box.X + box.Width; ++x)
        pixels.push_back(renderer.Input().Canvas().LogicalPixel(x, y));
    return pixels;
  };
  const auto drawn_by_play = [&](double smoothed_frame_seconds) {
    GameplayFrame frame{GameplayFrame::Services{.Session = &session, .Renderer = &renderer}};
    frame.DrawGameplay(settings, nullptr, smoothed_frame_seconds);
    return read_out();
  };
  const auto written = [&](std::string text) {
    VuldoClassicHudInputV01 hud;
    hud.DiagnosticText = std::move(text);
    renderer.Hud().ComposeHud(hud);
    return read_out();
  };
  EXPECT_TRUE(drawn_by_play(1.0 / 60.0) == written("60 FPS"));
  EXPECT_TRUE(drawn_by_play(1.0 / 24.0) == written("24 FPS"));
  EXPECT_TRUE(written("24 FPS") != written("10000 FPS"));
}

}  // namespace
}  // namespace vuldo
