/*
 * Looks up places in a location registry and moves the player between them in one step at a fixed
 * pace. Both Commit functions resolve the origin and destination through Require, return a refusal
 * with the state unchanged when a rule fails, and otherwise pass the estimate to the shared Apply.
 * That helper is the one place here that writes the world map state, so both generations advance
 * time, location and sequence alike.
 */
#include "world/travel/earlier_travel.h"

#include <algorithm>
#include <cstdlib>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

// The longer axis counts in full and the shorter by half, rounded down, at ten minutes a unit. For
// dx 30 and dy 11 that is (30 + 5) * 10 = 350 minutes; for dx 4 and dy 3 it is 50, raised to the
// floor of 60.
std::int32_t Minutes(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const std::int32_t dx = std::abs(x1 - x0);
  const std::int32_t dy = std::abs(y1 - y0);
  return std::max(60, (std::max(dx, dy) + std::min(dx, dy) / 2) * 10);
}

template <class Definition>
VuldoTravelResultV01 Apply(VuldoWorldMapRuntimeStateV01& state, const Definition& origin,
                           const Definition& destination, std::int32_t minutes, std::string_view event_id) {
  // Computed before the first write, so a failure of the checked addition leaves the state as it
  // was.
  const std::int64_t ending = CheckedAdd(state.WorldMinutes, std::int64_t{minutes});
  state.WorldMinutes = ending;
  state.CurrentLocationId = destination.LocationId;
  state.SelectedLocationId = destination.LocationId;
  state.SelectedProvinceId = destination.ProvinceId;
  state.LastTravelEventId = std::string(event_id);
  state.State = VuldoWorldMapStateV01::Arrival;
  state.TravelTransactionSequence += 1;
  // The origin is a registry entry, not a view of the state, so its id still names the old place
  // after CurrentLocationId has been overwritten.
  return {true,
          "TRAVEL_COMMITTED",
          minutes,
          origin.LocationId,
          destination.LocationId,
          state.TravelTransactionSequence};
}

// Reports zero minutes and the current, unadvanced sequence; the state is const here, so a refusal
// cannot change it.
VuldoTravelResultV01 Refusal(const VuldoWorldMapRuntimeStateV01& state, std::string code, std::string origin,
                             std::string destination) {
  return {
      false, std::move(code), 0, std::move(origin), std::move(destination), state.TravelTransactionSequence};
}

}  // namespace

// The scan goes on after a match because a duplicate id must be detected, not resolved to the
// first entry. The returned reference points into Locations and lasts only as long as that vector
// is left unchanged.
const VuldoWorldLocationDefinitionV01& VuldoWorldLocationRegistryV01::Require(
    std::string_view location_id) const {
  const VuldoWorldLocationDefinitionV01* found = nullptr;
  std::int32_t count = 0;
  for (const auto& location : Locations) {
    if (location.LocationId != location_id) continue;
    found = &location;
    ++count;
  }
  RequireOperation(count == 1, "WORLD_LOCATION_NOT_UNIQUE:{}", location_id);
  return *found;
}

// The province id must match exactly, while the name test ignores case. An empty text is found in
// every name and so lists the whole province. The pointers refer into Locations.
std::vector<const VuldoWorldLocationDefinitionV01*> VuldoWorldLocationRegistryV01::Search(
    std::string_view province_id, std::string_view text) const {
  const std::string key = ToUpper(text);
  std::vector<const VuldoWorldLocationDefinitionV01*> found;
  for (const auto& location : Locations)
    if (location.ProvinceId == province_id && ToUpper(location.SourceName).find(key) != std::string::npos)
      found.push_back(&location);
  // Locations with equal names keep their registry order.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto* a, const auto* b) { return a->SourceName < b->SourceName; });
  return found;
}

namespace VuldoTravelTransactionV01 {

std::int32_t EstimateMinutes(const VuldoWorldLocationDefinitionV01& origin,
                             const VuldoWorldLocationDefinitionV01& destination) {
  return Minutes(origin.WorldX, origin.WorldY, destination.WorldX, destination.WorldY);
}

VuldoTravelResultV01 Commit(VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV01& registry,
                            std::string_view destination_location_id, std::string_view travel_event_id) {
  const auto& origin = registry.Require(state.CurrentLocationId);
  const auto& destination = registry.Require(destination_location_id);
  if (origin.LocationId == destination.LocationId)
    return Refusal(state, "ALREADY_AT_DESTINATION", origin.LocationId, destination.LocationId);
  return Apply(state, origin, destination, EstimateMinutes(origin, destination), travel_event_id);
}

}  // namespace VuldoTravelTransactionV01

namespace VuldoTravelTransactionV02 {

std::int32_t EstimateMinutes(const VuldoWorldLocationDefinitionV02& origin,
                             const VuldoWorldLocationDefinitionV02& destination) {
  return Minutes(origin.WorldX, origin.WorldY, destination.WorldX, destination.WorldY);
}

VuldoTravelResultV01 Commit(VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV02& registry,
                            std::string_view destination_location_id, std::string_view travel_event_id) {
  const auto& origin = registry.Require(state.CurrentLocationId);
  const auto& destination = registry.Require(destination_location_id);
  // Tested before the same-place rule, so asking for the current location while it is unrevealed
  // gives this code and not ALREADY_AT_DESTINATION.
  if (!destination.Active() || destination.IsBootstrapLocation || destination.SourceName.empty() ||
      !destination.IsRevealed(&state.RevealedLocationIds))
    return Refusal(state, "DESTINATION_NOT_REVEALED_OR_TRAVELABLE", origin.LocationId,
                   destination.LocationId);
  if (origin.LocationId == destination.LocationId)
    return Refusal(state, "ALREADY_AT_DESTINATION", origin.LocationId, destination.LocationId);
  return Apply(state, origin, destination, EstimateMinutes(origin, destination), travel_event_id);
}

}  // namespace VuldoTravelTransactionV02
}  // namespace vuldo
