#include "shell/opening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/workers/worker_pool.h"
#include "visuals/cinematic/family_product.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;
using Segment = VuldoDirectCinematicStartupSegmentV07;
namespace timeline = VuldoDirectCinematicTimelineV07;

class CueLog final : public IShellAudio {
 public:
  void PlayPregameCue(VuldoGameStartScreenV01 state) override { cues.push_back(state); }
  std::vector<Screen> cues;
};

// A film of one-pixel frames, as many as the shell shows of the family; pixel k of frame k is (k, 0, 0).
std::shared_ptr<VuldoDirectCinematicFamilyProductV07> OnePixelFilm(const std::string& family) {
  const std::int32_t frames = family == "INTRO" ? 76 : 50;
  auto rgba = std::make_shared<std::vector<std::uint8_t>>();
  for (std::int32_t k = 0; k < frames; ++k)
    rgba->insert(rgba->end(), {static_cast<std::uint8_t>(k), 0, 0, 255});
  DirectCinematicBindingV07 binding;
  binding.FamilyId = family;
  binding.PhysicalFrameCount = frames;
  binding.VisibleFrameCount = frames;
  return std::make_shared<VuldoDirectCinematicFamilyProductV07>(
      binding,
      std::make_unique<VuldoDirectCinematicDecodedRgbaFamilyV07>(
          1, 1, frames, std::move(rgba), VuldoDirectCinematicPeakOwnedByteLedgerV07{}),
      std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07>{}, nullptr);
}

// A lease whose decode finishes at once on a worker.
class OnePixelLease final : public IVuldoDirectCinematicProviderLeaseRuntimeV07 {
 public:
  VuldoDirectCinematicDecodeTaskV07 BeginDecode(std::string_view family,
                                                const CancellationToken& token) override {
    task_ = Workers().Run(
        token, [film = OnePixelFilm(std::string(family))](const CancellationToken&) { return film; });
    return *task_;
  }
  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> TakeCompletedProduct() override {
    return std::make_shared<VuldoDirectCinematicFamilyProductAdapterV07>(task_->Get());
  }
  void Dispose() override {}

 private:
  std::optional<VuldoDirectCinematicDecodeTaskV07> task_;
};

// The shell's cinematic runtime over one-pixel films; a film decodes only while the test pumps it.
struct Films {
  bool Fail = false;
  VuldoDirectCinematicFamilyRuntimeV07 Runtime{
      [this]() -> std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> {
        if (Fail) return nullptr;
        return std::make_shared<OnePixelLease>();
      }};

