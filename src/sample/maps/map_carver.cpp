/*
 * Cuts rectangles, clipped to the grid, and corridors built from two of them, then makes solid
 * what a flood fill does not reach.
 */
#include "sample/maps/map_carver.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace vuldo {

void SampleCarver::Carve(const SampleRect& r) {
  for (int y = std::max(0, r.Y0); y <= std::min(height_ - 1, r.Y1); ++y)
    for (int x = std::max(0, r.X0); x <= std::min(width_ - 1, r.X1); ++x) open_[Index(x, y)] = true;
}

void SampleCarver::Corridor(int x0, int y0, int x1, int y1) {
  // Both corners count: (2, 3) to (6, 8) opens x 2 to 7 in rows 3 and 4, then rows 3 to 9 in
  // columns 6 and 7.
  Carve({std::min(x0, x1), y0, std::max(x0, x1) + 1, y0 + 1});
  Carve({x1, std::min(y0, y1), x1 + 1, std::max(y0, y1) + 1});
}

void SampleCarver::KeepJoinedTo(int x0, int y0) {
  std::vector<bool> seen(open_.size(), false);
  std::deque<std::pair<int, int>> queue;
  // From a closed start nothing is seen, so the whole grid is filled.
  if (Open(x0, y0)) {
    seen[Index(x0, y0)] = true;
    queue.push_back({x0, y0});
  }
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      if (!Open(x + dx, y + dy) || seen[Index(x + dx, y + dy)]) continue;
      seen[Index(x + dx, y + dy)] = true;
      queue.push_back({x + dx, y + dy});
    }
  }
  for (std::size_t i = 0; i < open_.size(); ++i) open_[i] = open_[i] && seen[i];
}

}  // namespace vuldo
