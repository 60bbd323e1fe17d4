/*
 * Checks how a settlement's map package is cut down to four 64 x 64 quarters of wilderness words,
 * each with three planes. A small town with known words goes through GenerateSettlementBlocks, and
 * the tests compare counts, plane words and hashes. ResolveGeneratedSettlementBlocks puts a cache
 * in front of the same work, keyed by the package object and the payload form. Source words arrive
 * as text and must pass ParseSourceWord, while HashWords guards the range of the numbers that come
 * out.
 */
#include "maps/wilderness/city_quarters.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/package.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoWildernessMapCompositorV01;

constexpr std::string_view kLocation = "VULDO-LOCATION-P03-S07";

// A 4 x 2 town. Row 0: walls 0x2D2D, 0x2E2E (a gate half, ceiling 0x8012), 0x2F2F (ceiling 0x80FF), 0x3030.
// Row 1: 0x2D2E, 0xADAD, 0 and 0x2C2C. Every floor is 0x0100 but the last cell's.
VuldoNormalizedMapPackage Town() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-LOCATION-P03-S07";
  package.Identity.MapFamily = "SETTLEMENT_TOWN";
  package.Provenance.PrimarySha256 = std::string(64, 'c');
  package.Levels.push_back({.LevelId = "T:L000", .Width = 4, .Height = 2, .IsStartingLevel = true});
  // One word has its hex digits in lower case, which must read the same as capitals.
  const char* words[] = {"0x2D2D", "0x2e2e", "0x2F2F", "0x3030", "0x2D2E", "0xADAD", "0x0000", "0x2C2C"};
  for (std::int32_t i = 0; i < 8; ++i) {
    VuldoNormalizedCell cell;
    cell.LevelId = "T:L000";
    cell.X = i % 4;
    cell.Y = i / 4;
    // The zero floor of the last cell is what makes the retained floor count 7 and not 8.
    cell.FloorWord = i == 7 ? "0x0000" : "0x0100";
    cell.MapWord = words[i];
    package.TileGrid.push_back(cell);
  }
  // Given out of order: the cells are read by row.
  std::swap(package.TileGrid[0], package.TileGrid[5]);
  package.WallDescriptors.push_back(
      {.LevelId = "T:L000", .X = 1, .Y = 0, .Role = "UPPER_WALL", .OriginalSourceWord = "0x8012"});
  package.WallDescriptors.push_back(
      {.LevelId = "T:L000", .X = 2, .Y = 0, .Role = "UPPER_WALL", .OriginalSourceWord = "0x80FF"});
  package.WallDescriptors.push_back(
      {.LevelId = "T:L000", .X = 3, .Y = 1, .Role = "WALL", .OriginalSourceWord = "0x2C2C"});
  return package;
}

TEST(WildernessCityQuarters, KeepOnlyFloorsOrdinaryWallsAndGateHalves) {
  const auto blocks = Compositor::GenerateSettlementBlocks(Town(), kLocation, false);
  const auto& m = blocks.Manifest;
  // Of the eight cells the first three of row 0 keep their wall: 0x2D2D, the gate half 0x2E2E and
  // 0x2F2F. The gate half is counted among the three as well as on its own, so 3 kept and 5
  // cleared give 8.
  EXPECT_EQ(m.SourceCellCount, 8);
  EXPECT_EQ(m.RetainedFloorCellCount, 7);
  EXPECT_EQ(m.RetainedOrdinaryWallCount, 3);
  EXPECT_EQ(m.RetainedGateHalfCount, 1);
  EXPECT_EQ(m.RetainedATypeWallCount, 0);
  EXPECT_EQ(m.ClearedMapCellCount, 5);
  EXPECT_EQ(m.SettlementPayloadDisposition, "SOURCE_COMPOSITION_RUNTIME_FINGERPRINT_SHA256");
  EXPECT_EQ(blocks.SupplementalFilename, "SETTLEMENT-CITY-SKELETON-VULDO-LOCATION-P03-S07.JSON");

  const auto& first = blocks.Quarters.at(1);
  // 0x2D2D comes out as 0x2F2F with 0x3030 in plane 2, and 0x2F2F as 0x3030 with 0xB0B0. The gate
  // half keeps its word 0x2E2E and gets 0xB030. The fourth cell, 0x3030, is cleared in both
  // planes.
  EXPECT_THAT(std::vector(first.Planes[1].begin(), first.Planes[1].begin() + 4),
              ::testing::ElementsAre(0x2F2F, 0x2E2E, 0x3030, 0));
  EXPECT_THAT(std::vector(first.Planes[2].begin(), first.Planes[2].begin() + 4),
              ::testing::ElementsAre(0x3030, 0xB030, 0xB0B0, 0));
  // A quarter has 64 words a row, so index 64 is the first cell of row 1. None of that row's walls
  // is kept.
  EXPECT_THAT(std::vector(first.Planes[1].begin() + 64, first.Planes[1].begin() + 68),
              ::testing::ElementsAre(0, 0, 0, 0));
  // Plane 0 holds the floors: cell (3, 1) had none, while its neighbour (2, 1) keeps 0x0100
  // although its wall is cleared.
  EXPECT_EQ(first.Planes[0][64 + 3], 0);
  EXPECT_EQ(first.Planes[0][64 + 2], 0x0100);

  // The town fills part of quarter 1 only: the other three are zero words.
  const std::vector<std::int32_t> zeros(4096, 0);
  for (const std::int32_t id : {2, 3, 4}) {
    const auto& quarter = blocks.Quarters.at(id);
    // The manifest lists the quarters from index 0 but the blocks are looked up by id, hence the
    // id - 1.
    EXPECT_EQ(m.Quarters[static_cast<std::size_t>(id - 1)].PlaneSha256,
              (std::vector<std::string>(3, Compositor::HashWords(zeros))));
    // Ids run row by row: 2 starts at (64, 0), 3 at (0, 64) and 4 at (64, 64).
    EXPECT_EQ(quarter.SourceX, id % 2 == 0 ? 64 : 0);
    EXPECT_EQ(quarter.SourceY, id >= 3 ? 64 : 0);
  }
}

