#include "shell/vision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;

class FakeVoice final : public IShellAudio {
 public:
  bool StartVisionVoice(std::function<void()> first_scheduled) override {
    ++starts;
    first = std::move(first_scheduled);
    return scheduled;
  }
  void StopVoice() override { ++stops; }
  bool VoiceFailed() const override { return failed; }
  double VoiceElapsedSeconds() const override { return elapsed; }
  double VoiceSequenceSeconds() const override { return length; }
  std::vector<double> VisionCueDurations(std::int32_t pages) override {
    asked_pages = pages;
    return cues;
  }

  bool scheduled = true;
  bool failed = false;
  double elapsed = 0.0;
  double length = 20.0;
  int starts = 0;
  int stops = 0;
  std::function<void()> first;
  std::vector<double> cues;
  std::int32_t asked_pages = 0;
};

// Runs frames 0.5 s apart from `from` until the vision is over; the time at which it was.
double RunToEnd(Vision& vision, double from) {
  for (double now = from; now < from + 1000.0; now += 0.5)
    if (vision.Frame(now, false)) return now;
  return -1.0;
}

TEST(Vision, WaitsForTheFirstClipAndEndsWithTheVoice) {
  GameSession session;
  session.ScreenState = Screen::Confirmation;
  FakeVoice voice;
  Vision vision(session, voice);
  vision.Begin(100.0);
  EXPECT_FALSE(vision.Frame(100.5, false));
  EXPECT_EQ(session.ScreenState, Screen::Confirmation);
  // The voice's callback shows the vision.
  ASSERT_TRUE(voice.first);
  voice.first();
  EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
  EXPECT_EQ(session.Status, "ILVRA VELLAMOR'S VISION");
  voice.elapsed = 19.9;
  EXPECT_FALSE(vision.Frame(200.0, false));
  EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
  voice.elapsed = 20.0;
  EXPECT_FALSE(vision.Frame(201.0, false));
  EXPECT_EQ(session.ScreenState, Screen::PrisonVisionFadeToBlack);
  EXPECT_EQ(session.Status, "ILVRA FADE TO BLACK");
  EXPECT_EQ(voice.stops, 1);
  EXPECT_FALSE(vision.Frame(201.9, false));
  EXPECT_TRUE(vision.Frame(202.0, false));
  EXPECT_FALSE(vision.Frame(202.5, false));
  EXPECT_FALSE(vision.Active());
}

TEST(Vision, WithoutAVoiceItShowsAtOnceAndEndsInRealTime) {
  GameSession session;
  FakeVoice voice;
  voice.scheduled = false;
  Vision vision(session, voice);
  vision.Begin(10.0);
  EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
  EXPECT_DOUBLE_EQ(vision.ElapsedSeconds(40.0), 30.0);
  // 133.27 s of the empty sequence, then the one-second fade, on frames half a second apart.
  EXPECT_DOUBLE_EQ(RunToEnd(vision, 10.0), 10.0 + 133.5 + 1.0);
}

TEST(Vision, AVoiceThatFailsHandsOverToRealTimeFromItsElapsedValue) {
  const struct {
    const char* Name;
    bool FailBeforeFirstClip;
    double Expected;
  } cases[] = {
      // Fails while waiting: shown at once at 50, then 20 s of real time and the fade.
      {"before the first clip", true, 50.0 + 20.0 + 1.0},
      // Fails at 8 s of voice, read at 60: 12 s more of real time and the fade.
      {"during the vision", false, 60.0 + 12.0 + 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GameSession session;
    FakeVoice voice;
    Vision vision(session, voice);
    vision.Begin(49.0);
    if (c.FailBeforeFirstClip) {
      voice.failed = true;
      EXPECT_FALSE(vision.Frame(50.0, false));
      EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
      EXPECT_DOUBLE_EQ(RunToEnd(vision, 50.0), c.Expected);
    } else {
      vision.OnFirstVoiceScheduled(50.0);
      voice.elapsed = 8.0;
      EXPECT_FALSE(vision.Frame(60.0, false));
      voice.failed = true;
      EXPECT_DOUBLE_EQ(RunToEnd(vision, 60.5), c.Expected);
    }
  }
}

TEST(Vision, SkipFadesFromWaitingAndFromShowing) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    GameSession session;
    FakeVoice voice;
    Vision vision(session, voice);
    vision.Begin(0.0);
    if (shown) vision.OnFirstVoiceScheduled(0.1);
    EXPECT_FALSE(vision.Frame(0.5, true));
    EXPECT_EQ(session.ScreenState, Screen::PrisonVisionFadeToBlack);
    EXPECT_EQ(voice.stops, 1);
    EXPECT_TRUE(vision.Frame(1.5, false));
  }
}

