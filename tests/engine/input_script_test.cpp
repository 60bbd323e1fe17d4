/*
 * Runs short input scripts against a recorder and compares the calls they make, each stamped with
 * its frame number. RunAll drives a script frame by frame into a Journal and returns the recorded
 * strings, so one list checks the order, the arguments and the timing together. Tests that call
 * RunFrame themselves leave the Journal's frame at 0 and look only at Finished or at the error
 * thrown.
 */
#include "engine/platform/input_script.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;

// Writes each call as "frame:what".
class Journal final : public ScriptedInput {
 public:
  void Key(std::string_view name, bool down) override {
    Add(fmt::format("key {} {}", name, down ? "down" : "up"));
  }
  void MouseButton(int button, bool down) override {
    Add(fmt::format("mouse{} {}", button, down ? "down" : "up"));
  }
  void PadButton(ControllerButton button, bool down) override {
    Add(fmt::format("pad {} {}", ControllerButtonName(button), down ? "down" : "up"));
  }
  void Text(std::string_view utf8) override { Add(fmt::format("text '{}'", utf8)); }
  void Drop(std::string_view path) override { Add(fmt::format("drop '{}'", path)); }
  // The expected lists rely on fmt writing a float in its shortest form: 10 for 10.0f, 5.5 for
  // 5.5f.
  void MoveMouse(Vec2 position) override { Add(fmt::format("move {} {}", position.x, position.y)); }
  void Look(Vec2 motion) override { Add(fmt::format("look {} {}", motion.x, motion.y)); }
  void Wheel(float notches) override { Add(fmt::format("wheel {}", notches)); }
  void SetStick(Stick stick, Vec2 value) override {
    Add(fmt::format("stick {} {} {}", stick == Stick::Left ? "left" : "right", value.x, value.y));
  }
  void Shot(const std::filesystem::path& file) override { Add("shot " + file.string()); }
  void Quit() override { Add("quit"); }
  // The script asks this to learn whether mouse look is on; a click then leaves out its move.
  bool PointerCaptured() const override { return captured; }

  // Set by the caller before each RunFrame; the Journal does not count frames itself.
  std::uint64_t frame = 0;
  bool captured = false;
  std::vector<std::string> calls;

 private:
  // Stamps the call with the frame as it stands now, so a release is listed under the frame it
  // happens in, not the one its command began in.
  void Add(std::string call) { calls.push_back(fmt::format("{}:{}", frame, call)); }
};

// Runs frames until the script is finished, at most `limit`.
std::vector<std::string> RunAll(InputScript& script, int limit = 50, bool captured = false) {
  Journal journal;
  journal.captured = captured;
  // The limit keeps a script that never finishes from hanging the test; the calls it did not reach
  // then fail the comparison.
  for (int i = 0; i < limit && !script.Finished(); ++i) {
    // Frame() still gives the frames already run, so the one about to run is one higher and the
    // first is 1.
    journal.frame = script.Frame() + 1;
    script.RunFrame(journal);
  }
  return journal.calls;
}

// A press takes its frames and one more for the release: `hold Mouse1 3` goes down on 5 and up on
// 8, and the next command starts on 9. down, up, mouse and stick let the next command share their
// frame, so `up A` and the hold both act on 5. After type, look, wheel, shot and drop the next
// command waits for a new frame. A click without a button uses 0.
TEST(InputScript, CommandsTakeTheirFramesAndReleaseAtTheStartOfALaterFrame) {
  InputScript script = InputScript::FromText(
      "# a comment\n"
      "key Left Shift\n"
      "\n"
      "down A\n"
      "wait 2\n"
      "up A\n"
      "hold Mouse1 3\n"
      "click 10 20\n"
      "click 5.5 6 2\n"
      "pad South\n"
      "hold LeftTrigger 1\n"
      "type Hello, world\n"
      "mouse 1 2\n"
      "look 3 -4\n"
      "wheel -2\n"
      "stick right 0.5 -1\n"
      "shot out/frame.png\n"
      "drop my copy.zip\n"
      "quit\n");
  EXPECT_THAT(RunAll(script), ElementsAre("1:key Left Shift down",                          //
                                          "2:key Left Shift up",                            //
                                          "3:key A down",                                   // and a wait of 2
                                          "5:key A up",                                     //
                                          "5:mouse1 down",                                  // held for 3
                                          "8:mouse1 up",                                    //
                                          "9:move 10 20", "9:mouse0 down", "10:mouse0 up",  //
                                          "11:move 5.5 6", "11:mouse2 down", "12:mouse2 up",   //
                                          "13:pad South down", "14:pad South up",              //
                                          "15:pad LeftTrigger down", "16:pad LeftTrigger up",  //
                                          "17:text 'Hello, world'",                            //
                                          "18:move 1 2", "18:look 3 -4",                       //
                                          "19:wheel -2",                                       //
                                          "20:stick right 0.5 -1", "20:shot out/frame.png",    //
                                          "21:drop 'my copy.zip'", "22:quit"));
  // RunAll also stops at its limit, so the list alone would not show that the script came to its
  // end.
  EXPECT_TRUE(script.Finished());
}

