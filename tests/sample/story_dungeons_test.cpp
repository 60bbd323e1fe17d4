/*
 * Builds the sample story dungeons in a SampleContext, then parses the generated bytes back and
 * checks the rules a player depends on. The world lists go in before the dungeons in every test.
 * From there a dungeon's numeric name finds its map file, and the map's first level names the INF
 * file. Map words yield indexes into that INF's flat entries, and the item numbers found there
 * tell keys, quest items, humanoids and creatures apart.
 */
#include "sample/maps/story_dungeons.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <regex>
#include <set>

#include "sample/generator.h"
#include "sample/maps/read_back.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

using Cell = std::pair<int, int>;

TEST(SampleStoryDungeons, DisksBakAndTheDescriptionNameSixteenMaps) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddStoryDungeons(context);
  const SampleFile* disks = context.Files.Find("DISKS.BAK");
  ASSERT_NE(disks, nullptr);
  EXPECT_EQ(disks->Place, SampleFilePlace::Loose);
  const std::string text(disks->Bytes.begin(), disks->Bytes.end());
  // Both names are captured in lower case, and the line must end in CRLF. A line of any other
  // shape is passed over, so it shows up as a count below sixteen. The sets drop repeats, so
  // sixteen means sixteen different names.
  const std::regex line(R"(copy [a-z]:\\([a-z0-9_]+)\.mif ([0-9]{8})\.mif\r\n)");
  std::set<std::string> aliases, numbers;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    aliases.insert((*it)[1]);
    numbers.insert((*it)[2]);
    EXPECT_NE(context.Files.Find((*it)[2].str() + ".MIF"), nullptr) << (*it)[2];
  }
  EXPECT_EQ(aliases.size(), 16u);
  EXPECT_EQ(numbers.size(), 16u);
  ASSERT_TRUE(context.Description.StoryDungeons.has_value());
  ASSERT_EQ(context.Description.StoryDungeons->size(), 16u);
  EXPECT_EQ(context.Description.StoryDungeons->front().Name, context.World.Place(0, 32).Name);
}

// Walks every level from the way out, down the stairs, and counts the quest items that can be reached.
// The maps are drawn from the seed: every seed must keep the same rules.
class SampleStoryDungeonSeeds : public ::testing::TestWithParam<std::uint32_t> {};

