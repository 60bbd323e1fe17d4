// The counters of one frame, for tests, benchmarks and the developer overlays. Draw calls and triangles
// come from the draw list, whether or not the frame was drawn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vuldo::engine {

struct FrameCounters {
  std::uint64_t Frame = 0;
  std::size_t DrawCalls = 0;
  std::size_t Triangles = 0;
  std::size_t Nodes = 0;
  std::size_t Colliders = 0;
  std::size_t Meshes = 0;
  // Alive in the process, with or without GL objects.
  std::size_t Textures = 0;
  // The main thread's time for the frame, less the time in the GL driver and any wait for workers.
  double MainThreadMilliseconds = 0.0;
  // The frame's whole time as drawn, from its start until it was presented and, where the loop finishes drawn
  // frames, finished by the GL driver; 0 for a frame that was not drawn.
  double DrawnMilliseconds = 0.0;
  // The part of the drawn time spent presenting the frame: the window's swap and the GL driver's finish. A
  // software renderer draws the frame's pixels there, so it follows the picture; a display that stalls shows
  // here while the main thread's time and the GL calls' stay as they were.
  double PresentMilliseconds = 0.0;
};

}  // namespace vuldo::engine
