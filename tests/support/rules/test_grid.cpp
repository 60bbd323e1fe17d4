/*
 * Answers the play rules' movement and sight queries by turning unit coordinates into cells and
 * reading the character there. A door is kept both as a 'D' in the rows and as a record with its
 * countdown; opening it rewrites the character to 'O', which later queries then see. Only Blocks
 * advances a countdown, so a requested door stays shut until something tests it.
 */
#include "support/rules/test_grid.h"

#include <cstdlib>

namespace vuldo::testing {
namespace {

// The shift rounds towards minus infinity, so -1 gives cell -1, outside the map, where a division
// by 128 would give cell 0.
std::int32_t CellOf(std::int32_t units) { return units >> 7; }

}  // namespace

TestGrid::TestGrid(std::vector<std::string> rows, int door_delay)
    : rows_(std::move(rows)), door_delay_(door_delay) {
  for (std::size_t row = 0; row < rows_.size(); ++row)
    for (std::size_t column = 0; column < rows_[row].size(); ++column)
      if (rows_[row][column] == 'D')
        doors_.push_back({static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), 0, false});
}

char TestGrid::CellAt(VuldoPoint2 point) const {
  const auto column = CellOf(point.X);
  const auto row = CellOf(point.Y);
  if (row < 0 || column < 0 || row >= static_cast<std::int32_t>(rows_.size()) ||
      column >= static_cast<std::int32_t>(rows_[row].size()))
    return '#';
  return rows_[row][column];
}

TestGrid::Door* TestGrid::DoorAt(VuldoPoint2 point) {
  for (auto& door : doors_)
    if (door.column == CellOf(point.X) && door.row == CellOf(point.Y)) return &door;
  return nullptr;
}

bool TestGrid::Blocks(VuldoPoint2 point) {
  const char cell = CellAt(point);
  if (cell == '#') return true;
  if (cell != 'D') return false;
  auto* door = DoorAt(point);
  // With a delay of 2, the first test after the request leaves 1 and blocks; the second reaches 0
  // and lets the mover through.
  if (door->requested && door->countdown > 0) --door->countdown;
  if (door->requested && door->countdown == 0) rows_[door->row][door->column] = 'O';
  return rows_[door->row][door->column] == 'D';
}

bool TestGrid::IsDoor(VuldoPoint2 point) { return CellAt(point) == 'D'; }

void TestGrid::RequestDoorOpen(VuldoPoint2 point) {
  ++door_requests_;
  if (auto* door = DoorAt(point); door != nullptr && !door->requested) {
    door->requested = true;
    door->countdown = door_delay_;
  }
}

bool TestGrid::HasLineOfEffect(VuldoPoint2 source, VuldoPoint2 target) {
  const std::int64_t dx = std::int64_t{target.X} - source.X;
  const std::int64_t dy = std::int64_t{target.Y} - source.Y;
  // At least one step, so that equal points don't divide by zero; a span of 160 units gives 10
  // steps and 11 samples, ends included.
  const std::int64_t steps = std::max<std::int64_t>(1, std::max(std::llabs(dx), std::llabs(dy)) / 16);
  for (std::int64_t i = 0; i <= steps; ++i) {
    const VuldoPoint2 p{static_cast<std::int32_t>(source.X + dx * i / steps),
                        static_cast<std::int32_t>(source.Y + dy * i / steps)};
    const char cell = CellAt(p);
    if (cell == '#' || cell == 'D') return false;
  }
  return true;
}

}  // namespace vuldo::testing
