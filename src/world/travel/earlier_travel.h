// Two earlier generations of world travel, kept beside the current rules (travel_runtime.h): a first
// location registry and two simple transactions that move the player at a fixed pace, without terrain,
// weather, rolls or interruptions. They touch neither the tick accumulator, the clock's minute sequence, the
// weather nor the generator. The running game does not call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/world/world_locations.h"
#include "world/world_map_state.h"

namespace vuldo {

struct VuldoWorldLocationDefinitionV01 {
  std::string LocationId;
  std::string ProvinceId;
  std::string SourceName;
  std::int32_t WorldX = 0;
  std::int32_t WorldY = 0;
  std::int32_t DevelopmentArrivalAdapter = 0;
};

struct VuldoWorldLocationRegistryV01 {
  std::vector<VuldoWorldLocationDefinitionV01> Locations;

  // The single location with this id (ordinal); invalid operation "WORLD_LOCATION_NOT_UNIQUE:{id}" for none
  // or several.
  const VuldoWorldLocationDefinitionV01& Require(std::string_view location_id) const;
  // The province's locations whose name contains `text` ignoring case, by name (ordinal).
  std::vector<const VuldoWorldLocationDefinitionV01*> Search(std::string_view province_id,
                                                             std::string_view text) const;
};

struct VuldoTravelResultV01 {
  bool Committed = false;
  // "TRAVEL_COMMITTED", "ALREADY_AT_DESTINATION" or "DESTINATION_NOT_REVEALED_OR_TRAVELABLE".
  std::string Code;
  std::int32_t MinutesAdvanced = 0;
  std::string OriginLocationId;
  std::string DestinationLocationId;
  std::int64_t TransactionSequence = 0;

  bool operator==(const VuldoTravelResultV01&) const = default;
};

// max(60, (max(dx, dy) + min(dx, dy) / 2) * 10) minutes of the province map distance.
namespace VuldoTravelTransactionV01 {
std::int32_t EstimateMinutes(const VuldoWorldLocationDefinitionV01& origin,
                             const VuldoWorldLocationDefinitionV01& destination);
VuldoTravelResultV01 Commit(VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV01& registry,
                            std::string_view destination_location_id, std::string_view travel_event_id);
}  // namespace VuldoTravelTransactionV01

// The same over the current registry, travelling only to revealed destinations with a name.
namespace VuldoTravelTransactionV02 {
std::int32_t EstimateMinutes(const VuldoWorldLocationDefinitionV02& origin,
                             const VuldoWorldLocationDefinitionV02& destination);
VuldoTravelResultV01 Commit(VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV02& registry,
                            std::string_view destination_location_id, std::string_view travel_event_id);
}  // namespace VuldoTravelTransactionV02

}  // namespace vuldo
