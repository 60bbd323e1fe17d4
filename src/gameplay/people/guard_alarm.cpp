/*
 * Matches a map family by exact name against one table, for both the guard check and the city type
 * index.
 */
#include "gameplay/people/guard_alarm.h"

#include <array>
#include <string>

#include "base/error.h"

namespace vuldo {
namespace {

// Order matters: the position is the city type index, so SETTLEMENT_VILLAGE gives 2.
constexpr std::array<std::string_view, 3> GuardedFamilies = {"SETTLEMENT_CITY", "SETTLEMENT_TOWN",
                                                             "SETTLEMENT_VILLAGE"};

}  // namespace

bool SupportsSourceGuardResponse(std::string_view map_family) {
  for (const std::string_view family : GuardedFamilies)
    if (family == map_family) return true;
  return false;
}

std::int32_t SourceCityTypeIndex(std::string_view map_family) {
  for (std::size_t i = 0; i < GuardedFamilies.size(); ++i)
    if (GuardedFamilies[i] == map_family) return static_cast<std::int32_t>(i);
  // An empty family ends here too, so callers check SupportsSourceGuardResponse first.
  Throw(ErrorKind::InvalidOperation, "GUARD_CITY_TYPE_REQUIRED:" + std::string(map_family));
}

}  // namespace vuldo
