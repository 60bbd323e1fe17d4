/*
 * These tests build the presentation manifest from a material catalog and then request it from a
 * small made-up install. ManifestCopy writes classic files, catalog and routing indexes that agree
 * with each other, and pins their digests and counts in a release profile. Build works from the
 * catalog text alone, while RequireCanonicalAsset checks the files against the profile before it
 * gives the same bytes. The refusal tests break one agreement at a time and expect the error that
 * belongs to it. Any change to the copy's files, rows or routes has to be made before Activate,
 * unless the test is about a file that changes later.
 */
#include "compilers/presentation/presentation_manifest_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/compiler_fixture.h"
#include "compilers/router/content_router.h"
#include "content/context.h"
#include "support/error_matchers.h"
#include "support/routing_fixture.h"

namespace vuldo {
namespace {

namespace Manifest = VuldoInProcessPresentationManifestCompilerV01;
namespace Catalog = VuldoPresentationMaterialCatalogV01;
using Row = VuldoPresentationMaterialRowV01;
using testing::Install;

// These are both the file names on disk and the part of a texture identity before "#", so the two
// spellings must stay the same.
const std::string kWall = "WALL01.SET";
const std::string kDoor = "DOOR.IMG";

// The source member is cut from the identity: "WALL01.SET#frame:3" gives "WALL01.SET", and an
// identity without "#" is taken whole. The PNG digest and both GUIDs are fillers of the right
// length, the same in each row.
Row MakeRow(std::string key, const std::string& identity, const std::string& mode, const std::string& sha) {
  return {.AssetKey = std::move(key),
          .TextureIdentity = identity,
          .SourceMember = identity.substr(0, identity.find('#')),
          .SourceSha256 = sha,
          .DerivedPngSha256 = std::string(64, 'd'),
          .TransparencyMode = mode,
          .TextureGuid = std::string(32, 'e'),
          .MaterialGuid = std::string(32, 'f')};
}

// A copy with two classic files, a catalog of three rows (one texture in both modes, one presentation
// cutout), routing indexes that route them, and a profile that measures all of it. A test may change any part
// before `Activate` writes the files.
struct ManifestCopy {
  // The context that Activate returns reads from this folder, so a test keeps its ManifestCopy for
  // as long as it uses the context.
  Install install;
  std::vector<Row> Rows;
  std::vector<testing::FixtureAssetRoute> Routes;
  // These are the sources named by the manifest's own route. Their number has to agree with
  // MaterialSourceMembers in the profile.
  std::vector<std::string> ManifestSources;
  // Activate fills Profile and CatalogText and overwrites what they held. Change the profile
  // through its argument instead.
  ReleaseProfile Profile;
  std::string CatalogText;

  ManifestCopy() {
    WriteFile(install.Folder.Path() / kWall, std::string_view("wall pictures"));
    WriteFile(install.Folder.Path() / kDoor, std::string_view("door picture"));
    // The digests are taken over the same texts that were written above. If only one of the two is
    // edited, the source hash check fails.
    const std::string wall = Sha256HexLower(std::string_view("wall pictures"));
    const std::string door = Sha256HexLower(std::string_view("door picture"));
    // The refusal cases reach these rows and their routes by index: 0 is the opaque wall and 2 is
    // the door. Keep the order when adding rows.
    Rows = {
        MakeRow("Vuldo/ClassicOriginal/Atlas/Textures/WALL01__FRAME_03__OPAQUE.png", "WALL01.SET#frame:3",
                "OPAQUE", wall),
        MakeRow("Vuldo/ClassicOriginal/Atlas/Textures/WALL01__FRAME_3__CUTOUT.png", "WALL01.SET#frame:3",
                "INDEX_0_BINARY_CUTOUT", wall),
        MakeRow("Vuldo/ClassicOriginal/Presentation/Textures/Cutout/DOOR_FRAME_0.png", "DOOR.IMG#frame:0",
                "INDEX_0_BINARY_CUTOUT", door),
    };
    // Each row gets one route at the same index. The family follows from the key's prefix, which
    // is the agreement the "route family" case breaks.
    for (const Row& row : Rows)
      Routes.push_back({.Key = row.AssetKey,
                        .SourceMembers = {"GLOBAL.QDA#" + row.SourceMember},
                        .Decoders = {"CLASSIC_PICTURE"},
                        .NormalizedHashes = {std::string(64, '1')},
                        .Family = row.AssetKey.starts_with(Catalog::AtlasPrefix) ? "ATLAS" : "PRESENTATION"});
    // One source is a bare file name and the other has an archive name before "#"; both forms are
    // accepted. They make two members, as many as the rows name.
    ManifestSources = {kWall, "GLOBAL.QDA#" + kDoor};
  }

