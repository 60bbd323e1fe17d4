#include "shell/opening.h"

namespace vuldo {

using Screen = VuldoGameStartScreenV01;
using Owner = VuldoDirectCinematicSequenceOwnerV07;
namespace timeline = VuldoDirectCinematicTimelineV07;

Screen Opening::StateOf(VuldoDirectCinematicStartupSegmentV07 segment) {
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  switch (segment) {
    case Segment::Intro:
      return Screen::OpeningAnimation;
    case Segment::IntroFadeToBlack:
      return Screen::OpeningFadeToBlack;
    case Segment::TitleFadeIn:
      return Screen::TitleFadeIn;
    case Segment::TitleHold:
      return Screen::TitleHold;
    case Segment::TitleFadeToBlack:
      return Screen::TitleFadeToBlack;
    case Segment::Quote:
      return Screen::Quote;
    case Segment::HistoricalScrollOpen:
      return Screen::HistoricalScrollOpen;
    case Segment::HistoricalScroll01:
    case Segment::HistoricalScroll02:
    case Segment::HistoricalScroll03:
      return Screen::HistoricalPageSequence;
    case Segment::HistoricalScrollClose:
      return Screen::HistoricalScrollClose;
    case Segment::Complete:
      break;
  }
  return Screen::MainMenu;
}

Screen Opening::StateOf(VuldoDirectCinematicNewGameSegmentV07 segment) {
  using Segment = VuldoDirectCinematicNewGameSegmentV07;
  switch (segment) {
    case Segment::ScrollOpen:
      return Screen::NewGameScrollOpen;
    case Segment::Scroll01:
    case Segment::Scroll02:
    case Segment::Scroll03:
    case Segment::IntroSlide:
      return Screen::NewGameStory;
    case Segment::ScrollClose:
      return Screen::NewGameScrollClose;
    case Segment::Complete:
      break;
  }
  return Screen::ClassPath;
}

void Opening::Enter(Screen state) {
  if (session_.ScreenState == state) return;
  session_.ScreenState = state;
  audio_.PlayPregameCue(state);
}

void Opening::Finish(Screen next) {
  owner_ = Owner::None;
  clock_.Reset();
  Enter(next);
}

void Opening::BeginStartup(double now, bool skip_intro) {
  if (skip_intro) {
    Finish(Screen::MainMenu);
    return;
  }
  owner_ = Owner::ApplicationStartup;
  clock_.Reset();
  clock_.Start(now);
  Enter(StateOf(timeline::ApplicationStartupAt(0.0).Segment));
}

void Opening::BeginNewGameStory(double now) {
  owner_ = Owner::NewGameStory;
  clock_.Reset();
  clock_.Start(now);
  Enter(StateOf(timeline::NewGameStoryAt(0.0).Segment));
}

// A jump lands a little inside the page it goes to, so that the timeline's division cannot round it back.
constexpr double PageLanding = 1e-6;

double Opening::NextStartupPage(double elapsed) {
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  constexpr double title = timeline::StartupIntroSeconds + timeline::StartupFadeSeconds;
  constexpr double quote = title + timeline::StartupTitleSeconds;
  constexpr double page02 =
      timeline::StartupHistoricalPagesStartSeconds + timeline::StartupHistoricalScroll01Seconds;
  constexpr double page03 = page02 + timeline::StartupHistoricalScroll02Seconds;
  switch (timeline::ApplicationStartupAt(elapsed).Segment) {
    case Segment::Intro:
    case Segment::IntroFadeToBlack:
      return title + PageLanding;
    case Segment::TitleFadeIn:
    case Segment::TitleHold:
    case Segment::TitleFadeToBlack:
      return quote + PageLanding;
    case Segment::Quote:
      return timeline::StartupHistoricalScrollStartSeconds + PageLanding;
    case Segment::HistoricalScrollOpen:
      return timeline::StartupHistoricalPagesStartSeconds + PageLanding;
    case Segment::HistoricalScroll01:
      return page02 + PageLanding;
    case Segment::HistoricalScroll02:
      return page03 + PageLanding;
    case Segment::HistoricalScroll03:
      return timeline::StartupHistoricalScrollCloseStartSeconds + PageLanding;
    case Segment::HistoricalScrollClose:
    case Segment::Complete:
      break;
  }
  return timeline::StartupCompleteSeconds;
}

double Opening::NextStoryPage(double elapsed) {
  using Segment = VuldoDirectCinematicNewGameSegmentV07;
  const VuldoDirectCinematicNewGameSnapshotV07 now = timeline::NewGameStoryAt(elapsed);
  if (now.Segment == Segment::ScrollOpen) return timeline::NewGameIntroSlidesStartSeconds + PageLanding;
  if (now.Segment == Segment::IntroSlide && now.FrameIndex < 8)
    return timeline::NewGameIntroSlidesStartSeconds +
           (now.FrameIndex + 1) * timeline::NewGameIntroSlideSeconds + PageLanding;
  // The last slide goes on to the scroll's closing, the closing to the end.
  return timeline::ManualAdvanceNewGame(elapsed);
}

bool Opening::Frame(double now, const VuldoCinematicInputV01& input) {
  switch (owner_) {
    case Owner::ApplicationStartup: {
      if (input.Skip) {
        Finish(Screen::MainMenu);
        return true;
      }
      if (input.Advance) clock_.AdvanceTo(NextStartupPage(clock_.Elapsed(now)), now);
      const Screen state = StateOf(timeline::ApplicationStartupAt(clock_.Elapsed(now)).Segment);
      if (state == Screen::MainMenu) {
        Finish(state);
        return true;
      }
      Enter(state);
      return false;
    }
    case Owner::NewGameStory: {
      if (input.Skip) {
        Finish(Screen::ClassPath);
        return true;
      }
      if (input.Advance) clock_.AdvanceTo(NextStoryPage(clock_.Elapsed(now)), now);
      const Screen state = StateOf(timeline::NewGameStoryAt(clock_.Elapsed(now)).Segment);
      if (state == Screen::ClassPath) {
        Finish(state);
        return true;
      }
      Enter(state);
      return false;
    }
    case Owner::None:
    case Owner::GameStartPrisonVision:
      break;
  }
  return false;
}

void Opening::ResetForSession() {
  owner_ = Owner::None;
  clock_.Reset();
}

}  // namespace vuldo
