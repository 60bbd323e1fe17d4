#include "base/random/rpg_rng.h"

#include <limits>

#include "base/error.h"
#include "base/time/clock.h"
#include "base/time/ticks.h"

namespace vuldo {

std::int32_t VuldoRpgRngV01::NextInclusive(std::int32_t minimum, std::int32_t maximum) {
  // Both steps are checked, the difference and then the added one, so that a maximum far below the minimum
  // overflows rather than wrapping into a valid span.
  const std::int64_t difference = std::int64_t{maximum} - minimum;
  if (difference < std::numeric_limits<std::int32_t>::min() ||
      difference >= std::numeric_limits<std::int32_t>::max())
    FailOverflow("NextInclusive");
  return minimum + NextBelow(static_cast<std::int32_t>(difference + 1));
}

std::int32_t VuldoRpgRngV01::RollOriginalCapped(std::int32_t source_maximum) {
  if (source_maximum < 1) FailOutOfRange("sourceMaximum");
  if (source_maximum <= 8) return NextOriginalRangeExclusive(0, source_maximum);

  // The reach search runs in 64 bits so that stepping past the 32-bit range is seen before any draw.
  std::int64_t reach = source_maximum;
  std::int32_t die = 0;
  for (;; ++reach) {
    if (reach > std::numeric_limits<std::int32_t>::max()) FailOverflow("RollOriginalCapped");
    if (reach % 6 == 0) {
      die = 6;
      break;
    }
    if (reach % 5 == 0) {
      die = 5;
      break;
    }
  }
  const std::int64_t dice = reach / die;
  for (;;) {
    // The faces add up to at most `reach`, which fits 32 bits, so the sum cannot overflow.
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < dice; ++i) sum += NextOriginalRangeExclusive(0, die + 1);
    if (sum <= source_maximum) return static_cast<std::int32_t>(sum);
  }
}

std::uint32_t VuldoRpgRngV01::EquivalentBiosTick(std::int64_t local_time_of_day_ticks) {
  if (local_time_of_day_ticks < 0 || local_time_of_day_ticks >= TicksPerDay) FailOutOfRange("localTime");
  // At most 864e9 * 1573040, about 1.4e18: the product fits 64 signed bits.
  return static_cast<std::uint32_t>(local_time_of_day_ticks * BiosTicksPerDay / TicksPerDay);
}

VuldoRpgRngV01 VuldoRpgRngV01::CreateProductionStream(const WallClock& clock) {
  const std::int64_t time_of_day = TimeOfDayTicks(clock.LocalNow());
  return VuldoRpgRngV01{DeriveStartupSeed(EquivalentBiosTick(time_of_day))};
}

void VuldoRpgRngV01::FailOutOfRange(const char* parameter) {
  Throw(ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE", parameter);
}

void VuldoRpgRngV01::FailOverflow(const char* what) {
  Throw(ErrorKind::Overflow, std::string("ARITHMETIC_OVERFLOW:") + what);
}

}  // namespace vuldo
