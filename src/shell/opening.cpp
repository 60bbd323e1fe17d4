/*
 * Runs the timed cinematics as a small state machine made of an owner, a clock and the film
 * runtime. A begin call sets the owner, requests the first film and enters the screen for time
 * zero. From then on `Frame` has to be called every frame: it applies the input, starts the clock
 * once the film is there, looks up the segment for the elapsed time, uploads that segment's film
 * frame and enters its screen. Skipping and reaching the end both go through `Finish`, which gives
 * up the owner, the clock and the film together.
 */
#include "shell/opening.h"

#include "base/log/log.h"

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
    // The three pages share one state, so going from one to the next does not ask for another cue.
    case Segment::HistoricalScroll01:
    case Segment::HistoricalScroll02:
    case Segment::HistoricalScroll03:
      return Screen::HistoricalPageSequence;
    case Segment::HistoricalScrollClose:
      return Screen::HistoricalScrollClose;
    // Completion has no screen of its own. No other segment yields the main menu, so `Frame` reads
    // that state as the end of the opening.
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
  // As with the opening, only completion leads here, and `Frame` takes this state as the end of
  // the story.
  return Screen::ClassPath;
}

void Opening::Enter(Screen state) {
  // `Frame` enters its state on every call; without this test the cue would be requested again
  // each frame.
  if (session_.ScreenState == state) return;
  session_.ScreenState = state;
  audio_.PlayPregameCue(state);
}

// A skip can leave `awaiting_scroll_` set; `Begin` clears it before another sequence starts its
// clock.
void Opening::Finish(Screen next) {
  owner_ = Owner::None;
  clock_.Reset();
  films_.CancelMainThread();
  Enter(next);
}

void Opening::Begin(VuldoDirectCinematicSequenceOwnerV07 owner, std::string_view family) {
  owner_ = owner;
  clock_.Reset();
  awaiting_scroll_ = false;
  // The story's first film already is the scroll. The opening leaves this false, and `Frame` sets
  // it at the quote.
  scroll_requested_ = family == "SCROLL";
  failure_reported_ = false;
  films_.BeginFamily(family);
}

bool Opening::FilmArrived(std::string_view family) {
  // Being ready is not enough, since the ready film may belong to another family.
  if (films_.Ready() && films_.ActiveFamilyId() == family) return true;
  const std::optional<std::string> failure = films_.FailureMessage();
  if (!failure) return false;
  // `Begin` clears the flag, so a sequence reports at most one failure however often this is
  // asked. A failure still counts as arrival, or the sequence would wait forever.
  if (!failure_reported_) {
    failure_reported_ = true;
    ReportFilmFailure(session_, *failure);
  }
  return true;
}

void Opening::ReportFilmFailure(GameSession& session, std::string_view message) {
  session.Status = "DIRECT CINEMATIC BLOCKED: " + std::string(message);
  LogError(session.Status);
}

// The two reasons for holding the clock are stored apart and combined here, so ending one does not
// lift the other: a scroll that arrives during an application pause leaves the clock held.
void Opening::ApplyPause(double now) { clock_.SetPaused(application_paused_ || awaiting_scroll_, now); }

void Opening::SetPaused(bool paused, double now) {
  application_paused_ = paused;
  ApplyPause(now);
}

bool Opening::StartWith(std::string_view family, double now) {
  // Once the clock runs this does nothing more, which lets `Frame` call it every time.
  if (clock_.Running()) return true;
  if (!FilmArrived(family)) return false;
  clock_.Start(now);
  // A pause set while the film was still awaited is put on the clock as soon as it starts.
  ApplyPause(now);
  return true;
}

VuldoClassicPicture Opening::Film(std::string_view family) const {
  return films_.Ready() && films_.ActiveFamilyId() == family ? films_.Texture() : nullptr;
}

void Opening::BeginStartup(double now, bool skip_intro) {
  if (skip_intro) {
    Finish(Screen::MainMenu);
    return;
  }
  Begin(Owner::ApplicationStartup, "INTRO");
  // This starts the clock at once if the film is already there; otherwise `Frame` keeps trying.
  StartWith("INTRO", now);
  Enter(StateOf(timeline::ApplicationStartupAt(0.0).Segment));
}

void Opening::BeginNewGameStory(double now) {
  Begin(Owner::NewGameStory, "SCROLL");
  StartWith("SCROLL", now);
  Enter(StateOf(timeline::NewGameStoryAt(0.0).Segment));
}

// A jump lands a little inside the page it goes to, so that the timeline's division cannot round it back.
constexpr double PageLanding = 1e-6;

double Opening::NextStartupPage(double elapsed) {
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  // The page starts are summed from the timeline's own durations, so a changed duration moves the
  // jump targets with it.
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
  // The closing has no page after it, so the jump goes straight to the end.
  return timeline::StartupCompleteSeconds;
}

