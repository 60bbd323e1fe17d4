/*
 * Pins the cinematic timelines, which turn elapsed seconds into a segment, a frame or slide index
 * and a flag, and the clock that measures elapsed seconds across pauses and jumps. The clock works
 * from times passed in by the caller, so the tests pick their own and need no waiting.
 */
#include "classic_ui/cinematics/timeline.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace timeline = VuldoDirectCinematicTimelineV07;
using Segment = VuldoDirectCinematicStartupSegmentV07;
using Story = VuldoDirectCinematicNewGameSegmentV07;

// Times before zero show the first frame. The intro's 76 frames fill about 10.8 seconds, so the
// index changes between 0.142 and 0.1421. Closing the scroll sets the flag while its index still
// counts up from 0: 68.0 is 0.8 seconds in, and at about 0.042 seconds a frame that is frame 19.
TEST(CinematicTimeline, TheOpeningRunsThroughIntroTitleQuoteAndScroll) {
  const struct {
    double At;
    VuldoDirectCinematicStartupSnapshotV07 Shown;
  } cases[] = {
      {-3.0, {Segment::Intro, 0, false}},
      {0.142, {Segment::Intro, 0, false}},
      {0.1421, {Segment::Intro, 1, false}},
      {10.79, {Segment::Intro, 75, false}},
      {10.8, {Segment::IntroFadeToBlack, 0, false}},
      {12.0, {Segment::TitleFadeIn, 0, false}},
      {16.0, {Segment::TitleHold, 0, false}},
      {17.5, {Segment::TitleFadeToBlack, 0, false}},
      {17.9, {Segment::Quote, 0, false}},
      {22.8, {Segment::HistoricalScrollOpen, 0, false}},
      {24.89, {Segment::HistoricalScrollOpen, 49, false}},
      {30.0, {Segment::HistoricalScroll01, 0, false}},
      {50.0, {Segment::HistoricalScroll02, 0, false}},
      {65.0, {Segment::HistoricalScroll03, 0, false}},
      {67.2, {Segment::HistoricalScrollClose, 0, true}},
      {68.0, {Segment::HistoricalScrollClose, 19, true}},
      {69.3, {Segment::Complete, 0, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(timeline::ApplicationStartupAt(c.At), c.Shown);
  }
}

// The nine slides are indices 0 to 8; 59.1 and 59.2 lie on either side of the start of the
// closing, at about 59.16.
TEST(CinematicTimeline, TheStoryOpensTheScrollShowsNineSlidesAndClosesIt) {
  const struct {
    double At;
    VuldoDirectCinematicNewGameSnapshotV07 Shown;
  } cases[] = {
      {-1.0, {Story::ScrollOpen, 0, false}}, {2.09, {Story::ScrollOpen, 49, false}},
      {2.1, {Story::IntroSlide, 0, false}},  {8.5, {Story::IntroSlide, 1, false}},
      {59.1, {Story::IntroSlide, 8, false}}, {59.2, {Story::ScrollClose, 0, true}},
      {61.3, {Story::Complete, 0, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(timeline::NewGameStoryAt(c.At), c.Shown);
  }
}

TEST(CinematicTimeline, AdvancingByHandJumpsToTheClosingThenToTheEnd) {
  EXPECT_EQ(timeline::ManualAdvanceNewGame(1.0), 59.160001277923584);
  EXPECT_EQ(timeline::ManualAdvanceNewGame(30.0), 59.160001277923584);
  // From within the closing the jump goes to the end. From beyond the end it gives the end again,
  // which is earlier than the time passed in.
  EXPECT_EQ(timeline::ManualAdvanceNewGame(60.0), 61.26000118255615);
  EXPECT_EQ(timeline::ManualAdvanceNewGame(100.0), 61.26000118255615);
}

TEST(CinematicTimeline, SegmentStartsAreTheSumsOfTheDurations) {
  EXPECT_EQ(timeline::StartupIntroSeconds + 1.0 + 6.0 + 5.0, timeline::StartupHistoricalScrollStartSeconds);
  // A start time belongs to the segment that begins there, so each constant must already give the
  // new segment.
  EXPECT_EQ(timeline::ApplicationStartupAt(timeline::StartupCompleteSeconds).Segment, Segment::Complete);
  EXPECT_EQ(timeline::NewGameStoryAt(timeline::NewGameScrollCloseStartSeconds).Segment, Story::ScrollClose);
  EXPECT_EQ(timeline::NewGameStoryAt(timeline::NewGameCompleteSeconds).Segment, Story::Complete);
}

TEST(CinematicClock, PausesFoldTheTimeAndEarlyReadingsNeverLowerIt) {
  VuldoDirectCinematicSequenceClockV07 clock;
  EXPECT_EQ(clock.Elapsed(5.0), 0.0);
  clock.Start(10.0);
  // Pausing at 12 keeps the 2 seconds run since 10, and they stand still until the clock resumes
  // at 20; at 21 the total is 2 + 1 = 3.
  clock.SetPaused(true, 12.0);
  EXPECT_TRUE(clock.Paused());
  EXPECT_EQ(clock.Elapsed(15.0), 2.0);
  clock.SetPaused(false, 20.0);
  EXPECT_EQ(clock.Elapsed(21.0), 3.0);
  // 19 lies before the resume at 20, so the running part counts as 0 and not as -1.
  EXPECT_EQ(clock.Elapsed(19.0), 2.0);

  // A negative target counts as 0, so at 31 one second has run.
  clock.AdvanceTo(-4.0, 30.0);
  EXPECT_EQ(clock.Elapsed(31.0), 1.0);
  clock.SetPaused(true, 32.0);
  // Jumping while paused sets the kept time to 50 but does not resume the clock.
  clock.AdvanceTo(50.0, 40.0);
  EXPECT_TRUE(clock.Paused());
  EXPECT_EQ(clock.Elapsed(45.0), 50.0);

  clock.Reset();
  EXPECT_FALSE(clock.Running());
  EXPECT_FALSE(clock.Paused());
  EXPECT_EQ(clock.Elapsed(100.0), 0.0);
  // Pausing has no effect on a clock that is not running.
  clock.SetPaused(true, 100.0);
  EXPECT_FALSE(clock.Paused());
}

}  // namespace
}  // namespace vuldo
