// The starting dungeon: START.MIF, loose, and START.INF, in the archive. It is drawn by hand and is the same
// for every seed, since the first minutes of play and the tests walk it cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vuldo::SampleStartDungeon {

inline constexpr int Side = 50;
// Start point 0, facing +y.
inline constexpr int StartX = 2;
inline constexpr int StartY = 26;
// The key's ledge, the door it opens and that door's lock level.
inline constexpr int KeyX = 3;
inline constexpr int KeyY = 20;
inline constexpr int KeyDoorX = 4;
inline constexpr int KeyDoorY = 23;
inline constexpr int KeyLockLevel = 10;
// The way out, entered from the cell north of it.
inline constexpr int GateX = 46;
inline constexpr int GateY = 48;

// The flats by index.
inline constexpr std::uint8_t BaggageFlat = 0;
inline constexpr std::uint8_t KeyFlat = 5;
inline constexpr std::uint8_t EquipmentFlat = 8;
inline constexpr std::uint8_t TreasureFlat = 10;
inline constexpr std::uint8_t RatFlat = 47;
inline constexpr std::uint8_t GoblinFlat = 48;

// A text of the level that names the way on out from the cells that hold it: the draught felt in each room
// of the way, one text for each heading that its cells name.
struct DirectionHint {
  struct Cell {
    int X = 0;
    int Y = 0;
  };
  std::vector<Cell> Cells;
  // The named heading as the step to the next cell that way: +x is west and +y south.
  int StepX = 0;
  int StepY = 0;
  std::string Text;
};
std::vector<DirectionHint> DirectionHints();

}  // namespace vuldo::SampleStartDungeon
