/*
 * Exercises the import of a map whose layers, levels, interactions, transitions and extra sources
 * are handed over in memory next to a template on disk. A shared fixture writes the source files,
 * then builds a request with matching digests and a consistent prepared input. One test imports it
 * unchanged and checks what reaches the package; the other spoils one aspect at a time and expects
 * the matching error.
 */
#include <algorithm>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/import/importer.h"
#include "maps/import/prepared_checks.h"
#include "source/maps/mif_parser.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;
using ::testing::HasSubstr;
using testing::TempDirectory;

// Shared by the template and the prepared grids, so their extents agree: 8 by 8 cells, 64 words a
// layer, valid cell coordinates 0 to 7.
constexpr std::int32_t kSide = 8;

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // Binary mode keeps the file identical to the bytes in memory; a translated line end would break
  // the digests taken from those bytes.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Builds a square layer with one value on its outer ring and another inside: of 64 words, 28 take
// edge and 36 take fill. Words are appended row by row, so the word for (x, y) sits at y * kSide +
// x.
MifLayerGridMetadata Grid(std::int32_t level, std::string_view tag, std::uint16_t fill, std::uint16_t edge) {
  MifLayerGridMetadata grid{.LevelIndex = level,
                            .LayerTag = std::string(tag),
                            .Width = kSide,
                            .Height = kSide,
                            .WordCount = kSide * kSide};
  for (std::int32_t y = 0; y < kSide; ++y) {
    for (std::int32_t x = 0; x < kSide; ++x) {
      const bool border = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
      grid.Words.push_back(border ? edge : fill);
    }
  }
  return grid;
}

// Derives the Prism values with the parser's own conversion, so a point made here agrees with
// itself until a case alters it.
MifStartPointMetadata Point(std::int32_t index, std::int32_t x, std::int32_t y) {
  return {.Index = index,
          .X = x,
          .Y = y,
          .PrismX = MifParser::StartPointCells(x),
          .PrismY = MifParser::StartPointCells(y)};
}

// A one-level template in the folder, composed into a two-level procedural map.
struct Composition {
  TempDirectory Folder;
  VuldoNormalizedMapImportRequestV02 Request;
  VuldoPreparedMapImportV01 Prepared;

