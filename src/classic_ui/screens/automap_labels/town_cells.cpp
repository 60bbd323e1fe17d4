/*
 * Turns a town's projection into two lookups used when names are placed. `WaysOut` floods step
 * counts outward from the gates over cells with nothing built, then walks from each door down
 * those counts and keeps the walled cells it crosses. `DrawnCells` first records which cells have
 * been seen, then works out which neighbours of each built cell are open, and `Under` tests a page
 * rectangle against the resulting lines and whole cells. The two treat unseen cells differently: a
 * cell missing from the projection can be walked over in `WaysOut`, but is neither drawn nor open
 * in `DrawnCells`.
 */
#include "classic_ui/screens/automap_labels/town_cells.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "base/numbers/division.h"
#include "classic_ui/screens/map_screens.h"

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
  // A gate on a built cell or off the level starts nothing, and the test against `far` keeps two
  // gates on one cell from being queued twice. If no gate starts the flood, every count stays at
  // `far` and no door gets a lane.
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels)
    if (label.Gate && open(label.X, label.Y) && at(label.X, label.Y) == far) {
      at(label.X, label.Y) = 0;
      front.push_back({label.X, label.Y});
    }
  constexpr std::array<VuldoClassicPointV01, 4> sides{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
  // `front` grows while it is read, so it is walked by index: `push_back` may move its storage.
  // Cells are queued in order of distance, so the first count a cell receives is its smallest and
  // it need not be visited again.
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
    // Starting at `far` lets the first step go to any counted neighbour and refuses those cut off
    // from the gates. With neighbours at 7 and 5, the one at 5 wins and the next step needs a
    // count below 5, so the walk cannot turn back and ends at a gate's 0 if `Steps` does not end
    // it first.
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
      // Swapping the step's X and Y turns it a quarter: after a step of (0, 1) the cells tested
      // are (x + 1, y) and (x - 1, y). `open` is also false off the level, so `inside` is needed
      // to keep the level's edge from passing for a wall.
      const bool walled =
          !open(cell.X + toward->Y, cell.Y + toward->X) && !open(cell.X - toward->Y, cell.Y - toward->X) &&
          inside(cell.X + toward->Y, cell.Y + toward->X) && inside(cell.X - toward->Y, cell.Y - toward->X);
      if (walled) lanes.push_back(cell);
    }
    // A door without a lane adds no entry, so positions in `lanes_` do not match positions in
    // `BuildingLabels`.
    if (!lanes.empty()) lanes_.push_back(std::move(lanes));
  }
}

DrawnCells::DrawnCells(const VuldoAutomapProjectionV02& p)
    : width_(std::max(0, p.MapWidth)),
      height_(std::max(0, p.MapHeight)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
  // Seen, as the map draws them: a cell never seen is neither drawn nor open.
  std::vector<std::optional<VuldoAutomapCellVisualV02>> seen(cells_.size());
  // The bounds are tested before the index is formed, since a stray X would land in another row:
  // with a width of 40, cell (40, 0) would overwrite (0, 1).
  for (const VuldoAutomapProjectionCellV02& cell : p.VisibleCells)
    if (cell.RevealGrade != 0 && cell.X >= 0 && cell.Y >= 0 && cell.X < width_ && cell.Y < height_)
      seen[static_cast<std::size_t>(cell.Y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(cell.X)] = cell.Visual;
  const auto visual = [&](std::int32_t x, std::int32_t y) -> std::optional<VuldoAutomapCellVisualV02> {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    return seen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  };
  // Any seen cell that is not wall-like counts as open, even a built one, so a wall next to a door
  // gets a line on that side.
  const auto open = [&](std::int32_t x, std::int32_t y) {
    const std::optional<VuldoAutomapCellVisualV02> v = visual(x, y);
    return v && !VuldoAutomapWallsV01::IsWallLike(*v);
  };
  for (std::int32_t y = 0; y < height_; ++y)
    for (std::int32_t x = 0; x < width_; ++x) {
      const std::optional<VuldoAutomapCellVisualV02> v = visual(x, y);
      // Cells skipped here keep `Built` false, which `At` reports as null.
      if (!v || *v == VuldoAutomapCellVisualV02::Walkable) continue;
      Cell& cell = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)];
      cell.Built = true;
      cell.Wall = VuldoAutomapWallsV01::IsWallLike(*v);
      // Cell x grows to the left on the page.
      cell.Open = {.Left = open(x + 1, y),
                   .Right = open(x - 1, y),
                   .Up = open(x, y - 1),
                   .Down = open(x, y + 1),
                   .UpLeft = open(x + 1, y - 1),
                   .UpRight = open(x - 1, y - 1),
                   .DownLeft = open(x + 1, y + 1),
                   .DownRight = open(x - 1, y + 1)};
      const VuldoAutomapWallSidesV01& o = cell.Open;
      // One open diagonal is enough, because such a cell may have a corner to draw. Without the
      // diagonals it would pass for the inside of a house, and `Under` would test the whole cell.
      cell.Faces = o.Left || o.Right || o.Up || o.Down || o.UpLeft || o.UpRight || o.DownLeft || o.DownRight;
    }
}