// Floods each level breadth first from its entry cell, then carries the paired stair's position
// down as the next level's entry. A broken link on one level therefore also spoils the checks on
// the levels below it.
TEST_P(SampleStoryDungeonSeeds, EveryStairAndQuestItemIsReachedFromTheStart) {
  SampleContext context;
  // The seed is set before either step runs, so both work from it.
  context.Seed = GetParam();
  AddSampleWorldLists(context);
  AddStoryDungeons(context);
  int quest_items = 0;
  int riddles = 0;
  for (int province = 0; province < SampleStageCount; ++province) {
    for (const int slot : {SampleMainDungeonSlot, SampleSupportDungeonSlot}) {
      const std::string name = SampleStoryDungeons::NumericName(province, slot);
      SCOPED_TRACE(name);
      const SampleFile& file = *context.Files.Find(name);
      EXPECT_EQ(file.Place, SampleFilePlace::Loose);
      const MifMetadata mif = MifParser::Parse(name, file.Bytes);
      ASSERT_GE(mif.Levels.size(), 1u);
      ASSERT_LE(mif.Levels.size(), static_cast<std::size_t>(SampleStoryDungeons::MostLevels));
      ASSERT_LE(mif.Header.MapWidth, SampleStoryDungeons::MostSide);
      const InfMetadata inf = ReadLooseInf(*context.Files.Find(mif.Levels[0].InfoReferences.at(0)));
      // A wall word holds the texture id plus one in both bytes, which leaves 0 free to mean open
      // floor. An id of 4 gives 5, and the stair's word is 5 * 0x0101 = 0x0505.
      const int up = inf.SpecialTextureIds.at("*LEVELUP") + 1,
                down = inf.SpecialTextureIds.at("*LEVELDOWN") + 1;
      const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(file.Bytes);
      const int w = mif.Header.MapWidth;
      // Start points are in units of 128 to a cell, so an X of 1344 falls in column 10.
      Cell from{mif.Header.StartPoints[0].X / 128, mif.Header.StartPoints[0].Y / 128};
      const int before = quest_items;
      riddles += inf.RiddleCount;
      for (std::size_t level = 0; level < mif.Levels.size(); ++level) {
        SCOPED_TRACE(level);
        // Each level has two grids in a row and the second is walked: index 1 for level 0, index 3
        // for level 1.
        const std::vector<std::uint16_t>& map = grids[2 * level + 1].Words;
        const auto at = [&](Cell c) { return map[static_cast<std::size_t>(c.second * w + c.first)]; };
        std::set<Cell> seen = {from};
        std::deque<Cell> queue = {from};
        std::set<Cell> ups, downs;
        while (!queue.empty()) {
          const Cell c = queue.front();
          queue.pop_front();
          // This first walk passes any word with the top bit set, whatever the other high bits
          // are, so doors count as open. The low byte picks the flat entry.
          if (at(c) & 0x8000) {
            const FlatEntryMetadata& flat = inf.FlatEntries.at(at(c) & 0xFF);
            if (flat.ItemId == 13) {
              ++quest_items;
              EXPECT_EQ(level + 1, mif.Levels.size()) << "quest items wait on the last level";
            }
          }
          // Steps go in four directions, never diagonally. A stair word is neither 0 nor has the
          // top bit set, so it is noted but not entered, and the sets count it once however many
          // sides it is seen from.
          for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell n{c.first + d.first, c.second + d.second};
            const std::uint16_t word = at(n);
            if (word == up * 0x0101) ups.insert(n);
            if (word == down * 0x0101) downs.insert(n);
            // A cell is marked when it is queued, not when it is taken out, so no cell is visited,
            // or its item counted, twice.
            if ((word == 0 || (word & 0x8000)) && seen.insert(n).second) queue.push_back(n);
          }
        }
        if (level + 1 == mif.Levels.size()) {
          // With the doors shut, the key is in reach and the quest items are not.
          std::set<Cell> shut = {from};
          std::deque<Cell> next = {from};
          bool key = false, quest = false;
          while (!next.empty()) {
            const Cell c = next.front();
            next.pop_front();
            // The whole top digit is compared here: 0x8005 is flat 5 and can be walked through,
            // while 0xB005, open to the first walk, now blocks.
            if ((at(c) & 0xF000) == 0x8000) {
              const auto item = inf.FlatEntries.at(at(c) & 0xFF).ItemId;
              key = key || item == 1;
              quest = quest || item == 13;
            }
            for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
              const Cell n{c.first + d.first, c.second + d.second};
              if ((at(n) == 0 || (at(n) & 0xF000) == 0x8000) && shut.insert(n).second) next.push_back(n);
            }
          }
          // Item 1 is the key. A dungeon whose INF holds exactly one riddle may do without one in
          // reach.
          EXPECT_TRUE(key || inf.RiddleCount == 1) << "a key opens the vault, or a riddle";
          EXPECT_FALSE(quest);
        }
        EXPECT_EQ(ups.size(), 1u) << "one way up, beside where the level is entered";
        if (level + 1 == mif.Levels.size()) {
          EXPECT_TRUE(downs.empty());
        } else {
          const bool drop = slot == SampleMainDungeonSlot &&
                            province == SampleStoryDungeons::DropStairProvince && level == 0;
          // This stops the test when no stair was found, so taking the first element below is
          // sound.
          ASSERT_EQ(downs.size(), drop ? 2u : 1u);
          // The partner up stair stands on the same cell of the next level; its front is where one arrives.
          // An unpaired stair lands on plain floor.
          const std::vector<std::uint16_t>& next = grids[2 * level + 3].Words;
          // The first stair is a placeholder until the loop finds the paired one. If none is
          // paired, the check after the loop fails on it.
          Cell stair = *downs.begin();
          for (const Cell& down : downs) {
            const std::uint16_t below = next[static_cast<std::size_t>(down.second * w + down.first)];
            if (below == up * 0x0101) {
              stair = down;
            } else {
              EXPECT_TRUE(drop);
              EXPECT_EQ(below, 0) << "an unpaired stair lands on plain floor";
            }
          }
          EXPECT_EQ(grids[2 * level + 3].Words[static_cast<std::size_t>(stair.second * w + stair.first)],
                    up * 0x0101);
          // One arrives a row further on: a stair at (10, 7) puts the next walk's start at (10,
          // 8).
          from = {stair.first, stair.second + 1};
        }
      }
      EXPECT_EQ(
          quest_items - before,
          slot == SampleSupportDungeonSlot && province == SampleStoryDungeons::DoubleLeadProvince ? 2 : 1);
    }
  }
  // Fifteen dungeons with one quest item and one with two make 17.
  EXPECT_EQ(quest_items, 17);
  EXPECT_EQ(riddles, 4);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleStoryDungeonSeeds, ::testing::Values(1u, 2u));

