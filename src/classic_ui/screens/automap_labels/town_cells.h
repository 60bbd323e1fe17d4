// The town as its names read it: which cells the map draws built, where it draws their lines, and the lanes
// by which each door reaches its street.
//
// Worked out once a projection, before any name is placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "classic_ui/native_rect.h"
#include "classic_ui/screens/automap_walls.h"
#include "world/automap/automap_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

// The town's built cells, those that the map draws (walls, houses, doors, water), counted over the level so
// that the cells that a rectangle of cells touches are counted at once.
class BuiltCells {
 public:
  explicit BuiltCells(const VuldoAutomapProjectionV02& p)
      : width_(std::max(0, p.MapWidth)),
        height_(std::max(0, p.MapHeight)),
        sums_(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1)) {
    for (const VuldoAutomapProjectionCellV02& cell : p.VisibleCells)
      if (cell.Visual != VuldoAutomapCellVisualV02::Walkable && cell.X >= 0 && cell.Y >= 0 &&
          cell.X < width_ && cell.Y < height_)
        sums_[Index(cell.X + 1, cell.Y + 1)] = 1;
    for (std::int32_t y = 1; y <= height_; ++y)
      for (std::int32_t x = 1; x <= width_; ++x)
        sums_[Index(x, y)] += sums_[Index(x - 1, y)] + sums_[Index(x, y - 1)] - sums_[Index(x - 1, y - 1)];
  }

  // The built cells from (x0, y0) to (x1, y1), both included and clamped to the level.
  std::int32_t Count(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x0 > x1 || y0 > y1) return 0;
    return sums_[Index(x1 + 1, y1 + 1)] - sums_[Index(x0, y1 + 1)] - sums_[Index(x1 + 1, y0)] +
           sums_[Index(x0, y0)];
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) + static_cast<std::size_t>(x);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::int32_t> sums_;
};

// Each door's way out, as the way toward the town's nearer gate runs: the lanes between walls that it takes
// on its first `Steps` cells, from the door to the open street. A name that covers them shuts the door in on
// the map, its cleared page wiping the lane's walls and its letters standing where the way out was drawn.
// The street itself, open on either side of the way, is where names stand.
class WaysOut {
 public:
  static constexpr std::int32_t Steps = 12;

  WaysOut(const VuldoAutomapProjectionV02& p, const BuiltCells& built);

  // The lanes' cells of each door whose way out takes a lane.
  const std::vector<std::vector<VuldoClassicPointV01>>& Lanes() const { return lanes_; }

 private:
  std::vector<std::vector<VuldoClassicPointV01>> lanes_;
};

// The town's built cells as the map draws them: a line along each side of a wall's cell that faces an open
// cell, and the other built cells whole, doors and water as the map fills them and the insides of houses,
// which a name on them would read as the house's. A name whose cleared page lies on none of them stands on
// the street, on no more of the house fronts than the page beside their lines, and hides nothing of the
// town.
class DrawnCells {
 public:
  explicit DrawnCells(const VuldoAutomapProjectionV02& p);

  // Whether a wall's line or another built cell lies on `page` at the projection's cell scale.
  bool Under(const VuldoAutomapProjectionV02& p, const VuldoNativeRectV01& page) const;

 private:
  struct Cell {
    bool Built = false;
    bool Wall = false;
    // A wall that faces an open cell, drawn as lines on those sides.
    bool Faces = false;
    VuldoAutomapWallSidesV01 Open;
  };
  const Cell* At(std::int32_t x, std::int32_t y) const;

  std::int32_t width_;
  std::int32_t height_;
  std::vector<Cell> cells_;
};

}  // namespace vuldo::VuldoAutomapLabelsV01
