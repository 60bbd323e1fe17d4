#include "gameplay/actors/walk_path.h"

#include <algorithm>
#include <array>
#include <limits>

#include "maps/model/package_index.h"

namespace vuldo {
namespace {

// Dry ground or a door; water bears a swimmer, who may not climb out where the way goes on.
bool Walkable(const VuldoNormalizedCell* cell) {
  return cell != nullptr && !cell->Solid && (cell->WalkableWithoutDoors || cell->WalkableWhenDoorOpen) &&
         cell->FloorKind != "WetChasm";
}

// A cell where a flat was placed: a creature that has moved on, or a pile or a chest that stands in the way.
bool HoldsFlat(const VuldoNormalizedCell* cell) { return cell != nullptr && cell->MapKind == "EntityOrFlat"; }

bool IsDoor(const VuldoNormalizedCell* cell) {
  return cell != nullptr && !cell->WalkableWithoutDoors && cell->WalkableWhenDoorOpen;
}

std::int64_t Key(std::int32_t x, std::int32_t y) {
  return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

std::optional<std::vector<WalkCell>> Search(const VuldoNormalizedMapPackageIndex& index,
                                            std::string_view level_id, WalkCell from, WalkCell to,
                                            std::span<const WalkCell> avoid, bool through_flats) {
  const auto avoided = [avoid](std::int32_t x, std::int32_t y) {
    return std::any_of(avoid.begin(), avoid.end(),
                       [x, y](const WalkCell& cell) { return cell.X == x && cell.Y == y; });
  };
  const auto open = [&](std::int32_t x, std::int32_t y) {
    const VuldoNormalizedCell* cell = index.CellAt(level_id, x, y);
    const bool goal = x == to.X && y == to.Y;
    return Walkable(cell) && !avoided(x, y) && (through_flats || goal || !HoldsFlat(cell));
  };
  if (!(from.X == to.X && from.Y == to.Y) && !open(to.X, to.Y)) return std::nullopt;

  // Breadth first from the start; each reached cell remembers the one it was reached from. Every reached
  // cell but the start is an open cell of the level, so they are kept in a grid over the square of the
  // level's scan limit; the start is marked there too when it lies inside.
  const std::int32_t side = index.ScanLimit(level_id);
  const auto slot = [side](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x);
  };
  constexpr std::int64_t Unreached = std::numeric_limits<std::int64_t>::min();
  std::vector<std::int64_t> came_from(static_cast<std::size_t>(side) * static_cast<std::size_t>(side),
                                      Unreached);
  const bool start_inside = from.X >= 0 && from.Y >= 0 && from.X < side && from.Y < side;
  if (start_inside) came_from[slot(from.X, from.Y)] = Key(from.X, from.Y);
  std::vector<std::pair<std::int32_t, std::int32_t>> frontier;
  std::size_t next = 0;
  frontier.emplace_back(from.X, from.Y);
  static constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> steps{
      {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
  bool reached = from.X == to.X && from.Y == to.Y;
  while (next < frontier.size() && !reached) {
    const auto [x, y] = frontier[next++];
    for (const auto& [dx, dy] : steps) {
      const std::int32_t nx = x + dx;
      const std::int32_t ny = y + dy;
      if (!open(nx, ny)) continue;
      std::int64_t& parent = came_from[slot(nx, ny)];
      if (parent != Unreached) continue;
      parent = Key(x, y);
      if (nx == to.X && ny == to.Y) {
        reached = true;
        break;
      }
      frontier.emplace_back(nx, ny);
    }
  }
  if (!reached) return std::nullopt;

  std::vector<WalkCell> path;
  const std::int64_t start = Key(from.X, from.Y);
  std::int64_t at = Key(to.X, to.Y);
  for (;;) {
    const auto x = static_cast<std::int32_t>(at >> 32);
    const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(at));
    path.push_back({x, y, IsDoor(index.CellAt(level_id, x, y))});
    if (at == start) break;
    at = came_from[slot(x, y)];
  }
  return std::vector<WalkCell>(path.rbegin(), path.rend());
}

}  // namespace

std::vector<WalkCell> FreshMarks(std::span<const WalkMark> marks, int now, int lifetime) {
  std::vector<WalkCell> cells;
  for (const WalkMark& mark : marks)
    if (now - mark.Frame < lifetime) cells.push_back(mark.Cell);
  return cells;
}

std::optional<std::vector<WalkCell>> FindWalkPath(const VuldoNormalizedMapPackage& package,
                                                  std::string_view level_id, WalkCell from, WalkCell to,
                                                  std::span<const WalkCell> avoid) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // Round the cells of flats where a way round exists; through them where none does.
  if (auto path = Search(index, level_id, from, to, avoid, false)) return path;
  return Search(index, level_id, from, to, avoid, true);
}

}  // namespace vuldo
