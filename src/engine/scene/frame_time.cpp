#include "engine/scene/frame_time.h"

#include <algorithm>

namespace vuldo::engine {
namespace {

// The share of a new step in the smoothed step.
constexpr double kSmoothingWeight = 0.2;

}  // namespace

void AdvanceFrameTime(FrameTime& time, double previous_reading, double now) {
  const double step = std::max(0.0, now - previous_reading);
  time.Frame += 1;
  time.UnscaledDelta = step;
  time.Delta = std::min(step, kMaxFrameStep);
  time.Time += time.Delta;
  time.UnscaledTime += step;
  time.SmoothedDelta = time.Frame == 1
                           ? time.Delta
                           : time.SmoothedDelta + (time.Delta - time.SmoothedDelta) * kSmoothingWeight;
}

}  // namespace vuldo::engine
