/*
 * Reads the RAND.DAT that AddEncounterTables makes and checks which entities turn up at which
 * level. The file holds 14 tables of 85 level bytes, 1190 in all, then 85 shared rows of count,
 * entity and level. Byte r of a table gives the level at which row r is met there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sample/steps.h"

namespace vuldo {
namespace {

TEST(SampleEncounters, EveryTableGivesEveryLevelTwoFairRows) {
  SampleContext context;
  AddEncounterTables(context);
  const SampleFile* rand_dat = context.Files.Find("RAND.DAT");
  ASSERT_NE(rand_dat, nullptr);
  const std::vector<std::uint8_t>& bytes = rand_dat->Bytes;
  ASSERT_EQ(bytes.size(), 1445u);
  const std::uint8_t* rows = bytes.data() + 1190;
  // The family levels of the creatures, rat first.
  const int creature_levels[] = {1, 2,  2,  3,  4,  4,  5,  6,  6,  7,  8, 9,
                                 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  for (int r = 0; r < 85; ++r) {
    SCOPED_TRACE(r);
    const int count = rows[3 * r];
    const int entity = rows[3 * r + 1];
    const int level = rows[3 * r + 2];
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
    // Entities 1 to 23 are creatures and store level 0, their strength being taken from
    // creature_levels; 24 to 41 carry a level of their own.
    EXPECT_TRUE((entity >= 1 && entity <= 23 && level == 0) || (entity >= 24 && entity <= 41 && level >= 1));
  }
  for (int t = 0; t < 14; ++t) {
    for (int level = 0; level <= 24; ++level) {
      SCOPED_TRACE(testing::Message() << "table " << t << " level " << level);
      std::vector<int> found;
      // Only the first two rows marked with the level count; later ones are ignored.
      for (int r = 0; r < 85 && found.size() < 2; ++r) {
        if (bytes[85 * t + r] == level) found.push_back(r);
      }
      ASSERT_EQ(found.size(), 2u);
      for (int r : found) {
        const int entity = rows[3 * r + 1];
        const int strength = entity <= 23 ? creature_levels[entity - 1] : rows[3 * r + 2];
        if (level <= 2) {
          // The general rule cannot serve here: at level 0 even entity 1, of strength 1, would
          // exceed it.
          EXPECT_TRUE((entity == 1 && rows[3 * r] <= 2) || (entity == 2 && rows[3 * r] == 1));
        } else {
          EXPECT_LE(strength, level);
        }
        // Entity 17 has strength 14, so the check above would admit it from level 14; this one
        // holds it back until 17.
        if (entity >= 17 && entity <= 23) {
          EXPECT_GE(level, 17);
        }
      }
    }
  }
}

TEST(SampleEncounters, DesertsAndMountainsMeetTheirOwnBeasts) {
  SampleContext context;
  AddEncounterTables(context);
  const std::vector<std::uint8_t>& bytes = context.Files.Find("RAND.DAT")->Bytes;
  const auto entities_at = [&](int table, int level) {
    std::vector<int> entities;
    for (int r = 0; r < 85 && entities.size() < 2; ++r) {
      if (bytes[85 * table + r] == level) entities.push_back(bytes[1190 + 3 * r + 1]);
    }
    return entities;
  };
  const auto has = [](const std::vector<int>& entities, int entity) {
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
  };
  EXPECT_TRUE(has(entities_at(0, 3), 4));   // temperate by day: a wolf
  EXPECT_TRUE(has(entities_at(3, 3), 3));   // desert by day: a lizard man
  EXPECT_TRUE(has(entities_at(11, 4), 5));  // mountains by night: a snow wolf
}

}  // namespace
}  // namespace vuldo
