/*
 * Checks the compositor that builds a 128 x 128 wilderness window out of a 2 x 2 group of 64 x 64
 * blocks. Most tests put a base map and seventy block templates in a memory session, compose a
 * window at some block, and compare the manifest and the words of the prepared layers. Seed and
 * settlement context choose the grid of template numbers; where a town package is given, its four
 * quarters take the place of templates 1 to 4. Sources and grids are kept between calls, so the
 * cache tests compare count differences and object identity.
 */
#include "maps/wilderness/window_composer.h"

#include <fmt/format.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "maps/wilderness/city_quarters.h"
#include "support/error_matchers.h"
#include "support/maps/wilderness_files.h"
#include "support/memory_session.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoWildernessMapCompositorV01;
using ::testing::ElementsAre;
using testing::MemorySession;

constexpr std::string_view kLocation = "VULDO-LOCATION-P03-S07";
const std::string kExecutable(64, 'e');

// A session holding the wilderness files of the test folder, under its own identity.
std::shared_ptr<MemorySession> WildSession(std::string identity,
                                           std::vector<std::uint8_t> wild_mif = testing::BlankWildMif()) {
  // The identity separates one test's sources from another's in the source cache: the cache test
  // opens five identities with equal files and sees a fresh read for each.
  auto session = std::make_shared<MemorySession>(std::move(identity));
  session->Add("WILD.MIF", std::move(wild_mif));
  // Names are padded to three digits, WILD001.RMD to WILD070.RMD, the form the manifest reports.
  for (std::int32_t n = 1; n <= 70; ++n)
    session->Add(fmt::format("WILD{:03}.RMD", n), testing::TemplateFile(n));
  return session;
}

// A 2 x 1 town whose floors are 0x0700 and whose second cell is a wall.
std::shared_ptr<const VuldoNormalizedMapPackage> Town() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-LOCATION-P03-S07";
  package.Identity.MapFamily = "SETTLEMENT_TOWN";
  package.Provenance.PrimarySha256 = std::string(64, 'c');
  package.Levels.push_back({.LevelId = "T:L000", .Width = 2, .Height = 1, .IsStartingLevel = true});
  for (std::int32_t x = 0; x < 2; ++x)
    package.TileGrid.push_back({.LevelId = "T:L000",
                                .X = x,
                                .Y = 0,
                                .FloorWord = "0x0700",
                                .MapWord = x == 0 ? "0x0000" : "0x2D2D"});
  return std::make_shared<const VuldoNormalizedMapPackage>(std::move(package));
}

// Seed 12345 and TOWN2.MIF fix the template grid, so tests can resolve the same grid for
// comparison. The hash is that of the blank base map; a test that supplies another WILD.MIF must
// replace it, or the hash check refuses the request first.
VuldoWildernessCompositionRequestV01 Request(std::int32_t block_x, std::int32_t block_y) {
  VuldoWildernessCompositionRequestV01 request;
  request.Schema = Compositor::RequestSchema;
  request.MapId = VuldoWildernessProductRuntimeV01::BuildMapId(kLocation, block_x, block_y);
  request.LocationId = kLocation;
  request.BaseMifName = "WILD.MIF";
  request.BaseMifSha256 = testing::WildMifSha256();
  request.GeneratorSeed = 12345;
  request.SettlementBaseMifContext = "TOWN2.MIF";
  request.WindowBlockX = block_x;
  request.WindowBlockY = block_y;
  return request;
}

// Rows follow one another in a layer, so cell (64, 64) is word 64 + 128 * 64 = 8256. A layer or
// index past the end makes at() throw, which fails the test, but an x of 128 or more would
// silently read from the next row.
std::int32_t Word(const VuldoWildernessCompositeResultV01& result, std::size_t layer, std::int32_t x,
                  std::int32_t y) {
  return result.PreparedImport.LayerGrids.at(layer).Words.at(static_cast<std::size_t>(x + 128 * y));
}

