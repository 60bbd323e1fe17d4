/*
 * Turns a seed into a repeatable stream of 64-bit words and maps them onto integer ranges; each
 * draw advances the shared state, so call order decides the results.
 */
#include "engine/scene/random_source.h"

namespace vuldo::engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

RandomSource::RandomSource(std::uint64_t seed) {
  // The mixer is one-to-one and its counter moves on each time, so the words differ and cannot all
  // be zero, a state the generator never leaves.
  for (auto& word : state_) word = SplitMix(seed);
}

std::uint64_t RandomSource::NextBits() {
  // xoshiro256**.
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

std::int64_t RandomSource::Range(std::int64_t low, std::int64_t high) {
  if (high <= low) return low;
  // Unsigned, since the span may not fit int64_t.
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  // Draws past the last whole multiple of the span are thrown back, so that every value is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = NextBits();
  while (draw >= limit) draw = NextBits();
  // Range(1, 7) has span 6, so a draw of 11 gives 1 + 5 = 6.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw % span);
}

}  // namespace vuldo::engine
