#include "scene/presentation/exterior_fog.h"

#include <algorithm>

#include "base/text/case.h"

namespace vuldo::VuldoExteriorFogV01 {
namespace {

constexpr std::array<float, 4> QeldmoorCityAshFogColor{0.26f, 0.26f, 0.26f, 1.0f};
constexpr std::array<float, 4> QeldmoorDayHazeColor{0.38f, 0.39f, 0.40f, 1.0f};
// Falling snow is a cool pale grey, darker than the snow lying on the ground: the far end of a street greys
// into mist, where a white fog over white snow and pale walls washed every front out at once.
constexpr std::array<float, 4> kSnow{0.80f, 0.83f, 0.88f, 1.0f};
constexpr std::array<float, 4> ExteriorNightFogColor{0.0f, 0.0f, 0.0f, 1.0f};
// Falling snow veils a street from five cells and hides it past twenty: a front, its door and the people
// before it keep four fifths of their contrast eight cells down it and still show at twelve. The ash of a
// city closes in from four cells and hides past sixteen; the open haze of the land reaches twice as far.
constexpr float kSnowStart = 5.0f;
constexpr float kSnowEnd = 20.0f;
constexpr float kAshStart = 4.0f;
constexpr float kAshEnd = 16.0f;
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
  if (qeldmoor) {
    fog.Color = AtNight(settlement ? QeldmoorCityAshFogColor : QeldmoorDayHazeColor, night);
    fog.Reason = settlement ? "QELDMOOR_CITY_ASH" : "QELDMOOR_HAZE";
    fog.Start = settlement ? kAshStart : kHazeStart;
    fog.End = settlement ? kAshEnd : kHazeEnd;
  } else if (snow_fog) {
    fog.Color = AtNight(kSnow, night);
    fog.Reason = settlement ? "SETTLEMENT_SNOW" : "FRELUND_SNOW";
    fog.Start = kSnowStart;
    fog.End = kSnowEnd;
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
