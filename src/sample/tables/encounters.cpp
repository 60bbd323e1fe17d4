// RAND.DAT: which creatures the world sends at each level, by climate, day and night.
//
// 85 rows of count, entity and level, and 14 tables that give each row a level. A table's first two rows of
// a level are what that level meets. Every table gives every level 0 to 24 two rows; the rows a table does
// not want wait on level 24, after the ones it does.

#include <array>
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

constexpr int Levels = 25;
constexpr int RowCount = 85;
constexpr int TableCount = 14;
constexpr int RowsPerLevel = 3;

// Creature entities are their family numbers (1 rat to 23 lich); 24 + c is a human of class c.
constexpr std::uint8_t Human(int class_id) { return static_cast<std::uint8_t>(24 + class_id); }
enum Creature : std::uint8_t {
  Rat = 1,
  Goblin,
  LizardMan,
  Wolf,
  SnowWolf,
  Orc,
  Skeleton,
  Minotaur,
  Spider,
  Ghoul,
  HellHound,
  Ghost,
  Zombie,
  Troll,
  Wraith,
  Homonculus,
  IceGolem,
  StoneGolem,
  IronGolem,
  FireDaemon,
  Medusa,
  Vampire,
  Lich,
};

struct Row {
  std::uint8_t Count;
  std::uint8_t Entity;
  std::uint8_t Level;
};

// Three rows a level, strongest level first so that rows parked on level 24 come after level 24's own: a
// beast of the wild, a human, and a creature of the dark. No creature is stronger than its level, no group
// larger than three, and golems, daemons and the undead lords wait for level 17.
constexpr Row LevelRows[Levels][RowsPerLevel] = {
    {{1, Rat, 0}, {1, Goblin, 0}, {2, Rat, 0}},                  // 0
    {{2, Rat, 0}, {1, Goblin, 0}, {1, Rat, 0}},                  // 1
    {{1, Goblin, 0}, {2, Rat, 0}, {1, Goblin, 0}},               // 2
    {{1, Wolf, 0}, {1, Human(8), 3}, {2, Goblin, 0}},            // 3
    {{1, SnowWolf, 0}, {1, Human(10), 4}, {1, Orc, 0}},          // 4
    {{2, Wolf, 0}, {1, Human(16), 5}, {1, Skeleton, 0}},         // 5
    {{1, Spider, 0}, {1, Human(0), 6}, {1, Minotaur, 0}},        // 6
    {{2, SnowWolf, 0}, {2, Human(8), 7}, {1, Ghoul, 0}},         // 7
    {{1, HellHound, 0}, {1, Human(15), 8}, {2, Skeleton, 0}},    // 8
    {{2, Spider, 0}, {1, Human(4), 9}, {1, Ghost, 0}},           // 9
    {{1, LizardMan, 0}, {2, Human(10), 10}, {2, Zombie, 0}},     // 10
    {{1, Troll, 0}, {1, Human(11), 11}, {2, Ghoul, 0}},          // 11
    {{2, HellHound, 0}, {1, Human(17), 12}, {1, Wraith, 0}},     // 12
    {{2, Minotaur, 0}, {2, Human(16), 13}, {1, Homonculus, 0}},  // 13
    {{2, Troll, 0}, {1, Human(0), 14}, {2, Ghost, 0}},           // 14
    {{3, Wolf, 0}, {2, Human(11), 15}, {2, Wraith, 0}},          // 15
    {{3, Spider, 0}, {1, Human(15), 16}, {2, Homonculus, 0}},    // 16
    {{1, IceGolem, 0}, {2, Human(17), 17}, {1, FireDaemon, 0}},  // 17
    {{1, StoneGolem, 0}, {2, Human(4), 18}, {1, Medusa, 0}},     // 18
    {{2, IceGolem, 0}, {3, Human(8), 19}, {1, Vampire, 0}},      // 19
    {{1, IronGolem, 0}, {2, Human(0), 20}, {1, Lich, 0}},        // 20
    {{2, StoneGolem, 0}, {3, Human(16), 21}, {2, Medusa, 0}},    // 21
    {{2, FireDaemon, 0}, {3, Human(11), 22}, {2, Vampire, 0}},   // 22
    {{2, IronGolem, 0}, {3, Human(17), 23}, {2, Lich, 0}},       // 23
    {{3, Troll, 0}, {3, Human(15), 24}, {3, Wraith, 0}},         // 24
};

