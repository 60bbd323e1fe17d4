// What the INFs of the sample maps share: the sounds of an indoor map, and the flats of the creatures.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "encoders/maps/inf_writer.h"
#include "sample/world_lists.h"

namespace vuldo {

// Every sound selector that the game plays, with the footsteps (selector 0) that indoor maps add.
std::map<std::int32_t, std::string> SampleIndoorSounds();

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
