/*
 * Checks which picture the cinematics show at a given time and how it reaches the screen. The
 * first tests ask the lookup functions for a picture by time, using tiny pictures that are told
 * apart by name. The later ones run a whole interface frame through PresentedQuad, which returns
 * where the logical screen was drawn, while their draw callbacks read pixels from the canvas to
 * check fades. Each call of PresentedQuad builds its own scene, input and presenter, so no state
 * is carried from one case to the next.
 */
#include "classic_ui/cinematics/cinematic_presentation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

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
  // With a count of 0 the films have no frames while the stills are still there, which the test of
  // the empty film relies on.
  auto source = testing::ClassicSources().Source();
  for (const char* film : {"INTRO", "SCROLL", "VISION"})
    for (int k = 0; k < count; ++k)
      source->AddPicture(SolidPicture(fmt::format("{}__texture-{:02}", film, k), 4, 4, {}));
  for (const char* still : {"TITLE", "QUOTE", "SCROLL01", "SCROLL02", "SCROLL03"})
    source->AddPicture(SolidPicture(still, 4, 4, {}));
  // The nine slides are named INTRO01 to INTRO09 and are separate from the frames of the INTRO
  // film, whose names contain "__texture-".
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
    // Each scroll frame lasts 0.042 s, so 0.05 s is already the second. At 200 s the last slide is
    // still shown: the story holds it instead of running out.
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

// The shell's screens follow the timeline, which shows every page and every slide; its film segments show the
// cinematic runtime's texture, which holds the timeline's frame.
TEST(CinematicPresentation, TheTimelineShowsThePagesOfTheOpeningAndEverySlideOfTheStory) {
  namespace timeline = VuldoDirectCinematicTimelineV07;
  const auto resources = Films(10);
  // A scroll frame is passed for every film segment, also for those of the intro. Getting it back
  // at 0 s shows that the picture handed in is used and not one looked up by film and time.
  const VuldoClassicPicture film = resources->Frame("SCROLL", 3);
  const std::string filmed = film->Name;
  const struct {
    double At;
    std::string Shown;
  } opening[] = {{0.0, filmed},  {10.79, filmed},    {11.0, filmed},     {16.0, "TITLE"},    {17.9, "QUOTE"},
                 {22.8, filmed}, {30.0, "SCROLL01"}, {50.0, "SCROLL02"}, {62.0, "SCROLL03"}, {67.2, filmed}};
  for (const auto& c : opening) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(
        presentation::ApplicationStartupPictureAt(*resources, timeline::ApplicationStartupAt(c.At), film)
            ->Name,
        c.Shown);
  }
  // Past its end the startup sequence has no picture, even though a film is passed in.
  EXPECT_EQ(presentation::ApplicationStartupPictureAt(*resources, timeline::ApplicationStartupAt(70.0), film),
            nullptr);
  const struct {
    double At;
    std::string Shown;
  } story[] = {{0.0, filmed}, {2.2, "INTRO01"}, {30.0, "INTRO05"}, {59.1, "INTRO09"}, {59.2, filmed}};
  for (const auto& c : story) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(presentation::NewGameStoryPictureAt(*resources, timeline::NewGameStoryAt(c.At), film)->Name,
              c.Shown);
  }
  // Before the film is ready its segments are black.
  EXPECT_EQ(
      presentation::ApplicationStartupPictureAt(*resources, timeline::ApplicationStartupAt(0.0), nullptr),
      nullptr);
}

TEST(CinematicPresentation, TheVisionLoopsAndAnEmptyFilmShowsNothing) {
  const auto resources = Films(10);
  // At 0.171 s a frame, 0.2 s falls into the second one. One full loop later the same frame must
  // come up again.
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*resources, 0.2f)->Name, "VISION__texture-01");
  // Ten frames of 0.171 s loop after 1.71 s.
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*resources, 1.71f + 0.2f)->Name, "VISION__texture-01");
  const auto empty = Films(0);
  EXPECT_EQ(presentation::PrisonVisionPictureAt(*empty, 3.0f), nullptr);
  // An intro without frames takes no time, so the title is there from the start.
  EXPECT_EQ(presentation::ApplicationIntroPictureAt(*empty, 0.0f)->Name, "TITLE");
}

// Runs a given function inside the scene's interface pass, which lets a test draw without a
// component class of its own. The schedule passed to the base class asks for that pass.
class Hook final : public engine::Component {
 public:
  explicit Hook(std::function<void(engine::InterfacePass&)> call)
      : Component(engine::ComponentSchedule{.InterfacePass = true}), call_(std::move(call)) {}

