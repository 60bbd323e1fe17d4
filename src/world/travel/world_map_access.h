// Whether the player may open the world map to travel from where they stand. The caller gathers the four
// facts; a refusal carries the classic message for the player's message lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoWorldMapAccessCodeV02 : std::int32_t {
  Allowed = 0,
  DeniedFromHere = 1,
  DeniedHostileNearby = 2,
  // The game has no message of its own for water: it says "You cannot travel from here.".
  DeniedInWater = 3,
  DeniedOnBoat = 4,
};
VULDO_ENUM(VuldoWorldMapAccessCodeV02, Allowed, DeniedFromHere, DeniedHostileNearby, DeniedInWater,
           DeniedOnBoat)

struct VuldoWorldMapAccessContextV02 {
  // The loaded map's family allows world travel (`SourceMapFamilyPermitsTravel`).
  bool SourceLocationPermitsTravel = false;
  bool HostileNearby = false;
  bool PlayerInWater = false;
  bool OnBoat = false;
};

struct VuldoWorldMapAccessResultV02 {
  VuldoWorldMapAccessCodeV02 Code = VuldoWorldMapAccessCodeV02::Allowed;
  std::string SourceMessage;

  bool Allowed() const { return Code == VuldoWorldMapAccessCodeV02::Allowed; }

  bool operator==(const VuldoWorldMapAccessResultV02&) const = default;
};

namespace VuldoWorldMapAccessRuntimeV02 {

// True for exactly "SETTLEMENT_CITY", "SETTLEMENT_TOWN", "SETTLEMENT_VILLAGE" and
// "WILDERNESS_COMPOSITION_BASE", case-sensitive.
bool SourceMapFamilyPermitsTravel(std::string_view map_family);
// The first of: not from this map, hostile nearby, in water, on a boat; else allowed with no message.
VuldoWorldMapAccessResultV02 Evaluate(const VuldoWorldMapAccessContextV02& context);

}  // namespace VuldoWorldMapAccessRuntimeV02
}  // namespace vuldo
