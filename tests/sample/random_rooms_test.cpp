/*
 * Generates the random dungeon rooms for a seed, reads the maps and RD1.INF back through the
 * source parsers and checks the layout cell by cell. Make builds a fresh context on each call and
 * hands out copies of the files. The parameterised test walks every level: rim, stair place,
 * reachability, targets, and then whether each word resolves in the INF. The later tests cover
 * fixed INF entries, the blank and wild maps, and the seed's effect.
 */
#include "sample/maps/random_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

using namespace SampleRandomRooms;

// The game's rule for a cell that a character may be put on.
bool Walkable(std::uint16_t floor, std::uint16_t map) {
  // The mask drops bit 9, so floor high bytes 0x0C and 0x0E are both refused while 0x0D passes. On
  // the map layer an empty cell or a top nibble of 8 or 11 can be walked: 0x8005 passes, the wall
  // word 0x0505 does not.
  return (floor & 0xFD00) != 0x0C00 && (map == 0 || ((map >> 12) & 0xF) == 8 || ((map >> 12) & 0xF) == 11);
}

struct Rooms {
  std::vector<std::uint8_t> Mif;
  std::vector<std::uint8_t> Blank;
  std::vector<std::uint8_t> Wild;
  InfMetadata Inf;
};

// The seed is set before the steps run, because the rooms are drawn from it. The byte vectors are
// copied out, so the result outlives the local context.
Rooms Make(std::uint32_t seed) {
  SampleContext context;
  context.Seed = seed;
  AddSampleWorldLists(context);
  AddRandomDungeonRooms(context);
  Rooms rooms;
  rooms.Mif = context.Files.Find("RANDOM1.MIF")->Bytes;
  // EXPECT and not ASSERT, since a fatal assertion returns void and cannot stand in a function
  // that returns a value.
  EXPECT_EQ(context.Files.Find("RANDOM1.MIF")->Place, SampleFilePlace::Loose);
  rooms.Blank = context.Files.Find("BLANK.MIF")->Bytes;
  rooms.Wild = context.Files.Find("WILD.MIF")->Bytes;
  const std::vector<std::uint8_t>& text = context.Files.Find("RD1.INF")->Bytes;
  rooms.Inf =
      InfParser::Parse("RD1.INF",
                       {"RD1.INF", "loose", std::make_shared<const VuldoBytes>(text.begin(), text.end()),
                        std::nullopt, false, std::nullopt},
                       context.World.InfKey);
  return rooms;
}

class SampleRandomRoomsTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SampleRandomRoomsTest, EveryRoomJoinsItsNeighboursAndHoldsAStairPlaceAndTargets) {
  const Rooms rooms = Make(GetParam());
  const MifMetadata mif = MifParser::Parse("RANDOM1.MIF", rooms.Mif);
  EXPECT_TRUE(mif.Errors.empty());
  ASSERT_EQ(mif.Levels.size(), static_cast<std::size_t>(LevelCount));
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(rooms.Mif);
  // Each level gives two grids, floor first and then map, so level 3 is read from grids 6 and 7.
  // The tag checks below guard that order.
  ASSERT_EQ(grids.size(), static_cast<std::size_t>(2 * LevelCount));
  const std::vector<MifInteractionMetadata> records = MifInteractionExtractor::Extract(rooms.Mif);

  for (int level = 0; level < LevelCount; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(mif.Levels[level].InfoReferences, std::vector<std::string>{"RD1.INF"});
    const MifLayerGridMetadata& floor = grids[2 * level];
    const MifLayerGridMetadata& map = grids[2 * level + 1];
    ASSERT_EQ(floor.LayerTag, "FLOR");
    ASSERT_EQ(map.LayerTag, "MAP1");
    ASSERT_EQ(map.Width, Side);
    // Cells outside the square count as not walkable, and the bounds are tested before the words
    // are indexed. The neighbour count and the flood fill below lean on this when they step over
    // the rim.
    const auto walk = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < Side && y < Side &&
             Walkable(floor.Words[y * Side + x], map.Words[y * Side + x]);
    };

    // The rim is open exactly at the openings, on all four sides.
    for (int i = 0; i < Side; ++i) {
      const bool opening = i >= OpeningFirst && i <= OpeningLast;
      EXPECT_EQ(walk(i, 0), opening) << i;
      EXPECT_EQ(walk(i, Side - 1), opening) << i;
      EXPECT_EQ(walk(0, i), opening) << i;
      EXPECT_EQ(walk(Side - 1, i), opening) << i;
    }
    // The stair's place is a wall with one walkable neighbour.
    EXPECT_FALSE(walk(StairX, StairY));
    EXPECT_NE(map.Words[StairY * Side + StairX], 0);
    const int neighbours = walk(StairX - 1, StairY) + walk(StairX + 1, StairY) + walk(StairX, StairY - 1) +
                           walk(StairX, StairY + 1);
    EXPECT_EQ(neighbours, 1);