// Null stands both for a cell off the level and for one that is not built, so `Under` can scan a
// page that reaches past the level without clamping its range.
const DrawnCells::Cell* DrawnCells::At(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  const Cell& cell =
      cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  return cell.Built ? &cell : nullptr;
}

bool DrawnCells::Under(const VuldoAutomapProjectionV02& p, const VuldoNativeRectV01& page) const {
  if (page.Width <= 0 || page.Height <= 0) return false;
  const std::int32_t a = VuldoClassicMapScreensV01::AutomapCellScale(p);
  const VuldoNativeRectV01 origin = VuldoClassicMapScreensV01::AutomapCellRectangle(p, 0, 0);
  const std::int32_t line = VuldoAutomapWallsV01::LineWidth(a);
  // Cell x grows to the left, so the page's right edge lies in its smallest cell x.
  const std::int32_t x0 = -FloorDivide(page.Right() - 1 - origin.X, a);
  // With cell 0 starting at pixel 100 and a scale of 8, a page over pixels 84 to 99 gives x0 =
  // -floor(-1 / 8) = 1 and x1 = -floor(-16 / 8) = 2. Division that rounds toward zero would give
  // x0 = 0, a cell the page does not touch.
  const std::int32_t x1 = -FloorDivide(page.X - origin.X, a);
  const std::int32_t y0 = FloorDivide(page.Y - origin.Y, a);
  const std::int32_t y1 = FloorDivide(page.Bottom() - 1 - origin.Y, a);
  const auto meets = [&page](const VuldoNativeRectV01& r) { return Intersect(r, page).Width > 0; };
  for (std::int32_t y = y0; y <= y1; ++y)
    for (std::int32_t x = x0; x <= x1; ++x) {
      const Cell* cell = At(x, y);
      if (!cell) continue;
      const VuldoNativeRectV01 r = VuldoClassicMapScreensV01::AutomapCellRectangle(p, x, y);
      // A door, water or the inside of a house: the whole cell.
      if (!cell->Wall || !cell->Faces) {
        if (meets(r)) return true;
        continue;
      }
      // For a wall with an open neighbour just the drawn strips count, so a page may overlap the
      // rest of the cell and still be clear of it.
      const std::vector<VuldoNativeRectV01> sides = VuldoAutomapWallsV01::Sides(r, line, cell->Open);
      const std::vector<VuldoNativeRectV01> corners = VuldoAutomapWallsV01::Corners(r, line, cell->Open);
      if (std::any_of(sides.begin(), sides.end(), meets) ||
          std::any_of(corners.begin(), corners.end(), meets))
        return true;
    }
  return false;
}

}  // namespace vuldo::VuldoAutomapLabelsV01
