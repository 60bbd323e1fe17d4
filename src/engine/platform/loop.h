// The loop: one run of a program, from opening its window to closing it.
//
// It owns the window, the renderer, input, the mixer and one scene, and runs frames. A frame runs:
//
//   the script's commands, whose input goes into the window's event queue;
//   the events, into the polled input state and the interface events;
//   the scene's frame: its phases up to the after-updates, the 3D view, the interface pass, freeing;
//   a screenshot, if the script asked for one; presenting;
//   the sound: an offline mix pulls the frame's unscaled time; the mixer lets go of what ended.
//
// A headless run (`LoopOptions::Headless`) has no display and no sound device. It runs on a fixed clock,
// never sleeps and always has focus. It draws only the frames that a screenshot asks for, unless the options
// ask it to draw every frame, and makes its GL context at the first of them, so a run with no `shot` makes
// none. Before each frame it waits until the workers of `base` and its media gate are idle, so that a script
// meets the same state on every machine, unless the options turn that off. At the end of its script it quits;
// a windowed run goes on with real input.
//
// Focus and pause. Losing focus releases all held input and tells the components; a minimized window is the
// application's pause: the components are told, and then no frame runs and the mixer and its clock stand
// still until the window is restored. Closing the window ends the run; the loop then destroys the scene's
// nodes in order, so that their components hear of it, before anything else goes.
//
// Exit codes: 0 for a run that ended normally. A script that fails prints one line naming its line number and
// runs no more; a headless run stops at once with exit code 1, and a windowed one goes on with the player's
// input and ends with 1 when it is closed. A scripted run in which an error escaped a frame ends with 1 too.
// Errors that escape hooks are logged as they come.
//
// Components reach the loop through the scene's `PlatformServices`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/png/png_reader.h"
#include "base/time/clock.h"
#include "engine/input/input_state.h"
#include "engine/mixer/audio_device.h"
#include "engine/mixer/mixer.h"
#include "engine/mixer/offline_mix.h"
#include "engine/platform/frame_counters.h"
#include "engine/platform/input_script.h"
#include "engine/platform/loop_options.h"
#include "engine/platform/window.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class Loop;

// The loop of the scene, for its components.
class PlatformServices : public SceneSystem {
 public:
  explicit PlatformServices(Scene& scene) { (void)scene; }
  // An invalid-operation error for a scene that no loop runs.
  Loop& GetLoop() const;
  // The loop, or null for a scene that no loop runs.
  Loop* FindLoop() const { return loop_; }
  void SetLoop(Loop* loop) { loop_ = loop; }
  // Once the frame has freed what it destroys, gives the memory freed so far back to the system (memory.h),
  // on a worker: after a map is unloaded, say. Nothing for a scene that no loop runs.
  void ReturnFreedMemoryAfterFrame();

 private:
  Loop* loop_ = nullptr;
};

class Loop {
 public:
  // Opens the window and the sound and reads the script. A script that cannot be read is an error here.
  explicit Loop(LoopOptions options);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  const LoopOptions& Options() const { return options_; }
  // Frames a second at most from the next frame on, or unset for no cap; a headless run never waits.
  void SetFrameRateCap(std::optional<double> cap) { options_.FrameRateCap = cap; }
  Scene& GetScene() { return *scene_; }
  // Replaces the scene with a new one, which `build` fills: at once, or after the frame when called from
  // inside one. The old scene's nodes are destroyed in order first, as at the end of the run; input, the
  // mixer and its sources, and the renderer stay.
  void ReloadScene(std::function<void(Scene&)> build = {});
  InputState& Input() { return input_; }
  Mixer& GetMixer() { return mixer_; }
  Window& GetWindow() { return *window_; }
  Graphics& GetGraphics() { return *graphics_; }
  // The run's script, or null.
  InputScript* Script() { return script_ ? &*script_ : nullptr; }
  // Replaces the script, as `LoopOptions::Script` gives one from a file.
  void SetScript(InputScript script) { script_ = std::move(script); }
  // Where the script's input goes: a registered command that plays input presses through it, as the
  // built-in commands do.
  ScriptedInput& Injected();
  // The offline mix, or null while a sound device plays.
  const OfflineMix* Offline() const { return offline_.get(); }

  // Runs one frame, or, while the window is minimized, waits a little for events. False once the run ended.
  bool Step();
  // Runs frames until the run ends; its exit code.
  int Run();
  // Ends the run after this frame.
  void Quit(int exit_code = 0);
  // After this frame, or after the later frame by which the scene has freed what was destroyed, gives freed
  // memory back to the system on a worker (memory.h). Then, while work given to the workers and the media
  // gate goes on, again each time they were idle at the end of ten frames since the last return; and last
  // once they have been idle for ten frames in a row. A return with no work given since the last is skipped,
  // unless the last found work still running, which may have freed its blocks after that trim.
  void ReturnFreedMemoryAfterFrame() { return_memory_ = true; }
  bool Ended() const { return ended_; }
  int ExitCode() const { return exit_code_; }

  const FrameCounters& Counters() const { return counters_; }
  // The last screenshot, rows from the top.
  const std::optional<RgbaImage>& LastShot() const { return last_shot_; }
  // The hook errors of the run so far.
  std::size_t ErrorCount() const { return error_count_; }
  // The line that the script printed when it failed; empty while it has not.
  const std::string& ScriptFailure() const { return script_failure_; }

 private:
  class ScriptInput;

  void AdvanceFixedClock();
  void HandleWindow(const WindowEvents& events);
  void RunScript();
  void TakeShot();
  void CountFrame(double frame_start, double present_seconds, bool drawn_frame);
  void Finish();
  // Prints the failed script's line and stops the script; a headless run ends.
  void FailScript(const std::string& line);
  void MakeScene();
  void ApplyReload();
  void DestroyScene();
  void ReturnMemory();

  LoopOptions options_;
  bool fixed_clock_ = false;
  double frame_time_ = 0.0;
  std::uint64_t fixed_frames_ = 0;

  std::unique_ptr<Window> window_;
  std::unique_ptr<Graphics> graphics_;
  InputState input_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<OfflineMix> offline_;
  std::unique_ptr<MonotonicClock> clock_;
  std::unique_ptr<Scene> scene_;
  std::optional<InputScript> script_;
  std::unique_ptr<ScriptInput> script_input_;
  std::string script_failure_;
  // The builder of a scene that replaces the current one after this frame.
  std::function<void(Scene&)> reload_;

  // A screenshot asked for in this frame: its file, empty for pixels only.
  std::optional<std::filesystem::path> shot_;
  std::optional<RgbaImage> last_shot_;
  FrameCounters counters_;
  std::size_t error_count_ = 0;
  // The first frame after a restore pulls no sound, so that the minimized time does not reach the clock.
  bool resumed_ = false;
  bool quit_requested_ = false;
  bool return_memory_ = false;
  // After a return was asked for: the frames in a row with the workers idle, those with them idle since the
  // last return, and the work given to them by then; none when the last return found them busy.
  static constexpr int SettledFramesBeforeReturn = 10;
  bool return_when_settled_ = false;
  int settled_frames_ = 0;
  int idle_frames_ = 0;
  std::optional<std::uint64_t> work_at_return_ = 0;
  bool ended_ = false;
  int exit_code_ = 0;
};

}  // namespace vuldo::engine
