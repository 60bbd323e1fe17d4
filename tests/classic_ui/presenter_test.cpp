/*
 * Runs the classic presenter inside a real engine scene and reads back what the interface pass
 * drew. A component forwards each interface call to a shared fixture, which either plays a small
 * one-button menu or, on repaint, hands the painter to a function that the test supplies. Tests
 * set the mouse, screen width or button, run a frame, and then inspect pixels, vertices, focus,
 * clicks and the system cursor. Within a call, the presenter is begun first, the canvas is
 * composed next, presentation follows, and the call is ended last.
 */
#include "classic_ui/presenter.h"

#include "classic_ui/direct_draws.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/time/clock.h"
#include "classic_fixture.h"
#include "engine/interface/interface_pass.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

using testing::DefaultPaletteEntry;

constexpr VuldoNativeRectV01 kButton{10, 10, 20, 10};
constexpr VuldoColor32 kFocusHighlight{255, 255, 255, 255};

// Gives a test a foothold in the interface pass: without the InterfacePass flag in its schedule
// the component would not ask for those calls. The stored function gets the scene's own pass, so
// it sees the current event and the painter.
class Hook final : public engine::Component {
 public:
  explicit Hook(std::function<void(engine::InterfacePass&)> call)
      : Component(engine::ComponentSchedule{.InterfacePass = true}), call_(std::move(call)) {}

 protected:
  void OnInterfacePass() override { call_(GetScene().System<engine::InterfacePass>()); }

 private:
  std::function<void(engine::InterfacePass&)> call_;
};

