// The time and weather at the player's location: one small, comparable snapshot for the scene side (sky,
// lights, fog, weather surfaces, citizens' time band, music). Consumers compare a new projection with the
// last one they applied and do nothing when it is equal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "world/weather/weather_presentation.h"

namespace vuldo {

enum class VuldoDayPhaseV02 : std::int32_t {
  Night = 0,
  Dawn = 1,
  Day = 2,
  Dusk = 3,
};
VULDO_ENUM(VuldoDayPhaseV02, Night, Dawn, Day, Dusk)

// The weather hook when there is no weather: before it is generated, and at the starting dungeon.
inline constexpr std::string_view VuldoNoWeatherHookId = "NONE";
// A hook is this prefix and the band's weather code in two digits.
inline constexpr std::string_view VuldoWeatherHookPrefix = "VULDO-WEATHER-CODE-";

struct VuldoWorldClockProjectionV02 {
  // Never negative.
  std::int64_t WorldMinutes = 0;
  std::int32_t DayIndex = 0;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  VuldoDayPhaseV02 DayPhase = VuldoDayPhaseV02::Night;
  std::string WeatherHookId = std::string(VuldoNoWeatherHookId);
  VuldoOriginalWeatherPresentationV01 WeatherPresentation;
  // Empty when there is none.
  std::string LocationId;
  std::string ProvinceId;

  bool operator==(const VuldoWorldClockProjectionV02&) const = default;
};
VULDO_FIELDS(VuldoWorldClockProjectionV02, WorldMinutes, DayIndex, Hour, Minute, DayPhase, WeatherHookId,
             WeatherPresentation, LocationId, ProvinceId)

}  // namespace vuldo