// The four windows cover different positions: 31, 31 is the settlement's own, 30, 30 touches it
// only with its last quadrant, 62, 62 is the last that fits in the 64 x 64 block grid, and 0, 5
// lies on the left edge.
TEST(WildernessWindowComposer, CopiesEachQuadrantFromItsBlockUnturned) {
  const auto session = WildSession("composer-quadrants");
  struct Case {
    std::int32_t BlockX, BlockY;
  };
  for (const Case c : {Case{31, 31}, Case{30, 30}, Case{62, 62}, Case{0, 5}}) {
    SCOPED_TRACE(fmt::format("window {}, {}", c.BlockX, c.BlockY));
    const auto result = Compositor::ComposeStreaming(session->RootPath(), Request(c.BlockX, c.BlockY),
                                                     kExecutable, Town(), session.get());
    const auto grid = Compositor::ResolveTemplateGrid(12345, "TOWN2.MIF");
    ASSERT_EQ(result.Manifest.Overlays.size(), 4u);
    for (std::int32_t q = 0; q < 4; ++q) {
      const auto& overlay = result.Manifest.Overlays[static_cast<std::size_t>(q)];
      // Quadrants run left to right, then down: q = 1 starts at (64, 0), q = 2 at (0, 64) and q =
      // 3 at (64, 64).
      const std::int32_t dx = 64 * (q % 2), dy = 64 * (q / 2);
      EXPECT_EQ(overlay.SourceBlockX, c.BlockX + q % 2);
      EXPECT_EQ(overlay.SourceBlockY, c.BlockY + q / 2);
      EXPECT_EQ(overlay.DestinationX, dx);
      EXPECT_EQ(overlay.DestinationY, dy);
      // The grid is stored by rows of 64 blocks, so block 31, 30 is entry 31 + 64 * 30 = 1951.
      EXPECT_EQ(
          overlay.TemplateId,
          grid->TemplateIds[static_cast<std::size_t>(overlay.SourceBlockX + 64 * overlay.SourceBlockY)]);
      if (overlay.TemplateId <= 4) continue;  // the settlement's quarter
      EXPECT_EQ(Word(result, 0, dx + 40, dy + 50), overlay.TemplateId);
      // The template's wall lies off the diagonal. Finding it at (x, y) and nothing at (y, x)
      // shows that the block was not transposed on the way.
      EXPECT_EQ(Word(result, 1, dx + testing::kTemplateWallX, dy + testing::kTemplateWallY),
                testing::kTemplateWall);
      EXPECT_EQ(Word(result, 1, dx + testing::kTemplateWallY, dy + testing::kTemplateWallX), 0);
      EXPECT_EQ(overlay.CopyDisposition, Compositor::TemplateCopyDisposition);
      EXPECT_EQ(overlay.SourceFilename, fmt::format("WILD{:03}.RMD", overlay.TemplateId));
    }
  }
}

TEST(WildernessWindowComposer, ShowsTheSettlementQuartersOnlyWithItsPackage) {
  const auto session = WildSession("composer-quarters");
  const auto with =
      Compositor::ComposeStreaming(session->RootPath(), Request(31, 31), kExecutable, Town(), session.get());
  std::vector<std::string> names;
  for (const auto& overlay : with.Manifest.Overlays) {
    names.push_back(overlay.SourceFilename);
    EXPECT_EQ(overlay.CopyDisposition, Compositor::QuarterCopyDisposition);
  }
  EXPECT_THAT(names, ElementsAre("SETTLEMENT-CITY-SKELETON-VULDO-LOCATION-P03-S07.JSON#CITY-QUARTER-001",
                                 "SETTLEMENT-CITY-SKELETON-VULDO-LOCATION-P03-S07.JSON#CITY-QUARTER-002",
                                 "SETTLEMENT-CITY-SKELETON-VULDO-LOCATION-P03-S07.JSON#CITY-QUARTER-003",
                                 "SETTLEMENT-CITY-SKELETON-VULDO-LOCATION-P03-S07.JSON#CITY-QUARTER-004"));
  // The quarters as the quarter builder makes them, in the window's four corners.
  const auto quarters = Compositor::GenerateSettlementBlocks(*Town(), kLocation, false).Quarters;
  // Four cells of a quarter stand for the whole in each plane: k = 65 is its cell (1, 1) and k =
  // 4095 its last, (63, 63). In quadrant 3 these land on window cells (65, 65) and (127, 127).
  for (std::int32_t q = 0; q < 4; ++q)
    for (std::size_t p = 0; p < 3; ++p)
      for (const std::int32_t k : {0, 1, 64 + 1, 4095})
        EXPECT_EQ(Word(with, p, 64 * (q % 2) + k % 64, 64 * (q / 2) + k / 64),
                  quarters.at(q + 1).Planes[p][static_cast<std::size_t>(k)]);
  EXPECT_EQ(Word(with, 0, 0, 0), 0x0700);
  EXPECT_EQ(Word(with, 1, testing::kTemplateWallX, testing::kTemplateWallY), 0);
  EXPECT_EQ(with.PreparedImport.SupplementalSources.size(), 71u);
  EXPECT_EQ(with.Manifest.SourceAuthority.size(), 4u);
  ASSERT_TRUE(with.Manifest.GeneratedSettlement.has_value());

  const auto folder = testing::SettlementInstall({});
  testing::WriteWildernessFiles(folder);
  const auto without = Compositor::Compose(folder.Path(), Request(31, 31), kExecutable);
  for (std::int32_t q = 0; q < 4; ++q) {
    const auto& overlay = without.Manifest.Overlays[static_cast<std::size_t>(q)];
    EXPECT_EQ(overlay.TemplateId, q + 1);
    EXPECT_EQ(overlay.CopyDisposition, Compositor::TemplateCopyDisposition);
    EXPECT_EQ(Word(without, 0, 64 * (q % 2), 64 * (q / 2)), q + 1);
  }
  EXPECT_EQ(without.PreparedImport.SupplementalSources.size(), 70u);
  EXPECT_EQ(without.Manifest.SourceAuthority.size(), 3u);
  EXPECT_EQ(without.Manifest.SourceAuthority[2].Sha256, kExecutable);
  // A copy whose archive is named in lower case is the same copy.
  std::filesystem::rename(folder.Path() / "GLOBAL.QDA", folder.Path() / "global.qda");
  EXPECT_EQ(Compositor::SerializeCanonical(
                Compositor::Compose(folder.Path(), Request(31, 31), kExecutable).Manifest),
            Compositor::SerializeCanonical(without.Manifest));
  EXPECT_FALSE(without.Manifest.GeneratedSettlement.has_value());
  EXPECT_EQ(without.PreparedImport.CompilerId, Compositor::CompilerId);
  EXPECT_FALSE(without.PreparedImport.LogicalMap.has_value());
}