// Reads one logical pixel from a batch whose image is 320 by 200 at four bytes a pixel. Rows are
// stored bottom up, hence 199 - y: (50, 30) lies in stored row 169, at byte (50 + 169 * 320) * 4 =
// 216520. Nothing checks the range, so x must stay within 0..319 and y within 0..199.
VuldoColor32 PixelOf(const engine::InterfaceBatch& batch, std::int32_t x, std::int32_t y) {
  const std::size_t at = (static_cast<std::size_t>(x) + static_cast<std::size_t>(199 - y) * 320) * 4;
  const auto& p = *batch.Pixels;
  return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

// Owns the scene, input and presenter for one test. The hook keeps this object's address, so a
// Menu must stay where it was built while its scene can still run.
struct Menu {
  Menu()
      : scene(
            engine::SceneSetup{&clock, {640, 400}, [](const engine::HookError& e) { FAIL() << e.Message; }}) {
    auto resources = std::make_shared<VuldoClassicUiResourcesV01>(testing::ClassicSources().Source());
    resources->Load();
    input = std::make_unique<VuldoClassicScreenInputV01>(resources);
    presenter = std::make_unique<VuldoClassicPresenterV01>(*input);
    scene.CreateNode("menu").AddComponent<Hook>([this](engine::InterfacePass& pass) { Call(pass); });
  }

  void Call(engine::InterfacePass& pass) {
    // A test's own function replaces the whole menu flow and runs on repaint alone; it must then
    // begin and end the presenter's call itself.
    if (draw) {
      if (pass.IsRepaint()) draw(pass.Paint());
      return;
    }
    presenter->BeginCall(pass.Current(), frame, 0, 0, mouse, width, 400);
    input->BeginFocus("menu", false);
    input->Canvas().Clear({255, 255, 255, 255});
    // The button is offered on every event, not just on repaint, so that a mouse press can reach
    // it. Presentation below waits for repaint, when there is a painter to draw with.
    if (input->Click(button)) ++clicks;
    input->EndFocus();
    if (pass.IsRepaint()) presenter->Present(pass.Paint(), system, true);
    presenter->EndCall();
  }

  // Runs one engine frame with the given events. The frame number rises once here, so all
  // interface calls within the frame pass the same number to the presenter, and the manual clock
  // moves by about a thirtieth of a second.
  void Frame(std::vector<engine::InterfaceEvent> events) {
    ++frame;
    scene.System<engine::InterfacePass>().SetFrameInput({std::move(events), mouse, 1.0 / 30.0});
    clock.Advance(std::chrono::milliseconds(33));
    scene.RunFrame();
  }

  // Finds the first batch that carries the classic framebuffer. Where a cursor is drawn separately
  // afterwards under the same image name, this is still the frame and not the cursor. The
  // reference points into the pass's last drawing, so fetch it again after each Frame.
  const engine::InterfaceBatch& FrameBatch() {
    for (const auto& batch : scene.System<engine::InterfacePass>().LastDrawing().Batches)
      if (batch.Image->Name() == "VULDO-CLASSIC-LOGICAL-FRAMEBUFFER-V01") return batch;
    throw std::runtime_error("no frame drawn");
  }

  ManualMonotonicClock clock;
  // Declared after the clock, because its setup takes the clock's address; members are destroyed
  // in reverse, so the clock also outlives the scene.
  engine::Scene scene;
  engine::InputState system;
  std::unique_ptr<VuldoClassicScreenInputV01> input;
  std::unique_ptr<VuldoClassicPresenterV01> presenter;
  // Left empty, the menu flow runs. Functions set here often capture a test's locals by reference,
  // so Frame may only be called while those are alive.
  std::function<void(engine::Painter&)> draw;
  engine::Vec2 mouse{100, 60};
  // Of the screen; 400 high.
  std::int32_t width = 640;
  VuldoNativeRectV01 button = kButton;
  std::int64_t frame = 0;
  int clicks = 0;
};

TEST(ClassicPresenter, ShowsTheCursorAtTheMouseAndTheBorderOnlyInThePresentedPicture) {
  Menu menu;
  menu.Frame({});
  const engine::InterfaceBatch& batch = menu.FrameBatch();
  // 640×400 is the double-size screen: the mouse at (100, 60) is logical (50, 30).
  EXPECT_EQ(PixelOf(batch, 50, 30), DefaultPaletteEntry(9));
  EXPECT_EQ(PixelOf(batch, 10, 10), kFocusHighlight);
  // The presented image has the cursor's colour at this pixel, while the canvas still has its
  // clear colour: Present does not write the cursor into the canvas.
  EXPECT_EQ(menu.input->Canvas().LogicalPixel(50, 30), (VuldoColor32{255, 255, 255, 255}));
  EXPECT_EQ(menu.input->Canvas().LogicalPixel(10, 10), (VuldoColor32{255, 255, 255, 255}));
  EXPECT_FALSE(menu.system.CursorVisible());
}

// On a wide screen the classic screen stands between black margins: over them the classic cursor is not
// drawn, and the system's stays hidden, as over the picture. The mouse that the game saw last may lie in a
// margin while the system's pointer stands over the picture, after mouse look: it must not show there too.
TEST(ClassicPresenter, KeepsTheSystemCursorHiddenOverThePictureAndTheMargins) {
  Menu menu;
  menu.width = 800;  // the screen is (133, 0, 533, 400)
  // The picture's columns are half-open: 133 is its first, and 133 + 533 = 666 is already the
  // right margin.
  const struct {
    engine::Vec2 Mouse;
    bool Margin;
  } cases[] = {
      {{50, 60}, true}, {{132, 60}, true}, {{133, 60}, false}, {{400, 200}, false}, {{666, 200}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Mouse.x << "," << c.Mouse.y);
    menu.mouse = c.Mouse;
    // Shown on purpose before each frame, so that the hidden state checked below must come from
    // this frame and not from an earlier one.
    menu.system.SetCursorVisible(true);
    menu.Frame({});
    EXPECT_FALSE(menu.system.CursorVisible());
    const engine::InterfaceBatch& batch = menu.FrameBatch();
    // The whole picture is counted because a cursor wrongly shown for a margin position could land
    // anywhere in it.
    std::int32_t cursor = 0;
    for (std::int32_t y = 0; y < 200; ++y)
      for (std::int32_t x = 0; x < 320; ++x) cursor += PixelOf(batch, x, y) == DefaultPaletteEntry(9);
    EXPECT_EQ(cursor > 0, !c.Margin);
  }
}

TEST(ClassicPresenter, AWholeScreenTargetIsFocusedWithoutABorder) {
  Menu menu;
  // The target fills the whole logical canvas, so the points sampled below lie on its outermost
  // rows and columns.
  menu.button = {0, 0, 320, 200};
  menu.Frame({});
  ASSERT_EQ(menu.input->Focus().Focused(), menu.button);
  const engine::InterfaceBatch& batch = menu.FrameBatch();
  for (const auto& [x, y] : {std::pair{0, 0}, {319, 199}, {0, 100}, {160, 0}})
    EXPECT_EQ(PixelOf(batch, x, y), (VuldoColor32{255, 255, 255, 255})) << x << "," << y;
}

TEST(ClassicPresenter, TheCompositorsOwnPresentationLeavesTheCursorInTheCanvas) {
  Menu menu;
  const VuldoClassicViewportV01 viewport(640, 400);
  // The first point lies on the 640-wide screen and the second beyond it. In that order the second
  // frame also has to bring back the system cursor that the first one hid.
  for (const engine::Vec2 mouse : {engine::Vec2{100, 60}, engine::Vec2{700, 60}}) {
    menu.mouse = mouse;
    menu.draw = [&](engine::Painter& painter) {
      // The supplied function receives only a painter, so it builds the repaint event that
      // BeginCall is given.
      engine::InterfaceEvent repaint;
      repaint.Kind = engine::InterfaceEventKind::Repaint;
      repaint.Pointer = mouse;
      menu.presenter->BeginCall(&repaint, 1, 0, 0, mouse, 640, 400);
      menu.input->Canvas().Clear({255, 255, 255, 255});
      menu.presenter->PresentCompositor(painter, menu.system, true);
      menu.presenter->EndCall();
    };
    menu.Frame({});
    const bool inside = viewport.ClientRect().Contains(mouse.x, mouse.y);
    // Unlike Present, PresentCompositor draws the cursor into the canvas itself, and only while
    // the mouse is inside the client rectangle; outside it the system cursor is shown instead.
    EXPECT_EQ(menu.input->Canvas().LogicalPixel(50, 30) == DefaultPaletteEntry(9), inside);
    EXPECT_EQ(menu.system.CursorVisible(), !inside);
  }
}

TEST(ClassicPresenter, FollowsTheMouseWithHoverAndFiresTheControlUnderAClick) {
  Menu menu;
  menu.Frame({});
  // The button spans columns 10 to 29, since 10 + 20 = 30 is the first column past it.
  menu.mouse = {60, 30};  // logical (30, 15): outside the button
  menu.Frame({});
  menu.mouse = {40, 30};  // logical (20, 15): over it
  menu.Frame({});
  EXPECT_EQ(menu.input->Focus().Focused(), kButton);
  engine::InterfaceEvent down;
  down.Kind = engine::InterfaceEventKind::MouseDown;
  down.Pointer = {40, 30};
  menu.Frame({down});
  EXPECT_EQ(menu.clicks, 1);
  // A further frame without events must leave the count at 1: one press fires the button once.
  menu.Frame({});
  EXPECT_EQ(menu.clicks, 1);
}

// The client point of a logical point of the bar: through the classic frame, or through the enhanced panel
// that shows that column.
std::pair<float, float> ClientOfBar(const VuldoGameplayPresentationGeometryV01& geometry, float x, float y) {
  if (!geometry.HasEnhancedHud()) {
    // A rectangle of no size maps to a single point, its top left corner.
    const VuldoViewportRectangleV01 r = geometry.ClassicLogicalRect(x, y, 0, 0);
    return {r.X, r.Y};
  }
  const VuldoViewportRectangleV01 panel = x < 88    ? geometry.EnhancedVitalsRect()
                                          : x < 208 ? geometry.EnhancedActionsRect()
                                                    : geometry.EnhancedMessagesRect();
  // The first bar column of the chosen panel, subtracted so that x counts from the panel's left
  // edge. At 1920 by 1080, column 98 is 10 past 88 and lands at 636 + 10 * 4.5 = 681.
  const float base = x < 88 ? 0 : x < 208 ? 88 : 208;
  return {panel.X + (x - base) * geometry.ClassicScaleX(), panel.Y + (y - 147) * geometry.ClassicScaleY()};
}

TEST(ClassicPresenter, PlacesTheHudBarOnEveryScreenAndAnswersEachButtonWhereItIsDrawn) {
  const struct {
    std::int32_t W, H;
    VuldoHudProfileV01 Profile;
  } screens[] = {{320, 200, VuldoHudProfileV01::ClassicVuldo},
                 {1920, 1080, VuldoHudProfileV01::ClassicVuldo},
                 {1080, 1920, VuldoHudProfileV01::ClassicVuldo},
                 {1920, 1080, VuldoHudProfileV01::ClassicEnhanced}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(::testing::Message()
                 << screen.W << "x" << screen.H << " " << static_cast<int>(screen.Profile));
    // A new fixture for each screen, so that no pointer, focus or drawing carries over from the
    // previous size.
    Menu menu;
    VuldoClassicHudV01 hud(*menu.input);
    const VuldoGameplayPresentationGeometryV01 geometry(screen.W, screen.H, screen.Profile);
    menu.draw = [&](engine::Painter& painter) {
      menu.presenter->BeginCall(nullptr, 1, 0, 0, {0, 0}, screen.W, screen.H);
      hud.ComposeHud({});
      menu.presenter->PresentHud(painter, menu.system, hud, false, geometry, nullptr, -1, 0, 60);
      menu.presenter->EndCall();
    };
    menu.Frame({});
    const auto& drawing = menu.scene.System<engine::InterfacePass>().LastDrawing();
    const engine::InterfaceBatch& bar = menu.FrameBatch();
    // Takes the first index of the batch as the top left corner of its first quad. With the
    // enhanced HUD that quad is the vitals panel, so its corner is compared with that panel and
    // not with the whole bar.
    const engine::InterfaceVertex& corner = drawing.Vertices[drawing.Indexes[bar.FirstIndex]];
    const VuldoViewportRectangleV01 expected = geometry.HasEnhancedHud()
                                                   ? geometry.EnhancedVitalsRect()
                                                   : geometry.ClassicLogicalRect(0, 147, 320, 53);
    EXPECT_NEAR(corner.Position.x, expected.X, 1e-3);
    EXPECT_NEAR(corner.Position.y, expected.Y, 1e-3);

    namespace layout = VuldoClassicHudLayoutV01;
    const std::pair<VuldoNativeRectV01, VuldoClassicHudActionV01> buttons[] = {
        {layout::HudCharacterButton, VuldoClassicHudActionV01::Character},
        {layout::HudWeaponButton, VuldoClassicHudActionV01::ReadySheath},
        {layout::HudStealButton, VuldoClassicHudActionV01::Steal},
        {layout::HudRestButton, VuldoClassicHudActionV01::Rest},
        {layout::HudMessageScrollDownButton, VuldoClassicHudActionV01::MessageScrollDown}};
    for (const auto& [rect, action] : buttons) {
      // Aims at the button's centre; dividing by 2.0f keeps the half pixel of an odd size.
      const auto [x, y] = ClientOfBar(geometry, rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f);
      // The pointer is written straight into the input's pass after the frame has run, because the
      // drawing call above was begun with the mouse at (0, 0).
      menu.input->Pass().MouseX = x;
      menu.input->Pass().MouseY = y;
      VuldoClassicPointV01 point;
      // Asserted, since the point means nothing for the lookup below if the pointer was not
      // mapped.
      ASSERT_TRUE(hud.TryGameplayHudPointer(geometry, point));
      EXPECT_EQ(VuldoClassicHudV01::HudActionAt(point), action) << static_cast<int>(action);
    }
  }
}

// In mouse-look play a dot marks the middle of the 3D view, above the HUD bar, where a spell flies; the
// interaction cursor is the sheet's centre cross. The two must never look alike, or the player cannot tell
// which way the mouse works.
// The shell draws the on-screen keyboard's keys after the frame: the cursor comes after them, drawn alone
// and clear round it, and the frame under the keys holds none.
TEST(ClassicPresenter, DrawsTheCursorOverWhatComesAfterTheFrame) {
  Menu menu;
  menu.draw = [&](engine::Painter& painter) {
    engine::InterfaceEvent repaint;
    repaint.Kind = engine::InterfaceEventKind::Repaint;
    repaint.Pointer = menu.mouse;
    menu.presenter->BeginCall(&repaint, 1, 0, 0, menu.mouse, 640, 400);
    menu.input->Canvas().Clear({255, 255, 255, 255});
    menu.presenter->Present(painter, menu.system, false);
    // Plays the part of the keys: it covers the whole screen, the cursor's place included, so only
    // something drawn later can show there.
    painter.FillRect({0, 0, 640, 400}, {0.2f, 0.2f, 0.25f, 1.0f});
    menu.presenter->PresentCursor(painter);
    menu.presenter->EndCall();
  };
  menu.Frame({});
  // The first framebuffer batch is the frame, which must not hold the cursor; the one drawn alone
  // is the last batch.
  EXPECT_NE(PixelOf(menu.FrameBatch(), 50, 30), DefaultPaletteEntry(9));
  const auto& batches = menu.scene.System<engine::InterfacePass>().LastDrawing().Batches;
  ASSERT_GE(batches.size(), 3u);
  const engine::InterfaceBatch& last = batches.back();
  ASSERT_EQ(last.Image->Name(), "VULDO-CLASSIC-LOGICAL-FRAMEBUFFER-V01");
  EXPECT_EQ(PixelOf(last, 50, 30), DefaultPaletteEntry(9));
  // Away from the cursor its image is fully transparent, so the keys beneath stay visible.
  EXPECT_EQ(PixelOf(last, 10, 10).A, 0);
  EXPECT_FALSE(menu.system.CursorVisible());
}

TEST(ClassicPresenter, MarksTheMiddleOfTheViewWithADotUnlikeThePointersCross) {
  const struct {
    std::int32_t W, H;
    VuldoHudProfileV01 Profile;
  } screens[] = {{1280, 800, VuldoHudProfileV01::ClassicVuldo},
                 {1280, 720, VuldoHudProfileV01::ClassicVuldo},
                 {1280, 800, VuldoHudProfileV01::ClassicEnhanced},
                 {1280, 800, VuldoHudProfileV01::ModernMinimal},
                 {320, 200, VuldoHudProfileV01::ClassicVuldo}};
  // Its contents do not matter: the test only compares this pointer with the image of each batch
  // to tell whether the sheet was used.
  const auto sheet = std::make_shared<engine::Texture>(320, 200);
  // The bounds of everything drawn. They start inverted, so the first vertex sets both ends of
  // each axis.
  struct Drawn {
    float X0 = 1e9f, Y0 = 1e9f, X1 = -1e9f, Y1 = -1e9f;
    bool FromSheet = false;
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.W << "x" << screen.H << " " << EnumName(screen.Profile));
    const VuldoGameplayPresentationGeometryV01 geometry(screen.W, screen.H, screen.Profile);
    const VuldoViewportRectangleV01& world = geometry.WorldRect();
    // Draws either the pointer or the view mark in a Menu of its own, so the bounds returned cover
    // that one thing alone.
    const auto drawn = [&](bool pointer) {
      Menu menu;
      menu.draw = [&](engine::Painter& painter) {
        if (!pointer) return menu.presenter->PresentViewMark(painter, geometry);
        // The pointer goes to the whole pixel at the middle of the view, so both shapes are
        // measured at the same place.
        menu.input->Pass().MouseX = std::floor(world.X + world.Width / 2);
        menu.input->Pass().MouseY = std::floor(world.Y + world.Height / 2);
        menu.presenter->PresentGameplayPointer(painter, menu.system, geometry, sheet, 4);
      };
      menu.Frame({});
      const auto& drawing = menu.scene.System<engine::InterfacePass>().LastDrawing();
      Drawn quad;
      EXPECT_FALSE(drawing.Batches.empty());
      for (const auto& batch : drawing.Batches) {
        quad.FromSheet = quad.FromSheet || batch.Image == sheet;
        // Follows the batch's indexes instead of scanning the vertex list, so only vertices that
        // this batch uses widen the bounds.
        for (std::uint32_t i = 0; i < batch.IndexCount; ++i) {
          const auto& v = drawing.Vertices[drawing.Indexes[batch.FirstIndex + i]];
          quad = {std::min(quad.X0, v.Position.x), std::min(quad.Y0, v.Position.y),
                  std::max(quad.X1, v.Position.x), std::max(quad.Y1, v.Position.y), quad.FromSheet};
        }
      }
      return quad;
    };
    const Drawn mark = drawn(false);
    const Drawn pointer = drawn(true);
    EXPECT_TRUE(pointer.FromSheet);
    EXPECT_FALSE(mark.FromSheet) << "the mark is no cursor frame";
    EXPECT_LT(mark.X1 - mark.X0, pointer.X1 - pointer.X0) << "the dot is smaller than the cross";
    // Centred on the view within a pixel, on whole pixels, and seen at every size.
    EXPECT_NEAR((mark.X0 + mark.X1) / 2, world.X + world.Width / 2, 1.0f);
    // The middle is that of the world view and not of the screen: at 1280 by 800 the classic view
    // is 588 high, so the mark belongs near y 294, not 400. One pixel of slack allows for snapping
    // to whole pixels.
    EXPECT_NEAR((mark.Y0 + mark.Y1) / 2, world.Y + world.Height / 2, 1.0f);
    EXPECT_EQ(mark.X0, std::floor(mark.X0));
    EXPECT_EQ(mark.Y0, std::floor(mark.Y0));
    EXPECT_GE(mark.X1 - mark.X0, 3.0f);
    // The mark must end above the view's lower edge, where a HUD bar begins if the profile has
    // one.
    EXPECT_LT(mark.Y1, world.YMax());
  }
}

