/*
 * Compiles wilderness windows from a small generated install and checks both of their forms and
 * the requests they refuse. The streaming form has a package and its digest but no JSON, while the
 * canonical form also carries compressed JSON that PackageJson unpacks and checks. The source
 * files are matched against expected digests, and the settlement package supplies the town and its
 * distant land. One install and one set of digests serve the whole suite, so tests change copies
 * of the digests and not the shared ones.
 */
#include "maps/wilderness/window_compiler.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "support/error_matchers.h"
#include "support/maps/wilderness_files.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoWildernessProductRuntimeV01;

constexpr std::string_view kLocation = "VULDO-LOCATION-P03-S07";

// A 2 x 1 town of TOWN2.MIF with its distant land.
std::shared_ptr<const VuldoNormalizedMapPackage> Town(bool distant_land = true) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-LOCATION-P03-S07";
  package.Identity.MapFamily = "SETTLEMENT_TOWN";
  // Left out for the case in which compiling must refuse a settlement without a distant land
  // profile.
  if (distant_land)
    package.Identity.DistantLandProfile = VuldoSettlementDistantLandProfileV01{.ProfileId = "P03-S07"};
  package.Provenance.PrimarySha256 = std::string(64, 'c');
  package.Provenance.SourceRecords.push_back(
      {.SourceId = "VULDO_ORIGINAL/GLOBAL.QDA#TOWN2.MIF", .Role = "PRIMARY_MAP"});
  package.Levels.push_back({.LevelId = "T:L000", .Width = 2, .Height = 1, .IsStartingLevel = true});
  // Both cells of the 2 x 1 level are given, the west one with an empty map word and the east one
  // with 0x0101.
  for (std::int32_t x = 0; x < 2; ++x)
    package.TileGrid.push_back({.LevelId = "T:L000",
                                .X = x,
                                .Y = 0,
                                .FloorWord = "0x0000",
                                .MapWord = x == 0 ? "0x0000" : "0x0101"});
  return std::make_shared<const VuldoNormalizedMapPackage>(std::move(package));
}

VuldoWildernessRuntimeWindowRequestV01 Request(std::int32_t block_x, std::int32_t block_y,
                                               std::int32_t climate = 0) {
  // The context is given with a folder and in lower case, so a compiled window also shows that it
  // was normalized to TOWN2.MIF.
  return {std::string(kLocation), 12345, "data/town2.mif", climate, block_x, block_y};
}

class WildernessWindowCompiler : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Built once for the suite because the tests just read it. The raw pointer is owned here and
    // freed in TearDownTestSuite, which also clears it.
    install_ = new testing::SettlementInstall({});
    testing::WriteWildernessFiles(*install_);
    digests_ = VuldoWildernessExpectedDigestsV01::FromProfile(install_->Profile());
    // The generated WILD.MIF is the fixture's own file, so its digest takes the place of the one
    // from the profile.
    digests_.WildMifSha256 = testing::WildMifSha256();
  }
  static void TearDownTestSuite() {
    delete install_;
    install_ = nullptr;
  }
  static const std::filesystem::path& Folder() { return install_->Path(); }

  static testing::SettlementInstall* install_;
  static VuldoWildernessExpectedDigestsV01 digests_;
};

testing::SettlementInstall* WildernessWindowCompiler::install_ = nullptr;
VuldoWildernessExpectedDigestsV01 WildernessWindowCompiler::digests_;

