#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "interface_fixture.h"
#include "scene_fixture.h"

namespace vuldo::engine::testing {
namespace {

InterfaceEvent Mouse(InterfaceEventKind kind, float x, float y) {
  InterfaceEvent e;
  e.Kind = kind;
  e.Pointer = {x, y};
  return e;
}

InterfaceEvent Wheel(float x, float y, float notches) {
  InterfaceEvent e;
  e.Kind = InterfaceEventKind::Wheel;
  e.Pointer = {x, y};
  e.Delta = {0.0f, notches};
  return e;
}

// A movable window at 20, 20, 400 by 300, with a 24-pixel band: its widgets begin at 28, 52.
class WindowWidgetsTest : public SceneTest {
 protected:
  InterfacePass& Pass() { return scene.System<InterfacePass>(); }

  void Step(std::vector<InterfaceEvent> events, Vec2 pointer) {
    Pass().SetFrameInput({std::move(events), pointer, 1.0 / 30.0});
    Frame();
  }
  // A press and release at one point, with frames around it for the library to see the pointer.
  void Click(float x, float y) {
    Step({}, {x, y});
    Step({}, {x, y});
    Step({Mouse(InterfaceEventKind::MouseDown, x, y), Mouse(InterfaceEventKind::MouseUp, x, y)}, {x, y});
    Step({}, {x, y});
  }

  ScreenRect window{20, 20, 400, 300};
};

TEST_F(WindowWidgetsTest, ADragOnTheBandMovesTheWindowAndOneBelowItDoesNot) {
  AddInterfaceHook(scene, [this](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    pass.Paint().BeginMovableWindow("Atlas", 7, window, 16.0f, 24.0f);
    pass.Paint().WindowLabel("inside");
    pass.Paint().EndWindow();
  });
  Step({}, {100, 30});
  Step({}, {100, 30});
  Step({Mouse(InterfaceEventKind::MouseDown, 100, 30)}, {100, 30});
  Step({}, {130, 50});
  Step({}, {160, 70});
  Step({Mouse(InterfaceEventKind::MouseUp, 160, 70)}, {160, 70});
  EXPECT_EQ(window, (ScreenRect{80, 60, 400, 300}));
  EXPECT_TRUE(Pass().PointerOverWidget()) << "events over the window are its own";

  // Pressed under the band, the window stays.
  Step({}, {200, 200});
  Step({Mouse(InterfaceEventKind::MouseDown, 200, 200)}, {200, 200});
  Step({}, {260, 260});
  Step({Mouse(InterfaceEventKind::MouseUp, 260, 260)}, {260, 260});
  EXPECT_EQ(window, (ScreenRect{80, 60, 400, 300}));
}

TEST_F(WindowWidgetsTest, ADisabledButtonIsNeverPressedAndAFlexibleSpacePutsTheRestAtTheRightEdge) {
  std::vector<std::string> pressed;
  bool enabled = false;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    Painter& paint = pass.Paint();
    paint.BeginMovableWindow("Row", 1, window, 16.0f, 24.0f);
    paint.BeginRow();
    if (paint.WindowButton("Left", 80.0f, 0.0f, enabled)) pressed.push_back("Left");
    paint.WindowLabel("label", 60.0f);
    paint.RowFlexibleSpace();
    if (paint.WindowButton("Right", 80.0f)) pressed.push_back("Right");
    paint.EndRow();
    paint.EndWindow();
  });
  // The content ends 8 pixels inside the right edge, at 412: "Right" spans 332 to 412.
  Click(400, 60);
  Click(60, 60);
  Click(250, 60);  // the flexible space
  EXPECT_EQ(pressed, std::vector<std::string>{"Right"});
  enabled = true;
  Click(60, 60);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(WindowWidgetsTest, AScrollViewScrollsByTheWheelAndByItsPositionAndCutsWhatItHolds) {
  Vec2 scroll{0.0f};
  std::vector<int> pressed;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    Painter& paint = pass.Paint();
    paint.BeginMovableWindow("Scroll", 2, window, 16.0f, 24.0f);
    paint.BeginScrollView(200.0f, 100.0f, scroll);
    for (int i = 0; i < 40; ++i)
      if (paint.WindowButton("Entry " + std::to_string(i), 150.0f)) pressed.push_back(i);
    paint.EndScrollView();
    paint.EndWindow();
  });
  Step({}, {100, 100});
  Step({}, {100, 100});
  Step({Wheel(100, 100, 2.0f)}, {100, 100});
  EXPECT_GT(scroll.y, 0.0f);
  const float wheeled = scroll.y;
  Step({}, {100, 100});
  EXPECT_EQ(scroll.y, wheeled) << "the view keeps its place";

  // Set from outside, the place holds; the view's first visible row is then the 10th entry or later.
  scroll = {0.0f, 300.0f};
  Step({}, {100, 100});
  EXPECT_EQ(scroll.y, 300.0f);
  Click(100, 75);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_GE(pressed[0], 10);

  // Nothing of the list is drawn outside the view: 28, 52 to 228, 152.
  for (const InterfaceBatch& batch : Pass().LastDrawing().Batches) {
    if (batch.Clip.y < 52.0f) continue;  // the window's own frame and band
    EXPECT_GE(batch.Clip.x, 28.0f);
    EXPECT_LE(batch.Clip.z, 228.0f);
    EXPECT_LE(batch.Clip.w, 152.0f);
  }
}

}  // namespace
}  // namespace vuldo::engine::testing
