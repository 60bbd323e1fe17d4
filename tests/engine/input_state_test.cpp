/*
 * Reports keys, mouse, dropped files and controllers to an InputState by hand, then checks both
 * ways of reading them back: polled state (held, went down, went up, axis values) and the queue of
 * interface events. BeginFrame clears the edges, the summed motion, the queued events and the
 * dropped files, while held state carries over. A test that reads edges or counts events therefore
 * has to place BeginFrame before the reports it wants to see.
 */
#include "engine/input/input_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// Both are looked up during static initialisation, so KeyFromName has to work before any test has
// set anything up.
const KeyCode kA = KeyFromName("A");
const KeyCode kShift = KeyFromName("Left Shift");

TEST(InputState, KeyNamesAreSdlsAndCaseBlind) {
  EXPECT_EQ(KeyFromName("a"), 'a');
  EXPECT_EQ(KeyFromName("left shift"), kShift);
  EXPECT_NE(kShift, 0);
  EXPECT_EQ(KeyName(kShift), "Left Shift");
  EXPECT_EQ(KeyName(kA), "A");
  // Zero means no key: an unknown name gives it, and so do events for characters without a key of
  // their own.
  EXPECT_EQ(KeyFromName("No Such Key"), 0);
}

TEST(InputState, EdgesLastOneFrameAndAPressReleasedInTheSameFrameStillWentDown) {
  InputState input;
  input.BeginFrame();
  // The second argument marks an automatic repeat; false is a real press.
  input.OnKeyDown(kA, false);
  EXPECT_TRUE(input.KeyHeld("A"));
  EXPECT_TRUE(input.KeyWentDown("a"));
  input.BeginFrame();
  EXPECT_TRUE(input.KeyHeld(kA));
  EXPECT_FALSE(input.KeyWentDown(kA));
  input.OnKeyUp(kA);
  EXPECT_TRUE(input.KeyWentUp(kA));
  EXPECT_FALSE(input.KeyHeld(kA));

  input.BeginFrame();
  // Press and release fall between two BeginFrame calls, so polling the held state alone would
  // miss this click; both edges have to be kept until the next frame.
  input.OnMouseButton(1, true, {10, 20});
  input.OnMouseButton(1, false, {10, 20});
  EXPECT_TRUE(input.MouseWentDown(1));
  EXPECT_TRUE(input.MouseWentUp(1));
  EXPECT_FALSE(input.MouseHeld(1));
  // A button that was never reported reads as not held.
  EXPECT_FALSE(input.MouseHeld(7));
  input.BeginFrame();
  EXPECT_FALSE(input.MouseWentDown(1));
  EXPECT_FALSE(input.MouseWentUp(1));
}

TEST(InputState, PolledPointerIsFromTheBottomAndEventsFromTheTop) {
  InputState input;
  input.SetScreenHeight(720);
  input.BeginFrame();
  input.OnMouseMotion({100, 20}, {3, 4});
  input.OnMouseMotion({100, 30}, {-1, 10});
  // The last position counts, flipped by the screen height: 720 - 30 = 690. This is why
  // SetScreenHeight comes before the reading.
  EXPECT_EQ(input.PointerPosition(), Vec2(100, 690));
  EXPECT_EQ(input.EventPointer(), Vec2(100, 30));
  // Relative motion summed over the frame, 0.1 a pixel, y up.
  EXPECT_FLOAT_EQ(input.LookMotion().x, 0.2f);
  // x is (3 - 1) * 0.1 = 0.2, and y is -(4 + 10) * 0.1 = -1.4.
  EXPECT_FLOAT_EQ(input.LookMotion().y, -1.4f);
  input.OnMouseButton(0, true, {50, 60});
  // The two motions queued nothing because no button was held, which leaves the press as the
  // single event.
  ASSERT_EQ(input.Events().size(), 1u);
  // The event keeps the position reported with the button, not the last motion's (100, 30).
  EXPECT_EQ(input.Events()[0].Pointer, Vec2(50, 60));
  input.BeginFrame();
  EXPECT_EQ(input.LookMotion(), Vec2(0.0f));
}

