// What the INFs of the sample maps share: the sounds of an indoor map, the walls and decor of a dungeon, and
// the flats of the creatures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "encoders/maps/inf_writer.h"
#include "sample/world_lists.h"

namespace vuldo {

// Every sound selector that the game plays, with the footsteps (selector 0) that indoor maps add.
std::map<std::int32_t, std::string> SampleIndoorSounds();

// The walls of a story dungeon and of the palace, stairs included: the up stair is wall entry
// SampleDungeonUpStairEntry and the down stair SampleDungeonDownStairEntry.
inline constexpr std::uint8_t SampleDungeonUpStairEntry = 25;
inline constexpr std::uint8_t SampleDungeonDownStairEntry = 26;
// Their doors swing and show the iron door, the third picture of WALLB (entry 15), which no wall of theirs
// shows, so that a door reads as one.
inline constexpr std::uint16_t SampleDungeonDoorWord = 0xB010;
std::vector<InfTextureToWrite> SampleDungeonWalls();

// The decor flats of a dungeon: barrel, brazier, statue, rock, tomb, chains and roots at flats 0 to 6, the
// brazier lit. The flat list grows to hold them; new flats are baggage.
inline constexpr std::uint8_t SampleBrazierFlat = 1;
void AddSampleDecorFlats(InfToWrite& inf);

// Puts creature n of the world's list (all but the last, who has no picture) at flat `first` + n, with its
// number 32 + n; the flat list grows to hold them.
void AddSampleCreatureFlats(InfToWrite& inf, const SampleWorldLists& world, std::size_t first);

// The humanoid classes that a map may place: class c is number 55 + c.
inline constexpr std::size_t SampleHumanoidClassCount = 18;
// Puts humanoid class c at flat `first` + c, with its number 55 + c, in the walking picture of the armour
// its class wears (robes for the casters, leather for the thieves, chain, plate); the flat list grows to hold
// them.
void AddSampleHumanoidFlats(InfToWrite& inf, std::size_t first);

}  // namespace vuldo
