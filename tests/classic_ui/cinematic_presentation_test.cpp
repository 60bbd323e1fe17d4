#include "classic_ui/cinematics/cinematic_presentation.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include "base/time/clock.h"
#include "classic_fixture.h"
#include "engine/interface/interface_pass.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

namespace presentation = VuldoClassicCinematicPresentationV01;
using testing::SolidPicture;

// A source with `count` frames of each film, and the stills.
std::shared_ptr<VuldoClassicUiResourcesV01> Films(int count) {
  auto source = testing::ClassicSources().Source();
  for (const char* film : {"INTRO", "SCROLL", "VISION"})
    for (int k = 0; k < count; ++k)
      source->AddPicture(SolidPicture(fmt::format("{}__texture-{:02}", film, k), 4, 4, {}));
  for (const char* still : {"TITLE", "QUOTE", "SCROLL01", "SCROLL02", "SCROLL03"})
    source->AddPicture(SolidPicture(still, 4, 4, {}));
  for (int i = 1; i <= 9; ++i) source->AddPicture(SolidPicture(fmt::format("INTRO{:02}", i), 4, 4, {}));
  auto resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
  resources->Load();
  return resources;
}

TEST(CinematicPresentation, TheOpeningShowsItsFramesThenTheTitleThenTheQuote) {
  const auto resources = Films(10);
  const struct {
    float At;
    const char* Shown;
  } cases[] = {{0.0f, "INTRO__texture-00"},
               {0.15f, "INTRO__texture-01"},
               {1.41f, "INTRO__texture-09"},
               {1.43f, "TITLE"},
               {7.41f, "TITLE"},
               {7.43f, "QUOTE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(presentation::ApplicationIntroPictureAt(*resources, c.At)->Name, c.Shown);
  }
}

TEST(CinematicPresentation, TheStoryRunsThroughTheScrollThePagesAndTheSlides) {
  const auto resources = Films(10);
  // The scroll's ten frames take 0.42 s.
  const struct {
    float At;
    const char* Shown;
  } cases[] = {{0.05f, "SCROLL__texture-01"},
               {0.43f, "SCROLL01"},
               {20.5f, "SCROLL02"},
               {40.5f, "SCROLL03"},
               {52.5f, "INTRO01"},
               {59.5f, "INTRO02"},
               {200.0f, "INTRO09"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(presentation::NewGameStoryPictureAt(*resources, c.At)->Name, c.Shown);
  }
}

// The shell's screens follow the timeline, which shows every page and every slide: the scroll's ten frames,
// of which the last is not shown, open forwards and close backwards.
TEST(CinematicPresentation, TheTimelineShowsThePagesOfTheOpeningAndEverySlideOfTheStory) {
  namespace timeline = VuldoDirectCinematicTimelineV07;
  const auto resources = Films(10);
  const struct {
    double At;
    const char* Shown;
  } opening[] = {{0.0, "INTRO__texture-00"},
                 {10.79, "INTRO__texture-08"},
                 {11.0, "INTRO__texture-08"},
                 {16.0, "TITLE"},
                 {17.9, "QUOTE"},
                 {22.8, "SCROLL__texture-00"},
                 {30.0, "SCROLL01"},
                 {50.0, "SCROLL02"},
                 {62.0, "SCROLL03"},
                 {67.2, "SCROLL__texture-08"}};
  for (const auto& c : opening) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(
        presentation::ApplicationStartupPictureAt(*resources, timeline::ApplicationStartupAt(c.At))->Name,
        c.Shown);
  }
  EXPECT_EQ(presentation::ApplicationStartupPictureAt(*resources, timeline::ApplicationStartupAt(70.0)),
            nullptr);
  const struct {
    double At;
    const char* Shown;
  } story[] = {{0.0, "SCROLL__texture-00"},
               {2.2, "INTRO01"},
               {30.0, "INTRO05"},
               {59.1, "INTRO09"},
               {59.2, "SCROLL__texture-08"}};
  for (const auto& c : story) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(presentation::NewGameStoryPictureAt(*resources, timeline::NewGameStoryAt(c.At))->Name, c.Shown);
  }
}

TEST(CinematicPresentation, TheVisionLoopsAndAnEmptyFilmShowsNothing) {
  const auto resources = Films(10);
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*resources, 0.2f)->Name, "VISION__texture-01");
  // Ten frames of 0.171 s loop after 1.71 s.
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*resources, 1.71f + 0.2f)->Name, "VISION__texture-01");
  const auto empty = Films(0);
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*empty, 3.0f), nullptr);
  EXPECT_EQ(presentation::ApplicationIntroPictureAt(*empty, 0.0f)->Name, "TITLE");
}

class Hook final : public engine::Component {
 public:
  explicit Hook(std::function<void(engine::InterfacePass&)> call)
      : Component(engine::ComponentSchedule{.InterfacePass = true}), call_(std::move(call)) {}

 protected:
  void OnInterfacePass() override { call_(GetScene().System<engine::InterfacePass>()); }

 private:
  std::function<void(engine::InterfacePass&)> call_;
};

TEST(CinematicPresentation, TheFrameIsLetterboxedOverBlackWithTheCursorHidden) {
  ManualMonotonicClock clock;
  engine::Scene scene(
      engine::SceneSetup{&clock, {1920, 1080}, [](const engine::HookError& e) { FAIL() << e.Message; }});
  VuldoClassicScreenInputV01 input(Films(1));
  VuldoClassicPresenterV01 presenter(input);
  engine::InputState system;
  system.SetCursorVisible(true);
  scene.CreateNode("film").AddComponent<Hook>([&](engine::InterfacePass& pass) {
    presenter.BeginCall(pass.Current(), 1, 0, 0, {10, 10}, 1920, 1080);
    if (pass.IsRepaint())
      presentation::PresentCinematic(presenter, input.Canvas(), input.Pass(), pass.Paint(), system);
    presenter.EndCall();
  });
  scene.System<engine::InterfacePass>().SetFrameInput({{}, {10, 10}, 1.0 / 30.0});
  scene.RunFrame();
  const engine::InterfaceDrawData& drawing = scene.System<engine::InterfacePass>().LastDrawing();
  const auto frame =
      std::find_if(drawing.Batches.begin(), drawing.Batches.end(), [](const engine::InterfaceBatch& b) {
        return b.Image->Name() == "VULDO-CLASSIC-LOGICAL-FRAMEBUFFER-V01";
      });
  ASSERT_NE(frame, drawing.Batches.end());
  EXPECT_FALSE(frame->Blend);
  // The frame's quad spans (96, 0) to (1824, 1080).
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (std::uint32_t i = frame->FirstIndex; i < frame->FirstIndex + frame->IndexCount; ++i) {
    const engine::InterfaceVertex& v = drawing.Vertices[drawing.Indexes[i]];
    left = std::min(left, v.Position.x);
    right = std::max(right, v.Position.x);
    top = std::min(top, v.Position.y);
    bottom = std::max(bottom, v.Position.y);
  }
  EXPECT_FLOAT_EQ(left, 96.0f);
  EXPECT_FLOAT_EQ(right, 1824.0f);
  EXPECT_FLOAT_EQ(top, 0.0f);
  EXPECT_FLOAT_EQ(bottom, 1080.0f);
  EXPECT_FALSE(system.CursorVisible());
}

}  // namespace
}  // namespace vuldo