// Ten more rows: the beasts of the deserts and of the mountains for levels 3 to 7, which those climates meet
// in place of the common wild beast. Every other table parks them on level 24, behind its own.
constexpr int FirstClimateLevel = 3;
constexpr int ClimateLevels = 5;
constexpr Row DesertRows[ClimateLevels] = {
    {1, LizardMan, 0}, {2, LizardMan, 0}, {3, LizardMan, 0}, {1, Spider, 0}, {2, LizardMan, 0}};
constexpr Row MountainRows[ClimateLevels] = {
    {1, Wolf, 0}, {1, SnowWolf, 0}, {2, SnowWolf, 0}, {1, Minotaur, 0}, {2, SnowWolf, 0}};
static_assert(Levels * RowsPerLevel + 2 * ClimateLevels == RowCount);

// Which two of a level's three rows a table takes: 0 wild and human, 1 human and dark, 2 wild and dark.
// Tables 0 to 6 are the terrain families by day, 7 to 13 the same by night; table 6 also serves interiors
// and 7 the dungeons, where the dark comes first.
constexpr int TablePairs[TableCount] = {0, 0, 2, 0, 2, 0, 1, 1, 2, 1, 2, 1, 2, 1};

enum class Climate { Temperate, Mountain, Desert };
// By terrain family: 0, 2 and 6 temperate, 1 and 4 mountains, 3 and 5 desert.
constexpr Climate FamilyClimates[7] = {Climate::Temperate, Climate::Mountain, Climate::Temperate,
                                       Climate::Desert,    Climate::Mountain, Climate::Desert,
                                       Climate::Temperate};

int RowIndex(int level, int which) { return (Levels - 1 - level) * RowsPerLevel + which; }

}  // namespace

void AddEncounterTables(SampleContext& context) {
  std::vector<std::uint8_t> bytes(TableCount * RowCount + RowCount * 3, 24);
  for (int t = 0; t < TableCount; ++t) {
    const int skipped = TablePairs[t] == 0 ? 2 : TablePairs[t] == 1 ? 0 : 1;
    const Climate climate = FamilyClimates[t % 7];
    for (int level = 0; level < Levels; ++level) {
      const bool own_beast = climate != Climate::Temperate && level >= FirstClimateLevel &&
                             level < FirstClimateLevel + ClimateLevels;
      for (int which = 0; which < RowsPerLevel; ++which) {
        // Level 24 takes all three of its rows; only its first two are met. A desert or mountain table meets
        // a human and its own beast, which lies after the level's rows.
        const bool taken = own_beast ? which == 1 : which != skipped || level == Levels - 1;
        bytes[t * RowCount + RowIndex(level, which)] = static_cast<std::uint8_t>(taken ? level : Levels - 1);
      }
      if (own_beast) {
        const int spare = (climate == Climate::Desert ? 0 : ClimateLevels) + level - FirstClimateLevel;
        bytes[t * RowCount + Levels * RowsPerLevel + spare] = static_cast<std::uint8_t>(level);
      }
    }
  }
  std::uint8_t* rows = bytes.data() + TableCount * RowCount;
  for (int level = 0; level < Levels; ++level) {
    for (int which = 0; which < RowsPerLevel; ++which) {
      const Row& row = LevelRows[level][which];
      std::uint8_t* target = rows + 3 * RowIndex(level, which);
      target[0] = row.Count;
      target[1] = row.Entity;
      target[2] = row.Level;
    }
  }
  for (int s = 0; s < 2 * ClimateLevels; ++s) {
    const Row& row = s < ClimateLevels ? DesertRows[s] : MountainRows[s - ClimateLevels];
    std::uint8_t* target = rows + 3 * (Levels * RowsPerLevel + s);
    target[0] = row.Count;
    target[1] = row.Entity;
    target[2] = row.Level;
  }
  context.Files.Add("RAND.DAT", std::move(bytes), SampleFilePlace::Loose);
}

}  // namespace vuldo
