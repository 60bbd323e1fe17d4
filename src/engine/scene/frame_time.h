// Frame time: what a frame knows of time, read from the clock that the scene is given.
//
// The step that the world runs on is the real step clamped to `kMaxFrameStep`, so that fixed-step loops fed
// by it never run away after a stall. There is no time scale; a paused game is a flag of the game's own. All
// times are seconds, kept as doubles, and stand still within a frame; only `Scene::RealTime` reads the clock
// at the call. Budgeted work reads the same clock, so on a fixed clock it ends in the same frame on every
// machine.
#pragma once

#include <cstdint>

namespace vuldo::engine {

inline constexpr double kMaxFrameStep = 0.3;

struct FrameTime {
  // The frame that runs, or ran last; 0 before the first frame, which is frame 1.
  std::uint64_t Frame = 0;
  // The real step clamped to `kMaxFrameStep`: the frame time of the game's rules.
  double Delta = 0.0;
  // The real step, unclamped.
  double UnscaledDelta = 0.0;
  // The sums of `Delta` and of `UnscaledDelta` since the scene began.
  double Time = 0.0;
  double UnscaledTime = 0.0;
  // `Delta` smoothed over recent frames, for a frame-rate display.
  double SmoothedDelta = 0.0;
};

// Starts a frame at clock reading `now`; `previous_reading` is the clock at the start of the frame before (or
// at the scene's start). A clock that runs backwards gives a step of 0.
void AdvanceFrameTime(FrameTime& time, double previous_reading, double now);

}  // namespace vuldo::engine
