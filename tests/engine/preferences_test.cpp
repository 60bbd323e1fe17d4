#include "engine/platform/preferences.h"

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
  EXPECT_FALSE(IsFile(folder / "preferences.json.new"));
}

TEST(Preferences, DamagedFileReadsAsEmpty) {
  testing::TempDirectory folder;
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
