#include "engine/platform/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

class HeadlessWindow : public ::testing::Test {
 protected:
  HeadlessWindow() : window(WindowSetup{.Size = {320, 200}, .Headless = true}) {}

  // The next frame's input.
  void Poll() {
    input.BeginFrame();
    events = window.Poll(input);
  }

  Window window;
  InputState input;
  WindowEvents events;
};

TEST_F(HeadlessWindow, HasTheAskedSizeAndNoContextUntilOneIsAskedFor) {
  EXPECT_EQ(window.DrawableSize(), (ScreenSize{320, 200}));
  EXPECT_FALSE(window.HasContext());
  Poll();
  EXPECT_FALSE(events.Closed);
  EXPECT_TRUE(events.Focused);
  window.EnsureContext();
  EXPECT_TRUE(window.HasContext());
  window.DestroyContext();
  EXPECT_FALSE(window.HasContext());
}

TEST_F(HeadlessWindow, PushedKeysTextAndMouseArriveAsEventsAndPolledState) {
  window.PushKey("Left Shift", true);
  window.PushKey("Return", true);
  window.PushText("é");
  window.PushMouseMove({40, 50});
  window.PushMouseButton(1, true);
  window.PushLook({3, -2});
  window.PushWheel(2);
  Poll();
  EXPECT_TRUE(input.KeyWentDown("Return"));
  EXPECT_TRUE(input.ShiftHeld());
  EXPECT_TRUE(input.MouseWentDown(1));
  EXPECT_EQ(input.PointerPosition(), Vec2(40, 150));
  EXPECT_FLOAT_EQ(input.LookMotion().x, 0.3f + 4.0f);
  EXPECT_FLOAT_EQ(input.Wheel(), 2.0f);
  const auto& e = input.Events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[1].Key, KeyFromName("Return"));
  EXPECT_TRUE(e[1].Shift);
  EXPECT_EQ(e[1].Character, U'é');
  EXPECT_EQ(e[2].Kind, InterfaceEventKind::MouseDown);
  EXPECT_EQ(e[2].Button, 1);
  EXPECT_EQ(e[2].Pointer, Vec2(40, 50));
  EXPECT_EQ(e[3].Kind, InterfaceEventKind::MouseDrag);
  EXPECT_EQ(e[4].Kind, InterfaceEventKind::Wheel);
  EXPECT_EQ(e[4].Delta, Vec2(0, -2));

  window.PushKey("Return", false);
  window.PushMouseButton(1, false);
  Poll();
  EXPECT_TRUE(input.KeyWentUp("Return"));
  EXPECT_TRUE(input.MouseWentUp(1));
  EXPECT_THAT(input.Events(), ElementsAre(Field(&InterfaceEvent::Kind, InterfaceEventKind::MouseUp)));
}

// Three quick taps of Right and a Return, all queued before one slow frame: each tap is a frame's press,
// and the Return comes in the frame after the last tap.
TEST_F(HeadlessWindow, EveryPressOfAKeyQueuedInOneFrameCounts) {
  for (int tap = 0; tap < 3; ++tap) {
    window.PushKey("Right", true);
    window.PushKey("Right", false);
  }
  window.PushKey("Return", true);
  window.PushMouseButton(0, true);
  window.PushMouseButton(0, false);
  window.PushMouseButton(0, true);
  int presses = 0;
  for (int frame = 0; frame < 5; ++frame) {
    Poll();
    if (input.KeyWentDown("Right")) ++presses;
    if (frame < 2) {
      EXPECT_FALSE(input.KeyWentDown("Return")) << frame;
    }
  }
  EXPECT_EQ(presses, 3);
  Poll();
  EXPECT_FALSE(input.KeyWentDown("Right"));
  EXPECT_TRUE(input.KeyHeld("Return"));
  EXPECT_TRUE(input.MouseHeld(0));
}

