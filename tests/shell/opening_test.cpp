#include "shell/opening.h"

#include <gtest/gtest.h>

#include <vector>

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;

class CueLog final : public IShellAudio {
 public:
  void PlayPregameCue(VuldoGameStartScreenV01 state) override { cues.push_back(state); }
  std::vector<Screen> cues;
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
  Opening opening(session, audio);
  opening.BeginStartup(100.0, false);
  EXPECT_EQ(opening.Owner(), VuldoDirectCinematicSequenceOwnerV07::ApplicationStartup);
  bool ended = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    ended = opening.Frame(100.0 + c.At, {});
    EXPECT_EQ(session.ScreenState, c.State);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(opening.Owner(), VuldoDirectCinematicSequenceOwnerV07::None);
  // Each state once, in order: the intro's two rows share one.
  EXPECT_EQ(audio.cues.size(), std::size(cases) - 1);
  EXPECT_EQ(audio.cues.back(), Screen::MainMenu);
}

TEST(Opening, SkipsToTheMainMenuBySettingOrByEscape) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    GameSession session;
    CueLog audio;
    Opening opening(session, audio);
    opening.BeginStartup(0.0, way == 0);
    if (way > 0) {
      EXPECT_FALSE(opening.Frame(1.0, {}));
      EXPECT_TRUE(opening.Frame(2.0, {.Skip = true}));
    }
    EXPECT_EQ(session.ScreenState, Screen::MainMenu);
    EXPECT_FALSE(opening.Frame(3.0, {}));
    EXPECT_EQ(session.ScreenState, Screen::MainMenu);
  }
}

TEST(Opening, AConfirmOrAClickTurnsTheOpeningsPagesOneByOne) {
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  namespace timeline = VuldoDirectCinematicTimelineV07;
  GameSession session;
  CueLog audio;
  Opening opening(session, audio);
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

TEST(Opening, TheStoryAdvancesByHandAndEndsInTheClassPath) {
  GameSession session;
  CueLog audio;
  Opening opening(session, audio);
  opening.BeginNewGameStory(0.0);
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollOpen);
  // The scroll opens for 2.1 s; the slides follow.
  EXPECT_FALSE(opening.Frame(3.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
  // A confirm in a slide turns to the next one; past the ninth the scroll closes, and a confirm there ends.
  namespace timeline = VuldoDirectCinematicTimelineV07;
  double now = 4.0;
  for (std::int32_t slide = 1; slide < 9; ++slide) {
    SCOPED_TRACE(slide);
    EXPECT_FALSE(opening.Frame(now, {.Advance = true}));
    EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
    EXPECT_EQ(timeline::NewGameStoryAt(opening.Elapsed(now)).FrameIndex, slide);
    now += 0.5;
  }
  EXPECT_FALSE(opening.Frame(now, {.Advance = true}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollClose);
  EXPECT_TRUE(opening.Frame(now + 0.5, {.Advance = true}));
  EXPECT_EQ(session.ScreenState, Screen::ClassPath);
  EXPECT_EQ(audio.cues, (std::vector<Screen>{Screen::NewGameScrollOpen, Screen::NewGameStory,
                                             Screen::NewGameScrollClose, Screen::ClassPath}));
}

TEST(Opening, ThePauseHoldsTheStoryAndEscapeSkipsIt) {
  GameSession session;
  CueLog audio;
  Opening opening(session, audio);
  opening.BeginNewGameStory(0.0);
  opening.SetPaused(true, 1.0);
  EXPECT_FALSE(opening.Frame(500.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameScrollOpen);
  opening.SetPaused(false, 500.0);
  EXPECT_FALSE(opening.Frame(502.0, {}));
  EXPECT_EQ(session.ScreenState, Screen::NewGameStory);
  EXPECT_TRUE(opening.Frame(503.0, {.Skip = true}));
  EXPECT_EQ(session.ScreenState, Screen::ClassPath);
}

}  // namespace
}  // namespace vuldo
