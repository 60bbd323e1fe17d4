#include "scene/presentation/exterior_fog.h"

#include <algorithm>

#include "base/text/case.h"

namespace vuldo::VuldoExteriorFogV01 {
namespace {

constexpr std::array<float, 4> QeldmoorCityAshFogColor{0.26f, 0.26f, 0.26f, 1.0f};
constexpr std::array<float, 4> QeldmoorDayHazeColor{0.38f, 0.39f, 0.40f, 1.0f};
constexpr std::array<float, 4> kSnow{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> ExteriorNightFogColor{0.0f, 0.0f, 0.0f, 1.0f};
// The player's light: 150 and 320 classic units.
constexpr float kNearStart = 1.171875f;
constexpr float kNearEnd = 2.5f;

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
  fog.Start = kNearStart;
  fog.End = kNearEnd;
  if (qeldmoor) {
    fog.Color = settlement ? QeldmoorCityAshFogColor : QeldmoorDayHazeColor;
    fog.Reason = settlement ? "QELDMOOR_CITY_ASH" : "QELDMOOR_HAZE";
  } else if (snow_fog) {
    fog.Color = kSnow;
    fog.Reason = settlement ? "SETTLEMENT_SNOW" : "FRELUND_SNOW";
  } else {
    fog.Color = ExteriorNightFogColor;
    fog.Start = 2048.0f - 2032.0f * night;
    fog.End = 2048.0f - 2000.0f * night;
    fog.Reason = "WILDERNESS_NIGHT";
  }
  fog.SettlementSkyFog = settlement;
  const float base = settlement || qeldmoor ? 0.32f : snow_fog ? 0.28f : 0.0f;
  fog.HorizonBlend = base + std::clamp(night, 0.0f, 1.0f) * (0.55f - base);
  fog.Active = true;
  fog.NightBlend = night;
  return fog;
}

}  // namespace vuldo::VuldoExteriorFogV01
