// The set-up screen and the on-screen keyboard as the engine paints them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "base/time/clock.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/renderer.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/render/graphics.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/text/text_entry.h"
#include "support/release/sample_release.h"
#include "support/render/offscreen_context.h"

namespace vuldo {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

// Turns a callable into a component that is called on the interface pass. It does not filter the
// calls, so the callable has to check IsRepaint itself.
class Hook : public engine::Component {
 public:
  explicit Hook(std::function<void(engine::InterfacePass&)> call)
      : Component(engine::ComponentSchedule{.InterfacePass = true}), call_(std::move(call)) {}

 protected:
  void OnInterfacePass() override { call_(GetScene().System<engine::InterfacePass>()); }

 private:
  std::function<void(engine::InterfacePass&)> call_;
};

class FrontendPictures : public ::testing::Test {
 protected:
  FrontendPictures()
      : scene(engine::SceneSetup{
            &clock, {kWidth, kHeight}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}),
        context(kWidth, kHeight) {
    scene.SetScreenSize({kWidth, kHeight});
  }
  void SetUp() override {
    // FAIL returns from SetUp at once and the test body is skipped, but TearDown still runs. That
    // is why TearDown asks HasContext before it detaches.
    if (!context.Ready()) FAIL() << "no offscreen GL context: " << context.Failure();
    graphics.AttachContext();
    engine::ConnectScene(scene, graphics);
  }
  void TearDown() override {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (graphics.HasContext()) graphics.DetachContext();
  }
  // Paints two frames (the widgets lay out in the first) and counts the pixels of the second that have a
  // channel above `ink`.
  int Paint(const std::string& name, std::function<void(engine::Painter&)> draw, int ink = 160) {
    // The hook stays in the scene after Paint returns. A second Paint in the same test would draw
    // both pictures, and whatever `draw` refers to must last as long as frames are run.
    scene.CreateNode(name).AddComponent<Hook>([draw](engine::InterfacePass& pass) {
      if (pass.IsRepaint()) draw(pass.Paint());
    });
    RgbaImage image;
    for (int i = 0; i < 2; ++i) {
      clock.Advance(std::chrono::milliseconds(33));
      graphics.BeginFrame({.Draw = true, .Screen = {kWidth, kHeight}});
      scene.RunFrame();
      // Read between BeginFrame and EndFrame. The second round overwrites the first, so the
      // laid-out frame is the one counted.
      image = graphics.ReadScreen();
      graphics.EndFrame();
    }
    // With this variable set, the picture is also written to that folder for viewing; the count
    // does not depend on it.
    if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
      WriteFile(std::filesystem::path(folder) / (name + ".png"),
                EncodePngRgba(image.Width, image.Height, image.Rgba));
    int bright = 0;
    // Four bytes a pixel, and alpha is left out. With an ink of 120, a pixel of 121, 0, 0 counts
    // and one of 120, 120, 120 does not.
    for (std::size_t i = 0; i + 3 < image.Rgba.size(); i += 4)
      if (image.Rgba[i] > ink || image.Rgba[i + 1] > ink || image.Rgba[i + 2] > ink) ++bright;
    return bright;
  }

  // The order matters. The scene is given the clock's address and a callback that writes to
  // `errors`, so both are built before it and destroyed after it; likewise `graphics` goes before
  // the context it draws with.
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  engine::testing::OffscreenContext context;
  engine::Graphics graphics;
};

TEST_F(FrontendPictures, TheSetUpScreenAsksWithItsMessage) {
  VuldoDataSetupScreenV01 screen({}, {});
  screen.TypedPath() = "/home/player/games/copy.zip";
  // Its text is all that is brighter than 120: the boxes of the game's menus are darker.
  const int text = Paint(
      "setup-asking", [&](engine::Painter& painter) { screen.Draw(painter, kWidth, kHeight); }, 120);
  EXPECT_GT(text, 500);
}

// The keyboard over the frame where the renderer presents it: its letters are the brightest there is.
TEST_F(FrontendPictures, TheOnScreenKeyboardShowsItsKeysAndCursor) {
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  // The call stays open across both painted frames, because DrawKeyboard goes through this
  // renderer, and is ended only once Paint has returned.
  renderer.Presenter().BeginCall(nullptr, 0, 0.0, 0.0, {}, kWidth, kHeight);
  VuldoTextEntryV01 entry;
  entry.Begin({.Context = "SPELL_NAME", .Initial = "FIRE"}, true);
  entry.MoveCursor(3, 1);
  const int bright = Paint(
      "keyboard", [&](engine::Painter& painter) { entry.DrawKeyboard(renderer, painter); }, 120);
  renderer.Presenter().EndCall();
  EXPECT_GT(bright, 1000);
}

}  // namespace
}  // namespace vuldo
