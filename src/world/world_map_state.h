// The saved state of the world layer: where the player is on the world map, what the world-map panel has
// selected, the world clock, the weather of the 36 weather bands and the bookkeeping of committed trips.
//
// A plain mutable value with no behaviour: the clock (calendar/world_clock.h), the weather
// (weather/weather.h), travel (travel/travel_runtime.h), the clock projection, the world-map panel, the quest
// rules and the classic save import read and change its fields. Saves write it with camel-case names and
// enumeration names (`json::Save`); members missing from a saved document keep their defaults. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"

namespace vuldo {

// The location where a new game stands: the starting dungeon.
inline constexpr std::string_view VuldoBootstrapLocationId = "VULDO-MAP-STARTING-DUNGEON-0001";

// The weather codes of the 36 bands, band 0 first.
using VuldoWeatherBandCodes = std::vector<std::int32_t>;

// The world-map panel's state. A committed trip leaves `Arrival`; a trip cut short by death leaves `Closed`.
enum class VuldoWorldMapStateV01 : std::int32_t {
  Closed = 0,
  ContinentalMap = 1,
  ProvinceSelection = 2,
  ProvinceMap = 3,
  LocationSelection = 4,
  LocationInformation = 5,
  TravelConfirmation = 6,
  TravelExecution = 7,
  Arrival = 8,
  LocationSearch = 9,
};
VULDO_ENUM(VuldoWorldMapStateV01, Closed, ContinentalMap, ProvinceSelection, ProvinceMap, LocationSelection,
           LocationInformation, TravelConfirmation, TravelExecution, Arrival, LocationSearch)

struct VuldoWorldMapRuntimeStateV01 {
  VuldoWorldMapStateV01 State = VuldoWorldMapStateV01::Closed;
  std::string CurrentLocationId = std::string(VuldoBootstrapLocationId);
  std::string SelectedProvinceId;
  std::string SelectedLocationId;
  // The world clock, never negative; a new game sets 346320.
  std::int64_t WorldMinutes = 0;
  // Committed trips, normal or cut short by death.
  std::int64_t TravelTransactionSequence = 0;
  std::string LastTravelEventId;
  std::string SearchText;
  std::int32_t SearchResultIndex = 0;
  // Revealed during play, beside those the location registry reveals from the start. Case-sensitive.
  OrderedSet<std::string> RevealedLocationIds;
  // Classic timer ticks toward the next world minute: finite, 0 <= value < 90.
  double SourcePitTicksSinceMinute = 0;
  // Minutes added by the clock step and by trips.
  std::int64_t SourceClockMinuteSequence = 0;
  bool WeatherInitialized = false;
  // Weather code 0..7 of each band; exactly 36 once initialized. Saves write the codes as numbers.
  VuldoWeatherBandCodes WeatherByBand;
  // The absolute day (minutes / 1440) of the last weather generation; -1 before the first.
  std::int64_t WeatherGenerationDay = -1;
  std::int64_t WeatherGenerationSequence = 0;
  // The transaction id of the last committed trip: a second commit of the same plan is refused by it.
  std::string LastCommittedTravelTransactionId;
};
VULDO_FIELDS(VuldoWorldMapRuntimeStateV01, State, CurrentLocationId, SelectedProvinceId, SelectedLocationId,
             WorldMinutes, TravelTransactionSequence, LastTravelEventId, SearchText, SearchResultIndex,
             RevealedLocationIds, SourcePitTicksSinceMinute, SourceClockMinuteSequence, WeatherInitialized,
             WeatherByBand, WeatherGenerationDay, WeatherGenerationSequence, LastCommittedTravelTransactionId)

}  // namespace vuldo
