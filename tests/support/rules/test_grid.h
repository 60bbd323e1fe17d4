// A small map for the play rules' tests: a grid of cells of 128 units, walls drawn as '#', closed doors as
// 'D', anything else open. A door asked to open opens after `door_delay` more blocking tests of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/combat/ai_geometry.h"

namespace vuldo::testing {

class TestGrid final : public IVuldoRuntimeCollision {
 public:
  explicit TestGrid(std::vector<std::string> rows, int door_delay = 0);

  bool Blocks(VuldoPoint2 point) override;
  bool IsDoor(VuldoPoint2 point) override;
  void RequestDoorOpen(VuldoPoint2 point) override;
  // Blocked when the straight segment crosses a wall or a closed door.
  bool HasLineOfEffect(VuldoPoint2 source, VuldoPoint2 target) override;

  // The centre of a cell.
  static VuldoPoint2 Centre(std::int32_t column, std::int32_t row) {
    return {column * 128 + 64, row * 128 + 64};
  }
  char CellAt(VuldoPoint2 point) const;
  int DoorRequests() const { return door_requests_; }

 private:
  struct Door {
    std::int32_t column;
    std::int32_t row;
    int countdown;
    bool requested;
  };
  Door* DoorAt(VuldoPoint2 point);

  std::vector<std::string> rows_;
  std::vector<Door> doors_;
  int door_delay_;
  int door_requests_ = 0;
};

}  // namespace vuldo::testing