TEST(InputState, EventsCarryButtonsDragsWheelsAndTypedCharacters) {
  InputState input;
  input.BeginFrame();
  input.OnKeyDown(kShift, false);
  input.OnKeyDown(kA, false);
  // Text that follows a key press fills in that press's character instead of queuing an event of
  // its own.
  input.OnText("A");
  // Two characters in one report become two events, so the UTF-8 has to be split by character and
  // not by byte.
  input.OnText("é!");
  input.OnMouseMotion({5, 5}, {1, 1});
  input.OnMouseButton(2, true, {5, 5});
  input.OnMouseMotion({7, 4}, {2, -1});
  input.OnMouseButton(2, false, {7, 4});
  input.OnWheel(2.0f);
  input.OnKeyDown(kA, true);

  const auto& events = input.Events();
  // Shift, A, é, !, down, drag, up, wheel and the repeated A make nine; the "A" text and the first
  // motion add none.
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].Key, kShift);
  EXPECT_EQ(events[0].Character, 0u);
  EXPECT_EQ(events[1].Key, kA);
  EXPECT_TRUE(events[1].Shift);
  EXPECT_EQ(events[1].Character, U'A');
  // Characters with no key of their own.
  EXPECT_EQ(events[2].Key, 0);
  EXPECT_EQ(events[2].Character, U'é');
  EXPECT_EQ(events[3].Character, U'!');
  // No drag before a button is held.
  EXPECT_EQ(events[4].Kind, InterfaceEventKind::MouseDown);
  EXPECT_EQ(events[4].Button, 2);
  EXPECT_EQ(events[5].Kind, InterfaceEventKind::MouseDrag);
  EXPECT_EQ(events[5].Button, 2);
  EXPECT_EQ(events[5].Delta, Vec2(2, -1));
  EXPECT_EQ(events[6].Kind, InterfaceEventKind::MouseUp);
  // A wheel event has the opposite sign of the polled wheel.
  EXPECT_EQ(events[7].Kind, InterfaceEventKind::Wheel);
  EXPECT_EQ(events[7].Delta, Vec2(0, -2));
  EXPECT_FLOAT_EQ(input.Wheel(), 2.0f);
  EXPECT_TRUE(events[8].Repeat);
}

TEST(InputState, DroppedFilesLastOneFrame) {
  InputState input;
  // Dropped files are readable as soon as they are reported, and the next BeginFrame discards
  // them.
  input.OnFileDropped("/a/copy.zip");
  input.OnFileDropped("/b");
  EXPECT_EQ(input.DroppedFiles(), (std::vector<std::string>{"/a/copy.zip", "/b"}));
  input.BeginFrame();
  EXPECT_TRUE(input.DroppedFiles().empty());
}

TEST(InputState, ControllersActAsOne) {
  InputState input;
  input.OnControllerAdded(1);
  input.OnControllerAdded(2);
  input.BeginFrame();
  input.OnControllerButton(1, ControllerButton::South, true);
  input.OnControllerButton(2, ControllerButton::South, true);
  EXPECT_TRUE(input.ControllerWentDown(ControllerButton::South));
  input.BeginFrame();
  // Controller 2 still holds the button, so this release makes no edge. A button is up once no
  // controller holds it.
  input.OnControllerButton(1, ControllerButton::South, false);
  EXPECT_TRUE(input.ControllerHeld(ControllerButton::South));
  EXPECT_FALSE(input.ControllerWentUp(ControllerButton::South));
  // Unplugging releases what that controller held. It was the last holder, so the up edge appears
  // in this same frame.
  input.OnControllerRemoved(2);
  EXPECT_FALSE(input.ControllerHeld(ControllerButton::South));
  EXPECT_TRUE(input.ControllerWentUp(ControllerButton::South));
  EXPECT_EQ(input.ControllerCount(), 1);
}