TEST(WildernessWindowComposer, ReadsTheSourcesOnceForEachKey) {
  const auto first = WildSession("composer-cache-1");
  const auto a =
      Compositor::ComposeStreaming(first->RootPath(), Request(10, 20), kExecutable, Town(), first.get());
  // The count is not reset between tests, and those that ran earlier in the process may have
  // raised it, so it is taken as a baseline after the first read.
  const std::int32_t built = Compositor::SourceCacheBuildCount();
  const auto b =
      Compositor::ComposeStreaming(first->RootPath(), Request(10, 20), kExecutable, Town(), first.get());
  EXPECT_EQ(Compositor::SerializeCanonical(a.Manifest), Compositor::SerializeCanonical(b.Manifest));
  EXPECT_EQ(Compositor::SourceCacheBuildCount(), built);

  // Four more keys empty the store when the fifth arrives; the first is then read again.
  for (int i = 2; i <= 5; ++i) {
    const auto other = WildSession(fmt::format("composer-cache-{}", i));
    Compositor::ComposeStreaming(other->RootPath(), Request(10, 20), kExecutable, Town(), other.get());
  }
  // One read for each new identity. However full the store was at the start, four more keys must
  // overflow it once, which drops the first session's sources.
  EXPECT_EQ(Compositor::SourceCacheBuildCount(), built + 4);
  Compositor::ComposeStreaming(first->RootPath(), Request(10, 20), kExecutable, Town(), first.get());
  EXPECT_EQ(Compositor::SourceCacheBuildCount(), built + 5);
}

TEST(WildernessWindowComposer, RefusesABaseMapThatIsNotBlankAndCachesNothing) {
  const std::int32_t built = Compositor::SourceCacheBuildCount();
  const auto dirty = testing::BlankWildMif(1);
  const auto session = WildSession("composer-dirty", dirty);
  auto request = Request(3, 3);
  // The request must name the hash of these altered bytes. With the usual hash the hash check
  // would refuse first, as the next case shows, and the check for a blank map would not be
  // reached.
  request.BaseMifSha256 = Sha256HexLower(dirty);
  EXPECT_VULDO_ERROR(
      Compositor::ComposeStreaming(session->RootPath(), request, kExecutable, Town(), session.get()),
      ErrorKind::InvalidData, "WILD.MIF is not the exact blank 128x128 three-plane composition base.");
  request.BaseMifSha256 = std::string(64, '0');
  EXPECT_VULDO_ERROR(
      Compositor::ComposeStreaming(session->RootPath(), request, kExecutable, Town(), session.get()),
      ErrorKind::InvalidData,
      ::testing::StartsWith("Wilderness source hash mismatch for WILD.MIF: expected 0000"));
  // Neither refusal may count as a build, so a failed read leaves nothing that a later request
  // could be given.
  EXPECT_EQ(Compositor::SourceCacheBuildCount(), built);

  EXPECT_VULDO_ERROR(Compositor::Compose("  ", Request(3, 3), kExecutable), ErrorKind::Argument,
                     "Vuldo directory is required.");
  EXPECT_VULDO_ERROR(
      Compositor::ComposeStreaming("/elsewhere", Request(3, 3), kExecutable, Town(), session.get()),
      ErrorKind::InvalidData, "Wilderness session root does not match the requested source root.");
  auto past_the_edge = Request(3, 3);
  // A window takes its block and the one after it, so 62 is the last start that fits; 63 would
  // need block 64 of a grid that ends at 63.
  past_the_edge.WindowBlockX = 63;
  EXPECT_VULDO_ERROR(
      Compositor::ComposeStreaming(session->RootPath(), past_the_edge, kExecutable, Town(), session.get()),
      ErrorKind::InvalidData, "Wilderness composition request is invalid.");
  const testing::TempDirectory empty;
  EXPECT_VULDO_ERROR(Compositor::Compose(empty.Path(), Request(3, 3), kExecutable), ErrorKind::FileNotFound,
                     "GLOBAL.QDA is required.");
}

