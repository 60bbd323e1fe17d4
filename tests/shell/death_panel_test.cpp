#include "shell/panels/death_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text/strings.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "newgame/character_creation.h"

namespace vuldo {
namespace {

TEST(DeathTextTest, NamesTheCharacterOrTheChampion) {
  const std::string early = DeathText(true, "Aldra");
  // The clip groups are joined with one space.
  EXPECT_NE(early.find("all that stone. Forgive me, Aldra. Rest now;"), std::string::npos);
  EXPECT_EQ(early.find("{NAME}"), std::string::npos);

  const std::string later = DeathText(false, "");
  EXPECT_NE(later.find("the one they called Champion."), std::string::npos);
  EXPECT_EQ(later.find("{NAME}"), std::string::npos);
}

// Each text fills two subtitle pages, one for each cue of its speech, and its first page ends a sentence,
// for every length of name that creation allows and for the Champion; the early death's pages are its clip
// groups as they are spoken.
TEST(DeathTextTest, EachTextTurnsItsTwoPagesAtASentenceEnd) {
  for (const bool early : {true, false}) {
    for (std::size_t length = 0;
         length <= static_cast<std::size_t>(VuldoCharacterCreationRuntimeV01::MaximumNameLength); ++length) {
      const std::string name(length, 'W');
      SCOPED_TRACE(std::string(early ? "early, " : "later, ") + "a name " + std::to_string(length) +
                   " letters long");
      const std::vector<std::string> pages =
          VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages(DeathText(early, name));
      ASSERT_EQ(pages.size(), 2u);
      EXPECT_NE(std::string_view(".?!").find(pages[0].back()), std::string_view::npos) << pages[0];
      if (!early) continue;
      for (std::size_t page = 0; page < pages.size(); ++page)
        EXPECT_EQ(ReplaceAll(pages[page], "\n", " "), ReplaceAll(EarlyDungeonDeathTextPages[page], "{NAME}",
                                                                 length == 0 ? DeathFallbackName : name));
    }
  }
}

TEST(DeathTimingTest, FilmLoopsByItsFrameDelay) {
  struct Case {
    double elapsed;
    std::int32_t delay_ms;
    std::int32_t frames;
    std::int32_t expected;
  };
  const std::vector<Case> cases{
      {0.0, 142, 63, 0}, {0.141, 142, 63, 0}, {0.142, 142, 63, 1}, {8.95, 142, 63, 0},  // past 63 * 0.142
      {9.0, 142, 63, 0}, {9.1, 142, 63, 1},   {1.0, 100, 0, 0},    {1.0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    EXPECT_EQ(DeathFilmFrame(c.elapsed, c.delay_ms, c.frames), c.expected);
  }
}

TEST(DeathTimingTest, SubtitlesFollowTheCuesOrShareTheSpeechEqually) {
  const std::vector<double> cues{13.2, 2.2};
  EXPECT_EQ(DeathSubtitlePage(0.0, cues, 15.4, 2), 0u);
  EXPECT_EQ(DeathSubtitlePage(13.1, cues, 15.4, 2), 0u);
  EXPECT_EQ(DeathSubtitlePage(13.3, cues, 15.4, 2), 1u);
  EXPECT_EQ(DeathSubtitlePage(40.0, cues, 15.4, 2), 1u);
  // Without cues, 12 seconds over three pages is four seconds a page, the last page held past the end.
  const std::vector<double> none;
  EXPECT_EQ(DeathSubtitlePage(3.9, none, 12.0, 3), 0u);
  EXPECT_EQ(DeathSubtitlePage(4.0, none, 12.0, 3), 1u);
  EXPECT_EQ(DeathSubtitlePage(11.9, none, 12.0, 3), 2u);
  EXPECT_EQ(DeathSubtitlePage(30.0, none, 12.0, 3), 2u);
  EXPECT_EQ(DeathSubtitlePage(5.0, none, 0.0, 3), 2u);
  EXPECT_EQ(DeathSubtitlePage(5.0, none, 12.0, 0), 0u);
}

TEST(DeathTimingTest, FadesToBlackOverTheLastThreeQuartersOfASecond) {
  EXPECT_EQ(DeathFadeToBlack(0.0, 10.0), 0.0f);
  EXPECT_EQ(DeathFadeToBlack(9.25, 10.0), 0.0f);
  EXPECT_FLOAT_EQ(DeathFadeToBlack(9.625, 10.0), 0.5f);
  EXPECT_FLOAT_EQ(DeathFadeToBlack(10.0, 10.0), 1.0f);
  EXPECT_FLOAT_EQ(DeathFadeToBlack(12.0, 10.0), 1.0f);
}

}  // namespace
}  // namespace vuldo
