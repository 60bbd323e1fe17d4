/*
 * Opens copies of the game folder and checks what is known of them before a build: the digests of
 * their files, the optional release description, and the sentence that tells a player which
 * features are left out. Open looks for a description in the folder or takes one from the caller,
 * then holds the copy against it. Tests that rename or damage files do so in a temporary copy.
 */
#include "release/copy.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using testing::SampleFolder;
using testing::TempDirectory;

TEST(ReleaseCopy, OpensTheSampleWithItsDescription) {
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(SampleFolder());
  ASSERT_TRUE(copy.Description.has_value());
  EXPECT_EQ(copy.Digests.KvdExeSha256, Sha256FileHexLower(SampleFolder() / "KVD.EXE"));
  EXPECT_EQ(copy.Digests.GlobalQdaSha256, Sha256FileHexLower(SampleFolder() / "GLOBAL.QDA"));
  EXPECT_EQ(copy.DescriptionSha256, Sha256FileHexLower(SampleFolder() / "VULDO-RELEASE.JSON"));
  // The description's digest is held both in the copy and among its file digests, and the two have
  // to agree.
  EXPECT_EQ(copy.Digests.DescriptionSha256, copy.DescriptionSha256);
  ASSERT_TRUE(copy.Description->StoryDungeons.has_value());
  EXPECT_THAT(VuldoReleaseCopyV01::MissingFeatures(copy.Description),
              ::testing::Not(::testing::HasSubstr("story dungeons")));
}

TEST(ReleaseCopy, FindsTheDescriptionInAnyLetterCaseAndGoesWithoutOne) {
  TempDirectory root;
  const fs::path folder = root / "copy";
  testing::WriteSampleCopy(folder);
  fs::rename(folder / "VULDO-RELEASE.JSON", folder / "Vuldo-Release.json");
  // The path that comes back carries the letter case found on disk, not the usual spelling.
  EXPECT_EQ(VuldoReleaseCopyV01::FindDescription(folder), folder / "Vuldo-Release.json");
  EXPECT_TRUE(VuldoReleaseCopyV01::Open(folder).Description.has_value());

  // Moved out of the copy's folder altogether, so a search there can't find it. Going without a
  // description is no error; the fields are just empty.
  fs::rename(folder / "Vuldo-Release.json", root / "elsewhere.json");
  const VuldoReleaseCopy bare = VuldoReleaseCopyV01::Open(folder);
  EXPECT_FALSE(bare.Description.has_value());
  EXPECT_FALSE(bare.Digests.DescriptionSha256.has_value());
  // A description named by the caller serves a copy that has none of its own.
  EXPECT_TRUE(VuldoReleaseCopyV01::Open(folder, root / "elsewhere.json").Description.has_value());
}

TEST(ReleaseCopy, RefusesACopyWhoseRequiredFilesDifferFromTheDescription) {
  TempDirectory root;
  const fs::path folder = root / "copy";
  testing::WriteSampleCopy(folder);
  for (const std::string name : {"START.MIF", "KVD.EXE"}) {
    VuldoBytes bytes = ReadFileBytes(folder / name, 1 << 24);
    // Flipping every bit of the last byte always changes the content but keeps the length, so a
    // check of sizes alone would not notice.
    bytes.back() ^= 0xFF;
    WriteFile(folder / name, bytes);
  }
  // Both files are named in one error, sorted by name, although START.MIF was changed first.
  EXPECT_VULDO_ERROR(VuldoReleaseCopyV01::Open(folder), ErrorKind::InvalidData,
                     "RELEASE_COPY_DIFFERS_FROM_DESCRIPTION:KVD.EXE, START.MIF");
}

TEST(ReleaseCopy, TheMissingFeaturesLineNamesOnlyWhatTheDescriptionLacks) {
  ReleaseDescription full;
  full.StoryDungeons.emplace();
  // This one field stands behind two features, quests and speech, so resetting it below takes both
  // out. For the other two, an empty value that is present is enough.
  full.Narrative = json::Parse(R"({"quest_core_blueprint": {}, "speech": {}})");
  full.SaveKeyStream.emplace();
  ReleaseDescription without_quests = full;
  without_quests.Narrative.reset();
  ReleaseDescription only_files;
  // A description that is there but offers nothing names the same four features as having none,
  // yet the sentence differs: it says that the description lacks something, not that the copy has
  // none. With nothing lacking, the line is empty.
  only_files.RequiredFiles.emplace();
  const struct {
    std::optional<ReleaseDescription> Description;
    std::string Line;
  } cases[] = {
      {std::nullopt,
       "This copy has no release description, so it plays without story dungeons, quests, speech and classic "
       "save import."},
      {full, ""},
      {without_quests,
       "This copy's release description lacks what it needs for quests and speech, so it plays without "
       "them."},
      {only_files,
       "This copy's release description lacks what it needs for story dungeons, quests, speech and classic "
       "save import, so it plays without them."},
  };
  for (const auto& c : cases) EXPECT_EQ(VuldoReleaseCopyV01::MissingFeatures(c.Description), c.Line);
}

}  // namespace
}  // namespace vuldo