// The fade's line goes from the status line when the fade ends, however the vision ended, so that play does
// not begin under it; a line written during the fade stays.
TEST(Vision, TheFadesStatusLineGoesWhenTheFadeEnds) {
  enum class End { VoiceRunsOut, SkippedWhileWaiting, SkippedWhileShowing, LastPageTurned };
  const struct {
    const char* Name;
    End How;
    std::string WrittenDuringFade;  // empty for none
    std::string After;
  } cases[] = {
      {"the voice runs out", End::VoiceRunsOut, "", ""},
      {"skipped before the voice", End::SkippedWhileWaiting, "", ""},
      {"skipped while shown", End::SkippedWhileShowing, "", ""},
      {"the last page turned", End::LastPageTurned, "", ""},
      {"a failure told in the fade", End::VoiceRunsOut, "ILVRA_SOURCE_AUDIO_CLIP_FAILED:2:1400_00C",
       "ILVRA_SOURCE_AUDIO_CLIP_FAILED:2:1400_00C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GameSession session;
    FakeVoice voice;
    Vision vision(session, voice);
    vision.Begin(0.0, "A single page.");
    if (c.How != End::SkippedWhileWaiting) voice.first();
    const double now = 1.0;
    if (c.How == End::VoiceRunsOut) voice.elapsed = voice.length;
    EXPECT_FALSE(vision.Frame(now, c.How == End::SkippedWhileWaiting || c.How == End::SkippedWhileShowing,
                              c.How == End::LastPageTurned));
    ASSERT_EQ(session.ScreenState, Screen::PrisonVisionFadeToBlack);
    EXPECT_EQ(session.Status, "ILVRA FADE TO BLACK");
    if (!c.WrittenDuringFade.empty()) session.Status = c.WrittenDuringFade;
    EXPECT_FALSE(vision.Frame(now + 0.5, false));
    EXPECT_TRUE(vision.Frame(now + Vision::FadeSeconds, false));
    EXPECT_EQ(session.Status, c.After);
  }
}

TEST(Vision, ThePictureDarkensToBlackOverTheFadesSecond) {
  GameSession session;
  FakeVoice voice;
  voice.scheduled = false;
  Vision vision(session, voice);
  vision.Begin(10.0);
  EXPECT_EQ(vision.FadeAmount(11.0), 0.0f);
  EXPECT_FALSE(vision.Frame(12.0, true));
  const struct {
    double Now;
    float Amount;
  } cases[] = {{12.0, 0.0f}, {12.25, 0.25f}, {12.6, 0.6f}, {13.0, 1.0f}, {14.0, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(vision.FadeAmount(c.Now), c.Amount) << c.Now;
  EXPECT_TRUE(vision.Frame(13.0, false));
  EXPECT_EQ(vision.FadeAmount(13.5), 0.0f);
}

// Two pages of three lines and of two: each shows for its cue of the voice.
TEST(Vision, SubtitlesTurnOnTheVoicesCues) {
  const std::string line(55, 'a');
  const std::string text = line + " " + line + " " + line + " Welcome, Champion. " + line;
  GameSession session;
  FakeVoice voice;
  voice.cues = {4.0, 6.0};
  Vision vision(session, voice);
  vision.Begin(0.0, text);
  EXPECT_EQ(vision.Subtitle(0.0), "");
  voice.first();
  EXPECT_EQ(voice.asked_pages, 2);
  voice.elapsed = 3.9;
  EXPECT_EQ(vision.Subtitle(4.0), line + "\n" + line + "\n" + line);
  voice.elapsed = 4.0;
  EXPECT_EQ(vision.Subtitle(4.1), "Welcome, Champion.\n" + line);
  voice.elapsed = 9.9;
  EXPECT_EQ(vision.Subtitle(10.0), "Welcome, Champion.\n" + line);
}

// A confirm or a click turns one page; the voice stops at the first turn and the pages go on in real time
// to the voice's end; on the last page it ends the vision. Escape skips it all.
TEST(Vision, APageTurnedByHandShowsTheNextPageAndTheLastEndsIt) {
  const std::string line(55, 'c');
  const std::string first = line + "\n" + line + "\n" + line;
  const std::string text =
      line + " " + line + " " + line + " Second page. " + line + " " + line + " Third page.";
  GameSession session;
  FakeVoice voice;
  voice.cues = {8.0, 8.0, 4.0};
  Vision vision(session, voice);
  vision.Begin(0.0, text);
  voice.first();
  voice.elapsed = 1.0;
  EXPECT_EQ(vision.Subtitle(1.0), first);
  EXPECT_FALSE(vision.Frame(1.0, false, true));
  EXPECT_EQ(voice.stops, 1);
  EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
  EXPECT_EQ(vision.Subtitle(1.0).substr(0, 12), "Second page.");
  // Left alone, the second page runs out in real time and the third follows.
  EXPECT_FALSE(vision.Frame(9.5, false));
  EXPECT_EQ(vision.Subtitle(9.5), "Third page.");
  EXPECT_FALSE(vision.Frame(10.0, false, true));
  EXPECT_EQ(session.ScreenState, Screen::PrisonVisionFadeToBlack);
  EXPECT_TRUE(vision.Frame(11.0, false));

  // Once the voice stopped, the vision still ends with the voice's length.
  Vision left(session, voice);
  left.Begin(0.0, text);
  voice.first();
  voice.elapsed = 0.0;
  EXPECT_FALSE(left.Frame(0.5, false, true));
  EXPECT_FALSE(left.Frame(11.0, false));
  EXPECT_EQ(session.ScreenState, Screen::PrisonVision);
  EXPECT_FALSE(left.Frame(12.6, false));
  EXPECT_EQ(session.ScreenState, Screen::PrisonVisionFadeToBlack);
}

// Without a voice the pages share the vision's length; without a text there are none.
TEST(Vision, SubtitlesWithoutAVoiceShareTheVisionsLength) {
  const std::string line(55, 'b');
  GameSession session;
  FakeVoice voice;
  voice.scheduled = false;
  Vision vision(session, voice);
  vision.Begin(0.0, line + " " + line + " " + line + " " + line);
  const double half = Vision::EmptySequenceSeconds / 2;
  EXPECT_EQ(vision.Subtitle(half - 0.5), line + "\n" + line + "\n" + line);
  EXPECT_EQ(vision.Subtitle(half + 0.5), line);
  Vision silent(session, voice);
  silent.Begin(0.0, "");
  EXPECT_EQ(silent.Subtitle(1.0), "");
}

}  // namespace
}  // namespace vuldo
