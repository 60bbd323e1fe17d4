// Fast travel across the world map, as a transaction.
//
// A trip takes days that follow the route's line on the continental map, the terrain family and the month at
// every pixel of it, the weather of the bands it crosses, rolls of the character's classic generator and the
// Ranger's speed; then 1 to 24 extra hours. During the trip the weather is regenerated every midnight and the
// character's timed effects run their course, so a character under a lethal effect can die on the road.
//
// `Plan` measures the route and projects everything the trip will change without changing the game (apart
// from upgrading legacy disease effects of the rule state, which may draw); `ProjectLethalInterruption`
// replays the effects on a copy and tells whether, and at which minute, the character dies; `Commit` applies
// the plan once the destination map is loaded, and `CommitInterrupted` the trip cut short by death, leaving
// the player at the origin. A plan commits only while the game matches its expected values, and only once.
//
// Invalid operation: "TRAVEL_FROM_BOOTSTRAP_LOCATION_FORBIDDEN", "TRAVEL_DESTINATION_NOT_ACTIVE",
// "TRAVEL_DESTINATION_EQUALS_ORIGIN", "TRAVEL_TRANSACTION_PREIMAGE_MISMATCH", "TRAVEL_DEATH_MINUTE_INVALID",
// "TRAVEL_EXTRA_HOUR_PROJECTION_MISMATCH", "TRAVEL_DEATH_POSTCONDITION_FAILED",
// "QUEST_ROUTE_DESTINATION_NOT_ACTIVE". Invalid data: the province and band failures of
// travel_geography.h, the weather's and the terrain's. Overflows of the totals are overflow errors. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rpg/rule_state.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"
#include "world/travel/travel_geography.h"
#include "world/travel/travel_records.h"
#include "world/world_map_state.h"

namespace vuldo::VuldoOriginalTravelRuntimeV03 {

inline constexpr std::string_view RuntimeId = "VULDO_ORIGINAL_TRAVEL_RUNTIME_V03";
inline constexpr std::int32_t RangerClassId = 14;
inline constexpr std::int32_t UnassignedTravelWeatherCode = 0;

inline constexpr std::string_view TravelCommitted = "TRAVEL_COMMITTED";
inline constexpr std::string_view TravelInterruptedByDeath = "TRAVEL_INTERRUPTED_BY_DEATH";
inline constexpr std::string_view DestinationMapNotCommitted = "DESTINATION_MAP_NOT_COMMITTED";
inline constexpr std::string_view TravelAlreadyCommitted = "TRAVEL_ALREADY_COMMITTED";
inline constexpr std::string_view InterruptedByDeathEventId = "EVENT_TRAVEL_INTERRUPTED_BY_DEATH";
inline constexpr std::string_view ArrivalEventPrefix = "EVENT_TRAVEL_ARRIVAL:";

// Base speed by terrain family 0..6 and month 0..11.
inline constexpr std::array<std::array<std::uint8_t, 12>, 7> MonthlyBaseSpeed = {{
    {43, 43, 44, 45, 47, 50, 47, 45, 44, 44, 43, 43},
    {44, 44, 43, 43, 42, 40, 40, 42, 43, 43, 44, 44},
    {40, 42, 43, 43, 44, 44, 44, 44, 43, 43, 42, 40},
    {43, 44, 44, 44, 45, 45, 45, 45, 44, 44, 44, 43},
    {40, 43, 45, 45, 47, 47, 50, 45, 45, 43, 42, 40},
    {40, 40, 40, 40, 42, 43, 43, 42, 40, 40, 40, 40},
    {44, 43, 43, 43, 15, 42, 42, 15, 43, 43, 44, 44},
}};
// Percent of the base speed by terrain family and weather code; 0 leaves the speed unchanged.
inline constexpr std::array<std::array<std::uint8_t, 8>, 7> WeatherSpeedPercent = {{
    {125, 115, 70, 90, 50, 85, 90, 90},
    {50, 125, 75, 70, 50, 0, 90, 90},
    {0, 0, 65, 70, 50, 75, 90, 90},
    {0, 0, 90, 50, 70, 85, 90, 90},
    {0, 0, 85, 125, 50, 80, 90, 90},
    {75, 0, 50, 50, 50, 0, 90, 90},
    {0, 125, 75, 75, 50, 50, 90, 90},
}};

// The route's pixels from the origin's continental point to the destination's, the far end left out.
std::vector<VuldoTravelRouteSampleV03> BuildRoute(const VuldoWorldLocationRegistryV02& registry,
                                                  const VuldoOriginalTravelTerrainV01& terrain,
                                                  VuldoContinentalPointV01 origin,
                                                  VuldoContinentalPointV01 destination);

VuldoOriginalTravelPlanV03 Plan(const VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                                const VuldoWorldLocationRegistryV02& registry,
                                const VuldoOriginalTravelTerrainV01& terrain,
                                std::string_view destination_location_id);
// None for a character already at 0 health or who survives the trip.
std::optional<VuldoOriginalTravelInterruptionV03> ProjectLethalInterruption(
    const VuldoWorldMapRuntimeStateV01& state, const VuldoGlobalRpgStateV01& rpg,
    const VuldoOriginalTravelPlanV03& plan);
// `resolved_travel_event_id` empty or blank gives "EVENT_TRAVEL_ARRIVAL:{destination}".
VuldoOriginalTravelCommitResultV03 Commit(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                                          const VuldoOriginalTravelPlanV03& plan,
                                          bool destination_map_committed,
                                          std::string_view resolved_travel_event_id = {});
// The post-condition failure is raised after the trip has been applied to both states.
VuldoOriginalTravelCommitResultV03 CommitInterrupted(VuldoWorldMapRuntimeStateV01& state,
                                                     VuldoGlobalRpgStateV01& rpg,
                                                     const VuldoOriginalTravelPlanV03& plan,
                                                     const VuldoOriginalTravelInterruptionV03& interruption);
// The base days of the route to a destination that may also be an unrevealed place a quest points at; no
// rolls, no class bonus, nothing drawn.
std::int32_t QuestRouteDays(const VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV02& registry,
                            const VuldoOriginalTravelTerrainV01& terrain,
                            std::string_view destination_location_id);

}  // namespace vuldo::VuldoOriginalTravelRuntimeV03
