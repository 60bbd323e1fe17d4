// The world clock's projection: the time and weather at the player's location as one comparable record
// (clock_projection_records.h), made after every clock step that added a minute, after resting, travel and
// loading, and whenever the presentation is applied again.
//
// It also records the day phase ("DAY_PHASE": NIGHT, DAWN, DAY or DUSK) and the weather hook
// ("WEATHER_HOOK_ID") among the route states of the running game, where other rules read them. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/ordered_map.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"
#include "world/clock_projection_records.h"
#include "world/world_map_state.h"

namespace vuldo {

// The route states of the running game, by key.
using VuldoProductRouteStates = OrderedMap<std::string, std::string>;

namespace VuldoWorldClockProductProjectionV02 {

inline constexpr std::string_view DayPhaseRouteKey = "DAY_PHASE";
inline constexpr std::string_view WeatherHookRouteKey = "WEATHER_HOOK_ID";

// A minute count (a negative one projects as 0), with the hook that the route states hold; no location.
VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states, std::int64_t world_minutes);
// The world-map state's minutes, with the current location, its province and the weather hook there.
VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states,
                                     const VuldoWorldMapRuntimeStateV01& world_map,
                                     const VuldoWorldLocationRegistryV02& locations);
// The same; with a terrain, the weather is resolved for the terrain family at the location.
VuldoWorldClockProjectionV02 Project(VuldoProductRouteStates& route_states,
                                     const VuldoWorldMapRuntimeStateV01& world_map,
                                     const VuldoWorldLocationRegistryV02& locations,
                                     const VuldoOriginalTravelTerrainV01* terrain);
// "VULDO-WEATHER-CODE-" and a code below 8 give that code's presentation for an unknown terrain; any other
// text the none presentation.
VuldoOriginalWeatherPresentationV01 PresentationFromHook(std::string_view hook);

}  // namespace VuldoWorldClockProductProjectionV02
}  // namespace vuldo
