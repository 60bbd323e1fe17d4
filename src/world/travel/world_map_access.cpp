/*
 * Picks the travel verdict from plain yes-or-no facts; the map family test is separate, and its
 * result has to be passed in with the other facts.
 */
#include "world/travel/world_map_access.h"

namespace vuldo::VuldoWorldMapAccessRuntimeV02 {

bool SourceMapFamilyPermitsTravel(std::string_view map_family) {
  return map_family == "SETTLEMENT_CITY" || map_family == "SETTLEMENT_TOWN" ||
         map_family == "SETTLEMENT_VILLAGE" || map_family == "WILDERNESS_COMPOSITION_BASE";
}

// The order decides when several facts hold: in water with a hostile nearby, the result is
// DeniedHostileNearby.
VuldoWorldMapAccessResultV02 Evaluate(const VuldoWorldMapAccessContextV02& context) {
  using enum VuldoWorldMapAccessCodeV02;
  if (!context.SourceLocationPermitsTravel) return {DeniedFromHere, "You cannot travel from here."};
  if (context.HostileNearby) return {DeniedHostileNearby, "You cannot travel when monsters are near..."};
  if (context.PlayerInWater) return {DeniedInWater, "You cannot travel from here."};
  if (context.OnBoat) return {DeniedOnBoat, "You cannot travel from a boat..."};
  return {Allowed, ""};
}

}  // namespace vuldo::VuldoWorldMapAccessRuntimeV02
