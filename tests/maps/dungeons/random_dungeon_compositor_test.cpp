/*
 * Composes small dungeons from sources written to a temporary folder and checks every stage of the
 * result. The folder keeps the bytes it wrote, so that its requests carry the digests the
 * compositor expects to find on disk. Seed 1 serves as the worked case, since its level count,
 * stairs and templates are known and can be traced into grids, transitions and manifest. Other
 * tests cover dungeons off the world map, repeatability, a wrong digest and the walkable test.
 */
#include "maps/dungeons/random_dungeon_compositor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "encoders/maps/mif_writer.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoRandomDungeonMapCompositorV01;

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // Binary mode keeps the bytes as they are; a translated line end would change the digest. The
  // stream closes on return, so the file is complete before a test reads it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder with the three sources. Room template t has floor word t + 1 everywhere, so that a composed cell
// tells which template was laid there, an open MAP1, one target and one trigger at (5, 7).
class RandomDungeonFolder {
 public:
  RandomDungeonFolder() {
    MifToWrite blank{.MapWidth = 128, .MapHeight = 128};
    const std::vector<std::uint16_t> empty(128 * 128, 0);
    blank.Levels.push_back(
        {MifTags::Info("RD1.INF"), MifTags::Layer("FLOR", empty), MifTags::Layer("MAP1", empty)});
    base_ = WriteMif(blank);

    MifToWrite rooms{.MapWidth = 32, .MapHeight = 32};
    for (std::uint16_t t = 0; t < 32; ++t) {
      const std::vector<std::uint16_t> flor(32 * 32, static_cast<std::uint16_t>(t + 1));
      const std::vector<std::uint16_t> map1(32 * 32, 0);
      rooms.Levels.push_back({MifTags::Info("rd1.inf"), MifTags::Targets({{5, 7}}),
                              MifTags::Triggers({{5, 7, 1, 0}}), MifTags::Layer("FLOR", flor),
                              MifTags::Layer("MAP1", map1)});
    }
    rooms_ = WriteMif(rooms);
    // Three bytes are enough here: the compositor compares the digest of this file, and composing
    // succeeds with this content.
    info_ = {'I', 'N', 'F'};
    WriteFile(folder_.Path() / "BLANK.MIF", base_);
    WriteFile(folder_.Path() / "RANDOM1.MIF", rooms_);
    WriteFile(folder_.Path() / "RD1.INF", info_);
  }

  const std::filesystem::path& Path() const { return folder_.Path(); }

  VuldoRandomDungeonCompositionRequestV01 Request(std::string map_id, std::string location_id,
                                                  std::uint32_t seed) const {
    // The values are positional, so their order must follow the struct. File names come in mixed
    // case and the INF without its extension, which the manifest later shows normalized. With both
    // flags false, the dungeon has one block row and the drawn number of levels.
    return {"VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01",
            map_id,
            location_id,
            map_id + ":arrival:WORLD_TRAVEL",
            "blank.mif",
            Sha256Hex(base_),
            "RANDOM1.MIF",
            Sha256HexLower(rooms_),
            "rd1",
            Sha256Hex(info_),
            seed,
            false,
            false,
            "NOT_APPLICABLE"};
  }

 private:
  testing::TempDirectory folder_;
  std::vector<std::uint8_t> base_, rooms_, info_;
};

std::uint16_t WordAt(const MifLayerGridMetadata& grid, std::int32_t x, std::int32_t y) {
  // Words lie row by row: in a grid 64 wide, cell (42, 10) is word 42 + 64 * 10 = 682. The caller
  // has to stay inside the grid.
  return grid.Words[static_cast<std::size_t>(x + grid.Width * y)];
}

