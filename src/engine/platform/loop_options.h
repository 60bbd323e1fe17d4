// What a run of the loop is: its window, its clock, its script and its output.
//
// "Boot" maps the command line (`--headless`, `--script`, `--size`) onto this record. `Development` is a
// run-time value that only the development program sets; no build option changes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/scene.h"

namespace vuldo::engine {

inline constexpr double kHeadlessFrameTime = 1.0 / 60.0;

struct LoopOptions {
  std::string Title = "Vuldo";
  // The window's size in drawable pixels; a headless run's screen.
  ScreenSize Size{1280, 720};
  // A borderless full screen at the display's size.
  bool FullScreen = false;
  // No display and no sound device: draws only for screenshots, mixes offline, always has focus.
  bool Headless = false;
  // Seconds a frame on a fixed clock; a headless run uses `kHeadlessFrameTime` when this is unset.
  std::optional<double> FixedFrameTime;
  // An input script (engine/platform/input_script.h), or empty.
  std::filesystem::path Script;
  // Where the offline mix is written as WAV when the run ends, or empty. A headless run always mixes offline;
  // a windowed one only when no sound device opens.
  std::filesystem::path WavFile;
  bool Development = false;
  bool VerticalSync = true;
  // Frames a second at most, or unset for no cap.
  std::optional<double> FrameRateCap;
  // Before each headless frame, wait until the workers of `base` and its media gate are idle, so that a
  // script meets the same state on every machine. Benchmarks turn this off.
  bool WaitForWorkers = true;
  // Build the draw list on frames that are not drawn, so that a headless run counts draw calls and
  // triangles without a GL context.
  bool CountUndrawnFrames = false;
  // A headless run draws every frame into its offscreen context, as a window does, and not only the frames
  // that a screenshot asks for: a benchmark of the frame as drawn.
  bool DrawEveryFrame = false;
  // After each drawn frame, waits until the GL driver has finished it, so that the frame's counted time is
  // the frame as drawn (`FrameCounters::DrawnMilliseconds`).
  bool FinishDrawnFrames = false;
};

}  // namespace vuldo::engine
