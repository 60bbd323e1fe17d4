// The player's dart on the automap: its outline for a heading and a cell, and how much of each pixel about
// it its body and its dark edge cover.
//
// Pure geometry. The dart is an arrowhead with no tail: a tip and two barbs swept back past a notch in its
// back, so that it cannot be read as a wedge spreading the other way. It is drawn by these shares, blended,
// not as whole pixels: at a slant whole pixels cut one barb otherwise than the other, and the dart reads as
// a hook, however it is shifted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "classic_ui/native_rect.h"
#include "classic_ui/viewport.h"
#include "world/automap/automap_records.h"

namespace vuldo {

// Tip, one barb, the notch in the back and the other barb, on the logical screen.
struct VuldoAutomapDartOutlineV01 {
  std::array<VuldoLogicalPointV01, 4> Corners;
};

// The pixels of `Area`, rows from the top: how many of 64 points spread over each the body covers, and how
// many its dark edge with the body. A pixel that the body touches lies wholly within the edge, and so does
// each pixel beside one that the body covers whole: no pixel of the dart touches what lies beneath it.
struct VuldoAutomapDartCoverV01 {
  static constexpr std::int32_t Whole = 64;

  VuldoNativeRectV01 Area;
  std::vector<std::uint8_t> Body;
  std::vector<std::uint8_t> Edge;

  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>((y - Area.Y) * Area.Width + (x - Area.X));
  }
};

namespace VuldoAutomapDartV01 {

// The dart over `cell`, pointing along `heading` (512 to the turn, 0 down the page, 128 left): ten pixels
// long up to six pixels a cell, the least at which it reads the way it points, and a cell and a quarter
// beyond, so that it hides little of the walls about the player. Three quarters of it lie ahead of the
// middle of the cell, so that its weight lies the way it points.
VuldoAutomapDartOutlineV01 Outline(const VuldoNativeRectV01& cell, std::int32_t heading);

// The dart where the map shows the player: over their cell, pointing the way they face. None where the map
// does not show the middle of that cell.
std::optional<VuldoAutomapDartOutlineV01> PlayerDart(const VuldoAutomapProjectionV02& projection);

// The pixels that the dart's body and dark edge reach: the area of its cover.
VuldoNativeRectV01 Box(const VuldoAutomapDartOutlineV01& outline);

VuldoAutomapDartCoverV01 Cover(const VuldoAutomapDartOutlineV01& outline);

}  // namespace VuldoAutomapDartV01
}  // namespace vuldo
