/*
 * Checks how stored mutations are laid over the source map when a cell is asked about. Walls,
 * older floor entries and floor words combine into one answer on traversability and one automap
 * visual, and a cell without entries falls back to the source. The last test covers writing a
 * floor word and listing one level's changes.
 */
#include "maps/state/terrain_projection.h"

#include <gtest/gtest.h>

#include "maps/state/terrain_mutations.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;

// Writes entries directly, without validation or a change to the mutation sequence, so a case can
// hold any mix of old and new forms.
VuldoPersistentMapStateV01 With(std::initializer_list<std::pair<std::string, std::string>> entries) {
  VuldoPersistentMapStateV01 state;
  for (const auto& [key, value] : entries) state.TerrainMutationByKey.insert_or_assign(key, value);
  return state;
}

std::string Key(std::int32_t x, std::int32_t y, std::string_view layer) {
  return Terrain::MutationKey("L", x, y, layer);
}

TEST(TerrainProjection, ResolvesWallsFloorsAndTheAutomap) {
  using enum VuldoAutomapCellVisualV02;
  // Every state is asked twice, over a blocked and over an open source. Where the two answers
  // agree, the mutation has overruled the source; they differ only for the empty state, which has
  // no visual either.
  struct Case {
    VuldoPersistentMapStateV01 state;
    bool traversable_over_blocked_source;
    bool traversable_over_open_source;
    std::optional<VuldoAutomapCellVisualV02> visual;
  };
  const Case cases[] = {
      {With({}), false, true, std::nullopt},
      {With({{Key(1, 1, "WALL"), "PRESENT"}}), false, false, Wall},
      {With({{Key(1, 1, "WALL"), "ABSENT"}}), true, true, Walkable},
      {With({{Key(1, 1, "FLOOR"), "ABSENT"}}), false, false, Raised},
      {With({{Key(1, 1, "FLOOR"), "PRESENT"}}), true, true, Walkable},
      // A floor word outranks the older floor entry.
      {With({{Key(1, 1, "FLOOR"), "PRESENT"}, {Key(1, 1, "FLOR_WORD_V02"), "0D00"}}), false, false, Water},
      {With({{Key(1, 1, "FLOR_WORD_V02"), "0C00"}}), false, false, DryChasm},
      {With({{Key(1, 1, "FLOR_WORD_V02"), "0E10"}}), false, false, LavaChasm},
      {With({{Key(1, 1, "FLOR_WORD_V02"), "0B00"}}), true, true, Walkable},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(Terrain::ResolveTraversability(c.state, "L", 1, 1, false), c.traversable_over_blocked_source);
    EXPECT_EQ(Terrain::ResolveTraversability(c.state, "L", 1, 1, true), c.traversable_over_open_source);
    EXPECT_EQ(Terrain::TryProjectAutomapVisual(c.state, "L", 1, 1), c.visual);
  }
  const auto bridged = With({{Key(1, 1, "WALL"), "ABSENT"}});
  // Removing a wall makes a bridge at that very cell, not at its neighbour (1, 2).
  EXPECT_TRUE(Terrain::IsTopologyBridgeCell(bridged, "L", 1, 1));
  EXPECT_FALSE(Terrain::IsTopologyBridgeCell(bridged, "L", 1, 2));
  // Without an entry the fallback passed in, true, is returned; with one, the stored ABSENT wins
  // over it.
  EXPECT_TRUE(Terrain::ResolveLayer(bridged, "L", 1, 2, "WALL", true));
  EXPECT_FALSE(Terrain::ResolveLayer(bridged, "L", 1, 1, "WALL", true));
}

TEST(TerrainProjection, StoresFloorWordsAndListsALevelsChanges) {
  auto state = With({{Key(4, 2, "FLOOR"), "ABSENT"},
                     {Key(9, 1, "WALL"), "ABSENT"},
                     {Terrain::MutationKey("OTHER", 0, 0, "WALL"), "PRESENT"}});
  // Storing a word removes the older FLOOR entry of the same cell, so the two forms cannot
  // contradict each other. Selector 255 becomes 0B00.
  Terrain::StoreFloorWord(state, "L", 4, 2, Terrain::DestroyedFloorWord(255));
  EXPECT_FALSE(state.TerrainMutationByKey.contains(Key(4, 2, "FLOOR")));
  EXPECT_EQ(state.TerrainMutationByKey.find(Key(4, 2, "FLOR_WORD_V02"))->second, "0B00");
  EXPECT_EQ(Terrain::DestroyedFloorWord(1), 0x0D00);
  // An invalid word is refused and the stored one stays, as the 0x0B00 in the list below shows.
  EXPECT_VULDO_ERROR(Terrain::StoreFloorWord(state, "L", 4, 2, 0x0F00), ErrorKind::InvalidData,
                     "TERRAIN_FLOOR_WORD_INVALID");
  // Storing a word does not count as a mutation by itself; that is left to the caller.
  EXPECT_EQ(state.MutationSequence, 0);

  // The entry of the other level is left out. Row 1 comes before row 2, although its x of 9 is
  // greater than 4.
  const auto projections = Terrain::Mutations(state, "L");
  ASSERT_EQ(projections.size(), 2u);
  EXPECT_EQ(projections[0],
            (VuldoTerrainMutationProjectionV01{"L", 9, 1, false, std::nullopt, std::nullopt}));
  // The floor is reported as present, because 0B00 is not a chasm word. The wall stays without a
  // value, which means unchanged and not absent.
  EXPECT_EQ(projections[1], (VuldoTerrainMutationProjectionV01{"L", 4, 2, std::nullopt, true, 0x0B00}));
}

}  // namespace
}  // namespace vuldo
