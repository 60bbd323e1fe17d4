// The input script: scripted input for runs with no player, one command a line.
//
// A line that starts with `#` is a comment and blank lines are skipped. At the start of each frame, commands
// run until one that takes time:
//
//   wait FRAMES            nothing, for FRAMES frames
//   key NAME               press, and release in the next frame (2 frames)
//   hold NAME FRAMES       press, and release after FRAMES frames (FRAMES + 1)
//   down NAME, up NAME     press, release (no time)
//   type TEXT              the characters of the rest of the line, with no key (1)
//   drop PATH              drop the rest of the line, a file or folder, on the window (1)
//   mouse X Y              move the pointer; client pixels, origin top left (no time)
//   click X Y [BUTTON]     move, press, and release in the next frame; BUTTON 0 if left out (2). While the
//                          pointer is captured for mouse look it is not moved: a real click does not move it
//                          either, and a jump there would turn the view
//   look DX DY             relative motion in pixels, y down (1)
//   wheel N                N notches, positive away from the player (1)
//   pad BUTTON             press a controller button, and release in the next frame (2)
//   stick left|right X Y   set a stick, -1 to 1, y up; it stays there (no time)
//   shot FILE              draw this frame and write it as PNG (1)
//   quit                   end the run with success (no time)
//
// NAME is a key name and may hold blanks ("Left Shift"); `Mouse0` to `Mouse6` and the controller's button
// names ("South", "LeftTrigger") serve as NAME too, for drags and held buttons. A command that takes N frames
// runs in one frame, and the next command in the N-th frame after it; a release that it schedules happens at
// the start of its frame, before the commands of that frame.
//
// Programs can register more commands, also while the script runs. Such a command gets the rest of its line
// and answers whether it is done; one that is not is called again at the start of the next frame, which lets
// it wait for a state, and the script goes on once it is.
//
// An unknown command, a bad argument or a command that fails stops the script with an invalid-data error
// "INPUT_SCRIPT_LINE_FAILED:<line>: <what>", which the loop prints as its one line; a headless run then exits
// non-zero, and a windowed one goes on without its script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

// Where scripted input goes: the window pushes it through the same queue as real events.
class ScriptedInput {
 public:
  virtual ~ScriptedInput() = default;
  // A key name, `Mouse0` to `Mouse6` or a controller button name: the script has told them apart already.
  virtual void Key(std::string_view name, bool down) = 0;
  virtual void MouseButton(int button, bool down) = 0;
  virtual void PadButton(ControllerButton button, bool down) = 0;
  virtual void Text(std::string_view utf8) = 0;
  // A file or folder dropped on the window. Input that no window takes drops nothing.
  virtual void Drop(std::string_view path) { (void)path; }
  // Client pixels, origin top left.
  virtual void MoveMouse(Vec2 position) = 0;
  // Pixels, y down.
  virtual void Look(Vec2 motion) = 0;
  virtual void Wheel(float notches) = 0;
  // -1 to 1, y up.
  virtual void SetStick(Stick stick, Vec2 value) = 0;
  // Whether the game holds the pointer for mouse look, so that its motion turns the view.
  virtual bool PointerCaptured() const { return false; }
  // Draw this frame and write it to `file` as PNG.
  virtual void Shot(const std::filesystem::path& file) = 0;
  virtual void Quit() = 0;
};

// Presses or lets go of a control by its name: `Mouse0` to `Mouse6`, a controller button name or a key name.
// Any other name is an argument error.
void PressByName(ScriptedInput& input, std::string_view name, bool down);

enum class ScriptCommandResult : std::uint8_t { Done, CallAgain };

// A registered command: takes the rest of its line. An error that escapes it fails the script at its line.
using ScriptCommand = std::function<ScriptCommandResult(std::string_view rest)>;

class InputScript {
 public:
  static InputScript FromText(std::string_view text);
  static InputScript FromFile(const std::filesystem::path& file);

  // Adds a command or replaces one of that name, built-in ones included.
  void Register(std::string name, ScriptCommand command);

  // Runs the start of one frame: the releases due, then commands until one that takes time.
  void RunFrame(ScriptedInput& input);
  // Every command has run and nothing is pending.
  bool Finished() const;
  std::uint64_t Frame() const { return frame_; }
  // The number of the line that ran last, 0 before the first.
  int LastLine() const { return last_line_; }

 private:
  struct Line {
    int Number = 0;
    std::string Text;
  };
  struct Release {
    std::uint64_t Frame = 0;
    std::string Name;
  };

  explicit InputScript(std::string_view text);
  // Runs one line; the frames that it takes, or -1 when a registered command asked to be called again.
  int Run(const Line& line, ScriptedInput& input);

  std::vector<Line> lines_;
  std::size_t next_ = 0;
  std::map<std::string, ScriptCommand, std::less<>> commands_;
  std::vector<Release> releases_;
  // The frame that runs, from 1, and the first frame in which the next command may run.
  std::uint64_t frame_ = 0;
  std::uint64_t ready_at_ = 1;
  int last_line_ = 0;
};

}  // namespace vuldo::engine
