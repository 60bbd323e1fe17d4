// The classic random generator, reproduced bit for bit.
//
// A multiplicative congruential generator over a 32-bit state: each draw multiplies the state by 7143469
// (modulo 2^32) and yields the high 16 bits of the new state. Every rule that must match the classic game's
// randomness draws from this generator, so its arithmetic is fixed here and nowhere else.
//
// A generator is a small value: the rules build one from a saved `State` and `ConsumptionCount`, draw, and
// write both back. The sequence depends on `State` alone; `ConsumptionCount` only counts draws. State 0 is a
// fixed point, and an odd state stays odd. Two draws at once are a multiplication by `MultiplierSquared`.
//
// Every operation checks its arguments before it draws: a failed call takes no draw. Argument errors are of
// the argument-out-of-range kind and name the parameter ("exclusiveMaximum", "maximumExclusive",
// "sourceMaximum", "localTime"); span and search overflows are overflow errors.
//
// Not safe for two threads at once; a worker that needs classic randomness makes its own stream.
//
// This header includes nothing of the project, so that any module may hold a generator by value.
#pragma once

#include <cstdint>

namespace vuldo {

class WallClock;

struct VuldoRpgRngV01 {
  static constexpr std::uint32_t Multiplier = 7143469;  // 0x006D002D
  static constexpr std::uint32_t MultiplierSquared = Multiplier * Multiplier;
  // Ticks of the PC timer (about 18.2065 Hz) in one day.
  static constexpr std::uint32_t BiosTicksPerDay = 1573040;  // 0x001800B0

  std::uint32_t State = 0;
  std::uint64_t ConsumptionCount = 0;

  constexpr VuldoRpgRngV01() = default;
  constexpr explicit VuldoRpgRngV01(std::uint32_t seed) : State(seed) {}
  // A generator resumed from a saved state and its draw count.
  constexpr VuldoRpgRngV01(std::uint32_t state, std::uint64_t consumption_count)
      : State(state), ConsumptionCount(consumption_count) {}

  // One draw: 0..65535.
  constexpr std::uint16_t NextUInt16() {
    State *= Multiplier;
    ++ConsumptionCount;
    return static_cast<std::uint16_t>(State >> 16);
  }

  // Scaling mapping: [0, exclusiveMaximum), the draw times the maximum, high 16 bits of the 32-bit product.
  // For a maximum above 65536 the product wraps, and the result stays below 65536.
  std::int32_t NextBelow(std::int32_t exclusive_maximum) {
    if (exclusive_maximum < 1) FailOutOfRange("exclusiveMaximum");
    const std::uint32_t product = std::uint32_t{NextUInt16()} * static_cast<std::uint32_t>(exclusive_maximum);
    return static_cast<std::int32_t>(product >> 16);
  }

  // [minimum, maximum] by the scaling mapping. A span that does not fit 32 signed bits is an overflow; a
  // maximum below the minimum fails as `NextBelow` does.
  std::int32_t NextInclusive(std::int32_t minimum, std::int32_t maximum);

  // Classic modulo mapping: [minimum_inclusive, maximum_exclusive), the draw modulo the span. Not
  // interchangeable with `NextBelow`: each classic rule uses one of the two.
  std::int32_t NextOriginalRangeExclusive(std::int32_t minimum_inclusive, std::int32_t maximum_exclusive) {
    if (minimum_inclusive >= maximum_exclusive) FailOutOfRange("maximumExclusive");
    const auto span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(maximum_exclusive) - minimum_inclusive);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(minimum_inclusive) + NextUInt16() % span);
  }

  // Classic capped dice roll. Up to 8: one draw, 0..source_maximum - 1. From 9: dice of 6 or 5 whose total
  // reach is the first multiple of 6 or 5 at or above the maximum; each die shows 0..die, and a total above
  // the maximum is rolled again with fresh draws. The result is then 0..source_maximum.
  std::int32_t RollOriginalCapped(std::int32_t source_maximum);

  // The BIOS tick counter at a local time of day given in 100-nanosecond ticks: 0..BiosTicksPerDay - 1.
  static std::uint32_t EquivalentBiosTick(std::int64_t local_time_of_day_ticks);

  // A classic start-up seed is the BIOS tick with bit 0 set: never even, never 0.
  static constexpr std::uint32_t DeriveStartupSeed(std::uint32_t bios_tick_dword) {
    return bios_tick_dword | 1u;
  }

  // A new stream seeded as the classic game seeds itself, from the clock's local time of day.
  static VuldoRpgRngV01 CreateProductionStream(const WallClock& clock);

  bool operator==(const VuldoRpgRngV01&) const = default;

 private:
  [[noreturn]] static void FailOutOfRange(const char* parameter);
  [[noreturn]] static void FailOverflow(const char* what);
};

}  // namespace vuldo
