/*
 * Builds release packs from a copy of the game data and checks what comes out: a map from relative
 * path to bytes, in which the release profile is one of the files. The first test follows a whole
 * pack from the build through the profile's digests to a temporary install folder, where the
 * content loaders read it back. The others compare two packs, change the copy before building, or
 * cancel beforehand. Tests that remove, add or overwrite a source file work on a copy made with
 * WriteSampleCopy, so the shared sample folder stays as it is.
 */
#include "release/builder.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "content/ondemand/routing_index.h"
#include "encoders/still_writers.h"
#include "maps/import/importer.h"
#include "maps/model/canonical_json.h"
#include "maps/providers/source_catalog_builder.h"
#include "release/index.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
namespace builder = VuldoReleaseBuilderV01;
using testing::SampleFolder;
using testing::TempDirectory;

// Opening the copy and building the pack happen in one call, so a test that expects an error here
// takes it from either step. Progress and cancellation keep their defaults; a null pool means that
// no workers are passed on.
VuldoReleasePackFiles BuildSample(const fs::path& folder, WorkerPool* workers = nullptr) {
  VuldoReleaseStepContext context;
  context.Workers = workers;
  return builder::Build(VuldoReleaseCopyV01::Open(folder), {}, context);
}

TEST(ReleaseBuilder, BuildsTheSamplesPackWithIndexesThatLoad) {
  std::vector<std::string> steps;
  VuldoReleaseStepContext context;
  // Only the step names are kept. The callback holds `steps` by reference, so the vector must live
  // until Build returns.
  context.Progress = [&](std::string_view step, std::int64_t, std::int64_t) { steps.emplace_back(step); };
  const VuldoReleasePackFiles files = builder::Build(VuldoReleaseCopyV01::Open(SampleFolder()), {}, context);
  EXPECT_EQ(steps.front(), "source");
  EXPECT_EQ(steps.back(), "profile");

  const ReleaseProfile profile =
      ReadReleaseProfile(std::string(files.at(std::string(ReleaseProfileFileName)).begin(),
                                     files.at(std::string(ReleaseProfileFileName)).end()));
  EXPECT_EQ(profile.Files.KvdExeSha256, Sha256FileHexLower(SampleFolder() / "KVD.EXE"));
  EXPECT_EQ(profile.Cinematics.IntroFlcLength,
            static_cast<std::int64_t>(FileSize(SampleFolder() / "INTRO.FLC")));
  EXPECT_TRUE(profile.Inf.Key.has_value());
  EXPECT_TRUE(profile.Presentation.StartingDungeonPackageSha256.has_value());
  // The expected digest is taken over the bytes in the pack itself. The profile can carry it only
  // if the manifest's bytes are settled first, which agrees with "profile" being the last step.
  EXPECT_EQ(profile.Content.SourceValidationManifestSha256,
            Sha256HexLower(files.at(builder::SourceValidationManifestPath())));
  // The count is one short of the pack because the profile is a file of the pack too: with 12
  // files in the map, the profile would list 11.
  EXPECT_EQ(profile.Content.PackFiles.size(), files.size() - 1);
  // Stops the test here, since front() on an empty list further down would be undefined behaviour.
  ASSERT_FALSE(profile.Compilers.Documents.empty());

  // The loot contracts' map digests: the canonical package of each pilot map that the sample has (it has no
  // NBBD09A), the starting dungeon's the one that the game plays, and the world's map source catalog.
  std::vector<std::string> pilots;
  for (const ReleaseProfileDocument& row : profile.Compilers.PilotPackages) pilots.push_back(row.Key);
  EXPECT_EQ(pilots, (std::vector<std::string>{"VULDO-MAP-STARTING-DUNGEON-0001", "VULDO-MAP-TEMPLATE-WCRYPT1",
                                              "VULDO-MAP-TEMPLATE-PALACE3", "VULDO-MAP-TEMPLATE-BS1"}));
  // The list comparison above lets the test run on after a mismatch, so the size is asserted
  // before elements 0 and 1 are read.
  ASSERT_EQ(pilots.size(), 4u);
  EXPECT_EQ(profile.Compilers.PilotPackages[0].Sha256, profile.Presentation.StartingDungeonPackageSha256);
  // Works out the expected digest apart from the build: a catalog of this one map, its first
  // record turned into an import request, the imported package, then the hash of its canonical
  // JSON. It must match pilot 1, the WCRYPT1 template in the list above.
  const auto session = VuldoSourceSession::OpenValidated(SampleFolder());
  const std::string crypt[] = {"WCRYPT1.MIF"};
  const VuldoWorldMapSourceCatalogV01 selected =
      VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(*session, crypt);
  const VuldoNormalizedMapPackage package = VuldoNormalizedMapImporterV02::ImportFromSession(
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(selected, selected.Records.front(),
                                                            session->RootPath()),
      session.get());
  EXPECT_EQ(profile.Compilers.PilotPackages[1].Sha256, VuldoCanonicalJsonHashV01::ComputeSha256(package));
  EXPECT_EQ(
      profile.Compilers.Stage8CatalogSha256,
      VuldoCanonicalJsonHashV01::ComputeSha256(VuldoWorldMapSourceCatalogBuilderV01::Build(SampleFolder())));

  TempDirectory root;
  // Pack paths are relative and can have folders in them, so each file's parent is created before
  // the file is written.
  for (const auto& [path, bytes] : files) {
    CreateFolders((root / path).parent_path());
    WriteFile(root / path, bytes);
  }
  VuldoContentContext context_of_pack(profile);
  // The root is set before an index is asked for, because the index files lie in the temporary
  // folder.
  context_of_pack.Roots().SetInstallRootOverride(root.Path().string());
  const auto main = context_of_pack.RoutingIndexes().Main();
  const ReleaseProfileDocument& first = profile.Compilers.Documents.front();
  ASSERT_TRUE(main->Assets.contains(first.Key));
  // One document digest has to agree in three places: the profile, the main index (as the only
  // normalized hash) and the artifact route of the visual index.
  EXPECT_EQ(main->Assets.at(first.Key).NormalizedHashes, std::vector<std::string>{first.Sha256});
  const json::Value visual =
      json::Parse(ReadFileText(root / VuldoReleaseIndexWriterV01::VisualIndexPath(), 1 << 26));
  const json::Value* artifact = visual.Find("artifact_routes")->Find(first.Key);
  ASSERT_NE(artifact, nullptr);
  EXPECT_EQ(artifact->Find("artifact_sha256")->AsString(), first.Sha256);
  // The visual index holds the main index's digest, so a change to the main index changes the
  // visual one as well, and the main index must be finished first.
  EXPECT_EQ(visual.Find("authority")->Find("main_routing_index_sha256")->AsString(),
            profile.Content.RoutingIndexSha256);
}

