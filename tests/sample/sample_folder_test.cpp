/*
 * Runs WriteSampleFolder against temporary folders and checks both the outcome it reports and what
 * is left on disk. The cases are a new or empty target, an identical world, a changed one, classic
 * slots inside the world, and a target that is not a sample world. Files supplies a small world
 * whose START.MIF text is the one thing that varies, so "room" and "hall" stand for two different
 * worlds.
 */
#include "sample/sample_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files/files.h"
#include "sample/classic/classic_slots.h"
#include "sample/generator.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {
namespace fs = std::filesystem;

// The marker file with its first line belongs to the set, so a folder written from it can be
// recognised as a sample world on the next write.
SampleFileSet Files(std::string_view start_text) {
  SampleFileSet files;
  files.AddText("START.MIF", start_text, SampleFilePlace::Loose);
  files.AddText("SPEECH/A.VOC", "voice", SampleFilePlace::Loose);
  files.AddText(std::string(SampleMarkerFileName), std::string(SampleMarkerFirstLine) + "\nSeed: 1\n",
                SampleFilePlace::Loose);
  return files;
}

TEST(SampleFolder, WritesANewFolderAndLeavesTheSameBytesUntouched) {
  testing::TempDirectory temp;
  const fs::path out = temp / "world";
  EXPECT_EQ(WriteSampleFolder(out, Files("room")), SampleFolderOutcome::Written);
  EXPECT_EQ(ReadFileText(out / "SPEECH/A.VOC", 100), "voice");

  // The outcome alone would not show that the file was left alone; an equal write time does.
  const auto written_at = fs::last_write_time(out / "START.MIF");
  EXPECT_EQ(WriteSampleFolder(out, Files("room")), SampleFolderOutcome::Unchanged);
  EXPECT_EQ(fs::last_write_time(out / "START.MIF"), written_at);

  EXPECT_EQ(WriteSampleFolder(out, Files("hall")), SampleFolderOutcome::Written);
  EXPECT_EQ(ReadFileText(out / "START.MIF", 100), "hall");
  // Nothing of the staging folder or the earlier world stays beside it.
  EXPECT_EQ(ListFolder(temp.Path()).size(), 1u);
}

TEST(SampleFolder, ReplacesAnEarlierWorldThatHoldsOtherFiles) {
  testing::TempDirectory temp;
  const fs::path out = temp / "world";
  WriteSampleFolder(out, Files("room"));
  // Every file of the set still matches here, so the rewrite comes from the additional file alone:
  // the comparison also looks at what the folder holds beyond the set.
  WriteFile(out / "EXTRA.DAT", "left by an older generator");
  EXPECT_EQ(WriteSampleFolder(out, Files("room")), SampleFolderOutcome::Written);
  EXPECT_FALSE(IsFile(out / "EXTRA.DAT"));
}

TEST(SampleFolder, KeepsTheClassicSlotsOfAnUnchangedWorld) {
  testing::TempDirectory temp;
  const fs::path out = temp / "world";
  WriteSampleFolder(out, Files("room"));
  // Unlike the stray file in the test above, files in the slot folder do not make the world count
  // as changed.
  const fs::path slot = out / std::string(SampleClassicSlotFolder) / "SAVEGAME.00";
  CreateFolders(slot.parent_path());
  WriteFile(slot, "slot");
  EXPECT_EQ(WriteSampleFolder(out, Files("room")), SampleFolderOutcome::Unchanged);
  EXPECT_EQ(ReadFileText(slot, 100), "slot");
  // A changed world is written whole; its slots are made again from it.
  EXPECT_EQ(WriteSampleFolder(out, Files("hall")), SampleFolderOutcome::Written);
  EXPECT_FALSE(IsFile(slot));
}

TEST(SampleFolder, RefusesAForeignFolderAndLosesNothingInIt) {
  testing::TempDirectory temp;
  const fs::path out = temp / "mine";
  CreateFolders(out);
  WriteFile(out / "NOTES.TXT", "my own notes");
  EXPECT_VULDO_ERROR(WriteSampleFolder(out, Files("room")), ErrorKind::InvalidOperation,
                     "SAMPLE_FOLDER_FOREIGN:" + out.string());
  // A SAMPLE.TXT with the user's own text does not turn the folder into a sample world, so the
  // refusal stays the same.
  WriteFile(out / "SAMPLE.TXT", "A list of my own samples\n");
  EXPECT_VULDO_ERROR(WriteSampleFolder(out, Files("room")), ErrorKind::InvalidOperation,
                     "SAMPLE_FOLDER_FOREIGN:" + out.string());
  EXPECT_EQ(ReadFileText(out / "NOTES.TXT", 100), "my own notes");
  // The refused write leaves no staging folder beside the target.
  EXPECT_EQ(ListFolder(temp.Path()).size(), 1u);

  const fs::path file = temp / "file";
  WriteFile(file, "x");
  EXPECT_VULDO_ERROR(WriteSampleFolder(file, Files("room")), ErrorKind::InvalidOperation,
                     "SAMPLE_FOLDER_FOREIGN:" + file.string());
}

TEST(SampleFolder, WritesIntoAnEmptyFolderAndClearsALeftStagingFolder) {
  testing::TempDirectory temp;
  const fs::path out = temp / "world";
  CreateFolders(out);
  // The staging folder sits beside the target and takes its name from it. A nested folder stands
  // for an interrupted write, so clearing it has to remove contents too.
  CreateFolders(temp / ".world.staging/half");
  EXPECT_EQ(WriteSampleFolder(out, Files("room")), SampleFolderOutcome::Written);
  EXPECT_TRUE(IsFile(out / "START.MIF"));
  EXPECT_FALSE(fs::exists(temp / ".world.staging"));
}

}  // namespace
}  // namespace vuldo
