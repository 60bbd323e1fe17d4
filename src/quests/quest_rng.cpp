/*
 * Maps 16-bit draws onto ranges and adds up draw counts with overflow checking.
 */
#include "quests/quest_rng.h"

#include "base/error.h"
#include "base/numbers/checked.h"

namespace vuldo {

std::int32_t VuldoQuestRngV01::NextOriginalRangeExclusive(std::int32_t minimum_inclusive,
                                                          std::int32_t maximum_exclusive) {
  RequireInRange(maximum_exclusive > minimum_inclusive, "maximumExclusive");
  // Widened because an int32 span could overflow. With minimum 1, maximum 101 and a draw of 250,
  // the result is 1 + 250 % 100 = 51.
  const auto span = static_cast<std::int64_t>(maximum_exclusive) - minimum_inclusive;
  const std::int64_t value = NextUInt16();
  return static_cast<std::int32_t>(minimum_inclusive + value % span);
}

std::uint64_t AddQuestRngConsumption(std::uint64_t saved, std::uint64_t draws) {
  return CheckedAdd(saved, draws);
}

}  // namespace vuldo
