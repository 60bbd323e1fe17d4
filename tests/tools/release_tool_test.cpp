/*
 * Runs the release tool on the sample folder, compares its pack byte for byte with the stored
 * sample pack, and then covers refused output folders and the report of Verify. Build needs an
 * output folder that is empty and outside the copy it reads; a refused call must leave existing
 * files as they were.
 */
#include "tools/release/release_tool.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/workers/worker_pool.h"
#include "release/pack.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

// Paths are relative to `folder`, so two trees in different places compare equal when names,
// contents and listing order agree. Each read is given a limit of 1 << 28 = 268,435,456 bytes.
std::vector<std::pair<std::string, VuldoBytes>> Files(const fs::path& folder) {
  std::vector<std::pair<std::string, VuldoBytes>> files;
  for (const fs::path& path : ListFilesBelow(folder))
    files.emplace_back(fs::relative(path, folder).string(), ReadFileBytes(path, 1 << 28));
  return files;
}

TEST(ReleaseTool, BuildsTheSamePackAsTheGame) {
  TempDirectory root;
  WorkerPool workers(2);
  CreateFolders(root / "out");
  VuldoReleaseToolV01::Build({testing::SampleFolder(), std::nullopt, root / "out", {}}, workers, {});
  EXPECT_EQ(Files(root / "out"), Files(testing::SamplePackFolder()));
}

TEST(ReleaseTool, RefusesAnOutFolderThatIsNotEmptyOrLiesInTheCopy) {
  TempDirectory root;
  WorkerPool workers(1);
  CreateFolders(root / "out");
  WriteFile(root / "out" / "keep.txt", std::string_view("mine"));
  EXPECT_VULDO_ERROR(
      VuldoReleaseToolV01::Build({testing::SampleFolder(), std::nullopt, root / "out", {}}, workers, {}),
      ErrorKind::InvalidOperation, "RELEASE_OUT_NOT_EMPTY:" + (root / "out").string());
  EXPECT_EQ(ReadFileText(root / "out" / "keep.txt", 10), "mine");

  // The output path has to lie inside the copy, so this case writes one of its own. A folder
  // `pack` created before the refusal would raise the count taken here.
  testing::WriteSampleCopy(root / "copy");
  const std::size_t before = ListFolder(root / "copy").size();
  EXPECT_VULDO_ERROR(
      VuldoReleaseToolV01::Build({root / "copy", std::nullopt, root / "copy" / "pack", {}}, workers, {}),
      ErrorKind::InvalidOperation, "RELEASE_OUT_INSIDE_COPY:" + (root / "copy" / "pack").string());
  EXPECT_EQ(ListFolder(root / "copy").size(), before);
}

TEST(ReleaseTool, VerifiesTheSamplesPackWithoutAFailure) {
  WorkerPool workers(3);
  const VuldoReleaseToolV01::VerifyReport report = VuldoReleaseToolV01::Verify(
      testing::SampleFolder(), std::nullopt, testing::SamplePackFolder(), workers);
  // Comparing with an empty vector, not just its size, prints the messages when the test fails.
  EXPECT_EQ(report.Failures, std::vector<std::string>{});
  EXPECT_GT(report.Keys, 0);
  EXPECT_GT(report.Groups, 0);
  EXPECT_EQ(report.Films, 3);
  // Every sound and piece of the pack's audio metadata, and a MIDI file for each piece.
  EXPECT_GE(report.AudioProducts,
            *VuldoReleasePackStoreV01::ReadPack(testing::SamplePackFolder()).Audio.AssetCount);
}

}  // namespace
}  // namespace vuldo