TEST(WildernessWindowComposer, KeepsTheTemplateGridsUsedLast) {
  // Seeds of this test alone, one grid each; a grid still kept comes back as the same object.
  const auto resolve = [](std::uint32_t n) {
    return Compositor::ResolveTemplateGrid(70000 + n, "TOWN2.MIF");
  };
  const auto same = [&](std::uint32_t n, const auto& grid) { return resolve(n).get() == grid.get(); };
  constexpr auto kept = static_cast<std::uint32_t>(Compositor::TemplateGridsKept);
  // Holding the grids here keeps a dropped one alive. Otherwise a newly built grid could be given
  // the freed address and pass for the old object, and the last comparison would have nothing to
  // compare with.
  std::vector<std::shared_ptr<const VuldoWildernessTemplateGridV01>> grids;
  for (std::uint32_t n = 0; n < kept; ++n) grids.push_back(resolve(n));
  // Asking for grid 0 also marks it as used just now, which leaves grid 1 as the oldest when one
  // more is added.
  EXPECT_TRUE(same(0, grids[0]));
  // One grid more lets go of the one used longest ago, grid 1, and of it alone.
  const auto newest = resolve(kept);
  EXPECT_TRUE(same(kept, newest));
  for (std::uint32_t n = 2; n < kept; ++n) EXPECT_TRUE(same(n, grids[n])) << "grid " << n;
  EXPECT_TRUE(same(0, grids[0]));
  const auto again = resolve(1);
  EXPECT_NE(again.get(), grids[1].get());
  EXPECT_EQ(*again, *grids[1]);
}

TEST(WildernessWindowComposer, PreparesTheWholeWildernessForStreaming) {
  const auto session = WildSession("composer-streaming");
  const auto streaming = Compositor::PrepareStreamingSource(session->RootPath(), 12345, "town2",
                                                            testing::WildMifSha256(), Town(), session.get());
  EXPECT_EQ(streaming.Schema, "VULDO_WILDERNESS_STREAMING_COMPOSITION_SOURCE_V02");
  EXPECT_EQ(streaming.SettlementBaseMifContext, "TOWN2.MIF");
  EXPECT_EQ(streaming.TemplateGrid, *Compositor::ResolveTemplateGrid(12345, "TOWN2.MIF"));
  ASSERT_EQ(streaming.Templates.size(), 70u);
  for (const auto& entry : streaming.Templates) {
    SCOPED_TRACE(entry.TemplateId);
    // Templates 1 to 4 are the settlement's quarters, so number 1 begins with the town's floor
    // word 0x0700 while number 5, the first outside them, keeps the words of its file.
    EXPECT_EQ(entry.SettlementOverride, entry.TemplateId <= 4);
    ASSERT_EQ(entry.Planes.size(), 3u);
    if (entry.TemplateId == 1) {
      EXPECT_EQ(entry.Planes[0].Words[0], 0x0700);
    }
    if (entry.TemplateId == 5) {
      EXPECT_EQ(entry.SourceFilename, "WILD005.RMD");
      EXPECT_EQ(entry.Planes[0].Words[0], 5);
    }
  }
  // Town() hands out a const package, so the id is changed in a copy. The id must be that of a
  // location's exterior; the INTERIOR form is refused and quoted in the error.
  auto stranger = std::make_shared<VuldoNormalizedMapPackage>(*Town());
  stranger->Identity.MapId = "VULDO-MAP-INTERIOR-P03-S07";
  EXPECT_VULDO_ERROR(Compositor::PrepareStreamingSource(session->RootPath(), 12345, "TOWN2.MIF",
                                                        testing::WildMifSha256(), stranger, session.get()),
                     ErrorKind::InvalidData,
                     "WILDERNESS_STREAMING_SETTLEMENT_MAP_ID_INVALID:VULDO-MAP-INTERIOR-P03-S07");
}

}  // namespace
}  // namespace vuldo