TEST_F(WildernessWindowCompiler, CompilesTheStreamingFormWithoutJson) {
  const auto window = Runtime::CompileStreamingWindow(Folder(), Request(10, 20), Town(), digests_);
  const std::string map_id = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S07:BX10:BY20";
  EXPECT_EQ(window.MapId, map_id);
  EXPECT_EQ(window.Package->Identity.MapId, map_id);
  EXPECT_EQ(window.Manifest.MapId, map_id);
  EXPECT_EQ(window.Manifest.LocationId, kLocation);
  EXPECT_EQ(window.SettlementBaseMifContext, "TOWN2.MIF");
  EXPECT_EQ(window.StartAnchorId, map_id + ":arrival:WILDERNESS_WINDOW");
  // No payload, an empty buffer and a length of 0 go together, yet the package digest is still
  // filled in, so streamed windows can be compared.
  EXPECT_FALSE(window.HasCanonicalPackagePayload());
  EXPECT_TRUE(window.CompressedPackageJson.empty());
  EXPECT_EQ(window.PackageJsonUtf8Length, 0);
  EXPECT_EQ(window.PackageSha256.size(), 64u);
  // Asking for JSON that was never made is an invalid operation, not bad data as in the damaged
  // window further down.
  EXPECT_VULDO_ERROR(Runtime::PackageJson(window), ErrorKind::InvalidOperation,
                     "WILDERNESS_RUNTIME_WINDOW_HAS_NO_CANONICAL_JSON_PAYLOAD");
  // Every cell is floor and the only walls stand at (3, 1) of each template, so the start is the centre.
  ASSERT_EQ(window.Package->PlayerStartAnchors.size(), 1u);
  EXPECT_EQ(window.Package->PlayerStartAnchors[0].AnchorId, window.StartAnchorId);
  // Cell 64 is the middle of the window's 128 cells on each axis.
  EXPECT_EQ(window.Package->PlayerStartAnchors[0].X, 64);
  EXPECT_EQ(window.Package->PlayerStartAnchors[0].Y, 64);
  EXPECT_EQ(window.Package->PlayerStartAnchors[0].LevelId, window.LevelId);

  // Compiling the same request twice gives the same digest, and moving one block east gives
  // another.
  const auto again = Runtime::CompileStreamingWindow(Folder(), Request(10, 20), Town(), digests_);
  EXPECT_EQ(again.PackageSha256, window.PackageSha256);
  const auto neighbour = Runtime::CompileStreamingWindow(Folder(), Request(11, 20), Town(), digests_);
  EXPECT_NE(neighbour.PackageSha256, window.PackageSha256);
}

TEST_F(WildernessWindowCompiler, CompilesTheCanonicalFormWithItsJson) {
  const auto window = Runtime::CompileWindow(Folder(), Request(31, 31), Town(), digests_);
  EXPECT_TRUE(window.HasCanonicalPackagePayload());
  const std::string json = Runtime::PackageJson(window);
  // The length and the digest both describe the unpacked UTF-8 text, not the compressed bytes.
  EXPECT_EQ(static_cast<std::int32_t>(json.size()), window.PackageJsonUtf8Length);
  EXPECT_EQ(Sha256HexLower(json), window.PackageSha256);
  EXPECT_THAT(json, ::testing::HasSubstr("VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S07:BX31:BY31"));
  // The window at (31, 31) covers blocks 31 and 32 both ways, exactly the four that hold the
  // settlement.
  ASSERT_TRUE(window.CompositionManifest.GeneratedSettlement.has_value());

  // The bytes are intact and just the recorded length is one too high, which is enough for
  // PackageJson to refuse them.
  auto damaged = window;
  damaged.PackageJsonUtf8Length += 1;
  EXPECT_VULDO_ERROR(Runtime::PackageJson(damaged), ErrorKind::InvalidData,
                     "WILDERNESS_PACKAGE_JSON_LENGTH_MISMATCH");
}

