// CASPAL.MIF, the palace at Castrel and the last dungeon: four levels, each with an INF of its own, joined by
// seven pairs of stairs. The first three levels are carved from the seed; the last, the throne hall, is
// drawn by hand (data/caspal_throne.txt) and keeps the gem behind the door that its key opens. The way in is
// on the first level and the gem on the last, and a stair down leads to the next level, so the palace goes
// down into the hill: its texts speak of halls below.
#pragma once

namespace vuldo::SampleCastlePalace {

inline constexpr int Side = 50;
inline constexpr int LevelCount = 4;
inline constexpr int StartX = 23;
inline constexpr int StartY = 47;
// Stairs between level i and i + 1.
inline constexpr int PairsBelow[LevelCount - 1] = {3, 2, 2};
inline constexpr int GemX = 20, GemY = 24;
inline constexpr int UsurperX = 23, UsurperY = 28;
inline constexpr int KeyX = 26, KeyY = 25;
inline constexpr int VaultLockLevel = 9;

}  // namespace vuldo::SampleCastlePalace
