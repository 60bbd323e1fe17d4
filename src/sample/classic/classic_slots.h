// The sample world's classic DOS save slots, written into its "VULDO" subfolder once the world is made.
//
// The slots stand in the composed world, so they are made in a second step: the finished sample is activated
// like a player's copy, and the game's own composers give the maps, doors and interiors that the slots name.
// A subfolder is used because the copy's top-level files make its identity. The slots are scrambled with the
// key stream of the sample's release description.
//
//   0  the starting dungeon, with plate, leather, potions 0 and 1, a custom spell, door keys, a poison and a
//      destroyed wall
//   1  a city street            2  inside one of its buildings, whose door leads back to the street
//   3  the wilderness beside a city
//   4  a city street, with the main campaign under way, the artifact quests offered before, a palace quest
//      and a city quest accepted, a palace quest on offer, and a disease, a curse and regeneration running
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vuldo {

inline constexpr std::string_view SampleClassicSlotFolder = "VULDO";

// Activates the sample in `folder`, building its pack below `work`, and writes the five slots into its
// "VULDO" subfolder, replacing what was there. The same world gives the same bytes.
void WriteSampleClassicSlots(const std::filesystem::path& folder, const std::filesystem::path& work);

}  // namespace vuldo
