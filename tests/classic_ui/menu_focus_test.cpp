/*
 * Plays interface passes against the keyboard menu focus and checks which rectangle ends up
 * focused or confirmed. A pass hands Begin one event and a frame number, registers the screen's
 * rectangles in order, then calls End. A repaint settles the focus on what was registered, a new
 * context name drops the old focus, and the mouse and the keys take the lead from one another. The
 * last test drives a separate object that grants pointer presses.
 */
#include "classic_ui/menu_focus.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

constexpr VuldoNativeRectV01 kA{10, 10, 20, 10};
constexpr VuldoNativeRectV01 kB{10, 30, 20, 10};
constexpr VuldoNativeRectV01 kC{10, 50, 20, 10};

VuldoClassicEventV01 Repaint() { return {VuldoClassicEventKindV01::Repaint}; }
VuldoClassicEventV01 Key(VuldoClassicKeyV01 key, bool shift = false) {
  VuldoClassicEventV01 event{VuldoClassicEventKindV01::KeyDown};
  event.Key = key;
  event.Shift = shift;
  return event;
}

// One interface call: Begin, the screen's registrations, End.
void Pass(VuldoKeyboardMenuFocusV01& focus, VuldoClassicEventV01 event, std::int64_t frame,
          std::vector<VuldoNativeRectV01> targets = {kA, kB, kC}, const std::string& context = "menu") {
  // The event is this function's own copy, so a caller that wants to read Used after Begin has to
  // call Begin itself, as the confirm test does.
  focus.Begin(context, false, &event, frame);
  for (const auto& target : targets) focus.Register(target);
  focus.End();
}

TEST(MenuFocus, CyclesWithTabBothWaysAndFocusesTheFirstTargetAfterARepaint) {
  VuldoKeyboardMenuFocusV01 focus;
  Pass(focus, Repaint(), 1);
  EXPECT_EQ(focus.Focused(), kA);
  Pass(focus, Key(VuldoClassicKeyV01::Tab, true), 2);
  EXPECT_EQ(focus.Focused(), kC);
  EXPECT_EQ(focus.ConsumedFrame(), 2);
  Pass(focus, Key(VuldoClassicKeyV01::Tab), 3);
  EXPECT_EQ(focus.Focused(), kA);
  // A target that moves by a pixel loses the focus to the first target.
  Pass(focus, Key(VuldoClassicKeyV01::Tab), 4);
  // The Tab before this moved the focus to kB. This pass lists that target at y 31 instead of 30,
  // so no rectangle equals the focused one any more and the focus falls to kA.
  Pass(focus, Repaint(), 4, {kA, {10, 31, 20, 10}, kC});
  EXPECT_EQ(focus.Focused(), kA);
}

// A list asks for its selected row: the focus comes back there, not on the first target, when a message
// closes; a focus that is still on screen stays, and an unregistered preference falls back to the first.
TEST(MenuFocus, ComesBackOnThePreferredTargetWhenNothingIsFocused) {
  VuldoKeyboardMenuFocusV01 focus;
  const auto pass = [&](const std::string& context, std::optional<VuldoNativeRectV01> preferred,
                        std::vector<VuldoNativeRectV01> targets, VuldoClassicEventV01 event = Repaint()) {
    focus.Begin(context, false, &event, 1);
    if (preferred) focus.PreferTarget(*preferred);
    for (const auto& target : targets) focus.Register(target);
    focus.End();
  };
  pass("list", kB, {kA, kB, kC});
  EXPECT_EQ(focus.Focused(), kB);
  pass("message", std::nullopt, {kA});
  EXPECT_EQ(focus.Focused(), kA);
  // kA was focused under "message" and is registered here as well, so it is the new context name
  // that drops it in favour of kC.
  pass("list", kC, {kA, kB, kC});
  EXPECT_EQ(focus.Focused(), kC);
  // Shift and Tab step from kC to kB. The following repaint still prefers kA but leaves the focus
  // alone, because kB is registered again under the same context.
  pass("list", kA, {kA, kB, kC}, Key(VuldoClassicKeyV01::Tab, true));
  pass("list", kA, {kA, kB, kC});
  EXPECT_EQ(focus.Focused(), kB);
  pass("other", kC, {kA, kB});
  EXPECT_EQ(focus.Focused(), kA);
}

