/*
 * These tests check where encounter actors are put around the player. Each attempt takes two
 * draws, turns them into signed offsets, snaps the sum to the centre of a 128-unit cell and then
 * tests that cell against the player, the occupied cells and the map. A refused cell costs its two
 * draws and the next attempt goes on from there. Expected cells are worked out by hand for one
 * seed, and the general rules are then checked over many seeds.
 */
#include "population/encounters/encounter_placement.h"

#include <set>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRandEncounterPlacementV01Runtime;
using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;

const TopologyTest AcceptAll = [](std::int32_t, std::int32_t) { return true; };

// The raw draw is read as a signed 16-bit number, shifted, added to the centre modulo 65536 and
// moved to the middle of its cell, which is cell * 128 + 64. Cell 255 therefore gives 32640 + 64 =
// 32704.
TEST(EncounterPlacement, SnapsASignedShiftedOffsetToACellCentreWithin16Bits) {
  const struct {
    std::int32_t Centre, Raw, Shift, Expected;
  } cases[] = {
      {1000, 0xFFFF, 6, 960},     // -1 stays -1 when shifted: 999 lies in cell 7, centre 960
      {1000, 0x0040, 6, 960},     // 64 >> 6 = 1
      {1000, 0x8000, 0, 33728},   // -32768: 1000 - 32768 wraps to 33768, cell 263
      {0, 0xFF38, 0, 65344},      // -200 from 0 wraps to the centre of cell 510
      {65535, 0x7FFF, 0, 32704},  // 65535 + 32767 wraps to 32766, cell 255
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Raw);
    EXPECT_EQ(SnapAround(c.Centre, c.Raw, c.Shift), c.Expected);
  }
}

TEST(EncounterPlacement, PlacesEachActorAtTheFirstFreeCellTheMapAccepts) {
  // From 12345 the draws are 34893, 59839 (offsets -30643 and -5697, shifted by 6: -479 and -90), then 116,
  // 11637 (1 and 181). Around the player at (1000, 2000), in cell (7, 15), they land at (576, 1856) in cell
  // (4, 14), then at (960, 2240) in cell (7, 17).
  const VuldoRandEncounterPlacementV01 first{0, 576, 1856, 4, 14, 6, 1, ""};
  // The same cell as the second actor gets in the first case, but reached by actor 0 on its second
  // attempt. Attempts are counted per actor, so in that case actor 1 has a 1 here.
  const VuldoRandEncounterPlacementV01 second_try{0, 960, 2240, 7, 17, 6, 2, ""};
  const struct {
    const char* Name;
    std::int32_t Actors;
    Cells Occupied;
    TopologyTest Topology;
    std::vector<VuldoRandEncounterPlacementV01> Expected;
    std::int32_t Topological, Occupancy;
  } cases[] = {
      {"two actors", 2, {}, AcceptAll, {first, {1, 960, 2240, 7, 17, 6, 1, ""}}, 0, 0},
      {"first cell taken", 1, {{4, 14}}, AcceptAll, {second_try}, 0, 1},
      {"first cell refused", 1, {}, [](std::int32_t x, std::int32_t) { return x != 4; }, {second_try}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The generator starts with seven draws already counted, to tell the batch's own count of 4
    // from the running total of 11.
    VuldoRandEncounterRngV01 rng{12345, 7};
    const VuldoRandEncounterPlacementBatchV01 batch =
        Place(c.Actors, 1000, 2000, c.Occupied, c.Topology, rng);
    ASSERT_EQ(batch.Placements.size(), c.Expected.size());
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      VuldoRandEncounterPlacementV01 expected = c.Expected[i];
      // The status text is copied from the result, so the comparison covers the other fields and
      // the text is only required to be present.
      expected.AuthorityStatus = batch.Placements[i].AuthorityStatus;
      EXPECT_EQ(batch.Placements[i], expected);
      EXPECT_FALSE(expected.AuthorityStatus.empty());
    }
    EXPECT_EQ(batch.PlacementId, "VULDO_RAND_ENCOUNTER_PLACEMENT_V01");
    EXPECT_EQ(batch.RngPrestate, 12345u);
    EXPECT_EQ(batch.RngPoststate, rng.State);
    // Two attempts of two draws each in all three cases, whether the second attempt serves another
    // actor or retries the first.
    EXPECT_EQ(batch.RngConsumptionCount, 4u);
    EXPECT_EQ(rng.ConsumptionCount, 11u);
    EXPECT_EQ(batch.RejectedPlayerCellCount, 0);
    EXPECT_EQ(batch.RejectedTopologyCount, c.Topological);
    EXPECT_EQ(batch.RejectedOccupancyCount, c.Occupancy);
  }
}