    // Every walkable cell is joined to the openings.
    std::set<std::pair<int, int>> seen = {{0, OpeningFirst}};
    std::deque<std::pair<int, int>> queue = {{0, OpeningFirst}};
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        if (walk(x + dx, y + dy) && seen.insert({x + dx, y + dy}).second) queue.push_back({x + dx, y + dy});
      }
    }
    for (int y = 0; y < Side; ++y) {
      for (int x = 0; x < Side; ++x) {
        if (walk(x, y)) {
          EXPECT_TRUE(seen.contains({x, y})) << x << "," << y;
        }
      }
    }

    // No lock and no trigger; two targets or more, each with eight empty dry neighbours off the rim.
    EXPECT_TRUE(records[level].Locks.empty());
    EXPECT_TRUE(records[level].Triggers.empty());
    EXPECT_GE(records[level].Targets.size(), 2u);
    for (const MifTargetRecordMetadata& target : records[level].Targets) {
      // The square includes the target's own cell, so that must be empty too. With neighbours
      // strictly inside the rim, a target's coordinates run from 2 to Side - 3. The bounds check
      // is fatal because the indexing follows it.
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = target.X + dx, y = target.Y + dy;
          ASSERT_TRUE(x > 0 && y > 0 && x < Side - 1 && y < Side - 1);
          EXPECT_EQ(map.Words[y * Side + x], 0);
          EXPECT_EQ(floor.Words[y * Side + x] >> 8, floor.Words[target.Y * Side + target.X] >> 8);
          EXPECT_NE(floor.Words[y * Side + x] >> 8, 0x0D);
        }
      }
    }

    // Every word resolves in RD1.INF: a wall's texture, a flat's entry, with a creature's number on a DFA.
    for (int i = 0; i < Side * Side; ++i) {
      const std::uint16_t word = map.Words[i];
      // The floor's high byte counts entries from zero, so it must be below the count. A wall's
      // code is its entry plus one, which is why the wall check further down allows equality.
      EXPECT_LT(floor.Words[i] >> 8, rooms.Inf.VoxelTextureEntryCount);
      if (word == 0) continue;
      // Bit 15 marks a flat, whose low byte indexes FlatEntries from zero. Without it the word is
      // a wall that repeats its code in both bytes: 0x0505 passes, 0x0506 fails.
      if (word & 0x8000) {
        ASSERT_LT(word & 0xFF, static_cast<int>(rooms.Inf.FlatEntries.size()));
        const FlatEntryMetadata& flat = rooms.Inf.FlatEntries[word & 0xFF];
        // ItemId is optional, and an empty one compares unequal to 1, so flats without an item
        // pass here. The next condition tests for a value before reading it.
        EXPECT_NE(flat.ItemId, 1) << "no key in a random room";
        if (flat.ItemId && *flat.ItemId >= 32) {
          EXPECT_TRUE(flat.Filename.ends_with(".DFA")) << flat.Filename;
        }
      } else {
        EXPECT_EQ(word >> 8, word & 0xFF);
        EXPECT_LE(word & 0xFF, rooms.Inf.VoxelTextureEntryCount);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleRandomRoomsTest, ::testing::Values(1u, 2u));

TEST(SampleRandomRooms, TheInfBindsTheStairsTheBorderAndTheGroupsLookApart) {
  const Rooms rooms = Make(1);
  const InfMetadata& inf = rooms.Inf;
  EXPECT_EQ(inf.VoxelTextureEntries.at(27).Filename, "STAIRDWN.IMG");
  EXPECT_EQ(inf.VoxelTextureEntries.at(28).Filename, "STAIRUP.IMG");
  for (const char* key : {"*BOXSIDE:0", "*BOXCAP:0", "*CEILING"})
    EXPECT_TRUE(inf.SpecialTextureIds.contains(key)) << key;
  EXPECT_EQ(inf.Ceiling.Height, 100);
  EXPECT_EQ(inf.FlatEntries.at(8).Filename, "EQUIPMEN.IMG");
  EXPECT_EQ(inf.FlatEntries.at(8).ItemId, 3);
  EXPECT_EQ(inf.SoundFilenames.at(0), "DIRTL.VOC");

  // The wall word of each group's first level differs from the other groups'.
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(rooms.Mif);
  std::set<std::uint16_t> walls;
  // A group's first level is group * GroupSize, and its map grid is the odd one of that level's
  // pair. Words[0] is the corner cell, and the set reaches the number of groups only if no two
  // corners share a word.
  for (int group = 0; group < LevelCount / GroupSize; ++group)
    walls.insert(grids[2 * group * GroupSize + 1].Words[0]);
  EXPECT_EQ(walls.size(), static_cast<std::size_t>(LevelCount / GroupSize));

  const MifMetadata blank = MifParser::Parse("BLANK.MIF", rooms.Blank);
  ASSERT_EQ(blank.Levels.size(), 1u);
  EXPECT_EQ(blank.Header.MapWidth, 128);
  // Comparing the whole histogram also fails on an additional tag, not just on a missing one.
  EXPECT_EQ(blank.TagHistogram, (std::map<std::string, std::int32_t>{{"FLOR", 1}, {"MAP1", 1}}));
  const MifMetadata wild = MifParser::Parse("WILD.MIF", rooms.Wild);
  ASSERT_EQ(wild.Levels.size(), 1u);
  EXPECT_EQ(wild.Header.MapWidth, 128);
  EXPECT_EQ(wild.Header.MapHeight, 128);
  EXPECT_EQ(wild.TagHistogram, (std::map<std::string, std::int32_t>{{"FLOR", 1}, {"MAP1", 1}, {"MAP2", 1}}));
  for (const MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(rooms.Wild)) {
    EXPECT_EQ(grid.Words.size(), 128u * 128u);
    EXPECT_TRUE(std::all_of(grid.Words.begin(), grid.Words.end(), [](std::uint16_t w) { return w == 0; }));
  }
}

TEST(SampleRandomRooms, TheSameSeedGivesTheSameRooms) {
  // Both calls generate from scratch, so equal bytes show that nothing carries over from one run
  // to the next.
  EXPECT_EQ(Make(5).Mif, Make(5).Mif);
  EXPECT_NE(Make(5).Mif, Make(6).Mif);
}

}  // namespace
}  // namespace vuldo
