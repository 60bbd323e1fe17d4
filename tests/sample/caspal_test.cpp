/*
 * Generates the castle palace map for each seed, reads it back with the parsers and checks that it
 * can be played from the start to the gem. Words in each level's map are matched against that
 * level's INF to collect stairs and special flats. A flood fill then goes down level by level,
 * entering each one beside the stairs found on the level above, and uses the lock records to prove
 * that the key can be reached before the door it opens.
 */
#include "sample/maps/caspal.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "sample/maps/read_back.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

using namespace SampleCastlePalace;
using Cell = std::pair<int, int>;

// The maps are drawn from the seed: every seed must keep the same rules.
class SampleCastlePalaceSeeds : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SampleCastlePalaceSeeds, SevenPairsOfStairsLeadToTheGemBehindItsKeysDoor) {
  SampleContext context;
  context.Seed = GetParam();
  AddSampleWorldLists(context);
  AddCastlePalace(context);
  const SampleFile& file = *context.Files.Find("CASPAL.MIF");
  EXPECT_EQ(file.Place, SampleFilePlace::Archive);
  const MifMetadata mif = MifParser::Parse("CASPAL.MIF", file.Bytes);
  ASSERT_EQ(mif.Levels.size(), static_cast<std::size_t>(LevelCount));
  // Start points are stored in units of 128 to a cell, so the division gives the cell.
  EXPECT_EQ(mif.Header.StartPoints[0].X / 128, StartX);
  EXPECT_EQ(mif.Header.StartPoints[0].Y / 128, StartY);
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(file.Bytes);
  const std::vector<MifInteractionMetadata> records = MifInteractionExtractor::Extract(file.Bytes);

  std::set<std::string> infs;
  std::vector<InfMetadata> info;
  for (const MifLevelMetadata& level : mif.Levels) {
    infs.insert(level.InfoReferences.at(0));
    const SampleFile& inf = *context.Files.Find(level.InfoReferences.at(0));
    info.push_back(ReadLooseInf(inf));
  }
  EXPECT_EQ(infs.size(), 4u);

  // Stairs by level, and the three special flats where they belong, once in the whole map.
  std::vector<std::set<Cell>> ups(LevelCount), downs(LevelCount);
  std::map<std::string, std::vector<std::pair<int, Cell>>> special;
  for (int level = 0; level < LevelCount; ++level) {
    const InfMetadata& inf = info[static_cast<std::size_t>(level)];
    // The map stores a texture as its id plus one, repeated in both bytes: id 4 becomes 5 and the
    // word 0x0505.
    const int up = inf.SpecialTextureIds.at("*LEVELUP") + 1,
              down = inf.SpecialTextureIds.at("*LEVELDOWN") + 1;
    // Each level has two grids in a row and the second is read here, so level 3 uses grid 7.
    const std::vector<std::uint16_t>& map = grids[static_cast<std::size_t>(2 * level + 1)].Words;
    for (int y = 0; y < Side; ++y) {
      for (int x = 0; x < Side; ++x) {
        const std::uint16_t word = map[static_cast<std::size_t>(y * Side + x)];
        if (word == up * 0x0101) ups[level].insert({x, y});
        if (word == down * 0x0101) downs[level].insert({x, y});
        // A top digit of 8 marks a flat, whose low byte is its index in the INF: 0x802F is entry
        // 47.
        if ((word & 0xF000) == 0x8000) {
          const FlatEntryMetadata& flat = inf.FlatEntries.at(word & 0xFF);
          if (flat.ItemId == 13 || flat.ItemId == 73 || flat.ItemId == 1)
            special[flat.Filename].push_back({level, {x, y}});
        }
      }
    }
  }
  int stairs = 0;
  for (int level = 0; level < LevelCount; ++level) stairs += ups[level].size() + downs[level].size();
  // Each pair counts twice, as a down stair on one level and an up stair on the next, so seven
  // pairs make 14.
  EXPECT_EQ(stairs, 14);
  EXPECT_TRUE(ups[0].empty());
  EXPECT_TRUE(downs[LevelCount - 1].empty());
  // Both ends of a pair must lie on the same cell of neighbouring levels, which the walk below
  // relies on.
  for (int level = 0; level + 1 < LevelCount; ++level) EXPECT_EQ(downs[level], ups[level + 1]) << level;
  using Place = std::vector<std::pair<int, Cell>>;
  // Comparing the whole list checks level, cell and number at once. A flat that was never found
  // gives an empty list and fails here.
  EXPECT_EQ(special["FIREGEM.DFA"], (Place{{3, {GemX, GemY}}}));
  EXPECT_EQ(special["KMORVEK"], (Place{{3, {UsurperX, UsurperY}}}));
  EXPECT_EQ(special["KEY.IMG"], (Place{{3, {KeyX, KeyY}}}));
  const FlatEntryMetadata& gem = info[3].FlatEntries.at(47);
  EXPECT_EQ(gem.SourceLightIntensity, 5);
  EXPECT_EQ(info[3].FlatEntries.at(48).ItemId, 73);

  // Walk down from the start: every down stair is reached; on the last level the key comes before its
  // door, and the gem only through it.
  std::vector<Cell> starts = {{StartX, StartY}};
  for (int level = 0; level < LevelCount; ++level) {
    SCOPED_TRACE(level);
    const std::vector<std::uint16_t>& map = grids[static_cast<std::size_t>(2 * level + 1)].Words;
    // Returns every cell that can be reached from any of the starts in steps along the four sides,
    // without entering the cells in `closed`.
    const auto walk = [&](const std::set<Cell>& closed) {
      std::set<Cell> seen(starts.begin(), starts.end());
      std::deque<Cell> queue(starts.begin(), starts.end());
      while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
          const Cell n{c.first + d.first, c.second + d.second};
          const std::uint16_t word = map[static_cast<std::size_t>(n.second * Side + n.first)];
          // Stair words are not open, so the walk never steps on a stair; it is reached when the
          // cell below it, at y + 1, is.
          const bool open = word == 0 || (word & 0xF000) == 0x8000 || (word & 0xF000) == 0xB000;
          if (open && !closed.contains(n) && seen.insert(n).second) queue.push_back(n);
        }
      }
      return seen;
    };
    std::set<Cell> locked;
    for (const MifLockRecordMetadata& lock : records[static_cast<std::size_t>(level)].Locks)
      locked.insert({lock.X, lock.Y});
    // With all locked cells closed, the down stairs must still be reachable, so no level needs a
    // key to go on.
    const std::set<Cell> without_keys = walk(locked);
    for (const Cell& stair : downs[level])
      EXPECT_TRUE(without_keys.contains({stair.first, stair.second + 1}));
    if (level + 1 == LevelCount) {
      // The key lies on the near side of the lock and the gem behind it. The same walk with
      // nothing closed reaches the gem, so the lock on the cell just below the gem is all that
      // bars the way.
      EXPECT_TRUE(without_keys.contains({KeyX, KeyY}));
      EXPECT_FALSE(without_keys.contains({GemX, GemY}));
      EXPECT_TRUE(walk({}).contains({GemX, GemY}));
      EXPECT_EQ(locked, (std::set<Cell>{{GemX, GemY + 1}}));
    }
    // The starts change only after this level's walks, which read them by reference. The next
    // level is entered below its up stairs, which share these cells.
    starts.clear();
    for (const Cell& stair : downs[level]) starts.push_back({stair.first, stair.second + 1});
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleCastlePalaceSeeds, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace vuldo
