/*
 * Checks what the route catalog makes of a pair of routing index files and which ones it refuses.
 * A test takes the routes from Fixture, may change them in memory, and has WriteRoutingIndexes put
 * them in a temporary folder; that call gives back the paths and SHA-256 digests. Load hands those
 * same digests to the catalog as the expected ones, so a test of a digest mismatch must edit a
 * file after writing it or pass another digest itself.
 */
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/routing_fixture.h"
#include "support/temp_dir.h"
#include "visuals/routes.h"

namespace vuldo {
namespace {

using testing::FixtureAssetRoute;
using testing::FixtureGroup;
using testing::RoutingFixture;

constexpr const char* kFace = "GameStart/ClassicOriginal/Ui/FACE_frame_1.png";
constexpr const char* kMenu = "GameStart/ClassicOriginal/Ui/MENU.png";

// The face route carries entries that must be passed over: a text member before the CIF one, a
// lower-case size rule before the one that counts, and a further rule after it. The menu route has
// no size rule and no picture format, but it has an artifact, whose key differs from the route's
// in case.
RoutingFixture Fixture() {
  RoutingFixture fixture;
  fixture.Assets = {
      {.Key = kFace,
       .SourceMembers = {"NOTES.TXT", "GLOBAL.QDA#FACES.CIF"},
       .NormalizedHashes = {std::string(64, 'c')},
       .NormalizationRules = {"rgba8_pixels_9x9", "RGBA8_PIXELS_64x32", "RGBA8_PIXELS_1x1"}},
      {.Key = kMenu, .SourceMembers = {"README.TXT"}},
  };
  fixture.Artifacts = {
      {.Key = "gamestart/classicoriginal/ui/menu.png", .ProducerId = "P", .Bytes = {1, 2, 3}}};
  fixture.Groups = {{.GroupId = "UI_SOURCE/FACES", .AssetKeys = {kMenu, kFace}}};
  return fixture;
}

VisualRouteCatalog Load(const testing::WrittenRoutingIndexes& written, bool production = false) {
  return VisualRouteCatalog::Load(written.MainPath.string(), written.VisualPath.string(), production,
                                  written.MainSha256, written.VisualSha256);
}

TEST(VisualRouteCatalog, ReadsSizeFormatAndArtifactOfEachRoute) {
  testing::TempDirectory install;
  const auto catalog = Load(WriteRoutingIndexes(install.Path(), Fixture()), true);

  const VisualAssetRoute& face = catalog.Assets.at(kFace);
  // The rules give 64 x 32: `rgba8_pixels_9x9` does not count because of its case, and the first
  // rule that fits wins over the later 1x1.
  EXPECT_EQ(face.Width, 64);
  EXPECT_EQ(face.Height, 32);
  EXPECT_EQ(face.SourceFormat, "CIF");
  EXPECT_EQ(face.SourceMembers, (std::vector<std::string>{"NOTES.TXT", "GLOBAL.QDA#FACES.CIF"}));
  EXPECT_EQ(face.NormalizedHash, std::string(64, 'c'));
  EXPECT_EQ(face.ArtifactSha256, std::nullopt);
  // -1 means no artifact, which keeps it apart from an artifact of 0 bytes.
  EXPECT_EQ(face.ArtifactBytes, -1);

  // Found although the case differs from kMenu, so lookups ignore the case of a key.
  const VisualAssetRoute& menu = catalog.Assets.at("GAMESTART/CLASSICORIGINAL/UI/MENU.PNG");
  EXPECT_EQ(menu.Width, 0);
  EXPECT_EQ(menu.SourceFormat, "");
  // SHA-256 of the bytes 1, 2, 3.
  EXPECT_EQ(menu.ArtifactSha256, "039058c6f2c0cb492c533b0a4d14ef77cc0f78abccced5287d84a1a2011cfb81");
  EXPECT_EQ(menu.ArtifactBytes, 3);
}

TEST(VisualRouteCatalog, KeepsTheGroupsMembersInTheFilesOrder) {
  testing::TempDirectory install;
  const auto catalog = Load(WriteRoutingIndexes(install.Path(), Fixture()));
  const VisualGroupRoute& group = catalog.Groups.at("UI_SOURCE/FACES");
  EXPECT_EQ(group.GroupId, "UI_SOURCE/FACES");
  EXPECT_EQ(group.AssetKeys, (std::vector<std::string>{kMenu, kFace}));
  // The digest sorts the members, so it is the same for either order.
  EXPECT_EQ(group.RouteSha256,
            ComputeVisualGroupRouteSha256("UI_SOURCE/FACES", {kFace, kMenu}, catalog.Assets));
}

TEST(VisualRouteCatalog, RefusesGroupsWithRepeatedOrUnknownMembers) {
  const struct {
    const char* Name;
    std::vector<std::string> Keys;
  } cases[] = {
      {"repeated in another case", {kFace, "gamestart/classicoriginal/ui/face_frame_1.png"}},
      {"unknown", {kFace, "GameStart/Nowhere.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TempDirectory install;
    RoutingFixture fixture = Fixture();
    fixture.Groups = {{.GroupId = "UI_SOURCE/BAD", .AssetKeys = c.Keys}};
    EXPECT_VULDO_ERROR(Load(WriteRoutingIndexes(install.Path(), fixture)), ErrorKind::InvalidData,
                       "VISUAL_GROUP_ROUTE_INVALID:UI_SOURCE/BAD");
  }
}

TEST(VisualRouteCatalog, ChecksTheFilesAndTheirAuthority) {
  testing::TempDirectory install;
  const auto written = WriteRoutingIndexes(install.Path(), Fixture());
  EXPECT_VULDO_ERROR(VisualRouteCatalog::Load(written.MainPath.string(), (install / "none.json").string(),
                                              false, written.MainSha256, written.VisualSha256),
                     ErrorKind::FileNotFound, "VISUAL_ROUTING_INDEX_MISSING");
  // The visual index cites the digest of the main index it was written with. An expected digest of
  // 64 d's does not match that citation, and this fails even with the production flag off.
  EXPECT_VULDO_ERROR(VisualRouteCatalog::Load(written.MainPath.string(), written.VisualPath.string(), false,
                                              std::string(64, 'd'), written.VisualSha256),
                     ErrorKind::InvalidData, "VISUAL_ROUTING_INDEX_AUTHORITY_INVALID");

  // A locally edited main index loads without the production flag, as its visual index still cites the pin.
  WriteFile(written.MainPath, ReadFileText(written.MainPath, 1 << 20) + "\n");
  EXPECT_NO_THROW(Load(written));
  // `written` still holds the digest from before the added newline, so the production check finds
  // a different hash.
  EXPECT_VULDO_ERROR(Load(written, true), ErrorKind::InvalidData, "VISUAL_ROUTING_INDEX_HASH_MISMATCH");
}

TEST(VisualRouteCatalog, RefusesUpperCaseRouteDigests) {
  testing::TempDirectory install;
  RoutingFixture fixture = Fixture();
  // 'A' is a hex digit and the length is right, so the case alone is what gets refused.
  fixture.Assets[1].RouteSha256 = std::string(64, 'A');
  EXPECT_VULDO_ERROR(Load(WriteRoutingIndexes(install.Path(), fixture)), ErrorKind::InvalidData,
                     "VISUAL_ROUTING_SHA256_INVALID:route_sha256");

  // A size too large for 32 bits is parsed after the route's fields, so the bad digest is named first.
  fixture.Assets[1].NormalizationRules = {"RGBA8_PIXELS_99999999999x1"};
  EXPECT_VULDO_ERROR(Load(WriteRoutingIndexes(install.Path(), fixture)), ErrorKind::InvalidData,
                     "VISUAL_ROUTING_SHA256_INVALID:route_sha256");
  // With a valid digest the load gets as far as the size: 99999999999 is above 2147483647, the
  // largest signed 32-bit value.
  fixture.Assets[1].RouteSha256 = std::string(64, 'a');
  EXPECT_VULDO_ERROR(Load(WriteRoutingIndexes(install.Path(), fixture)), ErrorKind::Overflow,
                     "VISUAL_ROUTING_DIMENSIONS_OVERFLOW:99999999999x1");
}

}  // namespace
}  // namespace vuldo
