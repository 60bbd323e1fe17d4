/*
 * Scales a position on a province map into that province's rectangle on the continent, in whole
 * numbers, once both are known to belong together.
 */
#include "source/world/continental.h"

#include "base/error.h"

namespace vuldo {

VuldoContinentalPointV01 Continental(const VuldoProvinceDefinitionV01& province,
                                     const VuldoWorldLocationDefinitionV02& location) {
  RequireData(province.ProvinceIndex == location.ProvinceIndex && province.ProvinceId == location.ProvinceId,
              "TRAVEL_LOCATION_PROVINCE_OWNER_MISMATCH");
  // A width of 100 gives 10000 / 320 = 31, so WorldX 160 adds 160 * 31 / 100 = 49, not 50.
  const std::int32_t x_scale = province.ContinentalWidth * 100 / 320;
  const std::int32_t y_scale = province.ContinentalHeight * 100 / 200;
  return {province.ContinentalX + location.WorldX * x_scale / 100,
          province.ContinentalY + location.WorldY * y_scale / 100};
}

}  // namespace vuldo
