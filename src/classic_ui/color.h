// Colours of the classic screens: RGBA with 8 bits a channel.
//
// A colour key compares red, green and blue only, whatever the alpha (`SameRgb`).
#pragma once

#include <cstdint>
#include <string>

namespace vuldo {

struct VuldoColor32 {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 0;

  bool SameRgb(const VuldoColor32& other) const { return R == other.R && G == other.G && B == other.B; }
  bool operator==(const VuldoColor32&) const = default;
};

// "RGBA(r, g, b, a)", for messages.
std::string DescribeColor(const VuldoColor32& color);

}  // namespace vuldo
