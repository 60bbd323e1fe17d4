/*
 * Runs an InputRouter over a real engine::InputState and checks what it makes of raw keys,
 * buttons, sticks and mouse motion: intents, look axes, menu steps and the pad's pointer. A test
 * puts events into the input state, begins a router frame and then asks the router, which answers
 * from that state together with the settings, the context and the flags set on it. The input state
 * clears its press edges first, the events follow, and the router reads last. Held controls
 * outlast a frame while presses do not, so a test that needs a fresh press lets the control go
 * first.
 */
#include "frontend/input/input_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "classic_ui/menu_focus.h"

namespace vuldo {
namespace {

using engine::ControllerButton;
using Intent = VuldoInputIntentV01;
using Context = VuldoBindingContextV01;

// The settings are handed to the router anew with every frame, so a test may change the profile, a
// sensitivity or a rebinding between two frames and the next one follows it.
class InputRouterTest : public testing::Test {
 protected:
  // Pad 0 is plugged in before a test sends anything, since the pad events below name it.
  InputRouterTest() { input.OnControllerAdded(0); }

  // Starts frame `frame`: the engine clears its edges, then the test's events arrive, then the router reads.
  template <typename Events>
  void Frame(Events events, Context context = Context::Gameplay) {
    // Only the edges go here. A key pressed in an earlier frame still counts as held, and a
    // release sent between two frames leaves its key up without adding an edge to the new frame.
    input.BeginFrame();
    events();
    // The number is raised before use, so the first frame is 1. Afterwards `frame` names the frame
    // just begun: tests hand it to the menu focus for "now" and use frame + 1 for the frame to
    // come.
    router.BeginFrame(++frame, 1.0 / 60.0, settings, context);
  }
  // A frame without events shows what lasts by itself: a held button or a leaning stick is still
  // held, but is no longer down.
  void Idle(Context context = Context::Gameplay) {
    Frame([] {}, context);
  }