// Presses queued before one slow frame keep their order: a press after a tap that began and ended in the
// frame waits for the next one, while keys held together, a chord or a modifier, arrive together.
TEST_F(HeadlessWindow, APressAfterATapInOneFrameComesInTheNext) {
  struct Step {
    std::string Name;
    bool Down;
  };
  struct Case {
    std::string Label;
    std::vector<Step> Steps;
    // The controls that went down, frame by frame.
    std::vector<std::vector<std::string>> Frames;
  };
  const std::vector<Case> cases{
      {"the map's key, then Escape",
       {{"Tab", true}, {"Tab", false}, {"Escape", true}, {"Escape", false}},
       {{"Tab"}, {"Escape"}}},
      {"a click, then a key",
       {{"Mouse0", true}, {"Mouse0", false}, {"Return", true}},
       {{"Mouse0"}, {"Return"}}},
      {"Shift held with a key",
       {{"Left Shift", true}, {"A", true}, {"A", false}, {"Left Shift", false}},
       {{"Left Shift", "A"}, {}}},
      {"two keys pressed together", {{"A", true}, {"B", true}, {"A", false}, {"B", false}}, {{"A", "B"}, {}}},
  };
  const std::vector<std::string> watched{"Tab", "Escape", "Return", "Left Shift", "A", "B", "Mouse0"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Poll();
    for (const Step& step : c.Steps) {
      if (step.Name == "Mouse0")
        window.PushMouseButton(0, step.Down);
      else
        window.PushKey(step.Name, step.Down);
    }
    for (const std::vector<std::string>& expected : c.Frames) {
      Poll();
      std::vector<std::string> down;
      for (const std::string& name : watched)
        if (name == "Mouse0" ? input.MouseWentDown(0) : input.KeyWentDown(name)) down.push_back(name);
      EXPECT_EQ(down, expected);
    }
  }
}

TEST_F(HeadlessWindow, TheScriptedControllerArrivesAsAController) {
  window.PushPadButton(ControllerButton::North, true);
  window.PushPadButton(ControllerButton::RightTrigger, true);
  window.PushStick(Stick::Left, {0.5f, 1.0f});
  Poll();
  EXPECT_EQ(input.ControllerCount(), 1);
  EXPECT_TRUE(input.ControllerWentDown(ControllerButton::North));
  EXPECT_TRUE(input.ControllerHeld(ControllerButton::RightTrigger));
  EXPECT_FLOAT_EQ(input.TriggerValue(Trigger::Right), 1.0f);
  EXPECT_NEAR(input.StickValue(Stick::Left).x, 0.5f, 1e-4f);
  EXPECT_NEAR(input.StickValue(Stick::Left).y, 1.0f, 1e-4f);
  EXPECT_FALSE(input.ControllerHeld(ControllerButton::LeftTrigger));

  window.PushPadButton(ControllerButton::North, false);
  window.PushPadButton(ControllerButton::RightTrigger, false);
  Poll();
  EXPECT_TRUE(input.ControllerWentUp(ControllerButton::North));
  EXPECT_TRUE(input.ControllerWentUp(ControllerButton::RightTrigger));
  EXPECT_FLOAT_EQ(input.TriggerValue(Trigger::Right), 0.0f);
}

TEST_F(HeadlessWindow, CursorFlagsReadBackAsSetWhereRelativeModeIsRefused) {
  input.SetCursorVisible(false);
  input.SetCursorCaptured(true);
  Poll();
  EXPECT_FALSE(input.CursorVisible());
  EXPECT_TRUE(input.CursorCaptured());
}

// The lowest free thread-local key, which is the one the next key takes.
pthread_key_t NextThreadKey() {
  pthread_key_t key{};
  EXPECT_EQ(pthread_key_create(&key, nullptr), 0);
  pthread_key_delete(key);
  return key;
}

// A process has only 1,024 keys, and the GL library would take one each time SDL loads it for a window.
TEST(Windows, OpenedAndClosedAgainTheyLeaveNoThreadKeyBehind) {
  const auto open_and_close = [] {
    Window window(WindowSetup{.Size = {64, 40}, .Headless = true});
    window.EnsureContext();
  };
  open_and_close();  // what the first window loads may stay
  const pthread_key_t before = NextThreadKey();
  for (int i = 0; i < 3; ++i) open_and_close();
  EXPECT_EQ(NextThreadKey(), before);
}

}  // namespace
}  // namespace vuldo::engine
