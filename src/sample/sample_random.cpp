/*
 * Turns a seed and a name into four 64-bit words of state and draws numbers from them. Every draw
 * goes through Next, which advances the state, so a value depends on all draws before it; Below
 * may use up several.
 */
#include "sample/sample_random.h"

#include <string>

#include "base/hash/sha256.h"

namespace vuldo {
namespace {

// `bits` must be 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t RotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

}  // namespace

SampleRandom::SampleRandom(std::uint32_t seed, std::string_view name) {
  // The slash keeps seed 1 with name "2A" apart from seed 12 with name "A".
  const std::string key = std::to_string(seed) + "/" + std::string(name);
  const Sha256Digest digest = Sha256(key);
  for (std::size_t word = 0; word < 4; ++word) {
    std::uint64_t value = 0;
    for (std::size_t byte = 0; byte < 8; ++byte) value = (value << 8) | digest[word * 8 + byte];
    state_[word] = value;
  }
  // An all-zero state would stay zero; SHA-256 practically never gives one, but the stream must not stall.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint64_t SampleRandom::Next() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  // Taken before state_[1] changes below.
  const std::uint64_t shifted = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= shifted;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

std::uint64_t SampleRandom::Below(std::uint64_t count) {
  RequireInRange(count >= 1, "count");
  // Draws below the threshold would make the low values likelier; they are drawn again.
  const std::uint64_t threshold = (0 - count) % count;
  // The threshold is 2^64 mod `count`. For 10 it is 6, so draws 0 to 5 are dropped and each
  // remainder is left equally often.
  for (;;) {
    const std::uint64_t draw = Next();
    if (draw >= threshold) return draw % count;
  }
}

std::int64_t SampleRandom::Between(std::int64_t minimum, std::int64_t maximum) {
  RequireInRange(minimum <= maximum, "maximum");
  const std::uint64_t span = static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum);
  // For the full 64-bit range span + 1 would wrap to 0, which Below refuses.
  if (span == ~std::uint64_t{0}) return static_cast<std::int64_t>(Next());
  const std::uint64_t offset = Below(span + 1);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(minimum) + offset);
}

bool SampleRandom::Chance(std::uint32_t percent) { return Below(100) < percent; }

}  // namespace vuldo