TEST(EncounterPlacement, NeverUsesThePlayersATakenOrAnotherActorsCell) {
  const Cells occupied{{30, 30}, {31, 30}, {29, 31}};
  // Only a five-cell square around the player stands, so many attempts are refused.
  const TopologyTest square = [](std::int32_t x, std::int32_t y) {
    // Cells 28 to 32 on both axes. Of these 25 cells the three occupied ones, the player's among
    // them, are barred, which leaves 22 for eight actors.
    return std::abs(x - 30) <= 2 && std::abs(y - 30) <= 2;
  };
  for (std::uint32_t seed = 1; seed < 600; seed += 2) {
    VuldoRandEncounterRngV01 rng{seed};
    const VuldoRandEncounterPlacementBatchV01 batch =
        Place(8, 30 * 128 + 5, 30 * 128 + 100, occupied, square, rng);
    // Starts from the barred cells and gains each placed one, so a single failed insert reveals
    // either kind of clash.
    std::set<std::pair<std::int32_t, std::int32_t>> seen(occupied.begin(), occupied.end());
    seen.insert({30, 30});
    for (const VuldoRandEncounterPlacementV01& p : batch.Placements) {
      // The low seven bits are the position within a cell, and 64 is its middle.
      ASSERT_EQ(p.StoredX & 127, 64);
      ASSERT_EQ(p.StoredY & 127, 64);
      ASSERT_EQ(p.CellX, p.StoredX >> 7);
      ASSERT_TRUE(seen.insert({p.CellX, p.CellY}).second) << seed;
    }
    ASSERT_EQ(batch.Placements.size(), 8u);
    // Refused attempts also take both draws, so an odd count would mean an attempt stopped
    // halfway.
    ASSERT_EQ(batch.RngConsumptionCount % 2, 0u);
  }
}

TEST(EncounterPlacement, FailsClosedAfterOneHundredAndSixtyAttempts) {
  VuldoRandEncounterRngV01 rng{12345};
  std::int32_t asked = 0;
  // Counts the question, then refuses the cell.
  const TopologyTest nothing = [&](std::int32_t, std::int32_t) { return ++asked, false; };
  // The first actor's failure ends the whole batch of three. The message names actor 0 and the
  // player's cell, 1000 >> 7 = 7 and 2000 >> 7 = 15.
  EXPECT_VULDO_ERROR(Place(3, 1000, 2000, {}, nothing, rng), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED:0:7:15");
  // 160 attempts of two draws; the draws are not given back on failure.
  EXPECT_EQ(rng.ConsumptionCount, 320u);
  // An upper bound only, since an attempt can be refused on other grounds than the map.
  EXPECT_LE(asked, 160);
}

// The values lie just outside the limits: 1 to 8 actors and coordinates of 0 to 65535. One
// generator is shared by all five calls, so the single check at the end covers each of them.
TEST(EncounterPlacement, RefusesBadArgumentsBeforeAnyDraw) {
  VuldoRandEncounterRngV01 rng{12345};
  EXPECT_VULDO_ERROR(Place(0, 1000, 2000, {}, AcceptAll, rng), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Place(9, 1000, 2000, {}, AcceptAll, rng), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Place(1, 1000, 65536, {}, AcceptAll, rng), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Place(1, -1, 2000, {}, AcceptAll, rng), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Place(1, 1000, 2000, {}, TopologyTest{}, rng), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
  EXPECT_EQ(rng.ConsumptionCount, 0u);
}

}  // namespace
}  // namespace vuldo