double Opening::NextStoryPage(double elapsed) {
  using Segment = VuldoDirectCinematicNewGameSegmentV07;
  const VuldoDirectCinematicNewGameSnapshotV07 now = timeline::NewGameStoryAt(elapsed);
  if (now.Segment == Segment::ScrollOpen) return timeline::NewGameIntroSlidesStartSeconds + PageLanding;
  // Slides count from 0. On slide 3 the target is the slides' start plus 4 slide lengths, where
  // slide 4 begins; slide 7 leads to slide 8, which falls through to the call below.
  if (now.Segment == Segment::IntroSlide && now.FrameIndex < 8)
    return timeline::NewGameIntroSlidesStartSeconds +
           (now.FrameIndex + 1) * timeline::NewGameIntroSlideSeconds + PageLanding;
  // The last slide goes on to the scroll's closing, the closing to the end.
  return timeline::ManualAdvanceNewGame(elapsed);
}

bool Opening::Frame(double now, const VuldoCinematicInputV01& input) {
  using StartupSegment = VuldoDirectCinematicStartupSegmentV07;
  using StorySegment = VuldoDirectCinematicNewGameSegmentV07;
  switch (owner_) {
    case Owner::ApplicationStartup: {
      // The skip is tested before the film is waited for, so it also works while nothing has
      // loaded.
      if (input.Skip) {
        Finish(Screen::MainMenu);
        return true;
      }
      if (input.Advance) clock_.AdvanceTo(NextStartupPage(clock_.Elapsed(now)), now);
      // The opening waits for the intro's first frame before its time begins.
      if (!StartWith("INTRO", now)) return false;
      VuldoDirectCinematicStartupSnapshotV07 at = timeline::ApplicationStartupAt(clock_.Elapsed(now));
      // The comparison is `>=` because a long frame or a page jump can step past the quote, and
      // the scroll must still be requested. It relies on the segments being declared in playing
      // order.
      if (!scroll_requested_ && at.Segment >= StartupSegment::Quote) {
        // The quote holds its first instant until the scroll after it is ready.
        scroll_requested_ = true;
        awaiting_scroll_ = true;
        ApplyPause(now);
        // The intro's segments are over by now, so the runtime's active family can change without
        // losing a frame still to be shown.
        films_.BeginFamily("SCROLL");
      }
      // This can succeed in the very frame of the request, and a failed film ends the wait as
      // well.
      if (awaiting_scroll_ && FilmArrived("SCROLL")) {
        awaiting_scroll_ = false;
        ApplyPause(now);
      }
      at = timeline::ApplicationStartupAt(clock_.Elapsed(now));
      const Screen state = StateOf(at.Segment);
      if (state == Screen::MainMenu) {
        Finish(state);
        return true;
      }
      // The fade after the intro uploads nothing, so the texture keeps the last intro frame it was
      // given. If the film failed, `Film` is null and the upload is passed over.
      if (at.Segment == StartupSegment::Intro && Film("INTRO"))
        films_.UploadVisibleFrame(at.FrameIndex, false);
      if ((at.Segment == StartupSegment::HistoricalScrollOpen ||
           at.Segment == StartupSegment::HistoricalScrollClose) &&
          Film("SCROLL"))
        films_.UploadVisibleFrame(at.FrameIndex, at.Reverse);
      Enter(state);
      return false;
    }
    case Owner::NewGameStory: {
      if (input.Skip) {
        Finish(Screen::ClassPath);
        return true;
      }
      if (input.Advance) clock_.AdvanceTo(NextStoryPage(clock_.Elapsed(now)), now);
      // The story uses a single film, so it needs no second wait later on.
      if (!StartWith("SCROLL", now)) return false;
      const VuldoDirectCinematicNewGameSnapshotV07 at = timeline::NewGameStoryAt(clock_.Elapsed(now));
      const Screen state = StateOf(at.Segment);
      if (state == Screen::ClassPath) {
        Finish(state);
        return true;
      }
      if ((at.Segment == StorySegment::ScrollOpen || at.Segment == StorySegment::ScrollClose) &&
          Film("SCROLL"))
        films_.UploadVisibleFrame(at.FrameIndex, at.Reverse);
      Enter(state);
      return false;
    }
    // These owners are not driven here, so the call changes nothing and reports no ending.
    case Owner::None:
    case Owner::GameStartPrisonVision:
      break;
  }
  return false;
}

void Opening::ResetForSession() {
  // The film is cancelled only when a sequence is running here, as the runtime belongs to the
  // shell and not to this class. Unlike `Finish`, this enters no screen and plays no cue, and an
  // application pause stays in force.
  if (owner_ != Owner::None) films_.CancelMainThread();
  owner_ = Owner::None;
  clock_.Reset();
  awaiting_scroll_ = false;
}

}  // namespace vuldo
