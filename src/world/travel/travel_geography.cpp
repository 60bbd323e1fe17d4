/*
 * Maps a location to its continental point, the point to a weather band, and the band to the code
 * stored in the world map state. Both functions for the current location follow that path and
 * differ in the last step: one formats the code as a hook id, the other combines it with the
 * terrain family.
 */
#include "world/travel/travel_geography.h"

#include <fmt/format.h>

#include "base/error.h"
#include "world/clock_projection_records.h"
#include "world/weather/weather.h"

namespace vuldo::VuldoOriginalTravelRuntimeV03 {
namespace {

bool HasNoWeather(const VuldoWorldMapRuntimeStateV01& state,
                  const VuldoWorldLocationDefinitionV02& location) {
  return !state.WeatherInitialized || location.IsBootstrapLocation;
}

}  // namespace

std::int32_t FindWeatherBand(const VuldoWorldLocationRegistryV02& registry, std::int32_t x, std::int32_t y) {
  const VuldoProvinceDefinitionV01* found = nullptr;
  for (const auto& province : registry.Provinces) {
    // Both edges are inclusive, so a point on a border can lie inside two provinces.
    const bool inside = province.ContinentalX <= x &&
                        x <= province.ContinentalX + province.ContinentalWidth &&
                        province.ContinentalY <= y && y <= province.ContinentalY + province.ContinentalHeight;
    // Comparing indices makes the choice independent of the order of the province list.
    if (inside && (found == nullptr || province.ProvinceIndex < found->ProvinceIndex)) found = &province;
  }
  if (found == nullptr) return NoProvinceWeatherBand;
  // For province 3 with its corner at (100, 200), width 50 and height 40, the point (125, 210)
  // gives 3 * 4 + 1 + 0 = 13. The middle itself belongs to the larger half, and an odd size is
  // halved downwards.
  return found->ProvinceIndex * 4 + (x >= found->ContinentalX + found->ContinentalWidth / 2 ? 1 : 0) +
         (y >= found->ContinentalY + found->ContinentalHeight / 2 ? 2 : 0);
}

std::int32_t WeatherBand(const VuldoWorldLocationRegistryV02& registry, std::int32_t x, std::int32_t y) {
  const std::int32_t band = FindWeatherBand(registry, x, y);
  // Needed before the band becomes an array index: -1 cast to an unsigned size would be a huge
  // number.
  RequireData(band != NoProvinceWeatherBand, "TRAVEL_ROUTE_OUTSIDE_PROVINCE_AUTHORITY:{}:{}", x, y);
  return band;
}

VuldoContinentalPointV01 ContinentalOf(const VuldoWorldLocationRegistryV02& registry,
                                       const VuldoWorldLocationDefinitionV02& location) {
  return Continental(registry.RequireProvince(location.ProvinceId), location);
}

std::string WeatherHookForCurrentLocation(const VuldoWorldMapRuntimeStateV01& state,
                                          const VuldoWorldLocationRegistryV02& registry) {
  // Returning here first means that the current location need not resolve in the registry while
  // there is no weather.
  if (!state.WeatherInitialized) return std::string(VuldoNoWeatherHookId);
  const auto& location = registry.Require(state.CurrentLocationId);
  if (HasNoWeather(state, location)) return std::string(VuldoNoWeatherHookId);
  VuldoOriginalWeatherRuntimeV01::Validate(state);
  const auto point = ContinentalOf(registry, location);
  const std::int32_t code =
      state.WeatherByBand[static_cast<std::size_t>(WeatherBand(registry, point.X, point.Y))];
  // The code is padded to two digits, so 5 becomes 05.
  return fmt::format("{}{:02}", VuldoWeatherHookPrefix, code);
}

VuldoOriginalWeatherPresentationV01 WeatherPresentationForCurrentLocation(
    const VuldoWorldMapRuntimeStateV01& state, const VuldoWorldLocationRegistryV02& registry,
    const VuldoOriginalTravelTerrainV01& terrain) {
  if (!state.WeatherInitialized) return VuldoOriginalWeatherRuntimeV01::NonePresentation();
  const auto& location = registry.Require(state.CurrentLocationId);
  if (HasNoWeather(state, location)) return VuldoOriginalWeatherRuntimeV01::NonePresentation();
  VuldoOriginalWeatherRuntimeV01::Validate(state);
  // The terrain lookup below needs the same continental point as the band, not the location's own
  // province map coordinates.
  const auto point = ContinentalOf(registry, location);
  const std::int32_t code =
      state.WeatherByBand[static_cast<std::size_t>(WeatherBand(registry, point.X, point.Y))];
  return VuldoOriginalWeatherRuntimeV01::ResolvePresentation(static_cast<std::uint8_t>(code),
                                                             terrain.TerrainFamilyAt(point.X, point.Y));
}

}  // namespace vuldo::VuldoOriginalTravelRuntimeV03