  // Pumps until the film asked for is ready or has failed.
  void Arrive() {
    for (int i = 0; i < 5000; ++i) {
      Runtime.PumpMainThread();
      if (Runtime.PendingFamilyId().empty() &&
          (Runtime.Ready() || Runtime.Failure() || Runtime.ActiveFamilyId().empty()))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the film never arrived";
  }
  bool Idle() const { return Runtime.ActiveFamilyId().empty() && Runtime.PendingFamilyId().empty(); }
  // The red of the frame in the texture.
  std::uint8_t Shown() const { return Runtime.Texture()->Pixels[0].R; }
};

TEST(Opening, FollowsTheOpeningsSegmentsIntoTheMainMenu) {
  const struct {
    double At;
    Screen State;
  } cases[] = {
      {0.0, Screen::OpeningAnimation},
      // 76 frames of 0.142 s make 10.792 s of intro; a second of fade follows.
      {10.7, Screen::OpeningAnimation},
      {10.9, Screen::OpeningFadeToBlack},
      {12.0, Screen::TitleFadeIn},
      {13.5, Screen::TitleHold},
      {17.5, Screen::TitleFadeToBlack},
      // The quote shows from 17.792 s for 5 s.
      {17.9, Screen::Quote},
      {23.0, Screen::HistoricalScrollOpen},
      {30.0, Screen::HistoricalPageSequence},
      {68.0, Screen::HistoricalScrollClose},
      {69.3, Screen::MainMenu},
  };
  GameSession session;
  CueLog audio;
  Films films;
  Opening opening(session, audio, films.Runtime);
  opening.BeginStartup(100.0, false);
  EXPECT_EQ(opening.Owner(), VuldoDirectCinematicSequenceOwnerV07::ApplicationStartup);
  bool ended = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    // Each film the opening asks for arrives at once.
    films.Arrive();
    ended = opening.Frame(100.0 + c.At, {});
    films.Arrive();
    if (!ended) opening.Frame(100.0 + c.At, {});
    EXPECT_EQ(session.ScreenState, c.State);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(opening.Owner(), VuldoDirectCinematicSequenceOwnerV07::None);
  EXPECT_TRUE(films.Idle());
  // Each state once, in order: the intro's two rows share one.
  EXPECT_EQ(audio.cues.size(), std::size(cases) - 1);
  EXPECT_EQ(audio.cues.back(), Screen::MainMenu);
}

// The intro's time begins with its first frame on the screen, and the frames follow the timeline; the scroll
// holds the quote until it is ready, then opens and closes frame by frame.
TEST(Opening, TheOpeningWaitsForItsFilmsAndShowsTheirFrames) {
  GameSession session;
  CueLog audio;
  Films films;
  Opening opening(session, audio, films.Runtime);
  opening.BeginStartup(0.0, false);
  // A film that is slow to decode holds the opening at its start, black.
  EXPECT_FALSE(opening.Frame(30.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::OpeningAnimation);
  EXPECT_EQ(opening.Elapsed(30.0), 0.0);
  EXPECT_EQ(opening.Film("INTRO"), nullptr);
  films.Arrive();
  ASSERT_TRUE(films.Runtime.FrameZeroResident());
  opening.Frame(40.0, {});
  EXPECT_EQ(opening.Film("INTRO"), films.Runtime.Texture());
  EXPECT_EQ(films.Shown(), 0);
  opening.Frame(40.0 + 5 * timeline::IntroFrameSeconds + 0.01, {});
  EXPECT_EQ(films.Shown(), 5);
  // Under the fade the last frame shown stays.
  opening.Frame(40.0 + 10.75, {});
  EXPECT_EQ(films.Shown(), 75);
  opening.Frame(40.0 + 10.9, {});
  EXPECT_EQ(session.ScreenState, Screen::OpeningFadeToBlack);
  EXPECT_EQ(films.Shown(), 75);

  // The quote pauses the clock and asks for the scroll; the intro is let go.
  opening.Frame(40.0 + 17.9, {});
  EXPECT_EQ(session.ScreenState, Screen::Quote);
  EXPECT_EQ(films.Runtime.PendingFamilyId(), "SCROLL");
  EXPECT_EQ(opening.Film("INTRO"), nullptr);
  opening.Frame(200.0, {});
  EXPECT_EQ(session.ScreenState, Screen::Quote);
  EXPECT_NEAR(opening.Elapsed(200.0), 17.9, 1e-9);
  films.Arrive();
  opening.Frame(210.0, {});
  // The quote's five seconds run on from where they stopped.
  const double scroll = 210.0 + timeline::StartupHistoricalScrollStartSeconds - 17.9;
  opening.Frame(scroll - 0.01, {});
  EXPECT_EQ(session.ScreenState, Screen::Quote);
  opening.Frame(scroll + 0.01, {});
  EXPECT_EQ(session.ScreenState, Screen::HistoricalScrollOpen);
  EXPECT_EQ(films.Shown(), 0);
  // 1.02 s of frames of 0.042 s.
  opening.Frame(scroll + 1.02, {});
  EXPECT_EQ(films.Shown(), 24);
  // The closing plays the opening's frames backwards: its first is the scroll's last.
  opening.Frame(210.0 + timeline::StartupHistoricalScrollCloseStartSeconds - 17.9 + 0.01, {});
  EXPECT_EQ(session.ScreenState, Screen::HistoricalScrollClose);
  EXPECT_EQ(films.Shown(), 49);
}

TEST(Opening, AFilmThatFailsIsToldOnceAndTheOpeningGoesOnWithoutIt) {
  GameSession session;
  CueLog audio;
  Films films;
  films.Fail = true;
  Opening opening(session, audio, films.Runtime);
  opening.BeginStartup(0.0, false);
  films.Arrive();
  opening.Frame(1.0, {});
  EXPECT_EQ(session.Status,
            "DIRECT CINEMATIC BLOCKED: DIRECT_CINEMATIC_PROVIDER_LEASE_FACTORY_RETURNED_NULL");
  session.Status.clear();
  opening.Frame(1.0 + 12.0, {});
  EXPECT_EQ(session.ScreenState, Screen::TitleFadeIn);
  EXPECT_EQ(opening.Film("INTRO"), nullptr);
  // The scroll fails as well, and the quote does not wait for it; the sequence told its failure already.
  opening.Frame(1.0 + 17.9, {});
  films.Arrive();
  opening.Frame(30.0, {});
  opening.Frame(30.0 + 5.0, {});
  EXPECT_EQ(session.ScreenState, Screen::HistoricalScrollOpen);
  EXPECT_EQ(session.Status, "");
}

TEST(Opening, SkipsToTheMainMenuBySettingOrByEscape) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    GameSession session;
    CueLog audio;
    Films films;
    Opening opening(session, audio, films.Runtime);
    opening.BeginStartup(0.0, way == 0);
    if (way > 0) {
      films.Arrive();
      EXPECT_FALSE(opening.Frame(1.0, {}));
      EXPECT_TRUE(films.Runtime.Ready());
      EXPECT_TRUE(opening.Frame(2.0, {.Skip = true}));
    }
    EXPECT_EQ(session.ScreenState, Screen::MainMenu);
    // Escape lets the film go.
    EXPECT_TRUE(films.Idle());
    EXPECT_FALSE(films.Runtime.Ready());
    EXPECT_FALSE(opening.Frame(3.0, {}));
    EXPECT_EQ(session.ScreenState, Screen::MainMenu);
  }
}