TEST(MenuFocus, ConfirmsTheFocusedTargetForOneFrame) {
  VuldoKeyboardMenuFocusV01 focus;
  Pass(focus, Repaint(), 1);
  Pass(focus, Key(VuldoClassicKeyV01::Tab), 2);
  VuldoClassicEventV01 enter = Key(VuldoClassicKeyV01::Return);
  // Return is handled inside Begin, before this pass registers a target, so it confirms the kB
  // that the earlier passes focused.
  focus.Begin("menu", false, &enter, 5);
  EXPECT_TRUE(enter.Used);
  EXPECT_TRUE(focus.HasPending(5));
  EXPECT_TRUE(focus.PendingMatches(kB, 5));
  EXPECT_FALSE(focus.PendingMatches(kA, 5));
  // The pending point is the middle of kB: 10 + 20 / 2 = 20 and 30 + 10 / 2 = 35.
  EXPECT_EQ(focus.PendingPoint(), (VuldoClassicPointV01{20, 35}));
  focus.End();
  Pass(focus, Repaint(), 6);
  EXPECT_FALSE(focus.HasPending(6));
}

TEST(MenuFocus, HandsOverToThePointerUnlessItIsOverTheVirtualPad) {
  class Pad final : public IVuldoTouchOverlayQueriesV01 {
   public:
    bool IsFocusModeActive() const override { return true; }
    bool IsGuiPointOverVirtualPad(float x, float) const override { return x < 5; }
  } pad;
  VuldoKeyboardMenuFocusV01 focus(&pad);
  Pass(focus, Repaint(), 1);
  VuldoClassicEventV01 down{VuldoClassicEventKindV01::MouseDown, 2, 2};
  focus.Begin("menu", false, &down, 2);
  EXPECT_EQ(focus.Focused(), kA);
  // At x 2 the press belonged to the pad and kA kept the focus. The same event at x 100 is a mouse
  // press, which clears the focus at once and hands the lead to the mouse.
  down.X = 100;
  focus.Begin("menu", false, &down, 2);
  EXPECT_EQ(focus.Focused(), std::nullopt);
  EXPECT_TRUE(focus.MouseLed());
  // While the mouse leads, the repaint focuses the target under it.
  focus.SetMousePoint(VuldoClassicPointV01{15, 55});
  Pass(focus, Repaint(), 2);
  EXPECT_EQ(focus.Focused(), kC);
  Pass(focus, Key(VuldoClassicKeyV01::Tab), 3);
  EXPECT_FALSE(focus.MouseLed());
  EXPECT_EQ(focus.Focused(), kA);
}