TEST(DirectDraws, PlaceTheAttributeArrowsByRowAndPressThemDownAndRight) {
  auto source = testing::ClassicSources().Source();
  // Added before Load, and to a separate set of resources, because the fixture builds its own; the
  // arrows are drawn from this second set.
  source->AddPicture(testing::SolidPicture("UPDOWN__texture-0", 8, 16, {9, 9, 9, 255}));
  Menu menu;
  VuldoClassicUiResourcesV01 resources(source);
  resources.Load();
  const VuldoClassicViewportV01 viewport(640, 400);
  for (const bool pressed : {false, true}) {
    menu.draw = [&](engine::Painter& painter) {
      VuldoClassicDirectDrawsV01::DrawAttributeArrows(painter, *menu.presenter, resources, viewport, 3,
                                                      pressed);
    };
    menu.Frame({});
    const auto& drawing = menu.scene.System<engine::InterfacePass>().LastDrawing();
    // Asserted, as the next line reads the first batch without a check.
    ASSERT_EQ(drawing.Batches.size(), 1u);
    const engine::InterfaceVertex& corner = drawing.Vertices[drawing.Indexes[drawing.Batches[0].FirstIndex]];
    // Row 3 is at logical (38, 48 + 24) released and (39, 73) pressed, twice as large on this screen.
    EXPECT_FLOAT_EQ(corner.Position.x, pressed ? 78 : 76);
    // Rows are 8 logical pixels apart, so row 3 starts at 48 + 3 * 8 = 72, or 144 on screen;
    // pressing adds one logical pixel, which is two here.
    EXPECT_FLOAT_EQ(corner.Position.y, pressed ? 146 : 144);
    // White tint leaves the picture's colours unchanged; the pressed arrows must carry a different
    // tint.
    EXPECT_EQ(corner.Tint == 0xFFFFFFFFu, !pressed);
  }
}

}  // namespace
}  // namespace vuldo
