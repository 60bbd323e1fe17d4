/*
 * Checks how a level's INF is chosen by name and how layer grids become resolved cells.
 * LevelInfoChooser turns a level's references into one InfMetadata, while
 * VuldoLevelStructureBuilder joins the map's levels, the grids and the INFs, and the texture found
 * on a cell shows which INF was used for it. The helpers keep the inputs small, with one texture
 * per INF and a short word list per grid. Summaries are taken from a built structure, so their
 * counts follow from its cells.
 */
#include "source/maps/level_structure_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "source/maps/level_info_chooser.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The texture gets index 0, which the wall word 0x0101 reaches: the number in the word is one
// above the texture index.
InfMetadata Inf(std::string filename, std::string texture) {
  InfMetadata inf{.Filename = std::move(filename)};
  inf.VoxelTextureEntries = {{0, texture, {}}};
  return inf;
}

MifLayerGridMetadata Grid(std::int32_t level, std::string tag, std::int32_t width, std::int32_t height,
                          std::vector<std::uint16_t> words) {
  return {level, std::move(tag), width, height, width * height, "", std::move(words)};
}

TEST(LevelInfoChooser, NamesInfFilesIgnoringCaseAndTheirExtension) {
  EXPECT_EQ(LevelInfoChooser::NormalizeInfoName("START"), "START.INF");
  EXPECT_EQ(LevelInfoChooser::NormalizeInfoName("start.inf"), "start.inf");
  // "a" and "b.INF" are compared with the extension filled in and case ignored. "A.INF" and
  // "a.inf" therefore count as the same name and the earlier entry wins, and the entry stored as
  // "B" is still found by "B.inf".
  const std::vector<InfMetadata> infs = {Inf("A.INF", "FIRST"), Inf("a.inf", "SECOND"), Inf("B", "THIRD")};
  const LevelInfoChooser chooser(infs);
  const MifLevelMetadata level{.InfoReferences = {"nothing", "a", "b.INF"}};
  EXPECT_EQ(chooser.ForLevel(&level), &infs[0]);
  const MifLevelMetadata other{.InfoReferences = {"B.inf"}};
  EXPECT_EQ(chooser.ForLevel(&other), &infs[2]);
  // Without a level the first INF is the fallback, and with no INFs at all the result is null. The
  // result points into the caller's vector, so that vector has to outlive it.
  EXPECT_EQ(chooser.ForLevel(nullptr), &infs[0]);
  EXPECT_EQ(LevelInfoChooser({}).ForLevel(&level), nullptr);
}

TEST(VuldoLevelStructureBuilder, ResolvesEachLevelAgainstItsInf) {
  MifMetadata mif;
  mif.Header.MapWidth = 7;
  mif.Header.MapHeight = 5;
  mif.Levels = {{.Index = 0, .InfoReferences = {"START"}},
                {.Index = 1, .InfoReferences = {"NOPE", "OTHER"}},
                {.Index = 2, .InfoReferences = {"NOPE"}},
                {.Index = 3}};
  const std::vector<InfMetadata> infs = {Inf("start.inf", "START.IMG"), Inf("OTHER.INF", "OTHER.IMG")};
  // Level 0 has two MAP1 grids, and the first must win: cell 0 is the wall 0x0101, not the door
  // 0xB001. The lower-case "flor" grid must not match, or level 1 would become 5x5 instead of 1x2.
  const std::vector<MifLayerGridMetadata> grids = {
      Grid(1, "flor", 5, 5, std::vector<std::uint16_t>(25, 0x0100)),
      Grid(0, "MAP1", 2, 1, {0x0101, 0}),
      Grid(0, "FLOR", 2, 1, {0, 0x0005}),
      Grid(1, "MAP1", 1, 2, {0xB001, 0x0101}),
      Grid(1, "MAP2", 1, 2, {0, 1}),
      Grid(0, "MAP1", 2, 1, {0xB001, 0xB001}),
  };

  const std::vector<VuldoLevelStructureMetadata> structures =
      VuldoLevelStructureBuilder::Build(mif, grids, infs);

  ASSERT_EQ(structures.size(), 4u);
  const VuldoLevelStructureMetadata& first = structures[0];
  EXPECT_EQ(std::tuple(first.LevelIndex, first.Width, first.Height), std::tuple(0, 2, 1));
  EXPECT_EQ(first.FlorCells.size(), 2u);
  ASSERT_EQ(first.Map1Cells.size(), 2u);
  EXPECT_TRUE(first.Map2Cells.empty());
  EXPECT_EQ(first.Map1Cells[0].Reference->Kind, "Wall");
  EXPECT_EQ(first.Map1Cells[0].Reference->Textures[0].Entry->Filename, "START.IMG");

  const VuldoLevelStructureMetadata& second = structures[1];
  EXPECT_EQ(std::tuple(second.Width, second.Height), std::tuple(1, 2));
  EXPECT_TRUE(second.FlorCells.empty());
  EXPECT_EQ(second.Map1Cells[1].Reference->Textures[0].Entry->Filename, "OTHER.IMG");
  EXPECT_EQ(second.Map2Cells[1].LayerTag, "MAP2");

  // Level 3 has no grids, so its size comes from the map header, 7x5, and its cell lists stay
  // empty.
  EXPECT_EQ(std::tuple(structures[3].Width, structures[3].Height), std::tuple(7, 5));
  EXPECT_TRUE(structures[3].Map1Cells.empty());

  const VuldoLevelStructureSummaryMetadata summary = second.ToSummary();
  EXPECT_EQ(
      std::tuple(summary.LevelIndex, summary.FlorCellCount, summary.Map1CellCount, summary.Map2CellCount),
      std::tuple(1, 0, 2, 2));
  ASSERT_EQ(summary.LayerKindCounts.size(), 3u);
  EXPECT_EQ(summary.LayerKindCounts[0], (LayerKindCountsMetadata{"FLOR", {}}));
  EXPECT_THAT(summary.LayerKindCounts[1].KindCounts, ElementsAre(Pair("Door", 1), Pair("Wall", 1)));
  EXPECT_THAT(summary.LayerKindCounts[2].KindCounts, ElementsAre(Pair("CeilingWall", 1), Pair("Empty", 1)));
}

TEST(VuldoLevelStructureBuilder, ResolvesWithoutInfAndPassesGridFaultsThrough) {
  MifMetadata mif;
  mif.Levels = {{.Index = 0, .InfoReferences = {"START"}}};
  const std::vector<VuldoLevelStructureMetadata> structures =
      VuldoLevelStructureBuilder::Build(mif, {Grid(0, "FLOR", 1, 1, {0x0300})}, {});
  EXPECT_EQ(structures[0].FlorCells[0].Reference->Textures[0].Note,
            "No INF metadata was available for this level.");

  // Grid states 2 * 2 = 4 words but is given three. The message reports 3, so the length of the
  // word list is what gets checked.
  MifLayerGridMetadata broken = Grid(0, "MAP1", 2, 2, {0, 0, 0});
  EXPECT_VULDO_ERROR(VuldoLevelStructureBuilder::Build(mif, {broken}, {}), ErrorKind::Argument,
                     "Layer word count 3 does not match dimensions 2x2.");
  EXPECT_TRUE(VuldoLevelStructureBuilder::Build(MifMetadata{}, {}, {}).empty());
}

}  // namespace
}  // namespace vuldo
