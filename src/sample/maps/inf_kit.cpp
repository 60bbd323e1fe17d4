/*
 * Holds the lists and helpers that give sample maps their sounds, walls and flats. Maps refer to
 * walls and flats by position, so the order of the entries is part of what callers depend on. The
 * flat helpers lengthen a list when needed and overwrite their own range, whatever stood there
 * before.
 */
#include "sample/maps/inf_kit.h"

#include <array>

namespace vuldo {

std::map<std::int32_t, std::string> SampleIndoorSounds() {
  return {{0, "DIRTL.VOC"},     {2, "ARROWFR.VOC"},  {4, "CLANK.VOC"},     {5, "CLOSDOOR.VOC"},
          {6, "OPENDOOR.VOC"},  {7, "SLOWBALL.VOC"}, {8, "EXPLODE.VOC"},   {9, "UHIT.VOC"},
          {10, "EHIT.VOC"},     {11, "SWISH.VOC"},   {14, "GRIND.VOC"},    {15, "PORTC.VOC"},
          {20, "BODYFALL.VOC"}, {21, "LOCK.VOC"},    {22, "SWIMMING.VOC"}, {23, "SPLASH.VOC"},
          {25, "BACK1.VOC"}};
}

// After eight floor entries these are WALLA 8 to 10, the floor picture 11, water 12, WALLB 13 to
// 17, WALLD 18 to 22, DWB01 23 and 24, and the stairs 25 and 26. A picture added in the middle
// moves everything after it.
std::vector<InfTextureToWrite> SampleDungeonWalls() {
  return {
      {.Filename = "WALLA.SET", .SetCount = 3, .Ceiling = InfCeilingToWrite{.Height = 100}},
      {.Filename = "FLOORB.SET"},
      {.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}},
      {.Filename = "WALLB.SET", .SetCount = 5},
      {.Filename = "WALLD.SET", .SetCount = 5},
      {.Filename = "DWB01.SET", .SetCount = 2},
      {.Filename = "STAIRUP.IMG", .SpecialKeys = {"*LEVELUP"}},
      {.Filename = "STAIRDWN.IMG", .SpecialKeys = {"*LEVELDOWN"}},
  };
}

void AddSampleDecorFlats(InfToWrite& inf) {
  constexpr std::size_t Count = 7;
  // Only ever grows the list: a longer one keeps its flats from 7 on.
  if (inf.Flats.size() < Count) inf.Flats.resize(Count, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  inf.Flats[0] = {.Filename = "BARREL1.IMG"};
  inf.Flats[SampleBrazierFlat] = {.Filename = "BRAZIER1.IMG", .LightIntensity = 3};
  inf.Flats[2] = {.Filename = "STATUE1.IMG"};
  inf.Flats[3] = {.Filename = "ROCK1.IMG"};
  inf.Flats[4] = {.Filename = "TOMB1.IMG"};
  inf.Flats[5] = {.Filename = "CHAINS1.IMG", .YOffset = -35};
  inf.Flats[6] = {.Filename = "ROOTS1.IMG", .YOffset = -35};
}

void AddSampleCreatureFlats(InfToWrite& inf, const SampleWorldLists& world, std::size_t first) {
  const std::size_t count = SampleCreatureCount - 1;
  if (inf.Flats.size() < first + count)
    inf.Flats.resize(first + count, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  // The world's list must hold a picture for each creature placed. With the first at flat 16,
  // creature 17 lands on flat 33 with number 49.
  for (std::size_t i = 0; i < count; ++i)
    inf.Flats[first + i] = {.Filename = world.CreatureFlats[i], .ItemId = static_cast<std::int32_t>(32 + i)};
}

void AddSampleHumanoidFlats(InfToWrite& inf, std::size_t first) {
  // By class: mage, four other casters and the healer; bard to assassin; monk; archer and ranger;
  // barbarian; warrior and knight.
  constexpr std::array<const char*, SampleHumanoidClassCount> Pictures = {
      "01MAGWLK.CFA", "01MAGWLK.CFA", "01MAGWLK.CFA", "01MAGWLK.CFA", "01MAGWLK.CFA", "01MAGWLK.CFA",
      "01LTRWLK.CFA", "01LTRWLK.CFA", "01LTRWLK.CFA", "01LTRWLK.CFA", "01LTRWLK.CFA", "01LTRWLK.CFA",
      "01MNKWLK.CFA", "01CHNWLK.CFA", "01CHNWLK.CFA", "01BARWLK.CFA", "01PLTWLK.CFA", "01PLTWLK.CFA"};
  if (inf.Flats.size() < first + SampleHumanoidClassCount)
    inf.Flats.resize(first + SampleHumanoidClassCount, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  // Position in the picture table is the class: class 12 takes the MNK picture and number 67, and
  // the last, class 17, has number 72.
  for (std::size_t c = 0; c < SampleHumanoidClassCount; ++c)
    inf.Flats[first + c] = {.Filename = Pictures[c], .ItemId = static_cast<std::int32_t>(55 + c)};
}

}  // namespace vuldo