// Every story dungeon places humanoids (numbers 55 to 72), each in a people picture of the catalog's.
TEST(SampleStoryDungeons, EveryDungeonHoldsHumanoidsOfTheClasses) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddStoryDungeons(context);
  std::set<int> classes;
  for (int province = 0; province < SampleStageCount; ++province) {
    for (const int slot : {SampleMainDungeonSlot, SampleSupportDungeonSlot}) {
      const std::string name = SampleStoryDungeons::NumericName(province, slot);
      SCOPED_TRACE(name);
      const SampleFile& file = *context.Files.Find(name);
      const MifMetadata mif = MifParser::Parse(name, file.Bytes);
      const InfMetadata inf = ReadLooseInf(*context.Files.Find(mif.Levels[0].InfoReferences.at(0)));
      int humanoids = 0;
      for (const MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file.Bytes)) {
        if (grid.LayerTag != "MAP1") continue;
        for (const std::uint16_t word : grid.Words) {
          if ((word & 0xF000) != 0x8000) continue;
          const FlatEntryMetadata& flat = inf.FlatEntries.at(word & 0xFF);
          // The test for an empty id comes first, since the comparisons after it read the value.
          if (!flat.ItemId || *flat.ItemId < 55 || *flat.ItemId > 72) continue;
          ++humanoids;
          // Numbers 55 to 72 become classes 0 to 17, gathered over all the dungeons, so no single
          // dungeon needs to hold eight.
          classes.insert(*flat.ItemId - 55);
          EXPECT_TRUE(std::regex_match(flat.Filename, std::regex("01(MAG|LTR|MNK|CHN|BAR|PLT)WLK\\.CFA")))
              << flat.Filename;
        }
      }
      EXPECT_GE(humanoids, 1);
    }
  }
  EXPECT_GE(classes.size(), 8u);
}

// Each level down of a story dungeon holds more creatures (numbers 32 to 54) than the one above, but the
// narrow hall that ends one main dungeon, which holds fewer.
TEST(SampleStoryDungeons, CreaturesGrowDownwardButInTheNarrowHall) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddStoryDungeons(context);
  for (int province = 0; province < SampleStageCount; ++province) {
    for (const int slot : {SampleMainDungeonSlot, SampleSupportDungeonSlot}) {
      const std::string name = SampleStoryDungeons::NumericName(province, slot);
      SCOPED_TRACE(name);
      const SampleFile& file = *context.Files.Find(name);
      const MifMetadata mif = MifParser::Parse(name, file.Bytes);
      const InfMetadata inf = ReadLooseInf(*context.Files.Find(mif.Levels[0].InfoReferences.at(0)));
      // One count for each MAP1 grid, in the order the extractor returns them, so the index is the
      // level.
      std::vector<int> creatures;
      for (const MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file.Bytes)) {
        if (grid.LayerTag != "MAP1") continue;
        int count = 0;
        for (const std::uint16_t word : grid.Words) {
          if ((word & 0xF000) != 0x8000) continue;
          const std::optional<std::int32_t> item = inf.FlatEntries.at(word & 0xFF).ItemId;
          if (item && *item >= 32 && *item <= 54) ++count;
        }
        creatures.push_back(count);
      }
      const bool narrow =
          slot == SampleMainDungeonSlot && province == SampleStoryDungeons::NarrowHallProvince;
      // Starts at 1 because each level is compared with the one before it. Counts of 3, 5, 7 pass
      // in an ordinary dungeon, and 3, 5, 4 in the narrow one.
      for (std::size_t level = 1; level < creatures.size(); ++level) {
        if (narrow && level + 1 == creatures.size()) {
          EXPECT_LT(creatures[level], creatures[level - 1]) << "the narrow hall holds fewer";
        } else {
          EXPECT_GT(creatures[level], creatures[level - 1]) << level;
        }
      }
      // With a single level the loop above would compare nothing and pass, so the depth is checked
      // separately.
      if (narrow) {
        EXPECT_GE(creatures.size(), 2u) << "the narrow hall is below another level";
      }
    }
  }
}

}  // namespace
}  // namespace vuldo
