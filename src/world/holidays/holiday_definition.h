// One of the fifteen holidays of the classic year, as the classic executable's table gives it.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoOriginalHolidayDefinitionV01 {
  // 0..14, the position in the classic table.
  std::int32_t SourceIndex = 0;
  // 0..359.
  std::int32_t DayOfYear = 0;
  std::string Name;
  // The service it discounts: 4 inn, 5 temple, 6 equipment shop, 7 mages guild; others discount nothing.
  std::uint8_t ServiceType = 0;
  // Carried; no rule reads it.
  std::uint8_t OpenFlag = 0;
  // Price factors in quarters of the normal price (4 is normal); what each prices depends on the service.
  std::uint8_t Parameter2 = 4;
  std::uint8_t RoomPriceQuarters = 4;
  std::uint8_t Parameter4 = 4;
  std::uint8_t Parameter5 = 4;

  bool operator==(const VuldoOriginalHolidayDefinitionV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalHolidayDefinitionV01, SourceIndex, DayOfYear, Name, ServiceType, OpenFlag,
             Parameter2, RoomPriceQuarters, Parameter4, Parameter5)

}  // namespace vuldo
