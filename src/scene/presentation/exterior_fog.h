// The outdoor fog of a map by province, family, weather and daylight: the ash and haze of Qeldmoor, a pale
// grey mist in falling snow in settlements and in Frelund, and the wilderness night drawing in from 2,048
// cells to 16-48. Snow hides things from 5 to 20 cells, ash from 4 to 16, the haze from 8 to 32; their
// colours darken at night. Under falling snow the sky shows the fog, in a settlement and in the wilderness
// alike.
//
// Pure; the map environment publishes what it decides. Text comparisons ignore case.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "world/weather/weather_presentation.h"

namespace vuldo {

struct VuldoExteriorFogDecisionV01 {
  // "NON_EXTERIOR", "FRELUND_CLEAR", "NONE", "WILDERNESS_DAY_CLEAR", "QELDMOOR_CITY_ASH", "QELDMOOR_HAZE",
  // "SETTLEMENT_SNOW", "FRELUND_SNOW" or "WILDERNESS_NIGHT".
  std::string Reason;
  // Neither a settlement nor the wilderness: nothing but the horizon blend is to be written.
  bool NonExterior = false;
  bool Active = false;
  // 1 - daylight, within 0..1.
  float NightBlend = 0.0f;
  float HorizonBlend = 0.0f;
  // RGBA, start and end of the distance fog, while active.
  std::array<float, 4> Color{0.0f, 0.0f, 0.0f, 1.0f};
  float Start = 0.0f;
  float End = 0.0f;
  bool SettlementSkyFog = false;
  // Falling snow over the wilderness: its sky is the fog too, an overcast, as a snowy settlement's is.
  bool OvercastSkyFog = false;

  bool operator==(const VuldoExteriorFogDecisionV01&) const = default;
};

namespace VuldoExteriorFogV01 {

inline constexpr float ExteriorNightFogStart = 16.0f;
inline constexpr float ExteriorNightFogEnd = 48.0f;

// `daylight` is the sky's last daylight factor, or 1 from 06:00 to 17:59 and 0 otherwise without a sky.
VuldoExteriorFogDecisionV01 Decide(std::string_view map_family_id, std::string_view province_id,
                                   const VuldoOriginalWeatherPresentationV01& weather, float daylight);

// The daylight of a map without a sky.
constexpr float DaylightByHour(int hour) { return hour >= 6 && hour <= 17 ? 1.0f : 0.0f; }

}  // namespace VuldoExteriorFogV01
}  // namespace vuldo