  Composition() {
    // These template layers cover a single level; the two levels expected in the package come from
    // Prepared.
    const std::vector<std::uint16_t> floor(kSide * kSide, 0x0100), empty(kSide * kSide, 0);
    // The template's own start, 200, would fall in cell 1 at 128 units a cell. The logical map
    // starts elsewhere, so the test can tell which of the two was used.
    const MifToWrite mif{.StartPoints = {{{200, 200}}},
                         .LevelCountInHeader = 0,
                         .MapWidth = kSide,
                         .MapHeight = kSide,
                         .Levels = {{MifTags::Layer("FLOR", floor), MifTags::Layer("MAP1", empty)}}};
    const std::vector<std::uint8_t> mif_bytes = WriteMif(mif);
    InfToWrite inf_contents;
    inf_contents.Floors = {{.Filename = "FLOOR1.IMG"}};
    inf_contents.Walls = {{.Filename = "WALL1.IMG"}, {.Filename = "STAIRUP.IMG"}};
    const std::vector<std::uint8_t> inf = Bytes(WriteInf(inf_contents));
    const QdaMemberToWrite members[] = {{"NOTE.TXT", {'n'}}};
    WriteFile(Folder.Path() / "GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
    WriteFile(Folder.Path() / "TEMPLATE.MIF", mif_bytes);
    WriteFile(Folder.Path() / "DUNGEON.INF", inf);

    Request.VuldoDirectory = Folder.Path().string();
    Request.MapId = "VULDO-MAP-RANDOM-0001";
    Request.DisplayName = "Random dungeon";
    Request.PackageVersion = "1";
    Request.MifName = "TEMPLATE.MIF";
    Request.ExpectedMifSha256 = Sha256HexLower(mif_bytes);
    // Read back from disk, so the archive must already have been written above.
    Request.ExpectedGlobalQdaSha256 = Sha256FileHexLower(Folder.Path() / "GLOBAL.QDA");
    // The name is in lower case while the file on disk is DUNGEON.INF; the import is expected to
    // match them regardless of case.
    Request.InfSources = {{"dungeon.inf", Sha256HexLower(inf), "RANDOM_DUNGEON_ENVIRONMENT_TABLE"}};
    Request.SourceKind = "PROCEDURAL_MAP_INSTANCE";
    Request.MapFamily = "RANDOM_DUNGEON";
    Request.RequirePlayerStart = true;

    Prepared.CompilerId = "VULDO_RANDOM_DUNGEON_MAP_COMPOSITOR_V01";
    Prepared.Authority = "Classic Room Composition";
    // Each level adds MAP2, FLOR and MAP1 in that order. The failure cases index into this list: 0
    // is MAP2 of level 0, 3 is MAP2 of level 1, and the last is MAP1 of level 1.
    for (std::int32_t level = 0; level < 2; ++level) {
      Prepared.LayerGrids.push_back(Grid(level, "MAP2", 0, 0));
      Prepared.LayerGrids.push_back(Grid(level, "FLOR", 0x0100, 0x0100));
      Prepared.LayerGrids.push_back(Grid(level, "MAP1", 0, 0x0202));
    }
    const std::vector<std::uint8_t> rooms = Bytes("room templates");
    // This source exists only as a blob in memory and is not written to the folder; its digest has
    // to match the blob's bytes.
    Prepared.SupplementalSources = {{.Filename = "ROOMS.RMD",
                                     .Role = "RANDOM_DUNGEON_ROOM_TEMPLATE_SET",
                                     .Sha256 = Sha256HexLower(rooms),
                                     .Blob = {.RelativePath = "ROOMS.RMD",
                                              .Source = "loose",
                                              .Bytes = std::make_shared<const VuldoBytes>(rooms)}}};
    Prepared.LogicalMap = VuldoPreparedLogicalMapV01{
        .Width = kSide,
        .Height = kSide,
        .StartingLevelIndex = 1,
        .StartPoints = {Point(0, 2 * 128 + 64, 3 * 128 + 64), Point(1, 0, 0), Point(2, 0, 0), Point(3, 0, 0)},
        .Levels = {{1, "dungeon", "room set b"}, {0, "DUNGEON.INF", "room set a"}},
        .Authority = "classic room composer"};
    // Level 1 has no triggers but still needs its entry, because the level identities must match
    // those of the logical map.
    Prepared.InteractionOverrides = std::vector<MifInteractionMetadata>{
        {.LevelIndex = 0, .Triggers = {{3, 3, 1, -1}}}, {.LevelIndex = 1}};
    // Listed with level 1 first, whereas the package is expected to hold level 0's transition
    // first.
    Prepared.TransitionOverrides = {{.LevelIndex = 1,
                                     .X = 5,
                                     .Y = 5,
                                     .Kind = "LEVEL_UP",
                                     .DestinationId = "L0",
                                     .SourceAssetId = "STAIRUP.IMG",
                                     .Authority = "composer stairs"},
                                    {.LevelIndex = 0,
                                     .X = 5,
                                     .Y = 5,
                                     .Kind = "LEVEL_DOWN",
                                     .DestinationId = "L1",
                                     .SourceAssetId = "STAIRDN.IMG",
                                     .Authority = "composer stairs"}};
  }
};

TEST(PreparedImport, AComposedMapTakesItsLayersLevelsInteractionsTransitionsAndFurtherSources) {
  Composition composition;
  const VuldoNormalizedMapPackage package =
      Importer::ImportPreparedLayers(composition.Request, &composition.Prepared);
  ASSERT_EQ(package.Levels.size(), 2u);
  EXPECT_FALSE(package.Levels[0].IsStartingLevel);
  EXPECT_TRUE(package.Levels[1].IsStartingLevel);
  EXPECT_EQ(package.Levels[1].SourceInfoName, "DUNGEON.INF");
  ASSERT_EQ(package.PlayerStartAnchors.size(), 1u);
  EXPECT_EQ(package.PlayerStartAnchors[0].LevelId, "VULDO-MAP-RANDOM-0001:L001");
  // Cell (2,3) comes from the logical map's 320 and 448; the template's 200 would have given
  // (1,1).
  EXPECT_EQ(package.PlayerStartAnchors[0].X, 2);
  EXPECT_EQ(package.PlayerStartAnchors[0].Y, 3);

  ASSERT_EQ(package.EntrancesAndExits.size(), 2u);
  // The identity joins level, kind and cell, with LEVEL_DOWN written as level-down and 5 padded to
  // 05.
  EXPECT_EQ(package.EntrancesAndExits[0].TransitionId,
            "VULDO-MAP-RANDOM-0001:L000:transition:level-down:05:05");
  EXPECT_EQ(package.EntrancesAndExits[1].TransitionId,
            "VULDO-MAP-RANDOM-0001:L001:transition:level-up:05:05");

  ASSERT_EQ(package.TriggerAnchors.size(), 1u);
  // Made from Prepared.Authority in capitals plus a fixed ending, not from the logical map's own
  // authority text.
  EXPECT_EQ(package.TriggerAnchors[0].Authority, "CLASSIC ROOM COMPOSITION TRIG record");

  // Order matters here: the primary MIF, the INF, the archive, then the supplemental sources.
  ASSERT_EQ(package.SourceRecords.size(), 4u);
  EXPECT_EQ(package.SourceRecords[0].SourceId, "VULDO_ORIGINAL/TEMPLATE.MIF");
  EXPECT_EQ(package.SourceRecords[1].SourceId, "VULDO_ORIGINAL/DUNGEON.INF");
  EXPECT_EQ(package.SourceRecords[2].SourceId, "VULDO_ORIGINAL/GLOBAL.QDA");
  EXPECT_EQ(package.SourceRecords[3].SourceId, "VULDO_ORIGINAL/ROOMS.RMD");
  EXPECT_EQ(package.SourceRecords[3].Role, "RANDOM_DUNGEON_ROOM_TEMPLATE_SET");
}

TEST(PreparedImport, InconsistentPreparedInputIsRefusedWithItsOwnText) {
  // Every change leaves the rest of the fixture valid, so the expected message can only come from
  // the rule being tested. Keep that in mind when adding a case, since an earlier check would
  // answer with a different text.
  const struct {
    std::function<void(Composition&)> Change;
    std::string Message;
  } cases[] = {
      {[](Composition& c) { c.Request.SourceKind = "FIXED_MAP"; },
       "A prepared logical-map override requires PROCEDURAL_MAP_INSTANCE ownership."},
      {[](Composition& c) { c.Prepared.LogicalMap->Levels[0].LevelIndex = 2; },
       "Prepared logical-map identity, extent, levels, start points, or authority are invalid."},
      {[](Composition& c) { c.Prepared.LogicalMap->StartingLevelIndex = 5; },
       "Prepared logical-map identity, extent, levels, start points, or authority are invalid."},
      {[](Composition& c) { c.Prepared.LogicalMap->StartPoints[1] = Point(1, kSide * 128, 0); },
       "Prepared logical-map start point is outside the logical map or internally inconsistent."},
      {[](Composition& c) { c.Prepared.LogicalMap->StartPoints[1].PrismX += 0.00001; },
       "Prepared logical-map start point is outside the logical map or internally inconsistent."},
      {[](Composition& c) { c.Prepared.CompilerId = " "; },
       "Prepared map input requires explicit compiler and authority identities."},
      {[](Composition& c) { c.Prepared.LayerGrids.pop_back(); },
       "Prepared map input must provide FLOR, MAP1, and MAP2 for every level."},
      {[](Composition& c) { c.Prepared.LayerGrids[0].LayerTag = "map2"; },
       "Prepared level 0 does not contain exactly FLOR, MAP1, and MAP2."},
      {[](Composition& c) { c.Prepared.LayerGrids[3].Words.pop_back(); },
       "Prepared level 1 contains an invalid layer grid."},
      {[](Composition& c) {
         // Both levels keep their three grids, so the count is right and only the identities 0 and
         // 2 are wrong.
         for (auto& grid : c.Prepared.LayerGrids)
           grid.LevelIndex = grid.LevelIndex == 1 ? 2 : grid.LevelIndex;
       },
       "Prepared layer level identities do not match the primary MIF."},
      {[](Composition& c) { c.Prepared.InteractionOverrides->pop_back(); },
       "Prepared interaction level identities do not match the logical map."},
      {[](Composition& c) { c.Prepared.TransitionOverrides[0].X = kSide; },
       "Prepared transition identity or coordinate is invalid."},
      {[](Composition& c) {
         // The copy differs from the first entry only in the case of its name, which is enough to
         // count as a duplicate.
         c.Prepared.SupplementalSources.push_back(c.Prepared.SupplementalSources[0]);
         c.Prepared.SupplementalSources[1].Filename = "rooms.rmd";
       },
       "Prepared map input contains duplicate supplemental source filenames."},
      {[](Composition& c) { c.Prepared.SupplementalSources[0].Sha256.pop_back(); },
       "Prepared supplemental source identity is incomplete."},
      {[](Composition& c) { c.Prepared.SupplementalSources[0].Filename = "template.mif"; },
       "Primary MIF cannot be repeated as a supplemental source."},
      {[](Composition& c) {
         // Turns the second transition into LEVEL_UP on level 1 at (5,5), the same identity as the
         // first. Their different destinations and assets do not keep them apart.
         c.Prepared.TransitionOverrides[1].Kind = "LEVEL_UP";
         c.Prepared.TransitionOverrides[1].LevelIndex = 1;
       },
       "Prepared transition collides with an existing stable identity: "
       "VULDO-MAP-RANDOM-0001:L001:transition:level-up:05:05."},
  };
  // A new fixture for each case keeps one change from leaking into the next.
  for (const auto& c : cases) {
    Composition composition;
    c.Change(composition);
    EXPECT_VULDO_ERROR(Importer::ImportPreparedLayers(composition.Request, &composition.Prepared),
                       ErrorKind::InvalidData, c.Message);
  }

  // With the logical map gone, the input is cut down to the template's single level and the
  // overrides are dropped, so that no other mismatch is reported ahead of the missing map.
  Composition no_logical_map;
  no_logical_map.Prepared.LogicalMap.reset();
  for (auto it = no_logical_map.Prepared.LayerGrids.begin();
       it != no_logical_map.Prepared.LayerGrids.end();) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward itself only when a grid is kept.
    it = it->LevelIndex == 1 ? no_logical_map.Prepared.LayerGrids.erase(it) : it + 1;
  }
  no_logical_map.Request.AllowImplicitSingleLevelAsConcreteLocation = true;
  no_logical_map.Prepared.InteractionOverrides.reset();
  no_logical_map.Prepared.TransitionOverrides.clear();
  EXPECT_VULDO_ERROR(Importer::ImportPreparedLayers(no_logical_map.Request, &no_logical_map.Prepared),
                     ErrorKind::InvalidData,
                     "A procedural map instance requires an explicit prepared logical map.");

  Composition wrong_digest;
  // Well formed with 64 digits, so it passes the form check and fails only when the blob's bytes
  // are hashed.
  wrong_digest.Prepared.SupplementalSources[0].Sha256 = std::string(64, 'a');
  EXPECT_VULDO_ERROR(Importer::ImportPreparedLayers(wrong_digest.Request, &wrong_digest.Prepared),
                     ErrorKind::InvalidData, HasSubstr("Source hash mismatch for ROOMS.RMD"));
}

}  // namespace
}  // namespace vuldo
