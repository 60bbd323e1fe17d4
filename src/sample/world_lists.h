// The lists that the sample world's steps share: the provinces, the places with their names and positions,
// each stage's lead item, the creatures' animation stems and the key of the archive's INF members.
//
// The world step fills them first; every later step reads them, so that a name or position is chosen once
// and the city data, the maps, the pictures and the story agree on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "source/archive/inf_key.h"

namespace vuldo {

inline constexpr int SampleProvinceCount = 9;
inline constexpr int SampleCapitalProvince = 8;
inline constexpr int SampleStageCount = 8;
inline constexpr int SampleCreatureCount = 24;
// The city data slots of each outer province's two story dungeons.
inline constexpr int SampleMainDungeonSlot = 32;
inline constexpr int SampleSupportDungeonSlot = 33;

struct SampleProvince {
  std::string Name;
  // The province's rectangle on the world map, in continental pixels.
  std::uint16_t X = 0;
  std::uint16_t Y = 0;
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
};

// One city data slot that is in use: named, or a bare position.
struct SamplePlace {
  std::uint8_t Province = 0;
  std::uint8_t Slot = 0;
  // Empty for an unnamed slot.
  std::string Name;
  // The position on the province's own map.
  std::uint16_t X = 0;
  std::uint16_t Y = 0;
  std::uint8_t Flags = 0;
};

struct SampleWorldLists {
  std::array<SampleProvince, SampleProvinceCount> Provinces;
  // In the order of province, then slot.
  std::vector<SamplePlace> Places;
  // The lead item that stage i (0 to 7) sends the player for: a picture member such as "TABLET.IMG".
  std::array<std::string, SampleStageCount> StageLeadItems;
  // The creatures' animation stems in the executable's order, upper case, at most 7 letters: stem + "1.CFA"
  // to stem + "6.CFA" are each creature's six files.
  std::array<std::string, SampleCreatureCount> CreatureStems;
  // The creatures' flat pictures, in the same order, named as the game's population table fixes them:
  // "RAT.DFA" to "LICH.DFA", then the villain's "KMORVEK", which has no file of its own.
  std::array<std::string, SampleCreatureCount> CreatureFlats;
  VuldoInfKey InfKey{};

  // The place in that slot; a key-not-found error "SAMPLE_PLACE_MISSING:<province>/<slot>" when the slot is
  // not in use.
  const SamplePlace& Place(int province, int slot) const;
};

// The game's names of the creatures' flat pictures, in the order of the creature families.
std::array<std::string, SampleCreatureCount> SampleCreatureFlats();
// The sample's own animation stem of a creature (0 to 23), the same for every seed.
std::string_view SampleCreatureStem(int creature);

}  // namespace vuldo
