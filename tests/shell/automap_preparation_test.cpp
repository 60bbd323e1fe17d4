// The automap's picture and palette are read on a worker while the player plays, so that the first opening
// of the map has nothing left to read on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "newgame/game_state.h"
#include "on_demand_pictures.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/world/automap_panel.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

// The sample's pictures on demand, telling where the automap's picture and palette were read.
struct WatchedSource final : testing::OnDemandPictures {
  VuldoClassicPicture LoadClassicUiTextureFrame(std::string_view name, std::int32_t index) override {
    if (name == "AUTOMAP") ++automap_pictures_on_main;
    return OnDemandPictures::LoadClassicUiTextureFrame(name, index);
  }
  std::vector<std::uint8_t> FramePng(std::string_view name, std::int32_t index) override {
    if (name == "AUTOMAP")
      ++(std::this_thread::get_id() == main ? automap_pictures_on_main : automap_pictures_on_worker);
    return OnDemandPictures::FramePng(name, index);
  }
  std::vector<std::uint8_t> AutomapPaletteRgb() override {
    ++(std::this_thread::get_id() == main ? palettes_on_main : palettes_on_worker);
    return OnDemandPictures::AutomapPaletteRgb();
  }

  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> automap_pictures_on_main = 0;
  std::atomic<int> automap_pictures_on_worker = 0;
  std::atomic<int> palettes_on_main = 0;
  std::atomic<int> palettes_on_worker = 0;
};

TEST(AutomapPreparation, PlayReadsTheMapsPictureAndPaletteOnAWorkerBeforeTheMapFirstOpens) {
  testing::ActivatedSample sample;
  auto source = std::make_shared<WatchedSource>();
  auto resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  GameSession session;
  session.game = std::make_shared<VuldoNewGameStateV01>();
  GameplayFrame frame{GameplayFrame::Services{.Session = &session, .Renderer = &renderer}};
  // The classic HUD has no small map, which would ask for the palette itself.
  VuldoGameSettingsV01 settings;
  settings.HudProfile = VuldoHudProfileV01::ClassicVuldo;

  // Frames of play with no panel open, until what play asked for is there: the map is then ready at once.
  bool ready = false;
  for (int drawn = 0; drawn < 1000 && !ready; ++drawn) {
    frame.DrawGameplay(settings, nullptr, 1.0 / 60.0);
    ready = source->automap_pictures_on_worker > 0 && renderer.AutomapPalette().Ready() &&
            AutomapPanel::TryPrepare(renderer);
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(ready) << "play did not prepare the map";
  EXPECT_EQ(source->palettes_on_worker, 1);
  EXPECT_EQ(source->palettes_on_main, 0);

  // The map's first drawing only decodes the picture that the worker made.
  renderer.Maps().ComposeAutomap("No local map", "", "", false, false);
  EXPECT_EQ(source->automap_pictures_on_worker, 1);
  EXPECT_EQ(source->automap_pictures_on_main, 0);
}

}  // namespace
}  // namespace vuldo
