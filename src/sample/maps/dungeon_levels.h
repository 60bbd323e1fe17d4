// Generated dungeon levels: rooms and corridors joined to one cell, with stairs in the walls.
//
// A stair is a wall that faces south: its one open neighbour is the cell below it, the front of a small
// landing. Corridors leave a landing along its bottom row, so that no corridor runs through a stair's row;
// the three other sides of a stair are walled. Every open cell is joined to the plan's root cell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sample/maps/map_carver.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_random.h"

namespace vuldo {

struct SampleCell {
  int X = 0;
  int Y = 0;

  bool operator==(const SampleCell&) const = default;
};

inline SampleCell SampleStairFront(SampleCell stair) { return {stair.X, stair.Y + 1}; }

struct SampleDungeonLevelPlan {
  int Side = 0;
  // The start, or the front of the stair by which the level is entered.
  SampleCell Root;
  std::vector<SampleCell> Ups;
  std::vector<SampleCell> Downs;
  // Cells that must be open floor joined to the root: where a stair of the level above, with no partner
  // here, puts the player down.
  std::vector<SampleCell> Arrivals;
  // A door in the north wall of a vault of 3 x 3 cells below it, the vault's only way in.
  std::optional<SampleCell> VaultDoor;
  std::uint16_t DoorWord = 0;
  std::uint16_t Wall = 0;
  std::uint16_t UpWord = 0;
  std::uint16_t DownWord = 0;
  std::uint8_t FloorEntry = 0;
};

// The cells of a vault whose door is at `door`.
inline SampleRect SampleVaultOf(SampleCell door) { return {door.X - 1, door.Y + 1, door.X + 1, door.Y + 3}; }

// Draws rooms until every stair's front is joined to the root, and a vault only through its door. Invalid
// data "SAMPLE_DATA_INVALID:..." when a hundred draws do not.
SampleMapLevel CarveSampleDungeonLevel(SampleRandom& random, const SampleDungeonLevelPlan& plan);

// The open cells of MAP1 joined to `from`, nearest first.
std::vector<SampleCell> SampleCellsByDistance(const SampleMapLevel& level, SampleCell from);

}  // namespace vuldo