TEST(InputState, TriggersCountAsButtonsFromHalfWay) {
  // 16000 / 32767 is about 0.488, just short of half, and 16384 / 32767 is about 0.50002, just
  // past it. The two rows pin the threshold from both sides.
  const struct {
    int Axis;
    float Value;
    bool Held;
  } cases[] = {{0, 0.0f, false},
               {16000, 16000.0f / 32767, false},
               {16384, 16384.0f / 32767, true},
               {32767, 1.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Axis);
    InputState input;
    input.OnTriggerAxis(0, Trigger::Right, c.Axis);
    EXPECT_FLOAT_EQ(input.TriggerValue(Trigger::Right), c.Value);
    EXPECT_EQ(input.ControllerHeld(ControllerButton::RightTrigger), c.Held);
    EXPECT_FALSE(input.ControllerHeld(ControllerButton::LeftTrigger));
  }
}

TEST(InputState, SticksPointUpForSdlsNegativeYAndHaveARoundDeadZone) {
  // Values are raw SDL axis readings, where down is positive, so the expected y has the opposite
  // sign. For 4000 on both axes the distance is about 0.122 * 1.414 = 0.173, inside the 0.2 zone,
  // and both read zero.
  const struct {
    int X;
    int Y;
    Vec2 Expected;
  } cases[] = {
      {0, -32767, {0.0f, 1.0f}},
      {32767, 0, {1.0f, 0.0f}},
      // 0.15 on each axis is 0.21 from the centre, outside the round zone though each axis is inside 0.2.
      {4915, 4915, {4915.0f / 32767, -4915.0f / 32767}},
      {4000, 4000, {0.0f, 0.0f}},
      // Each axis reads to its end, also in a corner.
      {32767, 32767, {1.0f, -1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    InputState input;
    // The axes arrive as separate reports, with the flag false for x and true for y. The dead zone
    // needs both, so the stick is read after the second.
    input.OnStickAxis(0, Stick::Left, false, c.X);
    input.OnStickAxis(0, Stick::Left, true, c.Y);
    EXPECT_NEAR(input.StickValue(Stick::Left).x, c.Expected.x, 1e-5f);
    EXPECT_NEAR(input.StickValue(Stick::Left).y, c.Expected.y, 1e-5f);
    EXPECT_EQ(input.StickValue(Stick::Right), Vec2(0.0f));
  }
}

TEST(InputState, LosingFocusReleasesEverythingHeld) {
  InputState input;
  input.OnKeyDown(kA, false);
  input.OnMouseButton(0, true, {1, 1});
  input.OnControllerButton(0, ControllerButton::Start, true);
  input.OnStickAxis(0, Stick::Right, false, 30000);
  // Clears the press edges and the queued MouseDown, so what is read below comes from ReleaseAll
  // alone.
  input.BeginFrame();
  input.ReleaseAll();
  EXPECT_FALSE(input.KeyHeld(kA));
  EXPECT_TRUE(input.KeyWentUp(kA));
  EXPECT_TRUE(input.MouseWentUp(0));
  EXPECT_TRUE(input.ControllerWentUp(ControllerButton::Start));
  EXPECT_EQ(input.StickValue(Stick::Right), Vec2(0.0f));
  // Released keys and controller buttons show up as edges only; the mouse button also queues a
  // MouseUp, so that a drag in progress gets its end.
  EXPECT_THAT(input.Events(), ElementsAre(Field(&InterfaceEvent::Kind, InterfaceEventKind::MouseUp)));
}

TEST(InputState, ControllerButtonNamesRoundTrip) {
  // The cast relies on the enumerators running from 0 without gaps up to the count.
  for (int i = 0; i < kControllerButtonCount; ++i) {
    const auto button = static_cast<ControllerButton>(i);
    ControllerButton found{};
    ASSERT_TRUE(FindControllerButton(ControllerButtonName(button), found));
    EXPECT_EQ(found, button);
  }
  ControllerButton found{};
  EXPECT_TRUE(FindControllerButton("south", found));
  // A name that belongs to another device is refused through the return value.
  EXPECT_FALSE(FindControllerButton("Mouse0", found));
}

}  // namespace
}  // namespace vuldo::engine
