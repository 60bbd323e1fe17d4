/*
 * Drives the pointer, focus and click handling of the screen input through simulated interface
 * passes, then checks pixels drawn by two of the basic screens. `Screens` owns the shared state,
 * and its `Call` runs one event through one pass: it fills the pass, opens the focus, lets the
 * test's lambda issue its clicks, and closes the focus again. Focus and pointer state carry over
 * between calls on the same `Screens`, so many tests start with a Repaint that registers targets
 * and send the real input in a later frame.
 */
#include "classic_ui/screen_input.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/screens/basic_screens.h"

namespace vuldo {
namespace {

using testing::SolidPicture;

// The odd width puts the centre on a half pixel, which the rounding test needs.
constexpr VuldoNativeRectV01 kA{114, 180, 57, 20};
constexpr VuldoNativeRectV01 kB{10, 10, 30, 10};
constexpr VuldoColor32 kBlue{0, 0, 200, 255};

// The test keeps its own non-const handle and flips `focus_mode` between passes, while the input
// sees the same object through a const pointer.
class Overlay final : public IVuldoTouchOverlayQueriesV01 {
 public:
  bool IsFocusModeActive() const override { return focus_mode; }
  bool IsGuiPointOverVirtualPad(float, float) const override { return false; }
  bool focus_mode = true;
};

struct Screens {
  // Without an overlay the mouse reaches the controls, as the mouse-down test relies on.
  explicit Screens(std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay = nullptr) {
    auto source = testing::ClassicSources().Source();
    // A plain full-canvas picture, so a pixel that is still `kBlue` shows that the load menu drew
    // nothing over it.
    source->AddPicture(SolidPicture("LOADSAVE__texture-0", 320, 200, kBlue));

    resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
    resources->Load();
    context = std::make_unique<VuldoClassicScreenInputV01>(resources, std::move(overlay));
    // Takes the compositor and focus from `context` and the loaded resources, so it has to be
    // built last. The member order also destroys it first.
    screen =
        std::make_unique<VuldoClassicScreenContextV01>(context->Compositor(), *resources, context->Focus());
  }

