/*
 * Checks stored preferences by writing, reading and damaging a preferences.json in a temporary
 * folder. Values that are set stay in their own object until Save writes the file, so a second
 * Preferences on the same path shows what is on disk. Listing the folder tells which files a save
 * leaves or removes.
 */
#include "engine/platform/preferences.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/temp_dir.h"

namespace vuldo::engine {
namespace {

TEST(Preferences, ReadsDefaultsUntilSetAndKeepsValuesOnlyOnceSaved) {
  testing::TempDirectory folder;
  const auto file = folder / "preferences.json";
  Preferences preferences(file);
  EXPECT_FLOAT_EQ(preferences.GetFloat("VuldoMusicVolume", 0.7f), 0.7f);
  preferences.SetFloat("VuldoMusicVolume", 0.25f);
  preferences.SetFloat("Effects Volume", 1.0f);
  EXPECT_FLOAT_EQ(preferences.GetFloat("VuldoMusicVolume", 0.7f), 0.25f);
  EXPECT_FALSE(Preferences(file).HasKey("VuldoMusicVolume"));

  preferences.Save();
  const Preferences again(file);
  EXPECT_FLOAT_EQ(again.GetFloat("VuldoMusicVolume", 0.7f), 0.25f);
  EXPECT_FLOAT_EQ(again.GetFloat("Effects Volume", 0.0f), 1.0f);
  // A single entry means that the save left no temporary file beside its result.
  EXPECT_EQ(ListFolder(folder.Path()).size(), 1u);
}

TEST(Preferences, ASaveClearsAwayWhatKilledSavesLeftButNotOneUnderWay) {
  namespace fs = std::filesystem;
  testing::TempDirectory folder;
  const auto file = folder / "preferences.json";
  const std::vector<std::string> left = {"preferences.json.new", "preferences.json.new-0123"};
  for (const std::string& name : left) {
    WriteFile(folder / name, "{");
    // Five minutes of age make these two count as abandoned. The third, written just now, could
    // belong to a save still running and has to outlast this one.
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  WriteFile(folder / "preferences.json.new-4567", "{");
  Preferences preferences(file);
  preferences.SetFloat("a", 0.5f);
  preferences.Save();
  EXPECT_EQ(ListFolder(folder.Path()),
            (std::vector<FolderEntry>{{"preferences.json", false}, {"preferences.json.new-4567", false}}));
}

TEST(Preferences, DamagedFileReadsAsEmpty) {
  testing::TempDirectory folder;
  // Text cut short, an array at the root and a value of the wrong type must each fall back to the
  // caller's default, without an exception.
  for (const char* text : {"{\"a\": 0.5", "[1, 2]", "{\"a\": \"loud\"}", ""}) {
    SCOPED_TRACE(text);
    WriteFile(folder / "preferences.json", std::string_view(text));
    const Preferences preferences(folder / "preferences.json");
    EXPECT_FALSE(preferences.HasKey("a"));
    EXPECT_FLOAT_EQ(preferences.GetFloat("a", 0.1f), 0.1f);
  }
}

}  // namespace
}  // namespace vuldo::engine
