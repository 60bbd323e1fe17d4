// How long a text the player is told stays on screen: long enough to be read, longer as it grows.
#pragma once

#include <algorithm>
#include <cstddef>

namespace vuldo {

// 5 s and 0.045 s a character, within `minimum` and `maximum` seconds.
inline double TextReadingSeconds(std::size_t characters, double minimum, double maximum) {
  return std::clamp(5.0 + 0.045 * static_cast<double>(characters), minimum, maximum);
}

}  // namespace vuldo
