/*
 * Checks when play moves the world clock, by driving it over a bare session whose new game starts
 * at minute 600 on the gameplay screen. A recorder takes the place of the quests, so a test can
 * compare the stored minutes with the events sent.
 */
#include "shell/frame/world_clock_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "world/calendar/world_clock.h"

namespace vuldo {
namespace {

struct RecordingQuests final : IQuestEvents {
  void Dispatch(std::string_view event, std::string_view location_id, std::string_view map_id,
                std::string_view level_id) override {
    (void)map_id;
    (void)level_id;
    // An event without a location ends in the bar, as in "WorldTimeAdvanced|".
    events.push_back(std::string(event) + "|" + std::string(location_id));
  }
  std::vector<std::string> events;
};

class WorldClockDriverTest : public ::testing::Test {
 protected:
  WorldClockDriverTest() {
    session.game = std::make_shared<VuldoNewGameStateV01>();
    session.game->Universal.WorldMap.WorldMinutes = 600;
    session.ScreenState = VuldoGameStartScreenV01::Gameplay;
  }
  std::int64_t Minutes() const { return session.game->Universal.WorldMap.WorldMinutes; }

  GameSession session;
  RecordingQuests quests;
  // Built before the constructor's body fills session.game, and declared after the session and
  // quests it refers to.
  WorldClockDriver clock{session, &quests};
};

TEST_F(WorldClockDriverTest, APanelOrAnotherScreenStopsTheClockWhateverTheFrameTime) {
  EXPECT_EQ(clock.AdvanceActiveGameplayClock(60.0, true), std::nullopt);
  session.ScreenState = VuldoGameStartScreenV01::MainMenu;
  EXPECT_EQ(clock.AdvanceActiveGameplayClock(60.0, false), std::nullopt);
  EXPECT_EQ(Minutes(), 600);
  EXPECT_TRUE(quests.events.empty());
}

TEST_F(WorldClockDriverTest, AMinuteOfPlayAdvancesTheClockTheRestCampAndTellsTheQuests) {
  const double minute = VuldoOriginalWorldClockRuntimeV01::ExactSecondsPerGameMinute;
  const auto first = clock.AdvanceActiveGameplayClock(minute / 2, false);
  ASSERT_TRUE(first.has_value());
  // Half a minute gives a result with no minute advanced, unlike the empty result of a stopped
  // clock.
  EXPECT_FALSE(first->MinuteAdvanced);
  EXPECT_TRUE(quests.events.empty());
  // The half carried over completes the minute; the extra 0.01 seconds keeps rounding from leaving
  // the sum short.
  const auto second = clock.AdvanceActiveGameplayClock(minute / 2 + 0.01, false);
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->MinuteAdvanced);
  EXPECT_EQ(Minutes(), 601);
  EXPECT_EQ(session.game->Dungeon.RestCamp.WorldMinutes, 601);
  EXPECT_EQ(quests.events, std::vector<std::string>{"WorldTimeAdvanced|"});
}

}  // namespace
}  // namespace vuldo