  // Writes the catalog and the routing indexes, pins what was written in the profile and returns a
  // context that is active on the folder. The pins come from Build, so an unchanged copy agrees
  // with itself whatever its rows are.
  std::shared_ptr<VuldoContentContext> Activate(
      const std::function<void(ReleaseProfile&)>& change_profile = {}) {
    CatalogText = Catalog::Write(Rows);
    const std::filesystem::path catalogs = install.Folder.Path() / "Runtime/hydrator-runtime/catalogs";
    CreateFolders(catalogs);
    WriteFile(catalogs / "materials.tsv", CatalogText);

    Profile = install.Profile;
    VuldoCompilerInputs inputs;
    inputs.CatalogText = CatalogText;
    const VuldoCompilerOutput output = Manifest::Build(inputs);
    Profile.Compilers = output.Figures;
    // This must follow the line above, which replaces the whole Compilers value and would drop the
    // documents again.
    Profile.Compilers.Documents = output.Measured;
    testing::RoutingFixture fixture;
    fixture.Assets = Routes;
    // The manifest's route goes into the fixture, not into Routes, so Routes keeps one entry per
    // row. Its hash is that of the compact form, while the artifact below carries the indented
    // bytes that are served.
    fixture.Assets.push_back({.Key = std::string(Manifest::CompatibleAssetKey),
                              .SourceMembers = ManifestSources,
                              .Decoders = {"PRESENTATION_MANIFEST"},
                              .NormalizedHashes = {*output.Figures.CompactManifestSha256},
                              .Family = "PRESENTATION"});
    fixture.Artifacts.push_back({std::string(Manifest::CompatibleAssetKey),
                                 std::string(PresentationStaticProducer), output.Documents[0].Bytes});
    const testing::WrittenRoutingIndexes written =
        testing::WriteRoutingIndexes(install.Folder.Path(), fixture);
    // The index digests are known only once the files are written, so they are pinned last.
    Profile.Content.RoutingIndexSha256 = written.MainSha256;
    Profile.Content.VisualRoutingIndexSha256 = written.VisualSha256;
    // The test's change runs after all pins are set. Any earlier and the measured values would
    // overwrite it.
    if (change_profile) change_profile(Profile);

    auto context = std::make_shared<VuldoContentContext>(Profile);
    const std::string root = install.Folder.Path().string();
    // The one folder stands in for all three roots.
    context->SourceRuntime().Activate({root, root, root, Sha256HexLower(root), nullptr, install.Session()});
    context->Roots().SetInstallRootOverride(root);
    return context;
  }
};

std::string Text(const VuldoBytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(PresentationManifest, AcceptsItsKeyWithSlashesFixedButNotInAnotherCase) {
  const std::string key(Manifest::CompatibleAssetKey);
  EXPECT_TRUE(Manifest::SupportsAsset(key));
  // A leading blank, a leading slash and backslashes are put right, but letter case counts here,
  // unlike in the population keys.
  EXPECT_TRUE(Manifest::SupportsAsset(" /" + ReplaceAll(key, "/", "\\")));
  EXPECT_FALSE(Manifest::SupportsAsset(ToLower(key)));
}

TEST(PresentationManifest, NamesEachMaterialAfterItsTextureAndMode) {
  const Row opaque =
      MakeRow("Vuldo/ClassicOriginal/Atlas/Textures/W__FRAME_7.png", "WALL01.SET#frame:7", "OPAQUE", "");
  // Each copy differs from the opaque row in one field, so a changed path can be traced to that
  // field.
  Row cutout = opaque;
  cutout.TransparencyMode = "INDEX_0_BINARY_CUTOUT";
  Row presentation = opaque;
  presentation.AssetKey = "Vuldo/ClassicOriginal/Presentation/Textures/Cutout/W__FRAME_7.png";
  // The material is named after the identity, not the key: "WALL01.SET#frame:7" becomes
  // WALL01_SET_FRAME_7, and the key's own "W" does not appear.
  EXPECT_EQ(Manifest::MaterialPath(opaque),
            "Assets/Vuldo/ClassicOriginal/Atlas/Materials/"
            "MAT_CLASSIC_PRESENTATION__WALL01_SET_FRAME_7__OPAQUE.mat");
  EXPECT_EQ(Manifest::MaterialPath(cutout),
            "Assets/Vuldo/ClassicOriginal/Atlas/Materials/"
            "MAT_CLASSIC_PRESENTATION__WALL01_SET_FRAME_7__CUTOUT_INDEX_0.mat");
  // The key alone decides the folder here and also drops the mode from the name, although this row
  // is still OPAQUE.
  EXPECT_EQ(
      Manifest::MaterialPath(presentation),
      "Assets/Vuldo/ClassicOriginal/Presentation/Materials/MAT_CLASSIC_PRESENTATION__WALL01_SET_FRAME_7.mat");
}

TEST(PresentationManifest, BuildsTheSortedManifestAndMeasuresTheCatalog) {
  ManifestCopy copy;
  VuldoCompilerInputs inputs;
  inputs.CatalogText = Catalog::Write(copy.Rows);
  const VuldoCompilerOutput output = Manifest::Build(inputs);
  EXPECT_EQ(output.Figures.MaterialCatalogRows, 3);
  EXPECT_EQ(output.Figures.MaterialAtlasRows, 2);
  EXPECT_EQ(output.Figures.MaterialPresentationRows, 1);
  // Three rows give two members, because both wall rows come from WALL01.SET.
  EXPECT_EQ(output.Figures.MaterialSourceMembers, 2);
  EXPECT_EQ(output.Figures.MaterialCatalogLength, static_cast<std::int64_t>(inputs.CatalogText.size()));

  const std::string text = Text(output.Documents[0].Bytes);
  // With the members sorted, catalog_guid has to open the text and water_material_guid has to
  // close it, followed by one newline.
  EXPECT_TRUE(text.starts_with("{\n  \"catalog_guid\": \"" +
                               Manifest::FixedAssetId("VULDO_CLASSIC_PRESENTATION_CATALOG") +
                               "\",\n  \"dry_chasm_material_guid\": "));
  EXPECT_TRUE(text.ends_with("\n  \"water_material_guid\": \"" +
                             Manifest::FixedAssetId("VULDO_CLASSIC_WATER_MATERIAL") + "\"\n}\n"));
  const json::Value tree = json::Parse(text);
  const std::vector<json::Value>& entries = tree.Find("material_entries")->Items();
  ASSERT_EQ(entries.size(), 3u);
  // The door sorts first by identity; of the wall's two modes the cutout comes before the opaque one.
  EXPECT_EQ(entries[0].Find("TextureIdentity")->AsString(), "DOOR.IMG#frame:0");
  EXPECT_EQ(entries[1].Find("TransparencyMode")->AsString(), "INDEX_0_BINARY_CUTOUT");
  // The texture path is the row's asset key with "Assets/" in front.
  EXPECT_EQ(entries[2].Find("texture_path")->AsString(),
            "Assets/Vuldo/ClassicOriginal/Atlas/Textures/WALL01__FRAME_03__OPAQUE.png");
  // Frames count from 0 and are written with three digits, so item 4 is frame_004.
  EXPECT_EQ(tree.Find("water_frames")->Items()[4].Find("path")->AsString(),
            "Assets/Vuldo/ClassicOriginal/Presentation/Textures/Animated/WATERANI__frame_004.png");
  EXPECT_EQ(tree.Find("fixture_families")->AsInt64(), 59);
  // The pinned digest is taken over the compact form, so it can be worked out again from the
  // catalog text.
  EXPECT_EQ(Sha256HexLower(Manifest::SerializeCompact(Manifest::ReadCatalogRows(inputs.CatalogText))),
            output.Figures.CompactManifestSha256);
  EXPECT_EQ(
      Text(Manifest::SerializeCompact(Manifest::ReadCatalogRows(inputs.CatalogText))).find_first_of(" \n"),
      std::string::npos);

  // A repeated row is refused. The two wall rows above share an identity and still pass, so the
  // same identity alone does not make a duplicate.
  copy.Rows.push_back(copy.Rows[0]);
  EXPECT_VULDO_ERROR(Manifest::ReadCatalogRows(Catalog::Write(copy.Rows)), ErrorKind::InvalidData,
                     "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_DUPLICATE");
}

TEST(PresentationManifest, ServesTheCheckedManifestThroughTheRouterOnceASession) {
  ManifestCopy copy;
  const auto context = copy.Activate();
  const VuldoBytes bytes = VuldoInProcessRegistryContentProviderV01::BuildCanonicalAsset(
      *context, PresentationStaticProducer, Manifest::CompatibleAssetKey);
  EXPECT_EQ(bytes, Manifest::Build({.CatalogText = copy.CatalogText}).Documents[0].Bytes);
  // Kept: the catalog may go, the session's manifest stays.
  RemoveFile(copy.install.Folder.Path() / "Runtime/hydrator-runtime/catalogs/materials.tsv");
  // This direct request finds the manifest that the router's request left in the session.
  EXPECT_EQ(Manifest::RequireCanonicalAsset(*context, Manifest::CompatibleAssetKey), bytes);
}

TEST(PresentationManifest, RefusesWhatTheProfileDoesNotPin) {
  // Each case breaks one agreement, and the message shows which check noticed it.
  const struct {
    std::string Name;
    // Runs before Activate, so the catalog, indexes and pins all follow the change. In "source
    // digest" the catalog still matches its pinned digest, and only the door file on disk
    // disagrees with its row. "members twice" adds "wall01.set", which differs from an existing
    // source only in case, and the blank decoder in "route decoders" does not count as one.
    std::function<void(ManifestCopy&)> Change;
    // Runs on the finished profile, so the files stay consistent and only the pinned value is
    // wrong.
    std::function<void(ReleaseProfile&)> Pin;
    std::string Message;
  } cases[] = {
      {"catalog digest",
       {},
       [](ReleaseProfile& p) { p.Compilers.MaterialCatalogSha256 = std::string(64, '0'); },
       "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_IDENTITY_MISMATCH"},
      {"row count",
       {},
       [](ReleaseProfile& p) { p.Compilers.MaterialCatalogRows = 862; },
       "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_ROW_COUNT_MISMATCH"},
      {"family count",
       {},
       [](ReleaseProfile& p) { p.Compilers.MaterialPresentationRows = 0; },
       "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_FAMILY_COUNT_MISMATCH"},
      {"main index",
       {},
       [](ReleaseProfile& p) { p.Content.RoutingIndexSha256 = std::string(64, '0'); },
       "VULDO_PRESENTATION_MANIFEST_MAIN_ROUTING_INDEX_SHA256_MISMATCH"},
      {"compact digest",
       {},
       [](ReleaseProfile& p) { p.Compilers.CompactManifestSha256 = std::string(64, '0'); },
       "VULDO_PRESENTATION_MANIFEST_VISUAL_ROUTING_INDEX_INVALID"},
      {"source members",
       {},
       [](ReleaseProfile& p) { p.Compilers.MaterialSourceMembers = 520; },
       "VULDO_PRESENTATION_MANIFEST_VISUAL_SOURCE_CONTRACT_INVALID"},
      {"members twice",
       [](ManifestCopy& c) { c.ManifestSources.push_back("wall01.set"); },
       {},
       "VULDO_PRESENTATION_MANIFEST_VISUAL_SOURCE_CONTRACT_INVALID"},
      {"route family",
       [](ManifestCopy& c) { c.Routes[2].Family = "ATLAS"; },
       {},
       "VULDO_PRESENTATION_MANIFEST_ROUTE_CONTRACT_MISMATCH:Vuldo/ClassicOriginal/Presentation/Textures/"
       "Cutout/"
       "DOOR_FRAME_0.png"},
      {"route decoders",
       [](ManifestCopy& c) { c.Routes[0].Decoders = {" "}; },
       {},
       "VULDO_PRESENTATION_MANIFEST_ROUTE_CONTRACT_MISMATCH:Vuldo/ClassicOriginal/Atlas/Textures/"
       "WALL01__FRAME_03__OPAQUE.png"},
      {"source digest",
       [](ManifestCopy& c) { c.Rows[2].SourceSha256 = std::string(64, 'a'); },
       {},
       "VULDO_PRESENTATION_MANIFEST_SOURCE_HASH_MISMATCH:DOOR.IMG"},
      {"payload length",
       {},
       [](ReleaseProfile& p) { p.Compilers.Documents[0].Length += 1; },
       "VULDO_PRESENTATION_MANIFEST_VISUAL_ROUTING_INDEX_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new copy for each case keeps one case's files, and a manifest kept by its session, out of
    // the next.
    ManifestCopy copy;
    if (c.Change) c.Change(copy);
    const auto context = copy.Activate(c.Pin);
    EXPECT_VULDO_ERROR(Manifest::RequireCanonicalAsset(*context, Manifest::CompatibleAssetKey),
                       ErrorKind::InvalidData, c.Message);
  }
}

// One changed byte in the release's catalog is refused, and the refusal keeps nothing: once the catalog is
// whole again the request gives the checked manifest.
TEST(PresentationManifest, RefusesAChangedCatalogAndKeepsNothingOfIt) {
  ManifestCopy copy;
  const auto context = copy.Activate();
  const std::filesystem::path file =
      copy.install.Folder.Path() / "Runtime/hydrator-runtime/catalogs/materials.tsv";
  std::string changed = copy.CatalogText;
  // Flipping one bit leaves the length as it was, so it takes the digest to notice the change.
  changed[changed.size() / 2] ^= 1;
  WriteFile(file, changed);
  EXPECT_VULDO_ERROR(Manifest::RequireCanonicalAsset(*context, Manifest::CompatibleAssetKey),
                     ErrorKind::InvalidData,
                     "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_IDENTITY_MISMATCH");
  // The same context is asked again, which shows that a refusal is not remembered either.
  WriteFile(file, copy.CatalogText);
  EXPECT_EQ(Manifest::RequireCanonicalAsset(*context, Manifest::CompatibleAssetKey),
            Manifest::Build({.CatalogText = copy.CatalogText}).Documents[0].Bytes);
}

TEST(PresentationManifest, RefusesAMissingIndexOrClassicFileByName) {
  ManifestCopy copy;
  copy.ManifestSources.push_back("GLOBAL.QDA#GONE.IMG");
  // The extra source makes three while the rows name two. Raising the pin to 3 gets the request
  // past the count check, so that it fails on GONE.IMG, which is not in the folder.
  const auto three_members = copy.Activate([](ReleaseProfile& p) { p.Compilers.MaterialSourceMembers = 3; });
  EXPECT_VULDO_ERROR(Manifest::RequireCanonicalAsset(*three_members, Manifest::CompatibleAssetKey),
                     ErrorKind::FileNotFound, "VULDO_PRESENTATION_MANIFEST_REFERENCED_SOURCE_MISSING");
  // The first copy's route names a file that is not there, so the second check starts from a whole
  // copy.
  ManifestCopy other;
  const auto context = other.Activate();
  // The index is removed after Activate, which writes it, and before the first request, so the
  // session holds no manifest that could answer instead.
  RemoveFile(other.install.Folder.Path() /
             "Runtime/hydrator-runtime/manifests/VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json");
  EXPECT_VULDO_ERROR(Manifest::RequireCanonicalAsset(*context, Manifest::CompatibleAssetKey),
                     ErrorKind::FileNotFound, "VULDO_PRESENTATION_MANIFEST_VISUAL_ROUTING_INDEX_MISSING");
}

}  // namespace
}  // namespace vuldo
