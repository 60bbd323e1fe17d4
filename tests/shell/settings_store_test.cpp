/*
 * Runs the settings store over a temporary user folder, then opens a second store on the same
 * folder to stand for a restart. Each store is loaded before use. Apply puts a whole changed copy
 * of the settings in force and updates a running game if one is passed; it returns an empty text
 * on success and throws on invalid values.
 */
#include "shell/settings_store.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "newgame/game_state.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

TEST(SettingsStore, ARebindingAVolumeAndTheDataPathSurviveARestart) {
  testing::TempDirectory user;
  {
    SettingsStore store(user.Path());
    store.Load();
    // A folder with nothing saved loads as default settings and an empty data path, without
    // failing.
    EXPECT_EQ(store.Settings(), VuldoGameSettingsV01{});
    EXPECT_TRUE(store.DataPath().empty());
    VuldoGameSettingsV01 changed = store.Settings();
    changed.MusicVolume = 0.25f;
    changed.Rebindings.Profiles["ModernQeldmoorStyle"]["Jump"] = {"J"};
    VuldoNewGameStateV01 game;
    EXPECT_EQ(store.Apply(changed, &game), "");
    // The running game holds a copy, which the HUD reads.
    EXPECT_EQ(game.Settings.MusicVolume, 0.25f);
    EXPECT_EQ(store.RememberDataPath(user / "copy"), "");
    EXPECT_EQ(store.SavePersistentControlSettings(), "");
  }
  SettingsStore again(user.Path());
  again.Load();
  EXPECT_EQ(again.Settings().MusicVolume, 0.25f);
  const auto* jump = again.Settings().Rebindings.BindingsFor("ModernQeldmoorStyle", "Jump");
  // BindingsFor answers with a pointer, so the test stops here on null, before the dereference
  // below.
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(*jump, std::vector<std::string>{"J"});
  EXPECT_EQ(again.DataPath(), (user / "copy").string());
  EXPECT_TRUE(again.Warnings().empty());
  // A folder named relative to the working folder is remembered as the absolute path that it names.
  EXPECT_EQ(again.RememberDataPath("copies/../copy"), "");
  // The ".." cancels "copies", so with a working folder of /w the remembered path is /w/copy.
  EXPECT_EQ(again.DataPath(), (std::filesystem::current_path() / "copy").string());
}

TEST(SettingsStore, RefusesAnInvalidChangeAndKeepsWhatWasInForce) {
  testing::TempDirectory user;
  SettingsStore store(user.Path());
  store.Load();
  VuldoGameSettingsV01 bad = store.Settings();
  bad.MasterVolume = 1.5f;
  // 1.5 is out of range, and the throw leaves the default 1.0 in force.
  EXPECT_THROW(store.Apply(bad, nullptr), Error);
  EXPECT_EQ(store.Settings().MasterVolume, 1.0f);
}

TEST(SettingsStore, ANewGameWalksAtTheStartingSpeedAndTheNextStartKeepsIt) {
  testing::TempDirectory user;
  {
    SettingsStore store(user.Path());
    store.Load();
    VuldoGameSettingsV01 changed = store.Settings();
    changed.SelectedMovementSpeedTier = 2;
    changed.DefaultMovementSpeedTier = 4;
    EXPECT_EQ(store.Apply(changed, nullptr), "");
    EXPECT_EQ(store.SavePersistentControlSettings(), "");
    VuldoNewGameStateV01 game;
    game.Settings = store.Settings();
    // Copies the default tier over the selected one, in the store and in the game: 2 becomes 4.
    // The save above ran while the selected tier was still 2, so the 4 read back after the restart
    // was stored later, with no further save call here.
    EXPECT_EQ(store.BeginAtStartingSpeed(&game), "");
    EXPECT_EQ(store.Settings().SelectedMovementSpeedTier, 4);
    EXPECT_EQ(game.Settings.SelectedMovementSpeedTier, 4);
    EXPECT_EQ(store.Settings().DefaultMovementSpeedTier, 4);
  }
  SettingsStore again(user.Path());
  again.Load();
  EXPECT_EQ(again.Settings().SelectedMovementSpeedTier, 4);
  EXPECT_EQ(again.Settings().DefaultMovementSpeedTier, 4);
}

}  // namespace
}  // namespace vuldo
