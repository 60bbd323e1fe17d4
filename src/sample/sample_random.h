// The sample world's random streams: one a file, so that a change in one step moves nothing else.
//
// A stream is seeded from the world's seed and a name, normally the file's, through SHA-256, and draws with
// xoshiro256**. Every mapping to a range is written here, without the standard library's distributions, so
// that the same seed gives the same bytes on any compiler. Draw each value in a statement of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"

namespace vuldo {

class SampleRandom {
 public:
  SampleRandom(std::uint32_t seed, std::string_view name);

  std::uint64_t Next();
  // 0 to `count` - 1, without bias; `count` is at least 1.
  std::uint64_t Below(std::uint64_t count);
  // `minimum` to `maximum`, both included.
  std::int64_t Between(std::int64_t minimum, std::int64_t maximum);
  // True in `percent` of a hundred draws.
  bool Chance(std::uint32_t percent);

  template <class T>
  const T& Pick(std::span<const T> items) {
    RequireArgument(!items.empty(), "items");
    const std::uint64_t index = Below(items.size());
    return items[index];
  }

  // Reorders `items` so that every order is as likely.
  template <class T>
  void Shuffle(std::span<T> items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      const std::uint64_t j = Below(i);
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  std::uint64_t state_[4];
};

}  // namespace vuldo
