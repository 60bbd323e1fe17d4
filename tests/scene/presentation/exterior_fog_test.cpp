#include "scene/presentation/exterior_fog.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vuldo {
namespace {

using Visual = VuldoOriginalWeatherVisualV01;

VuldoOriginalWeatherPresentationV01 Weather(Visual visual, int precipitation) {
  VuldoOriginalWeatherPresentationV01 weather;
  weather.Visual = visual;
  weather.PrecipitationCount = precipitation;
  return weather;
}

TEST(ExteriorFog, FollowsProvinceFamilySnowfallAndNight) {
  const auto clear = Weather(Visual::Clear, 0);
  const auto snowing = Weather(Visual::Snow, 60);
  const auto snow_lying = Weather(Visual::Snow, 0);
  const struct {
    const char* Family;
    const char* Province;
    VuldoOriginalWeatherPresentationV01 Weather;
    float Daylight;
    const char* Reason;
    bool Active;
    float Start;
    float End;
    float Horizon;
    bool SkyFog;
    float Red;
  } cases[] = {
      {"WILDERNESS_COMPOSITION_BASE", "CORVATH", clear, 1.0f, "WILDERNESS_DAY_CLEAR", false, 0, 0, 0, false,
       0},
      {"WILDERNESS_COMPOSITION_BASE", "CORVATH", clear, 0.0f, "WILDERNESS_NIGHT", true, 16, 48, 0.55f, false,
       0},
      {"WILDERNESS_COMPOSITION_BASE", "CORVATH", clear, 0.5f, "WILDERNESS_NIGHT", true, 1032, 1048, 0.275f,
       false, 0},
      {"SETTLEMENT_CITY", "CORVATH", clear, 0.0f, "NONE", false, 0, 0, 0, false, 0},
      {"WILDERNESS_COMPOSITION_BASE", "Frelund", clear, 0.0f, "FRELUND_CLEAR", false, 0, 0, 0, false, 0},
      {"SETTLEMENT_TOWN", "CORVATH", snowing, 1.0f, "SETTLEMENT_SNOW", true, 5, 20, 0.32f, true, 0.8f},
      // The night dims the snow's grey to a tenth.
      {"SETTLEMENT_TOWN", "CORVATH", snowing, 0.0f, "SETTLEMENT_SNOW", true, 5, 20, 0.55f, true, 0.08f},
      {"SETTLEMENT_TOWN", "CORVATH", snow_lying, 1.0f, "NONE", false, 0, 0, 0, false, 0},
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", snowing, 1.0f, "FRELUND_SNOW", true, 5, 20, 0.28f, false,
       0.8f},
      {"SETTLEMENT_VILLAGE", "QELDMOOR", snowing, 1.0f, "QELDMOOR_CITY_ASH", true, 4, 16, 0.32f, true, 0.26f},
      {"WILDERNESS_COMPOSITION_BASE", "qeldmoor", clear, 1.0f, "QELDMOOR_HAZE", true, 8, 32, 0.32f, false,
       0.38f},
      {"WILDERNESS_COMPOSITION_BASE", "qeldmoor", clear, 0.5f, "QELDMOOR_HAZE", true, 8, 32, 0.435f, false,
       0.209f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Family) + " " + c.Province + " " + std::to_string(c.Daylight));
    const VuldoExteriorFogDecisionV01 fog =
        VuldoExteriorFogV01::Decide(c.Family, c.Province, c.Weather, c.Daylight);
    EXPECT_EQ(fog.Reason, c.Reason);
    EXPECT_EQ(fog.Active, c.Active);
    EXPECT_FLOAT_EQ(fog.HorizonBlend, c.Horizon);
    EXPECT_EQ(fog.SettlementSkyFog, c.SkyFog);
    if (!c.Active) continue;
    EXPECT_FLOAT_EQ(fog.Start, c.Start);
    EXPECT_FLOAT_EQ(fog.End, c.End);
    EXPECT_FLOAT_EQ(fog.Color[0], c.Red);
  }
  const auto dungeon = VuldoExteriorFogV01::Decide("DUNGEON_CLASSIC", "CORVATH", snowing, 0.0f);
  EXPECT_TRUE(dungeon.NonExterior);
  EXPECT_EQ(dungeon.Reason, "NON_EXTERIOR");
  EXPECT_EQ(VuldoExteriorFogV01::DaylightByHour(17), 1.0f);
  EXPECT_EQ(VuldoExteriorFogV01::DaylightByHour(18), 0.0f);
}