  // Declared ahead of the router, which is built on it; members are initialized in the order of
  // their declaration.
  engine::InputState input;
  VuldoGameSettingsV01 settings;
  InputRouter router{input};
  std::int64_t frame = 0;
};

TEST_F(InputRouterTest, PadBindingsActOutsideTheClassicProfileAndInTheirOwnContext) {
  settings.ControlProfile = VuldoControlProfileV01::ClassicVuldo;
  Frame([&] { input.OnControllerButton(0, ControllerButton::South, true); });
  EXPECT_FALSE(router.IntentDown(Intent::Interact)) << "the classic profile is the mouse's";

  // The default profile takes a pad as it is plugged in.
  settings.ControlProfile = VuldoControlProfileV01::ModernQeldmoorStyle;
  // Let go between the frames, so that the press inside the next one is a new press and not the
  // old one still held.
  input.OnControllerButton(0, ControllerButton::South, false);
  Frame([&] { input.OnControllerButton(0, ControllerButton::South, true); });
  EXPECT_TRUE(router.IntentDown(Intent::Interact));
  EXPECT_FALSE(router.IntentDown(Intent::MenuConfirm)) << "South confirms only in menus";

  input.OnControllerButton(0, ControllerButton::South, false);
  // The same button, now read in the menu context: the binding that applies is chosen by the
  // context of the frame, so the press that was Interact in play is MenuConfirm here.
  Frame([&] { input.OnControllerButton(0, ControllerButton::South, true); }, Context::Menu);
  EXPECT_TRUE(router.IntentDown(Intent::MenuConfirm));
  EXPECT_FALSE(router.IntentDown(Intent::Interact));
  EXPECT_TRUE(router.IntentHeld(Intent::MenuConfirm));
  Idle(Context::Menu);
  EXPECT_FALSE(router.IntentDown(Intent::MenuConfirm)) << "down only in the frame of the press";
  EXPECT_TRUE(router.IntentHeld(Intent::MenuConfirm));
}

TEST_F(InputRouterTest, AChordActsWhenItsLastControlGoesDown) {
  // Rebindings are filed by the profile's name and then the intent's. The test leaves
  // ControlProfile at its default, so the entry must stand under that profile to have an effect.
  settings.Rebindings.Profiles["ModernQeldmoorStyle"]["Jump"] = {"Left Shift+J"};
  const engine::KeyCode shift = engine::KeyFromName("Left Shift");
  // J alone is the chord's last control without its first, and shift alone below is the reverse;
  // neither is a jump.
  Frame([&] { input.OnKeyDown('j', false); });
  EXPECT_FALSE(router.IntentDown(Intent::Jump));
  input.OnKeyUp('j');
  Frame([&] { input.OnKeyDown(shift, false); });
  EXPECT_FALSE(router.IntentDown(Intent::Jump));
  // Shift is still held from the frame before, so J completes the chord and the jump counts as
  // down in this frame.
  Frame([&] { input.OnKeyDown('j', false); });
  EXPECT_TRUE(router.IntentDown(Intent::Jump));
  EXPECT_FALSE(router.IntentDown(Intent::MaximumMovementSpeedOverride)) << "shift went down a frame before";
  EXPECT_TRUE(router.IntentHeld(Intent::MaximumMovementSpeedOverride));
  // Space no longer jumps: the rebinding replaced the default.
  Frame([&] { input.OnKeyDown(' ', false); });
  EXPECT_FALSE(router.IntentDown(Intent::Jump));
}

TEST_F(InputRouterTest, TheQuickMenusKeysActForNoBindingWhileItOwnsThem) {
  // Return is one of the quick menu's keys and shift is not, so this chord shows that one owned
  // key is enough to silence the whole of it.
  settings.Rebindings.Profiles["ModernQeldmoorStyle"]["Jump"] = {"Left Shift+Return"};
  const engine::KeyCode right = engine::KeyFromName("Right");
  const engine::KeyCode shift = engine::KeyFromName("Left Shift");
  const engine::KeyCode enter = engine::KeyFromName("Return");
  Frame([&] {
    input.OnKeyDown(right, false);
    input.OnKeyDown(shift, false);
  });
  // Ownership is claimed after the frame has begun, because the router frees the keys whenever it
  // begins one. A claim made earlier would be gone by the time the intents are read.
  router.SetQuickMenuKeysOwned(true);
  EXPECT_FALSE(router.IntentHeld(Intent::TurnRight));
  EXPECT_FALSE(router.BindingHeld("Right"));
  EXPECT_TRUE(router.IntentHeld(Intent::MaximumMovementSpeedOverride)) << "other keys still act";
  Frame([&] { input.OnKeyDown(enter, false); });
  EXPECT_TRUE(router.IntentHeld(Intent::TurnRight)) << "each frame begins with the keys free";
  router.SetQuickMenuKeysOwned(true);
  EXPECT_FALSE(router.IntentDown(Intent::Jump)) << "nor inside a chord";
  EXPECT_FALSE(router.IntentHeld(Intent::TurnRight));
  // No event and no new frame lie between the two answers: the router weighs ownership when it is
  // asked, so the press of Return is still there once the keys are given back.
  router.SetQuickMenuKeysOwned(false);
  EXPECT_TRUE(router.IntentDown(Intent::Jump));
}

TEST_F(InputRouterTest, ATapLetGoBeforeTheFrameStillActs) {
  settings.Rebindings.Profiles["ModernQeldmoorStyle"]["Jump"] = {"Left Shift+J"};
  const engine::KeyCode shift = engine::KeyFromName("Left Shift");
  // Both events fall within one frame, so the key is already up when the router reads. The press
  // must come from the recorded edge, while IntentHeld follows the present state and says no.
  Frame([&] {
    input.OnKeyDown('i', false);
    input.OnKeyUp('i');
  });
  EXPECT_TRUE(router.IntentDown(Intent::Inventory));
  EXPECT_FALSE(router.IntentHeld(Intent::Inventory));
  Idle();
  EXPECT_FALSE(router.IntentDown(Intent::Inventory)) << "once";
  // Shift goes down in a frame of its own and stays down, so that only J is tapped in the next.
  Frame([&] { input.OnKeyDown(shift, false); });
  Frame([&] {
    input.OnKeyDown('j', false);
    input.OnKeyUp('j');
  });
  EXPECT_TRUE(router.IntentDown(Intent::Jump)) << "a chord's last control tapped";
  // With shift up, the same tap of J has an edge but no chord around it.
  input.OnKeyUp(shift);
  Frame([&] {
    input.OnKeyDown('j', false);
    input.OnKeyUp('j');
  });
  EXPECT_FALSE(router.IntentDown(Intent::Jump)) << "without the rest of the chord";
}

TEST_F(InputRouterTest, AStickPressesOnceAndReadsItsLean) {
  settings.ControlProfile = VuldoControlProfileV01::Controller;
  // Up is the negative direction and a full lean is -32768, so the strength is 24576 / 32768 =
  // 0.75.
  Frame([&] { input.OnStickAxis(0, engine::Stick::Left, true, -24576); });  // three quarters up
  EXPECT_TRUE(router.IntentDown(Intent::MoveForward));
  EXPECT_NEAR(router.IntentStrength(Intent::MoveForward), 0.75f, 0.001f);
  // No new axis event arrives, so the stick still leans: the intent stays held, but crossing into
  // the lean counted as a press only once.
  Idle();
  EXPECT_FALSE(router.IntentDown(Intent::MoveForward));
  EXPECT_TRUE(router.IntentHeld(Intent::MoveForward));
  EXPECT_EQ(router.IntentStrength(Intent::MoveBackward), 0.0f);
}

TEST_F(InputRouterTest, LookAxesFollowTheSensitivitiesAndInversion) {
  settings.MouseSensitivity = 2.0f;
  // With the inversion on, motion down the screen gives a positive LookY: 5 / 5 x 2 = 2.
  settings.InvertMouseY = true;
  // Five pixels are a unit at a sensitivity of 1: 10 pixels right are 4 units, 5 pixels down 2 units down.
  Frame([&] { input.OnMouseMotion({100, 100}, {10, 5}); });
  EXPECT_FLOAT_EQ(router.IntentAxis(Intent::LookX), 4.0f);
  EXPECT_FLOAT_EQ(router.IntentAxis(Intent::LookY), 2.0f);
  // An intent bound to buttons has no look motion and reads as zero.
  EXPECT_EQ(router.IntentAxis(Intent::Jump), 0.0f);

  // The right stick's lean is a rate, read apart so that play scales it by the frame's length; counted in the
  // look motion too, it would turn the view twice.
  settings.ControllerSensitivity = 1.5f;
  // 16384 / 32768 is a lean of 0.5, and 0.5 x 1.5 = 0.75. The mouse's sensitivity of 2 has no part
  // in it, and the mouse motion of the frame before is gone, which leaves LookX at zero.
  Frame([&] { input.OnStickAxis(0, engine::Stick::Right, false, 16384); });  // half right
  EXPECT_EQ(router.IntentAxis(Intent::LookX), 0.0f);
  EXPECT_NEAR(router.ReadControllerLookAxes().x, 0.75f, 0.001f);
}

TEST_F(InputRouterTest, TheMenuFocusKeepsItsKeys) {
  VuldoKeyboardMenuFocusV01 focus;
  // The router keeps the address and looks at the focus whenever it is asked, so the changes to
  // the focus below alter its answers within the same frame.
  router.SetMenuFocus(&focus);
  Frame([&] { input.OnKeyDown(engine::KeyFromName("Return"), false); }, Context::Menu);
  VuldoClassicEventV01 repaint{.Kind = VuldoClassicEventKindV01::Repaint};
  // A repaint pass between Begin and End registers what can be focused; with one rectangle
  // registered the focus has something to hold and claims Return.
  focus.Begin("menu", false, &repaint, frame);
  focus.Register({10, 10, 50, 20});
  focus.End();
  ASSERT_TRUE(focus.HasFocus());
  EXPECT_FALSE(router.IntentDown(Intent::MenuConfirm)) << "the focus owns Return";
  // Beginning with an empty name drops the focus, which gives Return back to the router's
  // bindings.
  focus.Begin("", false, nullptr, frame);
  ASSERT_FALSE(focus.HasFocus());
  EXPECT_TRUE(router.IntentDown(Intent::MenuConfirm));
  // The number must be that of the current frame. It stops the confirm even though nothing is
  // focused any more, so that one press cannot act in two places.
  focus.SetConsumedFrame(frame);
  EXPECT_FALSE(router.IntentDown(Intent::MenuConfirm)) << "the focus took a confirm this frame";
  EXPECT_FALSE(router.ConsumeSourceMenuConfirm());
}

TEST_F(InputRouterTest, MenuStepsAreTakenOnceAFrame) {
  Frame(
      [&] {
        input.OnKeyDown(engine::KeyFromName("Escape"), false);
        input.OnKeyDown(engine::KeyFromName("Return"), false);
        input.OnKeyDown(engine::KeyFromName("Up"), false);
        input.OnKeyDown(engine::KeyFromName("Right"), false);
      },
      Context::Menu);
  // Each step is handed out once: the first caller takes it and a later one in the same frame gets
  // false or 0. Up is -1 and Right is 1.
  EXPECT_TRUE(router.ConsumeSourceMenuBack());
  EXPECT_FALSE(router.ConsumeSourceMenuBack());
  EXPECT_TRUE(router.ConsumeSourceMenuConfirm());
  EXPECT_FALSE(router.ConsumeSourceMenuConfirm());
  EXPECT_EQ(router.ConsumeSourceMenuNavigation(), -1);
  EXPECT_EQ(router.ConsumeSourceMenuNavigation(), 0);
  EXPECT_EQ(router.ConsumeSourceMenuHorizontal(), 1);
  EXPECT_EQ(router.ConsumeSourceMenuHorizontal(), 0);

  // The keys are still down from the first half; without letting them go, Escape and Return below
  // would not be new presses.
  input.ReleaseAll();
  // Frame raises the number before the router sees it, so frame + 1 is the very frame that
  // follows.
  router.SetPanelOpenedFrame(frame + 1);
  router.SetConfirmGuard(true);
  Frame(
      [&] {
        input.OnKeyDown(engine::KeyFromName("Escape"), false);
        input.OnKeyDown(engine::KeyFromName("Return"), false);
        // A turn of the wheel towards -1 is a step down the list, hence the navigation of 1 below.
        // Neither the newly opened panel nor the confirm guard holds that step back.
        input.OnWheel(-1.0f);
        input.OnControllerButton(0, ControllerButton::North, true);
      },
      Context::Menu);
  EXPECT_FALSE(router.ConsumeSourceMenuBack()) << "not in the frame in which the panel opened";
  EXPECT_FALSE(router.ConsumeSourceMenuConfirm()) << "the confirm guard holds";
  EXPECT_FALSE(router.ConsumeControllerPanelAction("North"));
  EXPECT_EQ(router.ConsumeSourceMenuNavigation(), 1);
}

TEST_F(InputRouterTest, PanelActionsTakeNamedButtonsOnce) {
  Frame([&] {
    // South is really pressed here, so its refusal below is due to its name, while North is
    // refused because nobody pressed it. West answers once and is then used up.
    input.OnControllerButton(0, ControllerButton::West, true);
    input.OnControllerButton(0, ControllerButton::South, true);
  });
  EXPECT_FALSE(router.ConsumeControllerPanelAction("South")) << "not a panel action";
  EXPECT_FALSE(router.ConsumeControllerPanelAction("North"));
  EXPECT_TRUE(router.ConsumeControllerPanelAction("West"));
  EXPECT_FALSE(router.ConsumeControllerPanelAction("West"));
}

TEST_F(InputRouterTest, CapturingSilencesEverything) {
  // Capturing covers both ways of asking: the intents, and a binding named by its own text.
  router.SetCapturing(true);
  Frame([&] { input.OnKeyDown('e', false); });
  EXPECT_FALSE(router.IntentDown(Intent::Interact));
  EXPECT_FALSE(router.IntentHeld(Intent::Interact));
  EXPECT_FALSE(router.BindingDown("E"));
}

TEST_F(InputRouterTest, TheVirtualPointerFollowsTheRightStickUntilTheMouseMoves) {
  std::vector<Intent> pressed;
  // The listener collects what is reported over the whole test, and the last line compares the
  // full list. South, pressed while the pad's pointer is active, queues a press of that pointer
  // and is not reported as MenuConfirm.
  router.SetIntentPressedListener([&](Intent intent) { pressed.push_back(intent); });
  EXPECT_FALSE(router.VirtualPointerActive());
  // Full right and full up for one frame: 240 x 1/60 = 4 pixels each way.
  Frame(
      [&] {
        input.OnStickAxis(0, engine::Stick::Right, false, 32767);
        input.OnStickAxis(0, engine::Stick::Right, true, -32768);
      },
      Context::Menu);
  EXPECT_TRUE(router.VirtualPointerActive());
  // The pointer sets out from (160, 100), the middle of the 320 x 200 screen: 160 + 4 = 164, and
  // up lowers y, so 100 - 4 = 96.
  EXPECT_EQ(router.VirtualPointer(), (VuldoClassicPointV01{164, 96}));
  EXPECT_FALSE(router.VirtualPressQueued());
  // Both axes go back to rest first; a stick still leaning would carry the pointer on during the
  // next frame.
  input.OnStickAxis(0, engine::Stick::Right, false, 0);
  input.OnStickAxis(0, engine::Stick::Right, true, 0);
  Frame([&] { input.OnControllerButton(0, ControllerButton::South, true); }, Context::Menu);
  EXPECT_TRUE(router.VirtualPointerActive()) << "a still stick leaves it where it is";
  EXPECT_TRUE(router.VirtualPressQueued());
  Frame([&] { input.OnMouseMotion({10, 10}, {1, 0}); }, Context::Menu);
  EXPECT_FALSE(router.VirtualPointerActive());
  EXPECT_FALSE(router.VirtualPressQueued());

  // Placed, it stays active where it was put until the mouse moves again.
  router.ActivateVirtualPointerAt({160, 170});
  Idle(Context::Menu);
  EXPECT_TRUE(router.VirtualPointerActive());
  EXPECT_EQ(router.VirtualPointer(), (VuldoClassicPointV01{160, 170}));
  Frame([&] { input.OnMouseMotion({10, 10}, {1, 0}); }, Context::Menu);
  EXPECT_FALSE(router.VirtualPointerActive());

  Frame([&] { input.OnKeyDown(engine::KeyFromName("Escape"), false); }, Context::Menu);
  EXPECT_TRUE(router.IntentDown(Intent::MenuBack));
  EXPECT_EQ(pressed, std::vector<Intent>{Intent::MenuBack});
}

// Only the mouse's travel moves the pointer: a press, its release or a turn of the wheel where it rests moves
// nothing. A press still takes the pointer over from the pad's, so that it acts where the mouse is.
TEST_F(InputRouterTest, OnlyTheMouseTravellingMovesThePointer) {
  struct Case {
    const char* name;
    std::function<void()> devices;
    bool moved;
    bool pad_pointer_kept;
  };
  // The rows run in this order on one fixture and build on each other: the first leaves the mouse
  // at (12, 10), the press happens at that same spot, and the release needs the press before it.
  const Case cases[] = {
      {"travel",
       [&] {
         input.OnMouseMotion({12, 10}, {2, 0});
       },
       true, false},
      {"a press at rest",
       [&] {
         input.OnMouseButton(0, true, {12, 10});
       },
       false, false},
      {"its release",
       [&] {
         input.OnMouseButton(0, false, {12, 10});
       },
       false, false},
      {"the wheel at rest", [&] { input.OnWheel(1.0f); }, false, true},
      {"a right press at rest",
       [&] {
         input.OnMouseButton(1, true, {12, 10});
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Activated again for each row, since an earlier row may have taken the pointer away from the
    // pad.
    router.ActivateVirtualPointerAt({160, 170});
    Frame(c.devices, Context::Menu);
    EXPECT_EQ(router.MouseMoved(), c.moved);
    EXPECT_EQ(router.VirtualPointerActive(), c.pad_pointer_kept);
  }
}

TEST_F(InputRouterTest, ThePadDrivesTheMenuFocusWhichThenOwnsTheFrame) {
  settings.ControlProfile = VuldoControlProfileV01::Controller;
  VuldoKeyboardMenuFocusV01 focus;
  router.SetMenuFocus(&focus);
  // Draws a menu of two rectangles, one above the other, for the current frame. The focus starts
  // on the upper one, and a step down leads to the lower.
  const auto repaint = [&] {
    VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::Repaint};
    focus.Begin("menu", true, &event, frame);
    focus.Register({0, 0, 10, 10});
    focus.Register({0, 20, 10, 10});
    focus.End();
  };
  Frame([] {}, Context::Menu);
  repaint();
  Frame([&] { input.OnControllerButton(0, ControllerButton::DpadDown, true); }, Context::Menu);
  // Called after the frame has begun, so that the focus sees this frame's presses. The step it
  // takes is used up, and the navigation that a menu would read afterwards is 0.
  router.DriveMenuFocus(focus);
  EXPECT_EQ(focus.Focused(), (VuldoNativeRectV01{0, 20, 10, 10}));
  EXPECT_EQ(router.ConsumeSourceMenuNavigation(), 0) << "the focus took the step";

  input.OnControllerButton(0, ControllerButton::DpadDown, false);
  Frame([&] { input.OnControllerButton(0, ControllerButton::South, true); }, Context::Menu);
  router.DriveMenuFocus(focus);
  // A confirm waits as pending for the focused rectangle and for this frame number; from then on
  // the router keeps the same press from its own confirm.
  EXPECT_TRUE(focus.PendingMatches({0, 20, 10, 10}, frame));
  EXPECT_FALSE(router.IntentDown(Intent::MenuConfirm)) << "one press acts once";
  EXPECT_FALSE(router.ConsumeSourceMenuConfirm());

  // In play the focus is left alone.
  input.OnControllerButton(0, ControllerButton::South, false);
  // The upward press would move the focus back to the first rectangle in a menu; in the gameplay
  // context it stays on the second.
  Frame([&] { input.OnControllerButton(0, ControllerButton::DpadUp, true); }, Context::Gameplay);
  router.DriveMenuFocus(focus);
  EXPECT_EQ(focus.Focused(), (VuldoNativeRectV01{0, 20, 10, 10}));
}

TEST_F(InputRouterTest, AKeyHeldIntoANewPanelRepeatsNothingUntilItIsLetGo) {
  const engine::KeyCode a = engine::KeyFromName("A");
  const engine::KeyCode d = engine::KeyFromName("D");
  // The frame's key-downs as the interface pass hands them out, each passed through the router first.
  const auto typed = [&](auto events) {
    std::string text;
    Frame(events);
    // Works on a copy, because the router marks the events it holds back as used.
    std::vector<engine::InterfaceEvent> delivered = input.Events();
    for (engine::InterfaceEvent& event : delivered) {
      router.HoldBackRepeat(event);
      if (!event.Used && event.Character != 0) text += static_cast<char>(event.Character);
    }
    return text;
  };
  // A keystroke reaches the input state in two parts, the key-down and then the text it produces.
  // Some steps below send only one of them, to show that each part is held back on its own.
  const auto press = [&](engine::KeyCode key, bool repeat, const char* text) {
    input.OnKeyDown(key, repeat);
    input.OnText(text);
  };

  EXPECT_EQ(typed([&] { press(a, false, "a"); }), "a") << "nothing is held back before a panel opens";
  // Notes the keys that are down at this moment. A is among them, since it was pressed in the
  // frame before and never let go.
  router.HoldBackHeldKeys();
  EXPECT_EQ(typed([&] {
              press(a, true, "a");
              press(a, true, "a");
            }),
            "")
      << "the strafe key held from play";
  EXPECT_EQ(typed([&] { input.OnKeyDown(a, true); }), "");
  EXPECT_EQ(typed([&] { input.OnText("a"); }), "") << "a repeat's text that came a frame late";
  // Being held back belongs to a key, not to the panel: D went down after the panel opened and
  // types twice, while the repeat of A between the same events stays silent.
  EXPECT_EQ(typed([&] {
              press(d, false, "d");
              press(d, true, "d");
              press(a, true, "a");
            }),
            "dd")
      << "a key pressed in the panel types and repeats";
  // The release comes after the repeat in the same batch, so the repeat must still be judged as
  // belonging to the old hold, although A is already up when the events are handed out.
  EXPECT_EQ(typed([&] {
              press(a, true, "a");
              input.OnKeyUp(a);
            }),
            "")
      << "a repeat that the same poll lets go";
  EXPECT_EQ(typed([&] {
              press(a, false, "a");
              press(a, true, "a");
            }),
            "aa")
      << "let go and pressed again, the key types";
}

// One input state goes through all the states in turn, so a policy must also undo what the one
// before it set. Applying a policy takes no router.
TEST(InputRouterPolicy, CapturesTheMouseExactlyWhileThePolicyAsks) {
  engine::InputState input;
  for (const auto state : EnumValues<VuldoGameplayInputStateV03>()) {
    const auto policy = VuldoGameplayInputStateMachineV03::Policy(state);
    InputRouter::ApplyPolicy(policy, input);
    EXPECT_EQ(input.CursorCaptured(), state == VuldoGameplayInputStateV03::GameplayLookCaptured);
    EXPECT_EQ(input.CursorVisible(), policy.CursorVisible);
  }
}

}  // namespace
}  // namespace vuldo
