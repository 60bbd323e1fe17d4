/*
 * Checks how a level's cells are grouped into regions, linked by edges and classified, and how wet
 * floors get their liquid regions. Small text pictures are turned into cell arrays by the local
 * helper; BuildRegions fills regions, edges and a cell-to-region index from them, and
 * MarkReachableRegions then writes its verdict into those regions, so it has to run second.
 */
#include "maps/import/level_topology.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;

constexpr std::string_view kLevel = "M:L000";

// A level whose cells are traversable where the text shows '.', wet-only at '~', and solid elsewhere.
struct Grid {
  std::vector<VuldoNormalizedCell> Cells;
  Importer::LevelCells Level;

  Grid(std::int32_t width, const std::vector<std::string>& rows) {
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(rows.size()); ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        VuldoNormalizedCell cell;
        // Padding stops at two digits: column 5 gives "05", 99 gives "99" and 100 gives "100".
        // From column 100 on, text order no longer follows numeric order, which the edge test
        // relies on.
        cell.CellId = std::string(kLevel) + ":cell:" + (x < 10 ? "0" : "") + std::to_string(x) + ":" +
                      (y < 10 ? "0" : "") + std::to_string(y);
        cell.LevelId = std::string(kLevel);
        cell.X = x;
        cell.Y = y;
        // A row shorter than the width is filled up with solid cells on its right.
        const char c = x < static_cast<std::int32_t>(rows[y].size()) ? rows[y][x] : '#';
        cell.FloorKind = c == '~' ? "WetChasm" : "Floor";
        cell.WalkableWithoutDoors = c == '.';
        cell.WalkableWhenDoorOpen = c == '.';
        cell.WalkableWhenWet = c == '~';
        // A '~' cell is solid as well; of its walkable flags only the wet one is set.
        cell.Solid = c != '.';
        cell.VerticalTraversalClass = "DRY_OR_ORDINARY";
        Cells.push_back(cell);
      }
    }
    // Level points at this object's own Cells, so a Grid has to stay where it was built; a copy's
    // Level would still point into the first object.
    Level = {.LevelId = std::string(kLevel),
             .Width = width,
             .Height = static_cast<std::int32_t>(rows.size()),
             .Cells = &Cells,
             .First = 0};
  }
};

TEST(LevelTopology, RegionsAreFourNeighbourComponentsNamedByTheirFirstCell) {
  // Row by row, (5,2) is met before (4,3), so the three-cell region is named 05:02 although the
  // player starts at (4,3). Its two edges are (5,2)-(5,3) and (4,3)-(5,3); the single cells (0,5)
  // and (2,5) have none.
  Grid grid(7, {"#######", "#######", "#####.#", "####..#", "#######", ".#.####"});
  std::vector<VuldoNormalizedRegion> regions;
  std::vector<VuldoNormalizedTopologyEdge> edges;
  const auto by_cell = Importer::BuildRegions(grid.Level, Importer::CellPosition{4, 3}, regions, edges);
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[0].RegionId, "M:L000:region:05:02");
  EXPECT_EQ(regions[0].CellCount, 3);
  EXPECT_TRUE(regions[0].ContainsPlayerStart);
  EXPECT_EQ(regions[1].RegionId, "M:L000:region:00:05");
  EXPECT_EQ(regions[2].RegionId, "M:L000:region:02:05");
  EXPECT_EQ(edges.size(), 2u);
  // Cells are indexed as y * width + x, so (4,3) is 25; the solid corner cell maps to NoRegion.
  EXPECT_EQ(regions[by_cell.at(3 * 7 + 4)].RegionId, "M:L000:region:05:02");
  EXPECT_EQ(by_cell.at(0), Importer::NoRegion);

  Importer::MarkReachableRegions(grid.Level, by_cell, edges, regions, 0, Importer::CellPosition{4, 3});
  EXPECT_EQ(regions[0].Classification, "REACHABLE_WITH_ACCEPTED_DOORS_TRAVERSABLE");
  EXPECT_EQ(regions[1].Classification, "UNREACHABLE_HIDDEN_UNUSED_OR_UNCERTAIN");

  std::vector<VuldoNormalizedRegion> elsewhere;
  std::vector<VuldoNormalizedTopologyEdge> elsewhere_edges;
  Importer::BuildRegions(grid.Level, std::nullopt, elsewhere, elsewhere_edges);
  // The index and edges of the first build fit here because both builds read the same grid.
  // Without a start position no region may be called unreachable, so each stays pending.
  Importer::MarkReachableRegions(grid.Level, by_cell, edges, elsewhere, 0, std::nullopt);
  for (const auto& region : elsewhere) {
    EXPECT_EQ(region.Classification, "SOURCE_TOPOLOGY_ENTRY_ANCHOR_PENDING_TRANSITION_GRAPH");
    EXPECT_FALSE(region.ReachableWhenDoorsOpen);
  }
}