TEST(ReleaseBuilder, TheSameCopyGivesTheSameBytesWithAnyWorkersAndFromAnyFolder) {
  const VuldoReleasePackFiles alone = BuildSample(SampleFolder());
  TempDirectory root;
  testing::WriteSampleCopy(root / "moved" / "elsewhere");
  WorkerPool workers(3);
  // A deeper folder and three workers are tried together. The comparison covers every path and
  // every byte, so neither an absolute path nor the order in which workers finish may show in the
  // pack.
  const VuldoReleasePackFiles moved = BuildSample(root / "moved" / "elsewhere", &workers);
  EXPECT_EQ(moved, alone);
}

TEST(ReleaseBuilder, NamesEveryMissingFileOnce) {
  TempDirectory root;
  const fs::path folder = root / "copy";
  testing::WriteSampleCopy(folder);
  // Removed in an order that is not alphabetical, while the message lists the names sorted. All
  // three must be in one error, so the check can't stop at the first missing file.
  for (const std::string name : {"VISION.FLC", "DISKS.BAK", "TEMPLATE.DAT"}) RemoveFile(folder / name);
  EXPECT_VULDO_ERROR(BuildSample(folder), ErrorKind::InvalidData,
                     "RELEASE_FILES_MISSING:DISKS.BAK, TEMPLATE.DAT, VISION.FLC");
}

TEST(ReleaseBuilder, ANewScreenOfTheCopyGetsItsRouteWithoutAChangeToTheRecipe) {
  TempDirectory root;
  const fs::path folder = root / "copy";
  testing::WriteSampleCopy(folder);
  IndexedPictureToWrite screen{320, 200, 0, 0, std::vector<std::uint8_t>(320 * 200)};
  // The remainder keeps each index within a byte and shifts the pattern from row to row: pixel 250
  // has index 250, pixel 251 has 0, and the second row starts at 320 % 251 = 69.
  for (std::size_t i = 0; i < screen.Indices.size(); ++i)
    screen.Indices[i] = static_cast<std::uint8_t>(i % 251);
  WriteFile(folder / "HARBOUR.IMG", WriteImg(screen, 0));
  const VuldoReleasePackFiles files = BuildSample(folder);
  const VuldoBytes& main = files.at(VuldoReleaseIndexWriterV01::MainIndexPath());
  const json::Value index =
      json::Parse(std::string_view(reinterpret_cast<const char*>(main.data()), main.size()));
  std::vector<std::string> routed;
  // The test doesn't fix the asset key; it looks for the file's stem in every key and then
  // requires exactly one hit. The size in the route's rule has to come from the picture, 320 by
  // 200.
  for (const json::Member& asset : index.Find("assets")->Members())
    if (asset.Name.find("HARBOUR") != std::string::npos) routed.push_back(asset.Name);
  ASSERT_EQ(routed.size(), 1u);
  const json::Value& route = *index.Find("assets")->Find(routed.front());
  EXPECT_EQ(route.Find("normalization_rules")->Items().front().AsString(), "RGBA8_PIXELS_320x200");
  EXPECT_EQ(route.Find("source_members")->Items().front().AsString(), "HARBOUR.IMG");
}

TEST(ReleaseBuilder, AMapFileThatDoesNotReadLeavesTheLootDigestsUnmeasured) {
  TempDirectory root;
  const fs::path folder = root / "copy";
  testing::WriteSampleCopy(folder);
  // One unreadable map removes the catalog digest and all pilot packages, not just its own entry,
  // yet the build succeeds and the documents are still there. Readers of the profile must
  // therefore expect these fields to be empty.
  WriteFile(folder / "RUINS.MIF", std::string_view("not a map"));
  const VuldoReleasePackFiles files = BuildSample(folder);
  const VuldoBytes& text = files.at(std::string(ReleaseProfileFileName));
  const ReleaseProfile profile = ReadReleaseProfile(std::string(text.begin(), text.end()));
  EXPECT_FALSE(profile.Compilers.Stage8CatalogSha256.has_value());
  EXPECT_TRUE(profile.Compilers.PilotPackages.empty());
  EXPECT_FALSE(profile.Compilers.Documents.empty());
}

TEST(ReleaseBuilder, StopsWhenCancelled) {
  CancellationSource source;
  // Cancelled before the build starts, so the result doesn't depend on timing.
  source.Cancel();
  VuldoReleaseStepContext context;
  context.Cancellation = source.Token();
  EXPECT_VULDO_ERROR(builder::Build(VuldoReleaseCopyV01::Open(SampleFolder()), {}, context),
                     ErrorKind::Cancelled, "OPERATION_CANCELLED");
}

}  // namespace
}  // namespace vuldo
