/*
 * Turns a wall cell's rectangle, a line thickness and the open-neighbour flags into the rectangles
 * to fill. Nothing is drawn or remembered here.
 */
#include "classic_ui/screens/automap_walls.h"

#include <algorithm>

namespace vuldo::VuldoAutomapWallsV01 {

bool IsWallLike(VuldoAutomapCellVisualV02 visual) {
  using Visual = VuldoAutomapCellVisualV02;
  return visual == Visual::Wall || visual == Visual::Raised || visual == Visual::TransparentWall ||
         visual == Visual::Edge;
}

// Adding 2 before the division rounds to nearest: a scale of 5 gives 1, 6 gives 2, 10 gives 3.
std::int32_t LineWidth(std::int32_t scale) { return std::max(1, (scale + 2) / 4); }

// Lines lie inside the cell, so two open sides that meet overlap in one corner square.
std::vector<VuldoNativeRectV01> Sides(const VuldoNativeRectV01& r, std::int32_t line,
                                      const VuldoAutomapWallSidesV01& open) {
  std::vector<VuldoNativeRectV01> sides;
  if (open.Left) sides.push_back({r.X, r.Y, line, r.Height});
  if (open.Right) sides.push_back({r.Right() - line, r.Y, line, r.Height});
  if (open.Up) sides.push_back({r.X, r.Y, r.Width, line});
  if (open.Down) sides.push_back({r.X, r.Bottom() - line, r.Width, line});
  return sides;
}

// Flags are taken as given: a corner set beside an open side only repeats pixels of that side's
// line.
std::vector<VuldoNativeRectV01> Corners(const VuldoNativeRectV01& r, std::int32_t line,
                                        const VuldoAutomapWallSidesV01& open) {
  std::vector<VuldoNativeRectV01> corners;
  if (open.UpLeft) corners.push_back({r.X, r.Y, line, line});
  if (open.UpRight) corners.push_back({r.Right() - line, r.Y, line, line});
  if (open.DownLeft) corners.push_back({r.X, r.Bottom() - line, line, line});
  if (open.DownRight) corners.push_back({r.Right() - line, r.Bottom() - line, line, line});
  return corners;
}

}  // namespace vuldo::VuldoAutomapWallsV01
