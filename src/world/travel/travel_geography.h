// Where places lie for travel and weather: the weather band of a continental point, and the weather at the
// player's current location.
//
// A province's rectangle of the continent splits into four weather bands: band = province index * 4, plus 1
// for the half with the larger x, plus 2 for the half with the larger y; edges belong to the rectangle, and
// on a shared edge the lower province index wins.
#pragma once

#include <cstdint>
#include <string>

#include "source/world/continental.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"
#include "world/weather/weather_presentation.h"
#include "world/world_map_state.h"

namespace vuldo::VuldoOriginalTravelRuntimeV03 {

inline constexpr std::int32_t NoProvinceWeatherBand = -1;

// The band of a point, or -1 outside every province.
std::int32_t FindWeatherBand(const VuldoWorldLocationRegistryV02& registry, std::int32_t x, std::int32_t y);
// The band of a point; invalid data "TRAVEL_ROUTE_OUTSIDE_PROVINCE_AUTHORITY:{x}:{y}" outside every province.
std::int32_t WeatherBand(const VuldoWorldLocationRegistryV02& registry, std::int32_t x, std::int32_t y);
// A location's continental point, through its own province.
VuldoContinentalPointV01 ContinentalOf(const VuldoWorldLocationRegistryV02& registry,
                                       const VuldoWorldLocationDefinitionV02& location);

// "NONE" before the weather is generated or at the starting dungeon; else "VULDO-WEATHER-CODE-{code:D2}" of
// the band at the current location.
std::string WeatherHookForCurrentLocation(const VuldoWorldMapRuntimeStateV01& state,
                                          const VuldoWorldLocationRegistryV02& registry);
// The none presentation in the same two cases; else the band's code with the terrain family at the location.
VuldoOriginalWeatherPresentationV01 WeatherPresentationForCurrentLocation(
    const VuldoWorldMapRuntimeStateV01& state, const VuldoWorldLocationRegistryV02& registry,
    const VuldoOriginalTravelTerrainV01& terrain);

}  // namespace vuldo::VuldoOriginalTravelRuntimeV03
