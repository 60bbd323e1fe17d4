// A general random source for presentation and engine work, apart from the classic generator that game rules
// reproduce. Seeded explicitly, so that the same seed gives the same draws on every machine.
#pragma once

#include <cstdint>

namespace vuldo::engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed);

  // A uniform integer in [low, high); `low` when the range is empty.
  std::int64_t Range(std::int64_t low, std::int64_t high);
  // The next 64 uniform bits.
  std::uint64_t NextBits();

 private:
  std::uint64_t state_[4];
};

}  // namespace vuldo::engine
