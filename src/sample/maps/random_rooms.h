// The rooms of the random dungeons: RANDOM1.MIF, 32 levels of 32 × 32 that the game lays side by side as
// blocks, its INF RD1.INF, and BLANK.MIF, the empty base the blocks are laid on.
//
// Every room opens on all four sides at the same cells, so that any two blocks join, and holds a wall at
// (10, 10) with one open cell in front, where the game may put a stair. Levels come in four groups of eight,
// each with its own stone, floor and creatures.
#pragma once

namespace vuldo::SampleRandomRooms {

inline constexpr int Side = 32;
inline constexpr int LevelCount = 32;
inline constexpr int GroupSize = 8;
// The rim cells left open on each side, the same on all four.
inline constexpr int OpeningFirst = 15;
inline constexpr int OpeningLast = 16;
// The cell that may become a stair, and the one open cell in front of it.
inline constexpr int StairX = 10;
inline constexpr int StairY = 10;

}  // namespace vuldo::SampleRandomRooms
