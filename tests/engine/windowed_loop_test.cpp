// A windowed run on SDL's offscreen driver, or on the driver that SDL_VIDEODRIVER names (x11 under a virtual
// display shows a real window): the window's own events are pushed as a desktop would send them.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/loop.h"
#include "support/temp_dir.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;

// Counts its updates and notes focus and pause changes in one list, so a test can check their
// order as well as their number.
class Listener final : public Component {
 public:
  Listener() : Component(ComponentSchedule{.Update = UpdateBand::Rest, .Application = true}) {}
  void OnUpdate() override { ++updates; }
  void OnFocusChanged(bool focused) override { heard.push_back(focused ? "focus" : "no focus"); }
  void OnPauseChanged(bool paused) override { heard.push_back(paused ? "paused" : "resumed"); }

  int updates = 0;
  std::vector<std::string> heard;
};

// Only the type and the window event code are filled in; the rest stays zero. SDL copies the event
// into its queue, where it waits until a loop step polls it, so the local may go out of scope.
void PushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  SDL_PushEvent(&event);
}

class WindowedLoop : public ::testing::Test {
 protected:
  // Evaluated as the argument of loop's constructor, so the driver is already in the environment
  // when the loop opens its window. It is static because no member exists yet at that point.
  static LoopOptions Windowed() {
    // Has to be noted before setenv: afterwards a driver chosen by the user and the one set here
    // look the same.
    chosen_driver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen_driver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LoopOptions options;
    options.Size = {200, 120};
    options.VerticalSync = false;
    return options;
  }

  WindowedLoop() : loop(Windowed()) {}
  ~WindowedLoop() override {
    // Removes only what the fixture itself set. Left in place, "offscreen" would pass for the
    // user's choice in the next test.
    if (!chosen_driver) unsetenv("SDL_VIDEODRIVER");
  }

  static inline bool chosen_driver = false;
  Loop loop;
};

TEST_F(WindowedLoop, DrawsEveryFrameAndFollowsAResize) {
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.GetWindow().HasContext());
  EXPECT_EQ(loop.GetScene().Screen(), (ScreenSize{200, 120}));
  loop.GetWindow().SetWindowedSize({300, 150});
  // The scene takes up a new window size during a step, so the size is checked after one.
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(loop.GetScene().Screen(), (ScreenSize{300, 150}));
  testing::TempDirectory folder;
  loop.SetScript(InputScript::FromText("shot " + (folder / "resized.png").string() + "\n"));
  ASSERT_TRUE(loop.Step());
  ASSERT_TRUE(loop.LastShot().has_value());
  EXPECT_EQ(loop.LastShot()->Width, 300);
  EXPECT_EQ(loop.LastShot()->Height, 150);
  // At the end of its script a windowed run goes on.
  EXPECT_TRUE(loop.Step());

  loop.GetWindow().SetFullScreen(true);
  EXPECT_TRUE(loop.GetWindow().FullScreen());
  ASSERT_TRUE(loop.Step());
  loop.GetWindow().SetFullScreen(false);
  ASSERT_TRUE(loop.Step());
  EXPECT_FALSE(loop.GetWindow().FullScreen());
  // Compared with the window's own size rather than 300 by 150, so the check holds for whatever
  // size the driver gives back on leaving full screen.
  EXPECT_EQ(loop.GetScene().Screen(), loop.GetWindow().DrawableSize());
}

TEST_F(WindowedLoop, LosingFocusReleasesInputAndMinimizingPausesUntilRestored) {
  Listener& listener = loop.GetScene().CreateNode("listener").AddComponent<Listener>();
  loop.GetWindow().PushKey("A", true);
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().KeyHeld("A"));
  // A real display may give the new window its focus first.
  listener.heard.clear();

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(loop.Step());
  EXPECT_FALSE(loop.Input().KeyHeld("A"));
  // Losing focus counts as letting go: the held key reports a release in that frame although no
  // key-up was pushed.
  EXPECT_TRUE(loop.Input().KeyWentUp("A"));

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(loop.Step());
  // Both counts are taken after the step that handles the minimizing, so the three steps that
  // follow must add nothing at all: no updates and no mixed sound.
  const int updates = listener.updates;
  const std::int64_t mixed = loop.GetMixer().MixedFrames();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.Step());
  EXPECT_EQ(listener.updates, updates);
  EXPECT_TRUE(loop.GetMixer().Paused());
  EXPECT_EQ(loop.GetMixer().MixedFrames(), mixed);

  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(loop.Step());
  ASSERT_TRUE(loop.Step());
  EXPECT_GT(listener.updates, updates);
  EXPECT_FALSE(loop.GetMixer().Paused());
  // The whole list is compared, so a repeated or additional notice fails the test as much as a
  // missing one.
  EXPECT_THAT(listener.heard, ElementsAre("no focus", "paused", "resumed", "focus"));
}

TEST_F(WindowedLoop, WithNoSoundDeviceTheMixerClockStillAdvances) {
  // Offline() is null when a real device took the sound. The test is about the other case, where
  // the loop's steps alone have to move the mixer's clock.
  if (loop.Offline() == nullptr) GTEST_SKIP() << "a sound device opened";
  ASSERT_TRUE(loop.Step());
  const std::int64_t mixed = loop.GetMixer().MixedFrames();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.Step());
  EXPECT_GT(loop.GetMixer().MixedFrames(), mixed);
}

// A script that fails in a window says so and runs no more, and the game goes on with the player's input;
// closing the window then ends the run with the failure's exit code.
TEST_F(WindowedLoop, AFailingScriptLineLeavesTheWindowOpen) {
  loop.SetScript(InputScript::FromText("wait 1\nfly 3\nkey A\n"));
  ::testing::internal::CaptureStderr();
  // The second line fails within these four steps, yet each of them must still return true.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(loop.Step()) << i;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "INPUT_SCRIPT_LINE_FAILED:2: unknown command 'fly'\n");
  EXPECT_EQ(loop.ScriptFailure(), "INPUT_SCRIPT_LINE_FAILED:2: unknown command 'fly'");
  EXPECT_EQ(loop.Script()->LastLine(), 2) << "the lines after the failed one do not run";
  // Pushed after the failure, to show that the window's input reaches the game once the script has
  // stopped.
  loop.GetWindow().PushKey("B", true);
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().KeyHeld("B"));
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  EXPECT_FALSE(loop.Step());
  // The failure is remembered until the close: the same quit event gives exit code 0 when no
  // script has failed.
  EXPECT_EQ(loop.ExitCode(), 1);
}

TEST_F(WindowedLoop, ClosingTheWindowEndsTheRun) {
  ASSERT_TRUE(loop.Step());
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  EXPECT_FALSE(loop.Step());
  EXPECT_TRUE(loop.Ended());
  EXPECT_EQ(loop.ExitCode(), 0);
}

}  // namespace
}  // namespace vuldo::engine
