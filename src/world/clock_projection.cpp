/*
 * Builds the snapshot of time and weather and writes its day phase and weather hook into the route
 * states. The three projections are layered: the first works from a minute count and the hook
 * already held, the second adds the location and replaces that hook, and the third refines the
 * weather picture by terrain. Each layer calls the one below it and then overwrites fields, so the
 * order of assignments matters.
 */
#include "world/clock_projection.h"

#include <algorithm>

#include "base/text/case.h"
#include "base/text/parse.h"
#include "world/travel/travel_geography.h"
#include "world/weather/weather.h"

namespace vuldo::VuldoWorldClockProductProjectionV02 {
namespace {

// The bounds are 5:00, 7:00, 18:00 and 20:00, each belonging to the phase that starts there. Night
// appears twice because it spans midnight.
VuldoDayPhaseV02 DayPhaseAt(std::int64_t minute_of_day) {
  if (minute_of_day < 300) return VuldoDayPhaseV02::Night;
  if (minute_of_day < 420) return VuldoDayPhaseV02::Dawn;
  if (minute_of_day < 1080) return VuldoDayPhaseV02::Day;
  if (minute_of_day < 1200) return VuldoDayPhaseV02::Dusk;
  return VuldoDayPhaseV02::Night;
}

}  // namespace

VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states, std::int64_t world_minutes) {
  const std::int64_t minutes = std::max<std::int64_t>(0, world_minutes);
  // Minute 1500 gives day 1 and minute of day 60, which is 1:00 at night.
  const std::int64_t minute_of_day = minutes % 1440;
  const auto phase = DayPhaseAt(minute_of_day);
  const auto held = route_states.find(std::string(WeatherHookRouteKey));
  // A missing key reads as no weather. The text is copied out before the route states are written
  // to below.
  const std::string hook = held == route_states.end() ? std::string(VuldoNoWeatherHookId) : held->second;
  route_states.insert_or_assign(std::string(DayPhaseRouteKey), ToUpper(EnumName(phase)));

  VuldoWorldClockProjectionV02 projection;
  projection.WorldMinutes = minutes;
  projection.DayIndex = static_cast<std::int32_t>(minutes / 1440);
  projection.Hour = static_cast<std::int32_t>(minute_of_day / 60);
  projection.Minute = static_cast<std::int32_t>(minute_of_day % 60);
  projection.DayPhase = phase;
  projection.WeatherHookId = hook;
  projection.WeatherPresentation = PresentationFromHook(hook);
  return projection;
}

VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states,
                                     const VuldoWorldMapRuntimeStateV01& world_map,
                                     const VuldoWorldLocationRegistryV02& locations) {
  // This call fills in the weather from the previously held hook; the lines below replace both the
  // hook and its presentation with those of the current location.
  auto projection = Project(route_states, world_map.WorldMinutes);
  const std::string hook = VuldoOriginalTravelRuntimeV03::WeatherHookForCurrentLocation(world_map, locations);
  route_states.insert_or_assign(std::string(WeatherHookRouteKey), hook);
  projection.WeatherHookId = hook;
  projection.WeatherPresentation = PresentationFromHook(hook);
  projection.LocationId = world_map.CurrentLocationId;
  // An empty location is not looked up, and the province then stays empty too.
  if (!projection.LocationId.empty())
    projection.ProvinceId = locations.Require(projection.LocationId).ProvinceId;
  return projection;
}

VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states,
                                     const VuldoWorldMapRuntimeStateV01& world_map,
                                     const VuldoWorldLocationRegistryV02& locations,
                                     const VuldoOriginalTravelTerrainV01* terrain) {
  auto projection = Project(route_states, world_map, locations);
  // Only the presentation changes here; the hook in the record and in the route states stays the
  // one set by the layer below.
  if (terrain != nullptr)
    projection.WeatherPresentation =
        VuldoOriginalTravelRuntimeV03::WeatherPresentationForCurrentLocation(world_map, locations, *terrain);
  return projection;
}

VuldoOriginalWeatherPresentationV01 PresentationFromHook(std::string_view hook) {
  if (hook.starts_with(VuldoWeatherHookPrefix)) {
    // The parse can fail, so the result is tested before its value is used. An ending of 07
    // resolves, while 08 or stray text falls through to the none presentation.
    const auto code = TryParseInteger<std::uint8_t>(hook.substr(VuldoWeatherHookPrefix.size()));
    if (code && *code < VuldoOriginalWeatherRuntimeV01::WeatherCodeCount)
      return VuldoOriginalWeatherRuntimeV01::ResolvePresentation(*code, -1);
  }
  return VuldoOriginalWeatherRuntimeV01::NonePresentation();
}

}  // namespace vuldo::VuldoWorldClockProductProjectionV02
