// The world step: the shared lists that every later step reads.

#include "base/error.h"
#include "maps/model/population_source_registry.h"
#include "sample/steps.h"
#include "sample/texts/main_quest.h"
#include "sample/world/places.h"
#include "source/executable/creature_table.h"

namespace vuldo {
namespace {

// The provinces in the order of the city data, with the rectangles of the world map's masks.
const SampleProvince Provinces[SampleProvinceCount] = {
    {"Corvath", 37, 32, 86, 57},    {"Sundral", 47, 53, 90, 62},    {"Frelund", 113, 29, 88, 53},
    {"Qeldmoor", 190, 31, 102, 93}, {"Pellucia", 31, 131, 65, 52},  {"Lirrafen", 100, 118, 61, 55},
    {"Kharoun", 144, 119, 50, 57},  {"Vossmere", 204, 116, 67, 67}, {"Castrel", 103, 72, 131, 84},
};

// Stages 1 to 8: what each giver sends the player to fetch from the support dungeon.
const char* const StageLeadItems[SampleStageCount] = {
    "PARCHFLT.IMG", "TABLET.IMG", "MAP.IMG",      "DIAMOND.IMG",
    "HAMMER.IMG",   "TABLET.IMG", "PARCHFLT.IMG", "DIAMOND.IMG",
};

// In the order of the creature families; RAT, GOBLIN, GHOST and WRAITH are fixed by the game.
const char* const CreatureStems[SampleCreatureCount] = {
    "RAT",    "GOBLIN",  "LIZMAN",  "WOLF",   "SNOWOLF", "ORC",     "SKELET", "MINOTAR",
    "SPIDER", "GHOUL",   "HOUND",   "GHOST",  "ZOMBIE",  "TROLL",   "WRAITH", "HOMUNC",
    "ICEGOL", "STONGOL", "IRONGOL", "DAEMON", "MEDUSA",  "VAMPIRE", "LICH",   "MORVEK",
};

// Our own key; its first byte is not 0, which the key recovery of the game relies on.
constexpr VuldoInfKey InfKey = {0x6B, 0x2D, 0xE1, 0x94, 0x3F, 0xA8, 0x57, 0xC2};

}  // namespace

std::array<std::string, SampleCreatureCount> SampleCreatureFlats() {
  std::array<std::string, SampleCreatureCount> flats;
  const auto monsters = VuldoPopulationSourceRegistryV02::MonsterBindings();
  RequireOperation(monsters.size() + 1 == flats.size(), "SAMPLE_CREATURE_TABLE_MISMATCH");
  for (std::size_t i = 0; i < monsters.size(); ++i) flats[i] = monsters[i].SourceAssetId;
  flats.back() = VuldoPopulationSourceRegistryV02::SourceAssetForActorTemplate(
      VuldoCreatureTable::VillainActorTemplateId);
  return flats;
}

std::string_view SampleCreatureStem(int creature) {
  RequireArgument(creature >= 0 && creature < SampleCreatureCount, "creature");
  return CreatureStems[creature];
}

void AddSampleWorldLists(SampleContext& context) {
  SampleWorldLists& world = context.World;
  for (int i = 0; i < SampleProvinceCount; ++i) world.Provinces[i] = Provinces[i];
  for (int i = 0; i < SampleStageCount; ++i) world.StageLeadItems[i] = StageLeadItems[i];
  for (int i = 0; i < SampleCreatureCount; ++i) world.CreatureStems[i] = CreatureStems[i];
  world.CreatureFlats = SampleCreatureFlats();
  world.InfKey = InfKey;
  world.Places = MakeSamplePlaces(context.Seed, world.Provinces, SampleRulerGiversMale());
}

}  // namespace vuldo
