// A trip across the world map as a transaction: its plan, the death that may cut it short, and the commit's
// answer (travel_runtime.h).
//
// A plan records the state it was made from (the "expected" values) and the state it will leave (the
// "projected" ones); a commit applies it only while the game still matches the expected values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "world/world_map_state.h"

namespace vuldo {

// One pixel of the route on the continental map.
struct VuldoTravelRouteSampleV03 {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // 0..6.
  std::int32_t TerrainFamily = 0;
  // 0..35, or -1 outside every province.
  std::int32_t WeatherBand = -1;

  bool operator==(const VuldoTravelRouteSampleV03&) const = default;
};
VULDO_FIELDS(VuldoTravelRouteSampleV03, X, Y, TerrainFamily, WeatherBand)

struct VuldoOriginalTravelPlanV03 {
  std::string RuntimeId;
  // "TRAVEL:{next travel sequence}:{origin}:{destination}".
  std::string TransactionId;
  std::string OriginLocationId;
  std::string DestinationLocationId;
  std::string DestinationMapId;
  std::string DestinationArrivalAnchorId;
  std::string DestinationProvinceId;
  std::int32_t DistanceKilometers = 0;
  std::int32_t RouteSampleCount = 0;
  std::int32_t BaseTravelDays = 0;
  // After the rolls and the class bonus.
  std::int32_t FinalTravelDays = 0;
  // 1..24.
  std::int32_t ExtraTravelHours = 0;
  // The whole trip.
  std::int32_t MinutesAdvanced = 0;
  std::int64_t ExpectedWorldMinutes = 0;
  std::int64_t ProjectedWorldMinutes = 0;
  std::int64_t ExpectedClockMinuteSequence = 0;
  std::int64_t ProjectedClockMinuteSequence = 0;
  std::int64_t ExpectedTravelSequence = 0;
  std::uint32_t ExpectedRngState = 0;
  std::uint64_t ExpectedRngConsumptionCount = 0;
  std::uint32_t ProjectedRngState = 0;
  std::uint64_t ProjectedRngConsumptionCount = 0;
  std::int64_t ExpectedWeatherGenerationSequence = 0;
  std::int64_t ProjectedWeatherGenerationSequence = 0;
  std::int64_t ProjectedWeatherGenerationDay = 0;
  VuldoWeatherBandCodes ExpectedWeatherByBand;
  VuldoWeatherBandCodes ProjectedWeatherByBand;
  std::vector<VuldoTravelRouteSampleV03> RouteSamples;

  bool operator==(const VuldoOriginalTravelPlanV03&) const = default;
};
VULDO_FIELDS(VuldoOriginalTravelPlanV03, RuntimeId, TransactionId, OriginLocationId, DestinationLocationId,
             DestinationMapId, DestinationArrivalAnchorId, DestinationProvinceId, DistanceKilometers,
             RouteSampleCount, BaseTravelDays, FinalTravelDays, ExtraTravelHours, MinutesAdvanced,
             ExpectedWorldMinutes, ProjectedWorldMinutes, ExpectedClockMinuteSequence,
             ProjectedClockMinuteSequence, ExpectedTravelSequence, ExpectedRngState,
             ExpectedRngConsumptionCount, ProjectedRngState, ProjectedRngConsumptionCount,
             ExpectedWeatherGenerationSequence, ProjectedWeatherGenerationSequence,
             ProjectedWeatherGenerationDay, ExpectedWeatherByBand, ProjectedWeatherByBand, RouteSamples)

// Where, on the road, the character dies: the state at the minute of death.
struct VuldoOriginalTravelInterruptionV03 {
  std::string TransactionId;
  // The minute of death, counted from the start of the trip.
  std::int32_t MinutesAdvanced = 0;
  std::int64_t ProjectedWorldMinutes = 0;
  std::int64_t ProjectedClockMinuteSequence = 0;
  std::uint32_t ProjectedRngState = 0;
  std::uint64_t ProjectedRngConsumptionCount = 0;
  std::int64_t ProjectedWeatherGenerationSequence = 0;
  std::int64_t ProjectedWeatherGenerationDay = 0;
  VuldoWeatherBandCodes ProjectedWeatherByBand;

  bool operator==(const VuldoOriginalTravelInterruptionV03&) const = default;
};
VULDO_FIELDS(VuldoOriginalTravelInterruptionV03, TransactionId, MinutesAdvanced, ProjectedWorldMinutes,
             ProjectedClockMinuteSequence, ProjectedRngState, ProjectedRngConsumptionCount,
             ProjectedWeatherGenerationSequence, ProjectedWeatherGenerationDay, ProjectedWeatherByBand)

struct VuldoOriginalTravelCommitResultV03 {
  bool Committed = false;
  // One of the result codes of travel_runtime.h.
  std::string Code;
  std::string TransactionId;
  std::int32_t Days = 0;
  std::int32_t Hours = 0;
  std::int32_t MinutesAdvanced = 0;
  // The state's travel sequence after the call.
  std::int64_t TransactionSequence = 0;

  bool operator==(const VuldoOriginalTravelCommitResultV03&) const = default;
};
VULDO_FIELDS(VuldoOriginalTravelCommitResultV03, Committed, Code, TransactionId, Days, Hours, MinutesAdvanced,
             TransactionSequence)

}  // namespace vuldo
