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

// The inks that the screens share: grey text on a dark sheet and its orange choice, dark red on parchment
// and the red outline of a hovered parchment answer, the pale blue of a vision's subtitles, and the gold
// border of the control that has the focus.
namespace VuldoClassicInks {
inline constexpr VuldoColor32 SheetText{199, 199, 199, 255};
inline constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
inline constexpr VuldoColor32 ParchmentText{48, 12, 12, 255};
inline constexpr VuldoColor32 ParchmentHoverOutline{190, 18, 18, 255};
inline constexpr VuldoColor32 VisionSubtitle{105, 174, 207, 255};
inline constexpr VuldoColor32 FocusHighlight{255, 210, 80, 255};
}  // namespace VuldoClassicInks

}  // namespace vuldo
