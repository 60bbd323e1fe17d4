#include "classic_ui/screens/automap_labels/town_cells.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace vuldo::VuldoAutomapLabelsV01 {

WaysOut::WaysOut(const VuldoAutomapProjectionV02& p, const BuiltCells& built) {
  const std::int32_t width = std::max(0, p.MapWidth);
  const std::int32_t height = std::max(0, p.MapHeight);
  constexpr std::int32_t far = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> steps(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), far);
  const auto at = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
    return steps[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  };
  const auto inside = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < width && y < height;
  };
  const auto open = [&](std::int32_t x, std::int32_t y) {
    return inside(x, y) && built.Count(x, y, x, y) == 0;
  };
  // The steps from every open cell to the nearer gate, over the open cells.
  std::vector<VuldoClassicPointV01> front;
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels)
    if (label.Gate && open(label.X, label.Y) && at(label.X, label.Y) == far) {
      at(label.X, label.Y) = 0;
      front.push_back({label.X, label.Y});
    }
  constexpr std::array<VuldoClassicPointV01, 4> sides{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
  for (std::size_t i = 0; i < front.size(); ++i)
    for (const VuldoClassicPointV01& side : sides) {
      const VuldoClassicPointV01 next{front[i].X + side.X, front[i].Y + side.Y};
      if (!open(next.X, next.Y) || at(next.X, next.Y) != far) continue;
      at(next.X, next.Y) = at(front[i].X, front[i].Y) + 1;
      front.push_back(next);
    }
  // Each door's way: from the door, step by step to the open cell beside it nearest the gate. A cell of
  // the way lies in a lane where built cells stand on both sides of it across the step.
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels) {
    if (label.Gate) continue;
    std::vector<VuldoClassicPointV01> lanes;
    VuldoClassicPointV01 cell{label.X, label.Y};
    std::int32_t nearest = far;
    for (std::int32_t step = 0; step < Steps; ++step) {
      std::optional<VuldoClassicPointV01> toward;
      for (const VuldoClassicPointV01& side : sides)
        if (open(cell.X + side.X, cell.Y + side.Y) && at(cell.X + side.X, cell.Y + side.Y) < nearest) {
          nearest = at(cell.X + side.X, cell.Y + side.Y);
          toward = side;
        }
      if (!toward) break;
      cell = {cell.X + toward->X, cell.Y + toward->Y};
      const bool walled =
          !open(cell.X + toward->Y, cell.Y + toward->X) && !open(cell.X - toward->Y, cell.Y - toward->X) &&
          inside(cell.X + toward->Y, cell.Y + toward->X) && inside(cell.X - toward->Y, cell.Y - toward->X);
      if (walled) lanes.push_back(cell);
    }
    if (!lanes.empty()) lanes_.push_back(std::move(lanes));
  }
}

}  // namespace vuldo::VuldoAutomapLabelsV01