TEST(InputScript, AClickUnderMouseLookPressesWhereThePointerIsWithoutMovingIt) {
  InputScript script = InputScript::FromText("click 10 20\nmouse 1 2\n");
  // The pointer moved on purpose still moves: only the click's jump, which would turn the view, is left out.
  EXPECT_THAT(RunAll(script, 50, true), ElementsAre("1:mouse0 down", "2:mouse0 up", "3:move 1 2"));
}

TEST(InputScript, IsFinishedOnlyOnceTheLastCommandsFramesHaveRun) {
  InputScript script = InputScript::FromText("key A");
  Journal journal;
  // The first frame only presses the key; the release falls on the second, and the script must not
  // count as finished before it.
  script.RunFrame(journal);
  EXPECT_FALSE(script.Finished());
  script.RunFrame(journal);
  EXPECT_TRUE(script.Finished());
  // With only comments and blank lines there is nothing to run, so the script is finished before
  // any frame.
  EXPECT_TRUE(InputScript::FromText("# nothing\n\n").Finished());
}

TEST(InputScript, RegisteredCommandsGetTheirLineAndCanWaitForAState) {
  InputScript script = InputScript::FromText("until ready now\nkey B\n");
  std::vector<std::string> seen;
  int calls = 0;
  script.Register("until", [&](std::string_view rest) {
    seen.emplace_back(rest);
    // CallAgain ends the frame and repeats the command on the next one, with the same text after
    // its name. The third call returns Done on frame 3, and since Done takes no frame of its own,
    // B goes down on that same frame.
    return ++calls < 3 ? ScriptCommandResult::CallAgain : ScriptCommandResult::Done;
  });
  const std::vector<std::string> calls_made = RunAll(script);
  EXPECT_THAT(seen, ElementsAre("ready now", "ready now", "ready now"));
  EXPECT_THAT(calls_made, ElementsAre("3:key B down", "4:key B up"));

  // Registered while it runs, a command replaces a built-in one.
  InputScript replaced = InputScript::FromText("wait 5\nwait 5\n");
  Journal journal;
  // This frame starts the first wait with its built-in meaning, before the name is registered
  // below.
  replaced.RunFrame(journal);
  replaced.Register("wait", [](std::string_view) { return ScriptCommandResult::Done; });
  // The wait begun on frame 1 gives way on frame 6. The second line then finds the registered
  // command and is done at once, where a built-in wait of 5 would still be running.
  for (int frame = 2; frame <= 6; ++frame) replaced.RunFrame(journal);
  EXPECT_TRUE(replaced.Finished());
}

TEST(InputScript, FailuresNameTheirLine) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"wait 1\n\njump 3\n", "INPUT_SCRIPT_LINE_FAILED:3: unknown command 'jump'"},
      {"wait x", "INPUT_SCRIPT_LINE_FAILED:1: 'x' is not a count of frames"},
      {"wait -1", "INPUT_SCRIPT_LINE_FAILED:1: '-1' is not a count of frames"},
      {"key No Such Key", "INPUT_SCRIPT_LINE_FAILED:1: 'No Such Key' is not a key name"},
      {"pad A", "INPUT_SCRIPT_LINE_FAILED:1: 'A' is not a controller button"},
      {"click 1", "INPUT_SCRIPT_LINE_FAILED:1: expected click X Y [BUTTON]"},
      {"click 1 2 7", "INPUT_SCRIPT_LINE_FAILED:1: there is no mouse button 7"},
      {"stick up 0 0", "INPUT_SCRIPT_LINE_FAILED:1: 'up' is not a stick"},
      {"stick left 2 0", "INPUT_SCRIPT_LINE_FAILED:1: a stick reads -1 to 1"},
      {"hold A 0", "INPUT_SCRIPT_LINE_FAILED:1: a hold lasts at least one frame"},
      {"type", "INPUT_SCRIPT_LINE_FAILED:1: expected type TEXT"},
      {"drop", "INPUT_SCRIPT_LINE_FAILED:1: expected drop PATH"},
      {"fail here", "INPUT_SCRIPT_LINE_FAILED:1: BROKEN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    InputScript script = InputScript::FromText(c.Text);
    // The error thrown here is InvalidOperation, yet the check below expects InvalidData with the
    // line in front: the script wraps what a registered command throws. The return type is spelled
    // out because the body has no return to deduce it from.
    script.Register("fail", [](std::string_view) -> ScriptCommandResult {
      Throw(ErrorKind::InvalidOperation, "BROKEN");
    });
    // Only the frames run inside the checked call, so the errors must come from running a line;
    // one thrown by FromText would escape the check. Three frames are enough to get past `wait 1`
    // and reach `jump` on the second.
    const auto run = [&script] {
      Journal journal;
      for (int i = 0; i < 3; ++i) script.RunFrame(journal);
    };
    EXPECT_VULDO_ERROR(run(), ErrorKind::InvalidData, std::string(c.Message));
  }
}

}  // namespace
}  // namespace vuldo::engine
