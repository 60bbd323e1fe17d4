// The quest generator: the classic game's random draws wherever quests are generated or placed.
//
// It keeps no global state: a user builds one from a saved state (and count), draws, and writes `State` and
// the draws back into the saved record. A range draw is the remainder of the 16-bit value, bias and all.
#pragma once

#include <cstdint>

namespace vuldo {

class VuldoQuestRngV01 {
 public:
  static constexpr std::uint32_t Multiplier = 7143469;

  explicit VuldoQuestRngV01(std::uint32_t state, std::uint64_t consumption_count = 0)
      : State(state), ConsumptionCount(consumption_count) {}

  // The next state's upper 16 bits.
  std::uint16_t NextUInt16() {
    State *= Multiplier;
    ++ConsumptionCount;
    return static_cast<std::uint16_t>(State >> 16);
  }

  // minimum + the next value modulo the span. Argument out of range ("maximumExclusive") without a draw when
  // the range is empty.
  std::int32_t NextOriginalRangeExclusive(std::int32_t minimum_inclusive, std::int32_t maximum_exclusive);

  std::uint32_t State;
  std::uint64_t ConsumptionCount;
};

// The saved count plus an instance's draws; an overflow is an overflow error, not a wrap.
std::uint64_t AddQuestRngConsumption(std::uint64_t saved, std::uint64_t draws);

}  // namespace vuldo
