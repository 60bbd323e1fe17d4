// The HUD of play tells what ails the player by the ground behind the head.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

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
    frame.DrawGameplay(settings, nullptr);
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

}  // namespace
}  // namespace vuldo
