/*
 * Checks how world minutes and the stored weather become the day phase, the hook and the
 * presentation shown to the player. Projecting also writes DAY_PHASE and WEATHER_HOOK_ID into the
 * route states, and the overload without a world state reads its weather from there. The overload
 * with a state finds the weather through the current location's band instead, and optional terrain
 * can then change what is drawn.
 */
#include "world/clock_projection.h"

#include <gtest/gtest.h>

#include "support/world/test_world.h"

namespace vuldo {
namespace {

namespace Projection = VuldoWorldClockProductProjectionV02;
using testing::TestLocationId;
using testing::TestWorldLocations;
using testing::TestWorldTerrain;

TEST(ClockProjection, NamesTheDayPhaseOfEachMinuteAndRecordsIt) {
  // The minutes sit on the phase edges: dawn starts at 300 (5:00), day at 420 (7:00), dusk at 1080
  // (18:00) and night at 1200 (20:00). The start minute belongs to the new phase, so 1079 is still
  // day.
  const struct {
    std::int64_t Minute;
    VuldoDayPhaseV02 Phase;
    const char* Route;
  } cases[] = {{299, VuldoDayPhaseV02::Night, "NIGHT"}, {300, VuldoDayPhaseV02::Dawn, "DAWN"},
               {420, VuldoDayPhaseV02::Day, "DAY"},     {1079, VuldoDayPhaseV02::Day, "DAY"},
               {1080, VuldoDayPhaseV02::Dusk, "DUSK"},  {1199, VuldoDayPhaseV02::Dusk, "DUSK"},
               {1200, VuldoDayPhaseV02::Night, "NIGHT"}};
  for (const auto& c : cases) {
    VuldoProductRouteStates routes;
    // Three whole days are added so that the phase must come from the minute within the day, not
    // from the total.
    const auto projection = Projection::Project(routes, 3 * 1440 + c.Minute);
    EXPECT_EQ(projection.DayPhase, c.Phase) << c.Minute;
    EXPECT_EQ(projection.DayIndex, 3);
    EXPECT_EQ(projection.Hour * 60 + projection.Minute, c.Minute);
    EXPECT_EQ(routes.at("DAY_PHASE"), c.Route);
    EXPECT_EQ(projection.WeatherHookId, "NONE");
  }
  VuldoProductRouteStates routes;
  // Negative minutes are clamped to 0 here, whereas the calendar's own projection refuses them.
  EXPECT_EQ(Projection::Project(routes, -5).WorldMinutes, 0);
  routes.insert_or_assign("WEATHER_HOOK_ID", "VULDO-WEATHER-CODE-02");
  EXPECT_EQ(Projection::Project(routes, 0).WeatherPresentation.Visual, VuldoOriginalWeatherVisualV01::Rain);
}

TEST(ClockProjection, HooksGiveTheirCodesPresentationOrNone) {
  EXPECT_EQ(Projection::PresentationFromHook("VULDO-WEATHER-CODE-03").Visual,
            VuldoOriginalWeatherVisualV01::Snow);
  // A hook carries no terrain, so the family is -1.
  EXPECT_EQ(Projection::PresentationFromHook("VULDO-WEATHER-CODE-03").TerrainFamily, -1);
  // A code out of range, a code that is no number, the word NONE and the wrong letter case all
  // fall back to no weather without an error.
  for (const char* hook : {"VULDO-WEATHER-CODE-08", "VULDO-WEATHER-CODE-x", "NONE", "vuldo-weather-code-03"})
    EXPECT_EQ(Projection::PresentationFromHook(hook).Visual, VuldoOriginalWeatherVisualV01::None) << hook;
}

TEST(ClockProjection, ShowsTheWeatherOfTheCurrentLocationsBand) {
  VuldoWorldMapRuntimeStateV01 state;
  state.WorldMinutes = 346320;
  VuldoProductRouteStates routes;
  // At the starting dungeon there is no weather, but the location is named.
  auto start = Projection::Project(routes, state, TestWorldLocations());
  EXPECT_EQ(start.WeatherHookId, "NONE");
  EXPECT_EQ(start.LocationId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(start.ProvinceId, "CASTREL_PROVINCE");

  // P01-S20 lies at continental (106 + 190 * 31 / 100, 0 + 30 * 30 / 100) = (164, 9): band 4 + 1, family 4.
  state.CurrentLocationId = TestLocationId(1, 20);
  state.WeatherInitialized = true;
  state.WeatherByBand = VuldoWeatherBandCodes(36, 0);
  // Only band 5 holds code 3, so picking a neighbouring band would not produce the expected hook.
  state.WeatherByBand[5] = 3;
  // 346320 / 1440 = 240, so the weather is dated to the current day.
  state.WeatherGenerationDay = 240;
  state.WeatherGenerationSequence = 1;
  const auto projection = Projection::Project(routes, state, TestWorldLocations());
  EXPECT_EQ(projection.WeatherHookId, "VULDO-WEATHER-CODE-03");
  EXPECT_EQ(routes.at("WEATHER_HOOK_ID"), "VULDO-WEATHER-CODE-03");
  EXPECT_EQ(projection.WeatherPresentation.Visual, VuldoOriginalWeatherVisualV01::Snow);
  // Projecting again gives an equal result, although the first call has already written to the
  // routes.
  EXPECT_EQ(projection, Projection::Project(routes, state, TestWorldLocations()));

  // Without terrain the weather code alone decides the visual; with it, family 4 still shows code
  // 3 as snow.
  const auto with_terrain = Projection::Project(routes, state, TestWorldLocations(), &TestWorldTerrain());
  EXPECT_EQ(with_terrain.WeatherPresentation.TerrainFamily, 4);
  EXPECT_EQ(with_terrain.WeatherPresentation.Visual, VuldoOriginalWeatherVisualV01::Snow);
  // P04-S00 at (106 + 10 * 31 / 100, 66 + 20 * 30 / 100) = (109, 72): band 16, family 3, where snow falls as
  // rain.
  state.CurrentLocationId = TestLocationId(4, 0);
  state.WeatherByBand[16] = 3;
  const auto rainy = Projection::Project(routes, state, TestWorldLocations(), &TestWorldTerrain());
  EXPECT_EQ(rainy.WeatherPresentation.TerrainFamily, 3);
  EXPECT_EQ(rainy.WeatherPresentation.Visual, VuldoOriginalWeatherVisualV01::Rain);
}

}  // namespace
}  // namespace vuldo
