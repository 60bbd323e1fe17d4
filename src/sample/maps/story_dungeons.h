// The sixteen story dungeons, two in each outer province, and DISKS.BAK, which names their maps.
//
// Each map is loose under an eight-digit name, with its INF beside it; DISKS.BAK copies the alias of each
// onto that name. A dungeon has one to three levels joined by stairs on the same cell of both levels; its
// first level's only way out is the up stair beside the start, and its last level keeps the quest item: a
// piece of the staff in a province's main dungeon (slot 32), the stage's lead item in its support dungeon
// (slot 33).
#pragma once

#include <string>

#include "sample/world_lists.h"

namespace vuldo::SampleStoryDungeons {

inline constexpr int MostLevels = 3;
inline constexpr int MostSide = 50;
// The province whose support dungeon keeps two lead items.
inline constexpr int DoubleLeadProvince = 0;
// The province whose main dungeon has a second down stair on its first level, with no partner: it puts the
// player down on plain floor of the level below.
inline constexpr int DropStairProvince = 1;
// The province whose main dungeon ends in a hall whose two halves meet through three cells: the creatures
// that gather round the player at its key would crowd those cells, so the hall holds three fewer.
inline constexpr int NarrowHallProvince = 5;
inline constexpr int NarrowHallFewerCreatures = 3;

// "12345678.MIF": the numeric name of the map of a province's slot.
std::string NumericName(int province, int slot);
// The alias that DISKS.BAK copies, "ULTHREN": the first word of the place's name, in capitals, at most 8.
std::string Alias(const SamplePlace& place);

}  // namespace vuldo::SampleStoryDungeons
