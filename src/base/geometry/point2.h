// An integer point or displacement on the map plane, in classic world units (128 a cell).
//
// It carries no unit conversion: positions of the map, the population and the player are all in the same
// integer units.
#pragma once

#include <cstdint>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoPoint2 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoPoint2&) const = default;
};
VULDO_FIELDS(VuldoPoint2, X, Y)

}  // namespace vuldo