 protected:
  void OnInterfacePass() override { call_(GetScene().System<engine::InterfacePass>()); }

 private:
  std::function<void(engine::InterfacePass&)> call_;
};

// The quad of the logical screen's texture, drawn by `draw` on a `width` × `height` screen, as (left, top,
// right, bottom); the cursor is hidden.
std::array<float, 4> PresentedQuad(
    int width, int height,
    const std::function<void(VuldoClassicScreenInputV01&, VuldoClassicPresenterV01&, engine::Painter&,
                             engine::InputState&)>& draw) {
  ManualMonotonicClock clock;
  // An error in a hook is turned into a test failure; this includes errors raised by the drawing
  // under test.
  engine::Scene scene(
      engine::SceneSetup{&clock, {width, height}, [](const engine::HookError& e) { FAIL() << e.Message; }});
  VuldoClassicScreenInputV01 input(Films(1));
  VuldoClassicPresenterV01 presenter(input);
  engine::InputState system;
  // Set to visible first, so that the check after the frame proves that the drawing has hidden it.
  system.SetCursorVisible(true);
  scene.CreateNode("film").AddComponent<Hook>([&](engine::InterfacePass& pass) {
    // BeginCall and EndCall enclose every call of the hook, while the drawing itself is left to
    // repaint calls. The input must be set before RunFrame, which is what calls the hook.
    presenter.BeginCall(pass.Current(), 1, 0, 0, {10, 10}, width, height);
    if (pass.IsRepaint()) draw(input, presenter, pass.Paint(), system);
    presenter.EndCall();
  });
  scene.System<engine::InterfacePass>().SetFrameInput({{}, {10, 10}, 1.0 / 30.0});
  scene.RunFrame();
  EXPECT_FALSE(system.CursorVisible());
  const engine::InterfaceDrawData& drawing = scene.System<engine::InterfacePass>().LastDrawing();
  const auto frame =
      std::find_if(drawing.Batches.begin(), drawing.Batches.end(), [](const engine::InterfaceBatch& b) {
        return b.Image->Name() == "VULDO-CLASSIC-LOGICAL-FRAMEBUFFER-V01";
      });
  // A fatal assertion can't be used in a function that returns a value, so the failure is recorded
  // and a quad of zeros is returned, which also keeps the missing batch from being dereferenced.
  if (frame == drawing.Batches.end()) {
    ADD_FAILURE() << "no logical screen drawn";
    return {};
  }
  // The logical screen is opaque and must replace what lies below it, not mix with it.
  EXPECT_FALSE(frame->Blend);
  // Starts inside out, with the minima huge and the maxima hugely negative, so the first vertex
  // sets all four sides. The loop then widens the quad to the bounds of the batch's vertices.
  std::array<float, 4> quad{1e9f, 1e9f, -1e9f, -1e9f};
  for (std::uint32_t i = frame->FirstIndex; i < frame->FirstIndex + frame->IndexCount; ++i) {
    const engine::InterfaceVertex& v = drawing.Vertices[drawing.Indexes[i]];
    quad = {std::min(quad[0], v.Position.x), std::min(quad[1], v.Position.y), std::max(quad[2], v.Position.x),
            std::max(quad[3], v.Position.y)};
  }
  return quad;
}

TEST(CinematicPresentation, TheFrameIsLetterboxedOverBlackWithTheCursorHidden) {
  const auto present = [](VuldoClassicScreenInputV01& input, VuldoClassicPresenterV01& presenter,
                          engine::Painter& painter, engine::InputState& system) {
    presentation::PresentCinematic(presenter, input.Canvas(), input.Pass(), painter, system);
  };
  // The picture keeps the 320 × 200 shape: a height of 1080 allows a width of 1080 × 1.6 = 1728,
  // which leaves (1920 - 1728) / 2 = 96 pixels at each side.
  EXPECT_EQ(PresentedQuad(1920, 1080, present), (std::array<float, 4>{96, 0, 1824, 1080}));
}

