#include "quests/quest_rng.h"

#include <limits>

#include "base/error.h"

namespace vuldo {

std::int32_t VuldoQuestRngV01::NextOriginalRangeExclusive(std::int32_t minimum_inclusive,
                                                          std::int32_t maximum_exclusive) {
  RequireInRange(maximum_exclusive > minimum_inclusive, "maximumExclusive");
  const auto span = static_cast<std::int64_t>(maximum_exclusive) - minimum_inclusive;
  const std::int64_t value = NextUInt16();
  return static_cast<std::int32_t>(minimum_inclusive + value % span);
}

std::uint64_t AddQuestRngConsumption(std::uint64_t saved, std::uint64_t draws) {
  RequireData(draws <= std::numeric_limits<std::uint64_t>::max() - saved, "QUEST_RNG_CONSUMPTION_OVERFLOW");
  return saved + draws;
}

}  // namespace vuldo
