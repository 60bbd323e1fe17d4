/*
 * Feeds scripted mouse and wheel events to the interface pass and checks how the painter's
 * windows, buttons, scroll views and labels respond. A test registers a hook that declares its
 * window during repaint; Step then hands the pass one frame's events and pointer and runs that
 * frame. Results come back through variables the hook captures, or through the vertices and
 * batches of the last drawing. The hook keeps running in later frames, so whatever it captures by
 * reference has to outlive them. Positions are screen pixels, with y growing downwards.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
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

// The notches travel in Delta.y. A positive count moves a scroll view further down its content, so
// its scroll.y grows.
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

  // The input is set before Frame, because the frame that runs next is the one that reads it. The
  // pointer is given apart from the events, so a step with no events can still move it, as the
  // drags below do.
  void Step(std::vector<InterfaceEvent> events, Vec2 pointer) {
    Pass().SetFrameInput({std::move(events), pointer, 1.0 / 30.0});
    Frame();
  }
  // A press and release at one point, with frames around it for the library to see the pointer.
  void Click(float x, float y) {
    Step({}, {x, y});
    Step({}, {x, y});
    // Press and release share one frame's events, so a click has to count even when it begins and
    // ends between two frames.
    Step({Mouse(InterfaceEventKind::MouseDown, x, y), Mouse(InterfaceEventKind::MouseUp, x, y)}, {x, y});
    Step({}, {x, y});
  }

  // Both input and result: the painter reads the place from here and writes a dragged window's new
  // place back.
  ScreenRect window{20, 20, 400, 300};
};

// The band spans y 20 to 44, so a press at 100, 30 takes hold of it. The pointer then travels 60
// right and 40 down, which puts the corner at 20 + 60 = 80 and 20 + 40 = 60, with the size
// unchanged.
TEST_F(WindowWidgetsTest, ADragOnTheBandMovesTheWindowAndOneBelowItDoesNot) {
  AddInterfaceHook(scene, [this](InterfacePass& pass) {
    // Calls that are not the repaint are ignored, so the window is laid out and its results are
    // taken from repaint calls alone.
    if (!pass.IsRepaint()) return;
    pass.Paint().BeginMovableWindow("Atlas", 7, window, 16.0f, 24.0f);
    pass.Paint().WindowLabel("inside");
    pass.Paint().EndWindow();
  });
  Step({}, {100, 30});
  Step({}, {100, 30});
  Step({Mouse(InterfaceEventKind::MouseDown, 100, 30)}, {100, 30});
  // No events here: the button is still down from the step before, and the pointer's movement
  // alone has to carry the window. The release then comes at the point already reached.
  Step({}, {130, 50});
  Step({}, {160, 70});
  Step({Mouse(InterfaceEventKind::MouseUp, 160, 70)}, {160, 70});
  EXPECT_EQ(window, (ScreenRect{80, 60, 400, 300}));
  EXPECT_TRUE(Pass().PointerOverWidget()) << "events over the window are its own";

  // Pressed under the band, the window stays.
  Step({}, {200, 200});
  // The window now starts at y 60 and its band ends at 84, so 200 lies well inside the content.
  Step({Mouse(InterfaceEventKind::MouseDown, 200, 200)}, {200, 200});
  Step({}, {260, 260});
  Step({Mouse(InterfaceEventKind::MouseUp, 260, 260)}, {260, 260});
  EXPECT_EQ(window, (ScreenRect{80, 60, 400, 300}));
}

// The hook captures `enabled` and `pressed` by reference, so changing the flag between clicks
// takes effect in the next frame, without a second hook.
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
  // "Left" starts at the content's left edge, 28, and is 80 wide, so x 60 is on it while it is
  // still disabled.
  Click(60, 60);
  Click(250, 60);  // the flexible space
  // One entry after three clicks: neither the disabled button nor the flexible space recorded
  // anything.
  EXPECT_EQ(pressed, std::vector<std::string>{"Right"});
  enabled = true;
  Click(60, 60);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Right", "Left"}));
}

// `scroll` belongs to the caller and goes both ways: the wheel changes it through the view, and a
// value assigned between frames moves the view.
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
  // Kept to compare with the next frame, where no wheel event arrives and the place must neither
  // drift nor spring back.
  const float wheeled = scroll.y;
  Step({}, {100, 100});
  EXPECT_EQ(scroll.y, wheeled) << "the view keeps its place";

  // Set from outside, the place holds; the view's first visible row is then the 10th entry or later.
  scroll = {0.0f, 300.0f};
  Step({}, {100, 100});
  EXPECT_EQ(scroll.y, 300.0f);
  // The click is 23 pixels below the view's top at 52, which is 323 pixels into the list. Index 10
  // or higher is there as long as rows follow each other by at most 32.3 pixels.
  Click(100, 75);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_GE(pressed[0], 10);

  // Nothing of the list is drawn outside the view: 28, 52 to 228, 152.
  for (const InterfaceBatch& batch : Pass().LastDrawing().Batches) {
    if (batch.Clip.y < 52.0f) continue;  // the window's own frame and band
    // The clip holds left, top, right and bottom in x, y, z and w. The view is 200 by 100 from 28,
    // 52, hence the limits 28 + 200 = 228 and 52 + 100 = 152.
    EXPECT_GE(batch.Clip.x, 28.0f);
    EXPECT_LE(batch.Clip.z, 228.0f);
    EXPECT_LE(batch.Clip.w, 152.0f);
  }
}

TEST_F(WindowWidgetsTest, AWrappedLabelTakesLinesAndKeepsInsideTheWindow) {
  const std::string text =
      "Validation failed: the copy in this folder has no GLOBAL.QDA, which every copy of the game holds.";
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    pass.Paint().BeginWindow("Copy", window, 16.0f);
    pass.Paint().WindowWrappedLabel(text);
    pass.Paint().EndWindow();
  });
  // The widgets lay out in the first frame, so the drawing to examine is that of the second.
  Step({}, {600, 400});
  Step({}, {600, 400});
  // The text's white glyphs below the title bar: none past the content's right edge at 412, on lines below
  // the first.
  float top = 1e9f;
  // With these starting values, a drawing without any matching glyph gives a hugely negative
  // height, and the last check fails instead of passing on nothing.
  float bottom = 0.0f;
  for (const InterfaceVertex& v : Pass().LastDrawing().Vertices) {
    if (v.Position.y < 48.0f || v.Tint != 0xFFFFFFFFu) continue;
    // One pixel of slack past the edge at 412.
    EXPECT_LE(v.Position.x, 413.0f);
    top = std::min(top, v.Position.y);
    bottom = std::max(bottom, v.Position.y);
  }
  // 1.5 times 16 is 24 pixels, more than the glyphs of a single line span, so the text must have
  // wrapped at least once.
  EXPECT_GT(bottom - top, 1.5f * 16.0f);
}

// Red in the lowest byte, as the draw data holds it.
std::uint32_t Packed(Color c) {
  // Rounds to the nearest step, since cutting off would miss the drawn value by one. The edge
  // colour 0.4, 0.4, 0.5, 1.0 becomes 102, 102, 128, 255 and packs to 0xFF806666.
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); };
  return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16 | byte(c.A) << 24;
}

TEST_F(WindowWidgetsTest, AWindowsOwnColoursPaintItAndLeaveTheNextWindowItsLibrarysLook) {
  const WindowColors colors{.Background = {0.1f, 0.2f, 0.3f, 1.0f},
                            .Edge = {0.4f, 0.4f, 0.5f, 1.0f},
                            .Accent = {0.9f, 0.5f, 0.0f, 1.0f},
                            .Text = {0.8f, 0.8f, 0.7f, 1.0f},
                            .Field = {0.05f, 0.05f, 0.1f, 1.0f},
                            .Button = {0.3f, 0.1f, 0.2f, 1.0f},
                            .ButtonHovered = {0.3f, 0.3f, 0.2f, 1.0f},
                            .ButtonPressed = {0.3f, 0.3f, 0.4f, 1.0f}};
  const ScreenRect own{20, 20, 300, 200};
  // Starts at x 340, past the first window's right edge at 320, so a vertex can be credited to one
  // window only.
  const ScreenRect plain{340, 20, 200, 200};
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    Painter& paint = pass.Paint();
    paint.BeginWindow("Copy", own, 16.0f, colors);
    paint.WindowLabel("words");
    paint.WindowButton("Go");
    paint.EndWindow();
    paint.BeginWindow("Plain", plain, 16.0f);
    paint.WindowLabel("words");
    paint.WindowButton("Stop");
    paint.EndWindow();
  });
  Step({}, {600, 300});
  Step({}, {600, 300});

  // Which of the colours the vertices inside each window carry.
  const auto tints_in = [this](const ScreenRect& rect) {
    std::set<std::uint32_t> tints;
    for (const InterfaceVertex& v : Pass().LastDrawing().Vertices)
      if (rect.Contains(v.Position)) tints.insert(v.Tint);
    return tints;
  };
  const std::set<std::uint32_t> in_own = tints_in(own);
  for (const Color c : {colors.Background, colors.Accent, colors.Text, colors.Button})
    EXPECT_TRUE(in_own.contains(Packed(c))) << "a colour of the window's own is missing";
  const std::set<std::uint32_t> in_plain = tints_in(plain);
  // The edge colour is checked only here: the first window need not show it, but the second must
  // not.
  for (const Color c : {colors.Background, colors.Edge, colors.Accent, colors.Text, colors.Button})
    EXPECT_FALSE(in_plain.contains(Packed(c))) << "the next window took a colour of the one before";

  // The accent writes the title, on the first line, and the button's text, below the label.
  float accent_top = 1e9f;
  float accent_bottom = 0.0f;
  float label_bottom = 0.0f;
  for (const InterfaceVertex& v : Pass().LastDrawing().Vertices) {
    if (!own.Contains(v.Position)) continue;
    if (v.Tint == Packed(colors.Accent)) {
      accent_top = std::min(accent_top, v.Position.y);
      accent_bottom = std::max(accent_bottom, v.Position.y);
    }
    if (v.Tint == Packed(colors.Text)) label_bottom = std::max(label_bottom, v.Position.y);
  }
  // The title's glyphs must begin above y 36. The check after it needs accent-coloured vertices
  // lower than the last of the label's, which only the button's text can supply.
  EXPECT_LT(accent_top, own.Y + 16.0f);
  EXPECT_GT(accent_bottom, label_bottom);
}

}  // namespace
}  // namespace vuldo::engine::testing