TEST(CinematicPresentation, TheOpeningsAndTheStorysFilmsTakeTheWholeLetterbox) {
  // The scroll's frames and the stills lie where the vision does: 1280 × 800 is filled, not the 4:3 screen.
  const struct {
    const char* Picture;
    int Width, Height;
    std::array<float, 4> Quad;
  } cases[] = {{"SCROLL", 1280, 800, {0, 0, 1280, 800}},
               {"TITLE", 1280, 800, {0, 0, 1280, 800}},
               {"", 800, 600, {0, 50, 800, 550}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    const auto present = [&](VuldoClassicScreenInputV01& input, VuldoClassicPresenterV01& presenter,
                             engine::Painter& painter, engine::InputState& system) {
      const std::string_view name = c.Picture;
      // An empty name stands for no picture at all; the logical screen must be drawn in its place
      // all the same.
      const VuldoClassicPicture picture = name.empty()       ? nullptr
                                          : name == "SCROLL" ? input.Resources().Frame("SCROLL", 0)
                                                             : input.Resources().First(name);
      VuldoClassicScreenContextV01 screens(input.Compositor(), input.Resources(), input.Focus());
      presentation::PresentCinematicPicture(presenter, screens, picture, 0.0f, input.Pass(), painter, system);
    };
    EXPECT_EQ(PresentedQuad(c.Width, c.Height, present), c.Quad);
  }
}

// The intro's last frame darkens to black over its second, the title rises from black and, after its hold,
// darkens again; the quotation then shows at full brightness.
TEST(CinematicPresentation, TheOpeningsFadesDarkenTheIntroAndTheTitle) {
  namespace timeline = VuldoDirectCinematicTimelineV07;
  // The title starts one second after the intro's fade begins, and its own fade to black begins
  // five seconds after that. The cases are given relative to these points, so they follow the
  // timeline if the intro's length changes.
  constexpr double intro_fade = timeline::StartupIntroSeconds;
  constexpr double title = intro_fade + 1.0;
  constexpr double title_fade = title + 5.0;
  const struct {
    double At;
    std::uint8_t Red;
  } cases[] = {{10.0, 200},
               {intro_fade + 0.25, 149},
               {intro_fade + 0.75, 50},
               {title + 0.001, 0},
               {title + 0.25, 50},
               {title + 0.75, 149},
               {14.0, 200},
               {title_fade + 0.25, 149},
               {title_fade + 0.75, 50},
               {title_fade + 0.999, 0},
               {20.0, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    VuldoColor32 centre{};
    const auto present = [&](VuldoClassicScreenInputV01& input, VuldoClassicPresenterV01& presenter,
                             engine::Painter& painter, engine::InputState& system) {
      VuldoClassicScreenContextV01 screens(input.Compositor(), input.Resources(), input.Focus());
      // The same red picture is used at every time, so a change in the pixel comes from the fade
      // alone.
      presentation::PresentCinematicPicture(
          presenter, screens, SolidPicture("film", 320, 200, {200, 0, 0, 255}),
          presentation::ApplicationStartupFadeAt(c.At), input.Pass(), painter, system);
      // Read inside the callback because the canvas belongs to the input object in PresentedQuad
      // and is gone once that returns.
      centre = input.Canvas().LogicalPixel(160, 100);
    };
    PresentedQuad(1280, 800, present);
    EXPECT_EQ(centre, (VuldoColor32{c.Red, 0, 0, 255}));
  }
}

TEST(CinematicPresentation, TheVisionsFadeDarkensItsFrameToBlack) {
  const struct {
    float Fade;
    // Fades outside 0 to 1 are clamped: -1 leaves the full 200 and 2 gives black. A fade of 0.6
    // leaves 200 × 0.4 = 80.
    std::uint8_t Red;
  } cases[] = {{0.0f, 200}, {0.25f, 149}, {0.6f, 80}, {1.0f, 0}, {-1.0f, 200}, {2.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fade);
    VuldoColor32 centre{}, band{};
    const auto present = [&](VuldoClassicScreenInputV01& input, VuldoClassicPresenterV01& presenter,
                             engine::Painter& painter, engine::InputState& system) {
      VuldoClassicScreenContextV01 screens(input.Compositor(), input.Resources(), input.Focus());
      presentation::PresentPrisonVision(presenter, screens,
                                        SolidPicture("vision", 320, 200, {200, 0, 0, 255}), "", c.Fade,
                                        input.Pass(), painter, system);
      centre = input.Canvas().LogicalPixel(160, 80);
      // The picture passed in is red over all 200 rows, so black at row 180, even without a fade,
      // shows that the vision leaves a band free at the bottom.
      band = input.Canvas().LogicalPixel(160, 180);
    };
    PresentedQuad(1280, 800, present);
    EXPECT_EQ(centre, (VuldoColor32{c.Red, 0, 0, 255}));
    EXPECT_EQ(band, (VuldoColor32{0, 0, 0, 255}));
  }
}

}  // namespace
}  // namespace vuldo
