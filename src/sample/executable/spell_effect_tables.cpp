#include "sample/executable/spell_effect_tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

using Image = SampleExecutableImage;

// Lists that belong to one subtype each lie from here on, where a word above 21,826 can point at them.
constexpr std::size_t SubtypeListsStart = 0x45000;
constexpr std::size_t CostTriplets = 0x412B7;
constexpr std::size_t CostTripletsRoom = 1294;

// An effect's dispatch byte is the formula it is priced by, and so the parameters the spell maker offers:
// the inert effects take one number, invisibility, levitation and the wizard lock a base, a bonus and the
// levels a bonus needs, as their sentences count.
constexpr std::uint8_t DispatchBytes[SampleEffectCount] = {255, 2, 254, 3, 1, 10, 0,  3,  7,  134, 14, 6, 1,
                                                           7,   7, 3,   3, 8, 3,  11, 15, 14, 14,  14, 14};
constexpr std::uint8_t ElementFlags[SampleEffectCount] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// How many description templates each effect's subtypes share out: one for the whole effect, or one a
// subtype.
constexpr std::uint8_t TemplatesOfEffect[SampleEffectCount] = {4, 1, 3, 4, 3, 1, 2, 1, 1, 1, 5, 1, 4,
                                                               2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The id of each template, counted in effect order. The spell maker names an effect's parameters by its
// template id, so each sentence takes an id whose parameter names fit what the effect does with them: a
// range of points a minimum-and-maximum id, a curse an attribute loss, a wall or a floor its own, a chance
// a chance id. Drain and boost attribute share one sentence, which names the subtype.
constexpr std::uint8_t TemplateIds[] = {0,  1,  2,  4,  6,  9,  10, 11, 12, 13, 14, 15, 7,  8,  18,
                                        16, 22, 23, 17, 26, 27, 28, 21, 25, 3,  36, 27, 19, 20, 24,
                                        30, 29, 31, 32, 33, 34, 35, 5,  37, 38, 39, 40, 41, 42};
// Cost coefficients of each effect, for every one of its subtypes: a base cost, a cost a level of the
// magnitude and a cost a round of duration. Like effects cost like standard spells.
constexpr std::uint16_t EffectCosts[SampleEffectCount][3] = {
    {40, 6, 4},   {20, 8, 6}, {30, 6, 4}, {30, 4, 0}, {10, 10, 0}, {20, 4, 4}, {60, 10, 0},
    {120, 20, 0}, {0, 0, 0},  {25, 6, 4}, {20, 4, 3}, {25, 6, 4},  {15, 8, 0}, {40, 8, 4},
    {0, 0, 0},    {50, 6, 0}, {40, 5, 0}, {5, 2, 1},  {30, 6, 0},  {30, 6, 0}, {40, 6, 6},
    {40, 0, 6},   {60, 8, 6}, {70, 8, 6}, {50, 6, 5},
};

std::uint16_t SegmentPointer(std::size_t offset) {
  return static_cast<std::uint16_t>(offset - Image::DataSegment);
}

}  // namespace

void PutSpellEffectTables(Image& image, const SampleExecutableTables& tables) {
  const std::vector<std::string>& names = tables.Strings("effects", SampleEffectCount);
  std::size_t next = SubtypeListsStart;

  std::vector<std::uint16_t> name_pointers(SampleEffectCount, 0);
  std::vector<std::uint16_t> counts;
  for (std::size_t e = 0; e < SampleEffectCount; ++e) {
    counts.push_back(SampleEffectSubtypeCounts[e]);
    const std::string table = "subtypes of " + ToLower(names[e]);
    const std::vector<std::string>& subtypes = tables.Strings(table, SampleEffectSubtypeCounts[e]);
    std::size_t length = 0;
    for (const std::string& subtype : subtypes) length += subtype.size() + 1;
    image.PutStrings(table, next, subtypes, length);
    name_pointers[e] = SegmentPointer(next);
    next += length;
  }
  image.PutWords("effect subtype names", 0x40E26, name_pointers);
  image.PutWords("effect subtype counts", 0x410F5, counts);

  std::vector<std::uint16_t> templates;
  std::uint8_t template_id = 0;
  for (std::size_t e = 0; e < SampleEffectCount; ++e) {
    const std::uint8_t count = SampleEffectSubtypeCounts[e];
    if (count == 1 || TemplatesOfEffect[e] == 1) {
      templates.push_back(TemplateIds[template_id++]);
      continue;
    }
    std::vector<std::uint8_t> per_subtype;
    for (std::uint8_t s = 0; s < count; ++s)
      per_subtype.push_back(TemplateIds[template_id + std::min<int>(s, TemplatesOfEffect[e] - 1)]);
    template_id = static_cast<std::uint8_t>(template_id + TemplatesOfEffect[e]);
    image.PutBytes("templates of " + ToLower(names[e]), next, per_subtype);
    templates.push_back(SegmentPointer(next));
    next += per_subtype.size();
  }
  image.PutWords("effect templates", 0x40E71, templates);
  image.PutWords("effect least targets", 0x40EA3, SampleEffectLeastTargets);

  std::vector<std::uint16_t> triplets;
  std::vector<std::uint16_t> selectors;
  for (std::size_t e = 0; e < SampleEffectCount; ++e) {
    std::vector<std::uint16_t> per_subtype;
    for (std::uint8_t s = 0; s < SampleEffectSubtypeCounts[e]; ++s) {
      per_subtype.push_back(static_cast<std::uint16_t>(triplets.size() * 2));
      triplets.insert(triplets.end(), std::begin(EffectCosts[e]), std::end(EffectCosts[e]));
    }
    if (per_subtype.size() == 1) {
      selectors.push_back(per_subtype.front());
      continue;
    }
    image.PutWords("cost selectors of " + ToLower(names[e]), next, per_subtype);
    selectors.push_back(SegmentPointer(next));
    next += per_subtype.size() * 2;
  }
  RequireData(triplets.size() * 2 <= CostTripletsRoom, "SAMPLE_EXECUTABLE_TABLE_ROOM_EXCEEDED:cost triplets");
  image.PutWords("effect cost selectors", 0x40ED5, selectors);
  image.PutWords("effect cost triplets", CostTriplets, triplets);
  image.PutBytes("effect element flags", 0x40E58, ElementFlags);
  image.PutBytes("spellmaker dispatch", 0x40F07, DispatchBytes);

  std::vector<std::uint8_t> compatible(SampleEffectCount * SampleEffectCount, 0);
  const auto inert = [](std::size_t e) {
    return std::find(std::begin(SampleInertEffects), std::end(SampleInertEffects), e) !=
           std::end(SampleInertEffects);
  };
  for (std::size_t i = 0; i < SampleEffectCount; ++i) {
    for (std::size_t j = 0; j < SampleEffectCount; ++j)
      compatible[i * SampleEffectCount + j] = i != j && !inert(i) && !inert(j) ? 1 : 0;
  }
  image.PutBytes("effect compatibility", 0x38B90, compatible);
}

}  // namespace vuldo
