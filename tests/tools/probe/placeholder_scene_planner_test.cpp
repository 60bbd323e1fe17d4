/*
 * Feeds hand-built level structures to the placeholder planner and checks the boxes it lays out
 * and the summary counted from them. One call takes two levels, so the tests also show that plans
 * come back one per level in input order, and that a level without cells gives an empty plan. The
 * expected order is floor cells, then MAP1 cells, then MAP2 cells, each in the order they were
 * listed.
 */
#include "tools/probe/placeholder_scene_planner.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// Each cell owns a fresh reference with the same hex value, so a primitive can be traced back to
// its layer and kind but not told apart by value.
LayerCellReferenceMetadata Cell(std::string layer, std::int32_t x, std::int32_t y, std::string kind) {
  auto reference = std::make_shared<LayerReferenceMetadata>();
  reference->Kind = std::move(kind);
  reference->HexValue = "0x0001";
  return {.LayerTag = std::move(layer), .X = x, .Y = y, .Reference = std::move(reference)};
}

TEST(PlaceholderScenePlanner, OneBoxPerFloorCellWallLikeCellAndOccupiedCeilingCell) {
  VuldoLevelStructureMetadata level{.LevelIndex = 4};
  level.FlorCells = {Cell("FLOR", 0, 0, "Floor"), Cell("FLOR", 1, 0, "WetChasm"),
                     Cell("FLOR", 0, 1, "Other")};
  // Ten kinds go in and seven blocks come out: Empty, Unknown0xC and OtherVoxel leave no
  // primitive. With three floor tiles and one ceiling block that makes the eleven counted below.
  for (const char* kind : {"Raised", "Wall", "Door", "Diagonal", "TransparentWall", "Edge", "EntityOrFlat",
                           "Empty", "Unknown0xC", "OtherVoxel"})
    level.Map1Cells.push_back(Cell("MAP1", 2, 3, kind));
  // An empty ceiling cell is dropped, so just the Wall at 5, 6 is planned.
  level.Map2Cells = {Cell("MAP2", 0, 0, "Empty"), Cell("MAP2", 5, 6, "Wall")};

  const auto plans = VuldoPlaceholderScenePlanner::Build({level, {.LevelIndex = 5}});
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_TRUE(plans[1].Primitives.empty());
  std::vector<std::string> lines;
  for (const auto& p : plans[0].Primitives)
    lines.push_back(p.Kind + " " + std::to_string(p.Y) + " " + p.MaterialRole + " " +
                    std::to_string(p.Height));
  EXPECT_THAT(lines, ElementsAre("FloorTile 0 Floor 0.100000", "ChasmTile 0 Chasm 0.050000",
                                 "FloorTile 0 Floor 0.100000", "RaisedBlock 1 Side 1.000000",
                                 "WallBlock 1 Side 1.000000", "DoorBlock 1 Door 1.000000",
                                 "DiagonalWallBlock 1 Side 1.000000", "TransparentWallBlock 1 Side 1.000000",
                                 "EdgeBlock 1 Side 1.000000", "EntityMarker 1 Flat 0.250000",
                                 "CeilingBlock 2 Ceiling 1.000000"));
  // The cell's row becomes Z; the source is copied from the cell.
  const PlaceholderPrimitiveMetadata& ceiling = plans[0].Primitives.back();
  EXPECT_EQ(std::tie(ceiling.X, ceiling.Z), std::make_tuple(5, 6));
  EXPECT_EQ(std::tie(ceiling.SourceLayer, ceiling.SourceKind, ceiling.SourceValueHex),
            std::make_tuple(std::string("MAP2"), std::string("Wall"), std::string("0x0001")));

  const auto summary = plans[0].ToSummary();
  EXPECT_EQ(summary.PrimitiveCount, 11);
  // The counts sit in a sorted map, so CeilingBlock comes first although its primitive was planned
  // last.
  EXPECT_EQ(summary.PrimitiveKindCounts.begin()->first, "CeilingBlock");
  EXPECT_EQ(summary.PrimitiveKindCounts.at("FloorTile"), 2);
}

}  // namespace
}  // namespace vuldo
