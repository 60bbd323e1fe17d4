// A dungeon written into an archive the way the classic copy stores it, read back through the file provider
// with the INF key recovered from the archive alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "source/archive/file_provider.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/maps/navigation_planner.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// Eight different bytes, so a recovered key with two positions swapped would not compare equal.
constexpr VuldoInfKey kKey = {0x5A, 0x01, 0xC3, 0x77, 0x2E, 0x90, 0x4B, 0xF6};

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Texture numbers follow the listing, floors first: 0 and 1 are floors, 2 to 4 walls. Flats count
// from 0 on their own. The map words in the test are built on this order, so inserting an entry
// changes what they mean.
InfToWrite DungeonInf() {
  return {.Floors = {{.Filename = "STONEFLR.IMG"}, {.Filename = "MOSSFLR.IMG"}},
          .Walls = {{.Filename = "BRICK.IMG"},
                    {.Filename = "STAIRUP.IMG", .SpecialKeys = {"*LEVELUP"}},
                    {.Filename = "DOORWOOD.IMG"}},
          .Flats = {{.Filename = "TORCH.IMG", .LightIntensity = 12},
                    {.Filename = "CHEST.IMG", .ItemId = 42},
                    {.Filename = "SKULL.IMG", .YOffset = -16}},
          .Texts = {{.TextId = 1,
                     .Lines = {"The air smells of old stone and older water.",
                               "Somewhere below, a bell rings once and is still."}}}};
}

// The map does not refer to this INF. It gives the archive a second INF member with other sections
// and text, stored under the same key.
InfToWrite CryptInf() {
  return {
      .Floors = {{.Filename = "CRYPTFLR.SET", .SetCount = 4}},
      .Walls = {{.Filename = "BONEWALL.IMG", .SpecialKeys = {"*LEVELDOWN"}}},
      .Sounds = {{0, "DRIP.VOC"}},
      .Texts = {{.TextId = 2,
                 .KeyId = 3,
                 .Lines = {"^What has keys but opens no lock?", "The dead keep their secrets in rows."}}}};
}

TEST(MapFromArchive, ResolvesAScrambledCompanionWithTheRecoveredKey) {
  // 4 x 3 cells; the texture table runs on from the floors into the walls: 0 stone, 1 moss, 2 brick, 3
  // stairs, 4 door. MAP1: brick around a door and the stairs up, a torch and the chest. FLOR: stone, one moss
  // cell with the skull (flat 2 + 1).
  const std::vector<std::uint16_t> flor = {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
                                           0x0103, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
  // A wall word holds the texture number plus one in both bytes: 0x0303 is brick (2) and 0x0404
  // the stairs (3). The door word 0xB005 has 4 + 1 in its low byte, and 0x8000 and 0x8001 are
  // flats 0 and 1. Cells run row by row, so index 7 is column 3 of row 1.
  const std::vector<std::uint16_t> map1 = {0x0303, 0xB005, 0x0303, 0x0404, 0x0303, 0x8000,
                                           0x0000, 0x8001, 0x0303, 0x0303, 0x0303, 0x0303};
  const MifToWrite mif_to_write{.StartPoints = {{{320, 192}}},
                                .MapWidth = 4,
                                .MapHeight = 3,
                                .Levels = {{MifTags::Info("DUNGEON.INF"), MifTags::Name("Cellar"),
                                            MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1)}}};

  const testing::TempDirectory folder;
  const std::vector<QdaMemberToWrite> members = {{"DUNGEON.INF", Bytes(WriteInf(DungeonInf()))},
                                                 {"CRYPT.INF", Bytes(WriteInf(CryptInf()))},
                                                 {"DUNGEON.MIF", WriteMif(mif_to_write)}};
  // The archive is the one file in the folder, so the key checked below can come from nowhere
  // else.
  WriteFile(folder / "GLOBAL.QDA", WriteQdaArchive(members, kKey));

  const auto provider = VuldoFileProvider::Open(folder.Path());
  // Asserted, since with a wrong key the INF text would be garbage and the later failures would
  // hide the cause.
  ASSERT_EQ(provider->InfKey(), kKey);
  // The name is in lower case although the member was stored in capitals, so this also checks that
  // lookup ignores case.
  const VuldoFileBlob mif_blob = provider->ReadAllBytes("dungeon.mif");
  const MifMetadata mif = MifParser::Parse("DUNGEON.MIF", mif_blob.View());
  ASSERT_THAT(mif.Levels.at(0).InfoReferences, ElementsAre("DUNGEON.INF"));
  const std::vector<InfMetadata> infs = {
      InfParser::Parse("DUNGEON.INF", provider->ReadAllBytes("DUNGEON.INF"), provider->InfKey())};
  // The hash covers the whole decoded text, so it catches a wrong byte even in parts that the
  // later checks do not look at.
  EXPECT_EQ(infs[0].DecodedSha256, Sha256Hex(WriteInf(DungeonInf())));

  const auto structures =
      VuldoLevelStructureBuilder::Build(mif, MifLayerGridExtractor::Extract(mif_blob.View()), infs);
  // The indexes are row * 4 + column. Cells 0, 1 and 3 are walls in the top row, and cell 5 is the
  // torch at column 1 of row 1.
  const auto& cells = structures.at(0).Map1Cells;
  EXPECT_EQ(cells[0].Reference->Textures[0].Entry->Filename, "BRICK.IMG");
  EXPECT_EQ(cells[1].Reference->Textures[0].Entry->Filename, "DOORWOOD.IMG");
  EXPECT_EQ(cells[3].Reference->Textures[0].Entry->Filename, "STAIRUP.IMG");
  EXPECT_EQ(cells[5].Reference->Flat->Entry->Filename, "TORCH.IMG");
  const auto& floor = structures[0].FlorCells;
  EXPECT_EQ(floor[0].Reference->Textures[0].Entry->Filename, "STONEFLR.IMG");
  // Word 0x0103 names two things at once: its high byte 1 is the moss texture and its low byte 3
  // is flat 2 + 1, the skull.
  EXPECT_EQ(floor[6].Reference->Textures[0].Entry->Filename, "MOSSFLR.IMG");
  EXPECT_EQ(floor[6].Reference->Flat->Entry->Filename, "SKULL.IMG");

  const auto plans = VuldoNavigationPlanner::Build(mif, structures, infs);
  const VuldoNavigationSummaryMetadata summary = plans.at(0).ToSummary();
  // The start point 320, 192 is divided by 128 units per cell: 2.5 and 1.5, the middle of column 2
  // in row 1. That cell is open in MAP1 and lies within the 4 x 3 map.
  EXPECT_EQ(summary.PrimarySpawnPrismX, 2.5);
  EXPECT_EQ(summary.PrimarySpawnPrismZ, 1.5);
  EXPECT_EQ(summary.PrimarySpawnInBounds, true);
  // The order is part of the check: the stairs at column 3 come before the door at column 1, so
  // the list does not follow the cells.
  EXPECT_THAT(plans[0].TransitionMarkers,
              ElementsAre(VuldoTransitionMarkerMetadata{0, "LevelUp", 3, 0, "MAP1", "Wall", 0x0404, "0x0404"},
                          VuldoTransitionMarkerMetadata{0, "Door", 1, 0, "MAP1", "Door", 0xB005, "0xB005"}));
  // The chest is at cell 7, column 3 of row 1, and is flat 1 with item 42. The torch and the skull
  // have no item id and so give no marker.
  EXPECT_THAT(plans[0].ItemMarkers, ElementsAre(VuldoItemMarkerMetadata{0, 3, 1, 1, 42}));
}

}  // namespace
}  // namespace vuldo