// Seed 1 with one block row: two levels, stairs (10, 10) -> (42, 10) on level 0 and (42, 10) -> (10, 10) on
// level 1; templates 16 and 18, then 26 and 26.
TEST(RandomDungeonCompositor, LaysTheDrawnTemplatesStairsAndBorder) {
  const RandomDungeonFolder folder;
  const auto result = Compositor::Compose(
      folder.Path(), folder.Request("VULDO-MAP-LOCATION-P03-S40", "VULDO-LOCATION-P03-S40", 1), nullptr,
      std::string(64, 'A'));
  const auto& manifest = result.Manifest;
  const auto& grids = result.PreparedImport.LayerGrids;
  ASSERT_EQ(manifest.LevelCount, 2);
  // Each level has three grids, so level n has its floor at 3 * n and its MAP1 at 3 * n + 1.
  ASSERT_EQ(grids.size(), 6u);
  EXPECT_EQ(manifest.Width, 64);
  EXPECT_EQ(manifest.Height, 32);
  EXPECT_EQ(manifest.Levels[0].TemplateGroup, 16);
  EXPECT_EQ(manifest.Levels[1].TemplateGroup, 24);
  // Column 37 is column 5 of the east block, 32 cells further on. The floor word is the template
  // plus one: 17 and 19 stand for templates 16 and 18, which are 0 and 2 above group 16.
  EXPECT_EQ(WordAt(grids[0], 5, 5), 17);
  EXPECT_EQ(WordAt(grids[0], 37, 5), 19);
  EXPECT_EQ(WordAt(grids[3], 5, 5), 27);
  EXPECT_EQ(WordAt(grids[3], 37, 5), 27);
  // Stairs up 0x1D1D, stairs down 0x1C1C but on the last level, the border 0x7800.
  EXPECT_EQ(WordAt(grids[1], 10, 10), 0x1D1D);
  EXPECT_EQ(WordAt(grids[1], 42, 10), 0x1C1C);
  EXPECT_EQ(WordAt(grids[4], 42, 10), 0x1D1D);
  // The plan picks a cell for stairs down on the last level too, but nothing is written there, so
  // the template's open word 0 remains.
  EXPECT_EQ(WordAt(grids[4], 10, 10), 0);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 5}, std::pair{20, 31}, std::pair{0, 17}})
    EXPECT_EQ(WordAt(grids[1], x, y), 0x7800);
  // Open on every side of the stairs: the arrival is the northern cell.
  EXPECT_EQ(manifest.Levels[0].ArrivalX, 10);
  EXPECT_EQ(manifest.Levels[0].ArrivalY, 9);
  // Start points are in units of 128 to a cell, and the added 64 puts the player in the middle of
  // column 10: 1344.
  EXPECT_EQ(result.PreparedImport.LogicalMap->StartPoints[0].X, 10 * 128 + 64);
  // The east block's target moves by 32; its trigger stays where the template has it.
  const auto& level0 = (*result.PreparedImport.InteractionOverrides)[0];
  ASSERT_EQ(level0.Targets.size(), 2u);
  EXPECT_EQ(level0.Targets[1], (MifTargetRecordMetadata{37, 7}));
  EXPECT_EQ(level0.Triggers[1].X, 5);
  EXPECT_EQ(level0.Triggers[1].Y, 7);

  const auto& transitions = result.PreparedImport.TransitionOverrides;
  ASSERT_EQ(transitions.size(), 3u);
  EXPECT_EQ(transitions[0].Kind, "LEVEL_DOWN");
  // Stairs lead to the same cell on the next level, which holds because the generator copies the
  // stairs down as the next level's stairs up.
  EXPECT_EQ(transitions[0].DestinationId, "VULDO-MAP-LOCATION-P03-S40:L001:cell:42:10");
  EXPECT_EQ(transitions[1].Kind, "LEVEL_UP");
  EXPECT_EQ(transitions[1].DestinationId, "VULDO-MAP-LOCATION-P03-S40:L000:cell:42:10");
  EXPECT_EQ(transitions[2].Kind, "DUNGEON_EXIT");
  EXPECT_EQ(transitions[2].DestinationId, "VULDO-MAP-LOCATION-P03-S40:runtime-world-map-exit");
  // Agrees with the arrival cell (10, 9), which lies north of the stairs at (10, 10).
  EXPECT_EQ(transitions[2].SourceApproachDirection, "N");
  EXPECT_EQ(manifest.BaseMifName, "BLANK.MIF");
  EXPECT_EQ(manifest.InfoName, "RD1.INF");
  EXPECT_EQ(manifest.BaseMifSha256, ToLower(folder.Request("a", "b", 1).BaseMifSha256));
}

TEST(RandomDungeonCompositor, ADungeonOffTheWorldGetsNoExit) {
  const RandomDungeonFolder folder;
  const auto result =
      Compositor::Compose(folder.Path(), folder.Request("DEN-1", "DEN-1", 1), nullptr, std::string(64, 'a'));
  for (const auto& transition : result.PreparedImport.TransitionOverrides)
    EXPECT_NE(transition.Kind, "DUNGEON_EXIT");
  // The count keeps the loop above from passing on an empty list: one way down and one way up
  // remain from the two levels.
  EXPECT_EQ(result.PreparedImport.TransitionOverrides.size(), 2u);
}

TEST(RandomDungeonCompositor, ComposingTwiceGivesTheSameManifestText) {
  const RandomDungeonFolder folder;
  const auto request = folder.Request("VULDO-MAP-LOCATION-P01-S35", "VULDO-LOCATION-P01-S35", 77);
  EXPECT_EQ(
      Compositor::SerializeCanonical(Compositor::Compose(folder.Path(), request, nullptr, "").Manifest),
      Compositor::SerializeCanonical(Compositor::Compose(folder.Path(), request, nullptr, "").Manifest));
}

TEST(RandomDungeonCompositor, RefusesASourceOfAnotherDigest) {
  const RandomDungeonFolder folder;
  auto request = folder.Request("DEN-1", "DEN-1", 1);
  // Well formed, so the request itself is accepted and the refusal comes from comparing it with
  // the file. The message names the source as the request spells it.
  request.InfoSha256 = std::string(64, 'c');
  EXPECT_VULDO_ERROR(Compositor::Compose(folder.Path(), request, nullptr, ""), ErrorKind::InvalidData,
                     ::testing::StartsWith("Random-dungeon source hash mismatch for rd1: expected cccc"));
}

TEST(RandomDungeonCompositor, WalkableCells) {
  // The floor word comes first, then the MAP1 word. A MAP1 word other than 0 need not block, as
  // 0x8001 shows, but stairs and border do, and some floor words block even under an open MAP1.
  EXPECT_TRUE(Compositor::IsWalkable(0x0100, 0));
  EXPECT_TRUE(Compositor::IsWalkable(0x0100, 0x8001));
  EXPECT_TRUE(Compositor::IsWalkable(0x0100, 0xB001));
  EXPECT_FALSE(Compositor::IsWalkable(0x0C00, 0));
  EXPECT_FALSE(Compositor::IsWalkable(0x0E00, 0));
  EXPECT_FALSE(Compositor::IsWalkable(0x0100, 0x1D1D));
  EXPECT_FALSE(Compositor::IsWalkable(0x0100, 0x7800));
}

}  // namespace
}  // namespace vuldo