TEST(WildernessCityQuarters, ReadSourceWordsOnlyInTheirOneForm) {
  EXPECT_EQ(Compositor::ParseSourceWord("0x2d2d", "MAP1"), 0x2D2D);
  EXPECT_EQ(Compositor::ParseSourceWord("0x2D2D", "MAP1"), 0x2D2D);
  // The form is a small 0x and exactly four hex digits. The five texts break it by a capital X, no
  // prefix, a fifth digit, a letter beyond F, and no text at all.
  for (const std::string_view bad : {"0X2D2D", "2D2D", "0x2D2D0", "0x2G2D", ""})
    EXPECT_VULDO_ERROR(Compositor::ParseSourceWord(bad, "MAP1"), ErrorKind::InvalidData,
                       fmt::format("Wilderness settlement MAP1 source word is invalid: {}.", bad));
  // 0x10000 is the first value that no longer fits in 16 bits.
  EXPECT_VULDO_ERROR(Compositor::HashWords(std::vector<std::int32_t>{0x10000}), ErrorKind::InvalidData,
                     "Wilderness composite contains a non-word value.");
}

TEST(WildernessCityQuarters, RefuseAnotherSettlementsPackage) {
  // The expected map id is derived from the location id, so VULDO-LOCATION-P03-S08 asks for
  // VULDO-MAP-LOCATION-P03-S08.
  EXPECT_VULDO_ERROR(
      Compositor::GenerateSettlementBlocks(Town(), "VULDO-LOCATION-P03-S08", true), ErrorKind::InvalidData,
      "Wilderness settlement package identity mismatch: expected VULDO-MAP-LOCATION-P03-S08, got "
      "VULDO-MAP-LOCATION-P03-S07.");
  EXPECT_VULDO_ERROR(Compositor::GenerateSettlementBlocks(Town(), "P03-S07", true), ErrorKind::InvalidData,
                     "Wilderness settlement location identity is invalid.");
  auto holed = Town();
  holed.TileGrid.pop_back();
  EXPECT_VULDO_ERROR(Compositor::GenerateSettlementBlocks(holed, kLocation, true), ErrorKind::InvalidData,
                     "Wilderness settlement package does not own one exact cell per source coordinate.");
  auto wide = Town();
  // Eight cells cannot fill 129 x 2 either, yet the extent is what gets reported, so it is checked
  // before the cells.
  wide.Levels[0].Width = 129;
  EXPECT_VULDO_ERROR(Compositor::GenerateSettlementBlocks(wide, kLocation, true), ErrorKind::InvalidData,
                     "Wilderness settlement source extent is outside the original 128x128 city buffer.");
}

TEST(WildernessCityQuarters, AreMadeOnceForEachPackageAndPayloadForm) {
  const auto package = std::make_shared<const VuldoNormalizedMapPackage>(Town());
  const auto streaming = Compositor::ResolveGeneratedSettlementBlocks(package, kLocation, false);
  // Compares pointers: the second call must return the very same object, not an equal one.
  EXPECT_EQ(Compositor::ResolveGeneratedSettlementBlocks(package, kLocation, false), streaming);
  const auto canonical = Compositor::ResolveGeneratedSettlementBlocks(package, kLocation, true);
  EXPECT_NE(canonical, streaming);
  // The two payload forms differ in the package digest and the disposition, but the quarters cut
  // from the town are the same. Sharing one cache entry would hand a caller the wrong manifest.
  EXPECT_NE(canonical->Manifest.SettlementPackageSha256, streaming->Manifest.SettlementPackageSha256);
  EXPECT_EQ(canonical->Manifest.SettlementPayloadDisposition, std::nullopt);
  EXPECT_EQ(canonical->Quarters, streaming->Quarters);
  // The package is already cached for its own location; asking for it under another one must fail
  // and not return that entry.
  EXPECT_VULDO_ERROR(Compositor::ResolveGeneratedSettlementBlocks(package, "VULDO-LOCATION-P03-S08", false),
                     ErrorKind::InvalidData, "WILDERNESS_GENERATED_SETTLEMENT_CACHE_IDENTITY_MISMATCH");

  // A new package object is a new entry, even with equal contents.
  const auto copy = std::make_shared<const VuldoNormalizedMapPackage>(Town());
  EXPECT_NE(Compositor::ResolveGeneratedSettlementBlocks(copy, kLocation, false), streaming);
}

}  // namespace
}  // namespace vuldo