TEST_F(WildernessWindowCompiler, RefusesBadRequestsAndForeignCopies) {
  // Map ids join the location and the block numbers with colons, so a location containing one
  // could not be told apart from the rest.
  auto colon = Request(1, 1);
  colon.LocationId = "VULDO-LOCATION:P03";
  auto context = Request(1, 1);
  // The request names CITY6.MIF while the settlement package records TOWN2.MIF as its primary map.
  context.SettlementBaseMifContext = "CITY6.MIF";
  auto other_archive = digests_;
  // Just this digest is wrong, so the error has to name GLOBAL.QDA; the expected value it quotes
  // begins with these zeros.
  other_archive.GlobalQdaSha256 = std::string(64, '0');
  struct Case {
    const char* Name;
    VuldoWildernessRuntimeWindowRequestV01 Request;
    std::shared_ptr<const VuldoNormalizedMapPackage> Settlement;
    VuldoWildernessExpectedDigestsV01 Digests;
    ErrorKind Kind;
    ::testing::Matcher<const std::string&> Message;
  };
  // Each row starts from a request that would compile and changes one thing. Block 63 is out of
  // range because a window also needs the block after it, which makes 62 the last start.
  const Case cases[] = {
      {"climate 7", Request(1, 1, 7), Town(), digests_, ErrorKind::InvalidData,
       ::testing::Eq("WILDERNESS_CLIMATE_CLASS_OUTSIDE_SOURCE_DOMAIN")},
      {"colon", colon, Town(), digests_, ErrorKind::InvalidData,
       ::testing::Eq("WILDERNESS_LOCATION_ID_INVALID")},
      {"block 63", Request(63, 1), Town(), digests_, ErrorKind::ArgumentOutOfRange, ::testing::_},
      {"context", context, Town(), digests_, ErrorKind::InvalidData,
       ::testing::Eq("WILDERNESS_SETTLEMENT_WALL_CONTEXT_INVALID:CITY6.MIF")},
      {"distant land", Request(1, 1), Town(false), digests_, ErrorKind::InvalidData,
       ::testing::Eq("WILDERNESS_LOCATION_DISTANT_LAND_PROFILE_REQUIRED:VULDO-LOCATION-P03-S07")},
      {"archive", Request(1, 1), Town(), other_archive, ErrorKind::InvalidData,
       ::testing::StartsWith("GLOBAL.QDA hash mismatch: expected 0000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(Runtime::CompileStreamingWindow(Folder(), c.Request, c.Settlement, c.Digests), c.Kind,
                       c.Message);
  }
}

TEST_F(WildernessWindowCompiler, CompilesTheStreamingSourceOfTheWholeWilderness) {
  struct Case {
    std::int32_t Climate;
    const char* Info;
  };
  // Set by the first case, climate 0, which therefore has to stay at the head of the list; the
  // later cases compare against it.
  std::string temperate_digest;
  for (const Case c : {Case{0, "TWN.INF"}, Case{2, "TWN.INF"}, Case{6, "TWN.INF"}, Case{1, "MWN.INF"},
                       Case{4, "MWN.INF"}, Case{3, "DWN.INF"}, Case{5, "DWN.INF"}}) {
    SCOPED_TRACE(c.Climate);
    // The window blocks are not used: 99 is no error.
    const auto source =
        Runtime::CompileStreamingSource(Folder(), Request(99, -4, c.Climate), Town(), digests_);
    EXPECT_EQ(source.ClimateInfoName, c.Info);
    // The source covers the whole wilderness, so it carries all 70 templates and not just those
    // around one window.
    EXPECT_EQ(source.Composition.Templates.size(), 70u);
    EXPECT_EQ(source.Result, "PASS");
    EXPECT_EQ(source.RuntimeId, "VULDO_WILDERNESS_STREAMING_RUNTIME_V02");
    if (c.Climate == 0) temperate_digest = source.ClimateInfoSha256;
    // Climates with the same INF name must report the same digest, and the MWN and DWN files must
    // differ from TWN. This catches a name that is changed while the old file is still read.
    if (std::string_view(c.Info) == "TWN.INF") {
      EXPECT_EQ(source.ClimateInfoSha256, temperate_digest);
    } else {
      EXPECT_NE(source.ClimateInfoSha256, temperate_digest);
    }
  }
  // The blocks are ignored here, but the climate is still checked, and -1 lies below its range of
  // 0 to 6.
  EXPECT_VULDO_ERROR(Runtime::CompileStreamingSource(Folder(), Request(31, 31, -1), Town(), digests_),
                     ErrorKind::InvalidData, "WILDERNESS_CLIMATE_CLASS_OUTSIDE_SOURCE_DOMAIN");
}

}  // namespace
}  // namespace vuldo