  // One call of the interface pass at 320×200 with the mouse at logical (x, y).
  template <typename Draw>
  void Call(VuldoClassicEventV01 event, std::int64_t frame, Draw draw, const std::string& menu = "menu") {
    VuldoClassicPassV01& pass = context->Pass();
    pass.Frame = frame;
    pass.MouseX = event.X;
    pass.MouseY = event.Y;
    // `event` is this call's own copy, so the pass may point at it only until the call returns.
    // That is why the pointer is cleared below and the used flag is copied out.
    pass.Event = &event;
    context->BeginFocus(menu, false);
    draw();
    context->EndFocus();
    pass.Event = nullptr;
    last_used = event.Used;
  }

  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicScreenInputV01> context;
  std::unique_ptr<VuldoClassicScreenContextV01> screen;
  bool last_used = false;
};

VuldoClassicEventV01 Event(VuldoClassicEventKindV01 kind, float x = 0, float y = 0, std::int32_t button = 0) {
  VuldoClassicEventV01 event{kind, x, y};
  event.Button = button;
  return event;
}

VuldoClassicEventV01 Key(VuldoClassicKeyV01 key) {
  VuldoClassicEventV01 event{VuldoClassicEventKindV01::KeyDown};
  event.Key = key;
  return event;
}

TEST(ScreenPointer, ClampsTheVirtualPointerAndKeepsAPressForItsFrame) {
  Screens screens;
  auto& context = *screens.context;
  context.SetVirtualPointer({400, -5}, true);
  // The canvas is 320 wide, so x 400 becomes the last column, 319, and y -5 becomes 0.
  EXPECT_EQ(context.VirtualPointer(), (VuldoClassicPointV01{319, 0}));
  // The press is queued before its frame's passes begin: the last pass was of the frame before.
  context.Pass().Frame = 6;
  context.QueueVirtualPrimaryPress(7);
  EXPECT_FALSE(context.VirtualPressAvailable());
  context.Pass().Frame = 7;
  EXPECT_TRUE(context.TryConsumeVirtualPrimaryPress());
  EXPECT_FALSE(context.TryConsumeVirtualPrimaryPress());
  // Queued for frame 7 again but not consumed, so it has lapsed once the pass reaches frame 8.
  context.QueueVirtualPrimaryPress(7);
  context.Pass().Frame = 8;
  EXPECT_FALSE(context.VirtualPressAvailable());
  context.QueueVirtualPrimaryPress(8);
  // Passing false drops the press just queued, although its frame is still the current one.
  context.SetVirtualPointer({10, 10}, false);
  EXPECT_FALSE(context.VirtualPressAvailable());
}

TEST(ScreenPointer, PointsAtTheFocusedTargetsCentreWithTiesToEven) {
  Screens screens;
  auto& context = *screens.context;
  screens.Call(Event(VuldoClassicEventKindV01::Repaint), 1, [&] { context.Click(kA); });
  VuldoClassicPointV01 point;
  ASSERT_TRUE(context.TryPointer(point));
  // The centre x is 114 + 57 / 2 = 142.5, which goes to the even 142; rounding halves up would
  // give 143. The y is exactly 180 + 10 = 190.
  EXPECT_EQ(point, (VuldoClassicPointV01{142, 190}));
}

TEST(ScreenPointer, AKeyboardConfirmActivatesOnlyItsTargetAndOnlyOnce) {
  Screens screens;
  auto& context = *screens.context;
  screens.Call(Event(VuldoClassicEventKindV01::Repaint), 1, [&] {
    context.Click(kA);
    context.Click(kB);
  });
  std::vector<bool> fired;
  // `kA` was registered first in frame 1 and so holds the focus. `kB` is asked first here to show
  // that it does not take the key, and the second `kA` finds the confirm already spent.
  screens.Call(Key(VuldoClassicKeyV01::Return), 2, [&] {
    fired.push_back(context.Click(kB));
    fired.push_back(context.Click(kA));
    fired.push_back(context.Click(kA));
  });
  EXPECT_EQ(fired, (std::vector<bool>{false, true, false}));
}

TEST(ScreenPointer, AMouseDownFiresTheControlUnderItOnceWithAnOwnership) {
  Screens screens;
  auto& context = *screens.context;
  VuldoClassicInputOwnershipV01 ownership;
  screens.Call(Event(VuldoClassicEventKindV01::Repaint), 1, [&] { context.Click(kB); });
  std::vector<bool> fired;
  // The first target holds the focus, but a mouse-down hands the pointer to the mouse.
  screens.Call(Event(VuldoClassicEventKindV01::MouseDown, 15, 12), 2, [&] {
    // The point (15, 12) lies in both this rectangle and `kB`, so only the order of the calls
    // decides which one fires.
    fired.push_back(context.Click({0, 0, 20, 20}, &ownership));
    fired.push_back(context.Click(kB, &ownership));
  });
  EXPECT_EQ(fired, (std::vector<bool>{true, false}));
  EXPECT_TRUE(screens.last_used);
  // The right edge is outside.
  fired.clear();
  VuldoClassicInputOwnershipV01 fresh;
  // `kB` covers x 10 to 39, since 10 + 30 = 40 is exclusive.
  screens.Call(Event(VuldoClassicEventKindV01::MouseDown, 40, 12), 3,
               [&] { fired.push_back(context.Click(kB, &fresh)); });
  EXPECT_EQ(fired, std::vector<bool>{false});
  // A press held into a new screen state acts on neither.
  VuldoClassicInputOwnershipV01 held;
  held.EnterState(true);
  screens.Call(Event(VuldoClassicEventKindV01::MouseDown, 15, 12), 4,
               [&] { fired.push_back(context.Click(kB, &held)); });
  // `fired` was not cleared after the edge check, so the first false is from that press and the
  // second from the held one.
  EXPECT_EQ(fired, (std::vector<bool>{false, false}));
}

TEST(ScreenPointer, HoverFollowsTheMouseAfterEveryRepaint) {
  Screens screens;
  auto& context = *screens.context;
  screens.Call(Event(VuldoClassicEventKindV01::Repaint), 1, [&] {
    context.Click(kA);
    context.Click(kB);
  });
  EXPECT_EQ(context.Focus().Focused(), kA);
  // Hands the pointer to the mouse. The next repaint, at (20, 15) inside `kB`, then moves the
  // focus there from `kA`.
  context.NoteMouseUsed();
  screens.Call(Event(VuldoClassicEventKindV01::Repaint, 20, 15), 2, [&] {
    context.Click(kA);
    context.Click(kB);
  });
  EXPECT_EQ(context.Focus().Focused(), kB);
  VuldoClassicPointV01 point;
  // Set straight on the pass, outside `Call`, so the point has to come from the pass's current
  // position with no event present.
  context.Pass().MouseX = 25;
  context.Pass().MouseY = 15;
  ASSERT_TRUE(context.TryMousePoint(point));
  EXPECT_EQ(point, (VuldoClassicPointV01{25, 15}));
}

TEST(ScreenPointer, OutsideFocusModeTheMouseDoesNotReachTheScreens) {
  auto overlay = std::make_shared<Overlay>();
  overlay->focus_mode = false;
  Screens screens(overlay);
  auto& context = *screens.context;
  VuldoClassicInputOwnershipV01 ownership;
  std::vector<bool> fired;
  VuldoClassicPointV01 point;
  screens.Call(
      Event(VuldoClassicEventKindV01::MouseDown, 15, 12), 1,
      [&] {
        fired.push_back(context.Click(kB, &ownership));
        fired.push_back(context.TryPointer(point));
        fired.push_back(context.TryConsumePointerDown(1, ownership, point));
      },
      "");
  EXPECT_EQ(fired, (std::vector<bool>{false, false, false}));

  overlay->focus_mode = true;
  fired.clear();
  screens.Call(
      Event(VuldoClassicEventKindV01::MouseDown, 15, 12, 1), 2,
      [&] {
        VuldoClassicInputOwnershipV01 left;
        // Asking for button 0 must leave the button 1 press for the next line. `ownership` was
        // also passed to the refused calls of frame 1, which must not have used it up.
        fired.push_back(context.TryConsumePointerDown(0, left, point));
        fired.push_back(context.TryConsumePointerDown(1, ownership, point));
      },
      "");
  EXPECT_EQ(fired, (std::vector<bool>{false, true}));
  EXPECT_EQ(point, (VuldoClassicPointV01{15, 12}));
}

TEST(BasicScreens, ComposesTheLoadMenuWithTenSlotsAtMost) {
  Screens screens;
  VuldoClassicLoadMenuV01 menu;
  for (int k = 0; k < 12; ++k) menu.SlotLabels.push_back("A");
  menu.SelectedSlot = 2;
  VuldoClassicBasicScreensV01::ComposeLoadMenu(*screens.screen, menu);
  // VULDOFNT is 7 high: slot k's text starts at y 8 + 14k − 3.
  const auto& canvas = screens.screen->Canvas();
  // Each probe is one row below a slot's first text row: slot 0 starts at y 5, the selected slot 2
  // at 33 and slot 9 at 131. Slot 10 would start at 145, so the background at 146 shows that the
  // list stops after ten.
  EXPECT_EQ(canvas.LogicalPixel(5, 6), VuldoClassicBasicScreensV01::SheetText);
  EXPECT_EQ(canvas.LogicalPixel(5, 34), VuldoClassicBasicScreensV01::SheetChoice);
  EXPECT_EQ(canvas.LogicalPixel(5, 132), VuldoClassicBasicScreensV01::SheetText);
  EXPECT_EQ(canvas.LogicalPixel(5, 146), kBlue);
}

TEST(BasicScreens, DrawsTheFocusBorderAroundTheControl) {
  Screens screens;
  screens.screen->ComposeBlack();
  VuldoClassicBasicScreensV01::HighlightControl(*screens.screen, {10, 10, 5, 5});
  // The control covers x 10 to 14, so the border lies on its own last column, not outside it, and
  // the middle stays black.
  EXPECT_EQ(screens.screen->Canvas().LogicalPixel(14, 12), VuldoClassicBasicScreensV01::FocusHighlight);
  EXPECT_EQ(screens.screen->Canvas().LogicalPixel(12, 12), (VuldoColor32{0, 0, 0, 255}));
}

}  // namespace
}  // namespace vuldo
