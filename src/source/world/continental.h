// Where a location lies on the continental map: its province map position scaled into the province's
// rectangle of the 320 x 200 continent.
#pragma once

#include <cstdint>

#include "base/json/fields.h"
#include "source/world/world_locations.h"

namespace vuldo {

// A pixel of the 320 x 200 continental map.
struct VuldoContinentalPointV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoContinentalPointV01&) const = default;
};
VULDO_FIELDS(VuldoContinentalPointV01, X, Y)

// x = ContinentalX + WorldX * (ContinentalWidth * 100 / 320) / 100, and y likewise with the height over 200;
// the scale is truncated before it multiplies, as the classic game computes it. Invalid data
// "TRAVEL_LOCATION_PROVINCE_OWNER_MISMATCH" unless `province` is the location's own (index and id).
VuldoContinentalPointV01 Continental(const VuldoProvinceDefinitionV01& province,
                                     const VuldoWorldLocationDefinitionV02& location);

}  // namespace vuldo
