// Time into cinematic pictures: which segment of the opening or of the new-game story is showing, which frame
// of it, and whether the frames run backwards; and the pausable clock whose time feeds it.
//
// The timeline is pure. Its constants are single-precision durations widened to double, copied digit for
// digit, because the segment borders fall where those sums fall.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoDirectCinematicStartupSegmentV07 : std::int32_t {
  Intro = 0,
  IntroFadeToBlack = 1,
  TitleFadeIn = 2,
  TitleHold = 3,
  TitleFadeToBlack = 4,
  Quote = 5,
  HistoricalScrollOpen = 6,
  HistoricalScroll01 = 7,
  HistoricalScroll02 = 8,
  HistoricalScroll03 = 9,
  HistoricalScrollClose = 10,
  Complete = 11,
};
VULDO_ENUM(VuldoDirectCinematicStartupSegmentV07, Intro, IntroFadeToBlack, TitleFadeIn, TitleHold,
           TitleFadeToBlack, Quote, HistoricalScrollOpen, HistoricalScroll01, HistoricalScroll02,
           HistoricalScroll03, HistoricalScrollClose, Complete)

// The timeline never yields Scroll01 to Scroll03.
enum class VuldoDirectCinematicNewGameSegmentV07 : std::int32_t {
  ScrollOpen = 0,
  Scroll01 = 1,
  Scroll02 = 2,
  Scroll03 = 3,
  ScrollClose = 4,
  IntroSlide = 5,
  Complete = 6,
};
VULDO_ENUM(VuldoDirectCinematicNewGameSegmentV07, ScrollOpen, Scroll01, Scroll02, Scroll03, ScrollClose,
           IntroSlide, Complete)

struct VuldoDirectCinematicStartupSnapshotV07 {
  VuldoDirectCinematicStartupSegmentV07 Segment = VuldoDirectCinematicStartupSegmentV07::Intro;
  // 0 for segments without frames.
  std::int32_t FrameIndex = 0;
  // The family counts a reversed index from the end of its visible frames.
  bool Reverse = false;

  bool operator==(const VuldoDirectCinematicStartupSnapshotV07&) const = default;
};

struct VuldoDirectCinematicNewGameSnapshotV07 {
  VuldoDirectCinematicNewGameSegmentV07 Segment = VuldoDirectCinematicNewGameSegmentV07::ScrollOpen;
  std::int32_t FrameIndex = 0;
  bool Reverse = false;

  bool operator==(const VuldoDirectCinematicNewGameSnapshotV07&) const = default;
};

// Which sequence owns the shell's cinematic runtime.
enum class VuldoDirectCinematicSequenceOwnerV07 : std::int32_t {
  None = 0,
  ApplicationStartup = 1,
  NewGameStory = 2,
  GameStartPrisonVision = 3,
};
VULDO_ENUM(VuldoDirectCinematicSequenceOwnerV07, None, ApplicationStartup, NewGameStory,
           GameStartPrisonVision)

enum class VuldoApplicationStartupStillV07 : std::int32_t { Title = 0, Quote = 1 };
VULDO_ENUM(VuldoApplicationStartupStillV07, Title, Quote)

enum class VuldoNewGameStoryStillV07 : std::int32_t {
  Scroll01 = 0,
  Scroll02 = 1,
  Scroll03 = 2,
  Intro01 = 3,
  Intro02 = 4,
  Intro03 = 5,
  Intro04 = 6,
  Intro05 = 7,
  Intro06 = 8,
  Intro07 = 9,
  Intro08 = 10,
  Intro09 = 11,
};
VULDO_ENUM(VuldoNewGameStoryStillV07, Scroll01, Scroll02, Scroll03, Intro01, Intro02, Intro03, Intro04,
           Intro05, Intro06, Intro07, Intro08, Intro09)

namespace VuldoDirectCinematicTimelineV07 {

// 76 intro frames of 0.142 s, multiplied in single precision.
inline constexpr double StartupIntroSeconds = 10.792000770568848;
inline constexpr double StartupFadeSeconds = 1.0;
inline constexpr double StartupTitleFadeInSeconds = 1.0;
inline constexpr double StartupTitleHoldSeconds = 4.0;
inline constexpr double StartupTitleFadeToBlackSeconds = 1.0;
inline constexpr double StartupTitleSeconds = 6.0;
inline constexpr double StartupQuoteSeconds = 5.0;
inline constexpr double StartupHistoricalScroll01Seconds = 18.2;
inline constexpr double StartupHistoricalScroll02Seconds = 18.0;
// 42.3 in single precision, less the first two pages.
inline constexpr double StartupHistoricalScroll03Seconds = 6.099999237060548;
// One opening or closing of the scroll: 2.1 in single precision.
inline constexpr double NewGameScrollSeconds = 2.0999999046325684;
inline constexpr double NewGameIntroSlideSeconds = 6.340000152587891;
inline constexpr double StartupHistoricalScrollStartSeconds = 22.792000770568848;
inline constexpr double StartupHistoricalPagesStartSeconds = 24.892000675201416;
inline constexpr double StartupHistoricalScrollCloseStartSeconds = 67.19199991226196;
inline constexpr double StartupCompleteSeconds = 69.29199981689453;
inline constexpr double NewGameIntroSlidesStartSeconds = 2.0999999046325684;
inline constexpr double NewGameScrollCloseStartSeconds = 59.160001277923584;
inline constexpr double NewGameCompleteSeconds = 61.26000118255615;

inline constexpr double IntroFrameSeconds = 0.1420000046491623;
inline constexpr double ScrollFrameSeconds = 0.041999999433755875;
// Nine slides: 57.06 in single precision.
inline constexpr double IntroSlideRunSeconds = 57.060001373291016;

VuldoDirectCinematicStartupSnapshotV07 ApplicationStartupAt(double elapsed_seconds);
VuldoDirectCinematicNewGameSnapshotV07 NewGameStoryAt(double elapsed_seconds);
// Where the story jumps when the player advances it by hand: from the scroll's opening or a slide to the
// scroll's closing, from there to the end.
double ManualAdvanceNewGame(double elapsed_seconds);

}  // namespace VuldoDirectCinematicTimelineV07

// A pausable clock over the caller's own monotonic reading "now", in seconds. A reading earlier than the last
// sample never takes time back.
class VuldoDirectCinematicSequenceClockV07 {
 public:
  void Start(double now);
  // 0 when not running.
  double Elapsed(double now) const;
  void SetPaused(bool paused, double now);
  // Jumps to `elapsed` (at least 0) and runs; pausing is unchanged.
  void AdvanceTo(double elapsed, double now);
  void Reset();

  bool Running() const { return running_; }
  bool Paused() const { return paused_; }

 private:
  double accumulated_ = 0.0;
  double sampled_at_ = 0.0;
  bool running_ = false;
  bool paused_ = false;
};

}  // namespace vuldo