TEST(LevelTopology, EdgesRunFromTheCellWhoseIdSortsFirstAndASubmergedPassageNeedsTheWetState) {
  // Only columns 99 and 100 are open. "100" sorts before "99" as text, so the edge starts at the
  // higher column.
  Grid wide(101, {std::string(99, '#') + ".."});
  std::vector<VuldoNormalizedRegion> regions;
  std::vector<VuldoNormalizedTopologyEdge> edges;
  Importer::BuildRegions(wide.Level, std::nullopt, regions, edges);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0].FromCellId, "M:L000:cell:100:00");
  EXPECT_EQ(edges[0].ToCellId, "M:L000:cell:99:00");

  // The wet cell joins its dry neighbours into one region, and both edges touch it, so both carry
  // the submerged kind.
  Grid wet(3, {".~."});
  regions.clear();
  edges.clear();
  Importer::BuildRegions(wet.Level, std::nullopt, regions, edges);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(edges.size(), 2u);
  for (const auto& edge : edges) EXPECT_EQ(edge.Kind, "WET_SUBMERGED_ADJACENCY");
}

TEST(LevelTopology, TouchingWaterFloorsShareALiquidRegionAndDiagonalOnesDoNot) {
  auto water = [](std::string level, std::int32_t x, std::int32_t y) {
    VuldoNormalizedSurfaceDescriptor floor;
    floor.LevelId = std::move(level);
    floor.X = x;
    floor.Y = y;
    floor.LiquidFamilyId = "VULDO_LIQUID_WET_CHASM_WATER";
    return floor;
  };
  VuldoNormalizedSurfaceDescriptor dry;
  dry.LevelId = "M:L000";
  // Results keep the input order, dry floor included. (3,1) and (2,1) touch and take the name of
  // the leftmost, not of the first listed; (4,2) meets (3,1) only at a corner, and the same cell
  // on L001 stays apart.
  const auto floors = Importer::AssignLiquidRegions(
      {water("M:L000", 3, 1), water("M:L000", 2, 1), dry, water("M:L000", 4, 2), water("M:L001", 3, 1)});
  EXPECT_EQ(floors[0].LiquidRegionId, "M:L000:liquid-region:02:01");
  EXPECT_EQ(floors[1].LiquidRegionId, "M:L000:liquid-region:02:01");
  EXPECT_FALSE(floors[2].LiquidRegionId);
  EXPECT_EQ(floors[3].LiquidRegionId, "M:L000:liquid-region:04:02");
  EXPECT_EQ(floors[4].LiquidRegionId, "M:L001:liquid-region:03:01");
  // Two descriptors for one cell of a level are refused rather than merged.
  EXPECT_VULDO_ERROR(Importer::AssignLiquidRegions({water("M:L000", 1, 1), water("M:L000", 1, 1)}),
                     ErrorKind::Argument, ::testing::_);
}

}  // namespace
}  // namespace vuldo
