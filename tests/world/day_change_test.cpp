// A midnight as the shell's world flow meets it: the clock step, the weather of the new day and the
// projection, and a game saved and loaded before it gets the same weather.
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "rules/rpg/persistence.h"
#include "support/world/test_world.h"
#include "world/calendar/world_clock.h"
#include "world/clock_projection.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

namespace Clock = VuldoOriginalWorldClockRuntimeV01;
namespace Weather = VuldoOriginalWeatherRuntimeV01;

struct Game {
  VuldoWorldMapRuntimeStateV01 World;
  VuldoGlobalRpgStateV01 Rpg;
};

// One frame of the world flow: the step, and on a new day the weather.
VuldoOriginalWorldClockStepV01 Frame(Game& game, double seconds) {
  const auto step = Clock::AdvanceActiveGameplay(game.World, game.Rpg, seconds);
  if (step.DayChanged)
    Weather::AdvanceAcrossTime(game.World, game.Rpg, step.StartingWorldMinutes, step.EndingWorldMinutes);
  return step;
}

Game NewGame() {
  Game game;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    game.Rpg.AttributesEncoded.insert_or_assign(name, 128);
  game.Rpg.Derived.MaximumHealth = 20;
  game.Rpg.Health = 20;
  game.Rpg.RngState = 4242421;
  game.World.CurrentLocationId = testing::TestLocationId(2, 4);
  game.World.WorldMinutes = 346320 + 11 * 60 + 59;  // a minute before midnight
  Weather::Initialize(game.World, game.Rpg);
  return game;
}

TEST(DayChange, MidnightChangesTheDateAndProjectionAndRegeneratesTheWeatherOnce) {
  auto game = NewGame();
  const std::string date_before = Clock::FormatDate(game.World.WorldMinutes);
  VuldoProductRouteStates routes;
  const auto before =
      VuldoWorldClockProductProjectionV02::Project(routes, game.World, testing::TestWorldLocations());
  const std::uint64_t draws_before = game.Rpg.RngConsumptionCount;

  const auto step = Frame(game, 5.0);
  ASSERT_TRUE(step.DayChanged);
  EXPECT_EQ(game.World.WorldMinutes % 1440, 0);
  EXPECT_NE(Clock::FormatDate(game.World.WorldMinutes), date_before);
  EXPECT_EQ(Clock::FormatDate(game.World.WorldMinutes), "Tideday, 2nd of Emberfall in the year AR 389");
  EXPECT_EQ(game.World.WeatherGenerationSequence, 2);
  EXPECT_EQ(game.World.WeatherGenerationDay, 241);
  EXPECT_EQ(game.Rpg.RngConsumptionCount, draws_before + 720);
  const auto after =
      VuldoWorldClockProductProjectionV02::Project(routes, game.World, testing::TestWorldLocations());
  EXPECT_NE(after, before);
  EXPECT_EQ(after.DayIndex, before.DayIndex + 1);
  EXPECT_EQ(after.DayPhase, VuldoDayPhaseV02::Night);

  // The next minute is no new day: nothing more is drawn.
  Frame(game, 5.0);
  EXPECT_EQ(game.World.WeatherGenerationSequence, 2);
  EXPECT_EQ(game.Rpg.RngConsumptionCount, draws_before + 720);
}

TEST(DayChange, AGameSavedAndLoadedGetsTheSameWeatherTheNextDay) {
  auto game = NewGame();
  constexpr json::ReadOptions kSave{.Names = json::KeyCase::Camel};
  Game loaded{json::Read<VuldoWorldMapRuntimeStateV01>(json::Write(game.World, json::Save), kSave),
              VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(game.Rpg))};
  Frame(game, 5.0);
  Frame(loaded, 5.0);
  EXPECT_EQ(loaded.World.WeatherByBand, game.World.WeatherByBand);
  EXPECT_EQ(loaded.Rpg.RngState, game.Rpg.RngState);
  EXPECT_EQ(json::Write(loaded.World, json::Save), json::Write(game.World, json::Save));
}

}  // namespace
}  // namespace vuldo