// A list of four rows over a button, as the main menu's load list, with row 0 selected and rows 1 and 2
// empty: the mouse over a row leaves the focus on the selected row, and the keys and the pad move on from
// there to the next target that is not an empty row.
TEST(MenuFocus, AListKeepsTheFocusOnItsSelectedRowAndStepsOverItsEmptyRows) {
  constexpr VuldoNativeRectV01 rows[] = {{0, 0, 50, 10}, {0, 10, 50, 10}, {0, 20, 50, 10}, {0, 30, 50, 10}};
  constexpr VuldoNativeRectV01 button{0, 50, 50, 10};
  using K = VuldoClassicKeyV01;
  const struct {
    const char* name;
    VuldoClassicPointV01 mouse;
    std::vector<K> keys;
    VuldoNativeRectV01 focused;
  } cases[] = {
      {"the mouse over an empty row", {25, 15}, {}, rows[0]},
      {"the mouse over another row", {25, 35}, {}, rows[0]},
      {"the mouse over the button", {25, 55}, {}, button},
      {"down from under the mouse", {25, 15}, {K::Down}, rows[3]},
      {"down again", {25, 15}, {K::Down, K::Down}, button},
      {"tab as down", {25, 35}, {K::Tab}, rows[3]},
      {"up from the button", {25, 55}, {K::Up}, rows[3]},
      {"up and up again", {25, 55}, {K::Up, K::Up}, rows[0]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuldoKeyboardMenuFocusV01 focus;
    std::int64_t frame = 0;
    const auto pass = [&](VuldoClassicEventV01 event) {
      // True lets Up and Down step the focus, which these cases need; Pass gives false, and the
      // controller test finds Up not owned then.
      focus.Begin("list", true, &event, ++frame);
      focus.PreferTarget(rows[0]);
      for (std::int32_t k = 0; k < 4; ++k) {
        focus.Register(rows[k]);
        focus.NoteListRow(rows[k], k == 1 || k == 2);
      }
      focus.Register(button);
      focus.End();
    };
    // This repaint opens the list before the mouse is placed, so the mouse counts as moved in this
    // menu and can focus the button. A mouse already resting there at the opening would not.
    pass(Repaint());
    focus.SetMouseLed(true);
    focus.SetMousePoint(c.mouse);
    pass(Repaint());
    for (const K key : c.keys) pass(Key(key));
    EXPECT_EQ(focus.Focused(), c.focused);
  }
  // The pad steps over them too.
  VuldoKeyboardMenuFocusV01 focus;
  VuldoClassicEventV01 repaint = Repaint();
  focus.Begin("list", true, &repaint, 1);
  for (std::int32_t k = 0; k < 4; ++k) {
    focus.Register(rows[k]);
    focus.NoteListRow(rows[k], k == 1 || k == 2);
  }
  focus.End();
  // From row 0 the step passes rows 1 and 2 and reaches row 3 straight away, with no pass in
  // between; the step back returns over the same two.
  focus.DriveControllerFocus(+1, false, 2);
  EXPECT_EQ(focus.Focused(), rows[3]);
  focus.DriveControllerFocus(-1, false, 3);
  EXPECT_EQ(focus.Focused(), rows[0]);
}

// The main menu's four buttons open under a mouse that the last screen led and left resting over Exit. The
// button there takes the focus only once the mouse moves or presses in this menu; until then Return takes
// the first button.
TEST(MenuFocus, AMenuThatOpensUnderARestingMouseKeepsItsFirstTargetFocused) {
  constexpr VuldoNativeRectV01 new_game{70, 90, 160, 20};
  constexpr VuldoNativeRectV01 exit{70, 160, 160, 20};
  const std::vector<VuldoNativeRectV01> buttons = {new_game, {70, 113, 160, 20}, {70, 136, 160, 20}, exit};
  constexpr VuldoClassicPointV01 over_exit{160, 170};
  enum class Step { Release, Wheel, MoveWithin, MoveOffAndBack, Press };
  const struct {
    const char* name;
    std::vector<Step> steps;
    VuldoNativeRectV01 confirmed;
  } cases[] = {
      {"at rest", {}, new_game},
      {"the release of the press that opened it", {Step::Release}, new_game},
      {"the wheel turned where it rests", {Step::Wheel}, new_game},
      {"moved within Exit", {Step::MoveWithin}, exit},
      {"moved off and back", {Step::MoveOffAndBack}, exit},
      {"pressed where it rests", {Step::Press}, exit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuldoKeyboardMenuFocusV01 focus;
    std::int64_t frame = 0;
    const auto pass = [&](const std::string& context, VuldoClassicEventV01 event) {
      focus.Begin(context, true, &event, ++frame);
      for (const auto& button : buttons) focus.Register(button);
      focus.End();
    };
    const auto move_to = [&](VuldoClassicPointV01 point) {
      focus.SetMouseLed(true);
      focus.SetMousePoint(point);
      pass("menu", Repaint());
    };
    focus.SetMouseLed(true);
    focus.SetMousePoint(over_exit);
    // The mouse leads and points at Exit before the menu's context first appears, which makes it a
    // resting mouse and not one moved here.
    pass("last screen", Repaint());
    pass("menu", Repaint());
    EXPECT_EQ(focus.Focused(), new_game);
    for (const Step step : c.steps) {
      switch (step) {
        case Step::Release:
          focus.SetMouseLed(true);
          pass("menu", Repaint());
          break;
        case Step::Wheel:
          // The event's own 533, 680 lies outside all four buttons, so the wheel and press cases
          // turn on the stored mouse point, which is still over Exit.
          pass("menu", {VuldoClassicEventKindV01::Wheel, 533, 680});
          pass("menu", Repaint());
          break;
        case Step::MoveWithin:
          move_to({over_exit.X + 1, over_exit.Y});
          break;
        case Step::MoveOffAndBack:
          move_to({160, 40});
          move_to(over_exit);
          break;
        case Step::Press:
          pass("menu", {VuldoClassicEventKindV01::MouseDown, 533, 680});
          pass("menu", Repaint());
          break;
      }
    }
    VuldoClassicEventV01 enter = Key(VuldoClassicKeyV01::Return);
    focus.Begin("menu", true, &enter, ++frame);
    // The question uses the frame number that Begin was just given, since a confirm holds for that
    // frame alone.
    EXPECT_TRUE(focus.PendingMatches(c.confirmed, frame));
    focus.End();
  }
}

TEST(MenuFocus, ListsARectangleOnceAndNeverAnEmptyOne) {
  VuldoKeyboardMenuFocusV01 focus;
  // The second kA and the rectangle of width 0 are left out, and the others keep their order.
  Pass(focus, Repaint(), 1, {kA, kA, {0, 0, 0, 5}, kB});
  EXPECT_EQ(focus.Targets(), (std::vector<VuldoNativeRectV01>{kA, kB}));
}

TEST(MenuFocus, AnEmptyContextSwitchesEverythingOff) {
  VuldoKeyboardMenuFocusV01 focus;
  Pass(focus, Repaint(), 1);
  // kA is registered in this pass and still cannot be focused; with no context the pad's step has
  // no effect either.
  Pass(focus, Repaint(), 2, {kA}, "");
  EXPECT_EQ(focus.Focused(), std::nullopt);
  EXPECT_FALSE(focus.OwnsKey(VuldoClassicKeyV01::Tab));
  focus.DriveControllerFocus(1, false, 3);
  EXPECT_EQ(focus.Focused(), std::nullopt);
  EXPECT_FALSE(focus.HasPending(3));
}

TEST(MenuFocus, StepsAndConfirmsWithTheController) {
  VuldoKeyboardMenuFocusV01 focus;
  Pass(focus, Repaint(), 1);
  focus.CancelFocus();
  focus.DriveControllerFocus(0, true, 2);  // a confirm without a focus confirms the first target
  EXPECT_TRUE(focus.PendingMatches(kA, 2));
  focus.DriveControllerFocus(-1, false, 3);
  EXPECT_EQ(focus.Focused(), kC);
  EXPECT_TRUE(focus.OwnsKey(VuldoClassicKeyV01::Space));
  // Pass opened the menu with false as Begin's second argument, and in that mode Up is not owned
  // although a target is focused.
  EXPECT_FALSE(focus.OwnsKey(VuldoClassicKeyV01::Up));
}

TEST(InputOwnership, GrantsOnePressAndMakesANewStateWaitForTheRelease) {
  VuldoClassicInputOwnershipV01 ownership;
  ownership.ObservePointer(false);
  EXPECT_EQ(ownership.PointerUpOwnerGeneration(), -1);
  // The pointer is already down when the state begins. That press stays with generation 0, so
  // generation 1 may not take it, even when it is seen held again.
  ownership.EnterState(true);
  EXPECT_EQ(ownership.StateGeneration(), 1);
  EXPECT_EQ(ownership.PointerDownOwnerGeneration(), 0);
  EXPECT_FALSE(ownership.TryConsumePointerDown());
  ownership.ObservePointer(true);
  EXPECT_FALSE(ownership.TryConsumePointerDown());
  ownership.ObservePointer(false);
  // The release is credited to generation 1, and only after it is one press granted; the next call
  // is refused.
  EXPECT_EQ(ownership.PointerUpOwnerGeneration(), 1);
  EXPECT_TRUE(ownership.TryConsumePointerDown());
  EXPECT_FALSE(ownership.TryConsumePointerDown());
}

}  // namespace
}  // namespace vuldo
