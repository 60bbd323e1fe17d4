#include "scene/presentation/exterior_fog.h"

#include <algorithm>

#include "base/text/case.h"

namespace vuldo::VuldoExteriorFogV01 {
namespace {

constexpr std::array<float, 4> QeldmoorCityAshFogColor{0.26f, 0.26f, 0.26f, 1.0f};
constexpr std::array<float, 4> QeldmoorDayHazeColor{0.38f, 0.39f, 0.40f, 1.0f};
constexpr std::array<float, 4> kSnow{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> ExteriorNightFogColor{0.0f, 0.0f, 0.0f, 1.0f};
// Falling snow and the ash of a city close a street in from four cells and hide it past sixteen, so that the
// houses and people eight cells down it still show through; the open haze of the land reaches twice as far.
constexpr float kSnowAndAshStart = 4.0f;
constexpr float kSnowAndAshEnd = 16.0f;
constexpr float kHazeStart = 8.0f;
constexpr float kHazeEnd = 32.0f;

// A fog's colour dims with the daylight to a tenth of it at full night, as dark as the night sky over the
// wilderness: the fog is a settlement's sky, and a snowy town under a grey quarter of white read as an
// overcast day.
constexpr float kNightFogShare = 0.1f;
std::array<float, 4> AtNight(std::array<float, 4> color, float night) {
  const float share = 1.0f - night * (1.0f - kNightFogShare);
  for (int channel = 0; channel < 3; ++channel) color[channel] *= share;
  return color;
}

}  // namespace

VuldoExteriorFogDecisionV01 Decide(std::string_view map_family_id, std::string_view province_id,
                                   const VuldoOriginalWeatherPresentationV01& weather, float daylight) {
  const bool wilderness = EqualsIgnoreCase(map_family_id, "WILDERNESS_COMPOSITION_BASE");
  const bool settlement = StartsWithIgnoreCase(map_family_id, "SETTLEMENT_");
  const bool qeldmoor = EqualsIgnoreCase(province_id, "QELDMOOR");
  const bool frelund = EqualsIgnoreCase(province_id, "FRELUND");
  const bool snowfall =
      weather.Visual == VuldoOriginalWeatherVisualV01::Snow && weather.PrecipitationCount != 0;
  const bool snow_fog = snowfall && (settlement || frelund);

  VuldoExteriorFogDecisionV01 fog;
  if (!wilderness && !settlement) {
    fog.Reason = "NON_EXTERIOR";
    fog.NonExterior = true;
    return fog;
  }
  const float night = 1.0f - std::clamp(daylight, 0.0f, 1.0f);
  if (!(qeldmoor || snow_fog || wilderness) || (wilderness && frelund && !snowfall)) {
    fog.Reason = frelund ? "FRELUND_CLEAR" : "NONE";
    fog.NightBlend = night;
    return fog;
  }
  if (night <= 0.001f && !qeldmoor && !snow_fog) {
    fog.Reason = "WILDERNESS_DAY_CLEAR";
    return fog;
  }
  fog.Start = kSnowAndAshStart;
  fog.End = kSnowAndAshEnd;
  if (qeldmoor) {
    fog.Color = AtNight(settlement ? QeldmoorCityAshFogColor : QeldmoorDayHazeColor, night);
    fog.Reason = settlement ? "QELDMOOR_CITY_ASH" : "QELDMOOR_HAZE";
    if (!settlement) {
      fog.Start = kHazeStart;
      fog.End = kHazeEnd;
    }
  } else if (snow_fog) {
    fog.Color = AtNight(kSnow, night);
    fog.Reason = settlement ? "SETTLEMENT_SNOW" : "FRELUND_SNOW";
  } else {
    fog.Color = ExteriorNightFogColor;
    fog.Start = 2048.0f - 2032.0f * night;
    fog.End = 2048.0f - 2000.0f * night;
    fog.Reason = "WILDERNESS_NIGHT";
  }
  fog.SettlementSkyFog = settlement;
  fog.OvercastSkyFog = fog.Reason == "FRELUND_SNOW";
  const float base = settlement || qeldmoor ? 0.32f : snow_fog ? 0.28f : 0.0f;
  fog.HorizonBlend = base + std::clamp(night, 0.0f, 1.0f) * (0.55f - base);
  fog.Active = true;
  fog.NightBlend = night;
  return fog;
}

}  // namespace vuldo::VuldoExteriorFogV01
