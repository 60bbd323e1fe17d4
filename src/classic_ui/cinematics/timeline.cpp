/*
 * Finds the current picture by taking segment lengths off the elapsed time until the remainder
 * falls inside one, and keeps the pausable clock. The lookups hold no state, so the same time
 * gives the same snapshot. A manual advance only computes a time; it takes effect once the caller
 * hands it to the clock.
 */
#include "classic_ui/cinematics/timeline.h"

#include <algorithm>
#include <cmath>

namespace vuldo {
namespace {

using Segment = VuldoDirectCinematicStartupSegmentV07;
using StorySegment = VuldoDirectCinematicNewGameSegmentV07;
namespace timeline = VuldoDirectCinematicTimelineV07;

// The upper clamp catches a division that rounds up at a segment's very end: a quotient of 50
// still gives scroll frame 49.
std::int32_t FrameAt(double seconds, double frame_seconds, std::int32_t last) {
  return std::clamp(static_cast<std::int32_t>(std::floor(seconds / frame_seconds)), 0, last);
}

struct StartupStep {
  Segment Which;
  double Seconds;
  bool Scroll;
  bool Reverse;
};

// Rows are consumed in order, so a changed length shifts each later border. The summed start times
// in the header are separate constants and must be kept in agreement.
constexpr StartupStep kStartupSteps[] = {
    {Segment::IntroFadeToBlack, 1.0, false, false},
    {Segment::TitleFadeIn, 1.0, false, false},
    {Segment::TitleHold, 4.0, false, false},
    {Segment::TitleFadeToBlack, 1.0, false, false},
    {Segment::Quote, 5.0, false, false},
    {Segment::HistoricalScrollOpen, timeline::NewGameScrollSeconds, true, false},
    {Segment::HistoricalScroll01, timeline::StartupHistoricalScroll01Seconds, false, false},
    {Segment::HistoricalScroll02, timeline::StartupHistoricalScroll02Seconds, false, false},
    {Segment::HistoricalScroll03, timeline::StartupHistoricalScroll03Seconds, false, false},
    {Segment::HistoricalScrollClose, timeline::NewGameScrollSeconds, true, true},
};

}  // namespace

namespace VuldoDirectCinematicTimelineV07 {

VuldoDirectCinematicStartupSnapshotV07 ApplicationStartupAt(double elapsed_seconds) {
  const double a = std::max(0.0, elapsed_seconds);
  if (a < StartupIntroSeconds) return {Segment::Intro, FrameAt(a, IntroFrameSeconds, 75), false};
  double t = a - StartupIntroSeconds;
  // At 23.0 s, 12.208 s remain after the intro; the first five steps take 12.0, leaving 0.208 in
  // HistoricalScrollOpen, which is frame 4.
  for (const StartupStep& step : kStartupSteps) {
    if (t < step.Seconds)
      return {step.Which, step.Scroll ? FrameAt(t, ScrollFrameSeconds, 49) : 0, step.Reverse};
    t -= step.Seconds;
  }
  return {Segment::Complete, 0, false};
}

VuldoDirectCinematicNewGameSnapshotV07 NewGameStoryAt(double elapsed_seconds) {
  const double a = std::max(0.0, elapsed_seconds);
  if (a < NewGameScrollSeconds) return {StorySegment::ScrollOpen, FrameAt(a, ScrollFrameSeconds, 49), false};
  double t = a - NewGameScrollSeconds;
  if (t < IntroSlideRunSeconds)
    return {StorySegment::IntroSlide, FrameAt(t, NewGameIntroSlideSeconds, 8), false};
  t -= IntroSlideRunSeconds;
  if (t < NewGameScrollSeconds) return {StorySegment::ScrollClose, FrameAt(t, ScrollFrameSeconds, 49), true};
  return {StorySegment::Complete, 0, false};
}

double ManualAdvanceNewGame(double elapsed_seconds) {
  switch (NewGameStoryAt(elapsed_seconds).Segment) {
    case StorySegment::ScrollOpen:
    case StorySegment::IntroSlide:
      return NewGameScrollCloseStartSeconds;
    // Closing and Complete both land here, so advancing after the end stays at the end.
    default:
      return NewGameCompleteSeconds;
  }
}

}  // namespace VuldoDirectCinematicTimelineV07

void VuldoDirectCinematicSequenceClockV07::Start(double now) {
  accumulated_ = 0.0;
  sampled_at_ = now;
  running_ = true;
  paused_ = false;
}

double VuldoDirectCinematicSequenceClockV07::Elapsed(double now) const {
  if (!running_) return 0.0;
  if (paused_) return accumulated_;
  return accumulated_ + std::max(0.0, now - sampled_at_);
}

void VuldoDirectCinematicSequenceClockV07::SetPaused(bool paused, double now) {
  if (!running_ || paused == paused_) return;
  // Elapsed needs the old sample and flag, so it is read before they change. Started at 10 and
  // paused at 14, the clock stores 4; resumed at 20, it reads 5 at 21.
  if (paused) accumulated_ = Elapsed(now);
  sampled_at_ = now;
  paused_ = paused;
}

void VuldoDirectCinematicSequenceClockV07::AdvanceTo(double elapsed, double now) {
  accumulated_ = std::max(0.0, elapsed);
  sampled_at_ = now;
  // This also starts a stopped clock. While paused, Elapsed returns the new position until the
  // clock resumes.
  running_ = true;
}

void VuldoDirectCinematicSequenceClockV07::Reset() {
  accumulated_ = 0.0;
  sampled_at_ = 0.0;
  running_ = false;
  paused_ = false;
}

}  // namespace vuldo