// Snow falling over the wilderness hides its sky in the fog by day and night, as it does a settlement's;
// clear weather, lying snow and the haze of Qeldmoor leave the wilderness its sky.
TEST(ExteriorFog, FallingSnowMakesTheWildernessSkyOvercast) {
  const auto snowing = Weather(Visual::Snow, 60);
  const struct {
    const char* Family;
    const char* Province;
    VuldoOriginalWeatherPresentationV01 Weather;
    float Daylight;
    bool Overcast;
  } cases[] = {
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", snowing, 1.0f, true},
      {"WILDERNESS_COMPOSITION_BASE", "frelund", snowing, 0.0f, true},
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", Weather(Visual::Snow, 0), 1.0f, false},
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", Weather(Visual::Clear, 0), 0.0f, false},
      {"WILDERNESS_COMPOSITION_BASE", "QELDMOOR", snowing, 1.0f, false},
      {"WILDERNESS_COMPOSITION_BASE", "CORVATH", Weather(Visual::Clear, 0), 0.0f, false},
      {"SETTLEMENT_TOWN", "FRELUND", snowing, 1.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Family) + " " + c.Province + " " + std::to_string(c.Daylight));
    const VuldoExteriorFogDecisionV01 fog =
        VuldoExteriorFogV01::Decide(c.Family, c.Province, c.Weather, c.Daylight);
    EXPECT_EQ(fog.OvercastSkyFog, c.Overcast);
    if (c.Overcast) {
      EXPECT_GE(fog.End, 16.0f) << "the snowy wilderness still reads past eight cells";
    }
  }
}

// A fog is a settlement's sky and the colour that far things fade into: at full night none is brighter than
// the night sky over the wilderness (a tenth of white), so that a snowy town at night does not read as an
// overcast day; by day the snow's pale grey and the day's colours stand.
TEST(ExteriorFog, AtNightEveryFogIsAsDarkAsTheNightSky) {
  const auto snowing = Weather(Visual::Snow, 60);
  const struct {
    const char* Family;
    const char* Province;
    float Daylight;
    float Red;
  } cases[] = {
      {"SETTLEMENT_CITY", "FRELUND", 1.0f, 0.8f},
      {"SETTLEMENT_CITY", "FRELUND", 0.0f, 0.08f},
      {"SETTLEMENT_TOWN", "CORVATH", 0.0f, 0.08f},
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", 1.0f, 0.8f},
      {"WILDERNESS_COMPOSITION_BASE", "FRELUND", 0.0f, 0.08f},
      {"SETTLEMENT_CITY", "QELDMOOR", 1.0f, 0.26f},
      {"SETTLEMENT_CITY", "QELDMOOR", 0.0f, 0.026f},
      {"WILDERNESS_COMPOSITION_BASE", "QELDMOOR", 0.0f, 0.038f},
      {"WILDERNESS_COMPOSITION_BASE", "CORVATH", 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Family) + " " + c.Province + " " + std::to_string(c.Daylight));
    const VuldoExteriorFogDecisionV01 fog =
        VuldoExteriorFogV01::Decide(c.Family, c.Province, snowing, c.Daylight);
    ASSERT_TRUE(fog.Active);
    EXPECT_NEAR(fog.Color[0], c.Red, 0.001f);
  }
}

// However the weather, province and hour come together, a street or the land is not fogged more than half
// eight cells out: houses and people there still show.
TEST(ExteriorFog, EveryFogLetsEightCellsRead) {
  const VuldoOriginalWeatherPresentationV01 weathers[] = {
      Weather(Visual::Clear, 0),  Weather(Visual::Overcast, 0), Weather(Visual::Rain, 60),
      Weather(Visual::Snow, 100), Weather(Visual::Snow, 0),     Weather(Visual::SnowCoveredOvercast, 0)};
  for (const char* family :
       {"SETTLEMENT_CITY", "SETTLEMENT_TOWN", "SETTLEMENT_VILLAGE", "WILDERNESS_COMPOSITION_BASE"})
    for (const char* province : {"CORVATH", "FRELUND", "QELDMOOR"})
      for (const auto& weather : weathers)
        for (const float daylight : {0.0f, 0.3f, 1.0f}) {
          const VuldoExteriorFogDecisionV01 fog =
              VuldoExteriorFogV01::Decide(family, province, weather, daylight);
          if (!fog.Active) continue;
          SCOPED_TRACE(fog.Reason + " " + family + " " + province + " " + std::to_string(daylight));
          const float at_eight = std::clamp((8.0f - fog.Start) / (fog.End - fog.Start), 0.0f, 1.0f);
          EXPECT_LE(at_eight, 0.5f);
          EXPECT_GE(fog.End, 16.0f);
        }
}

}  // namespace
}  // namespace vuldo