TEST(Opening, AConfirmOrAClickTurnsTheOpeningsPagesOneByOne) {
  GameSession session;
  CueLog audio;
  Films films;
  Opening opening(session, audio, films.Runtime);
  opening.BeginStartup(0.0, false);
  const Segment pages[] = {Segment::TitleFadeIn,          Segment::Quote,
                           Segment::HistoricalScrollOpen, Segment::HistoricalScroll01,
                           Segment::HistoricalScroll02,   Segment::HistoricalScroll03,
                           Segment::HistoricalScrollClose};
  double now = 1.0;
  for (const Segment page : pages) {
    SCOPED_TRACE(static_cast<int>(page));
    EXPECT_FALSE(opening.Frame(now, {.Advance = true}));
    EXPECT_NE(session.ScreenState, Screen::MainMenu);
    EXPECT_EQ(timeline::ApplicationStartupAt(opening.Elapsed(now)).Segment, page);
    now += 0.5;
  }
  EXPECT_TRUE(opening.Frame(now, {.Advance = true}));
  EXPECT_EQ(session.ScreenState, Screen::MainMenu);
}

TEST(Opening, TheStoryWaitsForItsScrollAdvancesByHandAndEndsInTheClassPath) {
  GameSession session;
  CueLog audio;
  Films films;
  Opening opening(session, audio, films.Runtime);
  opening.BeginNewGameStory(0.0);
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollOpen);
  EXPECT_EQ(films.Runtime.PendingFamilyId(), "SCROLL");
  EXPECT_FALSE(opening.Frame(10.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollOpen);
  films.Arrive();
  opening.Frame(10.0, {});
  EXPECT_EQ(opening.Film("SCROLL"), films.Runtime.Texture());
  // The scroll opens for 2.1 s; the slides follow.
  EXPECT_FALSE(opening.Frame(13.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
  // A confirm in a slide turns to the next one; past the ninth the scroll closes, and a confirm there ends.
  double now = 14.0;
  for (std::int32_t slide = 1; slide < 9; ++slide) {
    SCOPED_TRACE(slide);
    EXPECT_FALSE(opening.Frame(now, {.Advance = true}));
    EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
    EXPECT_EQ(timeline::NewGameStoryAt(opening.Elapsed(now)).FrameIndex, slide);
    now += 0.5;
  }
  EXPECT_FALSE(opening.Frame(now, {.Advance = true}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollClose);
  EXPECT_EQ(films.Shown(), 49);
  EXPECT_TRUE(opening.Frame(now + 0.5, {.Advance = true}));
  EXPECT_EQ(session.ScreenState, Screen::ClassPath);
  EXPECT_TRUE(films.Idle());
  EXPECT_EQ(audio.cues, (std::vector<Screen>{Screen::NewGameScrollOpen, Screen::NewGameStory,
                                             Screen::NewGameScrollClose, Screen::ClassPath}));
}

TEST(Opening, ThePauseHoldsTheStoryAndEscapeSkipsIt) {
  GameSession session;
  CueLog audio;
  Films films;
  Opening opening(session, audio, films.Runtime);
  opening.BeginNewGameStory(0.0);
  films.Arrive();
  opening.Frame(0.0, {});
  opening.SetPaused(true, 1.0);
  EXPECT_FALSE(opening.Frame(500.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollOpen);
  opening.SetPaused(false, 500.0);
  EXPECT_FALSE(opening.Frame(502.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
  EXPECT_TRUE(opening.Frame(503.0, {.Skip = true}));
  EXPECT_EQ(session.ScreenState, Screen::ClassPath);
  EXPECT_TRUE(films.Idle());
  EXPECT_FALSE(films.Runtime.Ready());
}

}  // namespace
}  // namespace vuldo
