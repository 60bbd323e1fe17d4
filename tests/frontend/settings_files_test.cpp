/*
 * Checks how settings travel between memory, the launcher file, the controls file and the
 * preferences. Each test works in a temporary folder of its own and often writes damaged text
 * straight into a file before loading. Loading does not fail on bad content: it falls back to a
 * backup or to the defaults and reports what it could not use. Saving reports through a returned
 * status line that is empty on success, while applying a volume out of range throws.
 */
#include "frontend/launcher/settings_files.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "engine/platform/preferences.h"
#include "newgame/game_state.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

class SettingsFilesTest : public ::testing::Test {
 protected:
  vuldo::testing::TempDirectory folder;
  // Built from the folder's path, so the folder must be declared before it.
  VuldoSettingsFilesV01 files{folder.Path()};
};

TEST_F(SettingsFilesTest, MissingFilesGiveTheDefaultsSilently) {
  const auto loaded = files.Load();
  EXPECT_EQ(loaded.Settings, VuldoGameSettingsV01{});
  EXPECT_TRUE(loaded.DataPath.empty());
  EXPECT_TRUE(loaded.Warnings.empty());
}

TEST_F(SettingsFilesTest, EachFileKeepsItsOwnMembersAcrossARestart) {
  VuldoGameSettingsV01 settings;
  // The volume and the sensitivity differ from their defaults, so a member that was not stored
  // would come back changed and break the comparison below.
  settings.MusicVolume = 0.25f;
  settings.HudProfile = VuldoHudProfileV01::ClassicEnhanced;
  settings.MouseSensitivity = 2.5f;
  settings.InvertMouseY = true;
  settings.SelectedMovementSpeedTier = 3;
  settings.Rebindings.Profiles["ModernQeldmoorStyle"]["Jump"] = {"J"};
  EXPECT_EQ(files.PersistLauncherSettings(settings, "/games/copy"), "");
  EXPECT_EQ(files.SavePersistentControlSettings(settings), "");

  // A new object shares no state with the one that saved, so what it returns comes from the disk.
  const auto loaded = VuldoSettingsFilesV01(folder.Path()).Load();
  EXPECT_EQ(loaded.Settings, settings);
  EXPECT_EQ(loaded.DataPath, "/games/copy");
  EXPECT_TRUE(loaded.Warnings.empty());

  // The launcher file alone keeps no control member, and the controls file alone no launcher member.
  RemoveFile(files.ControlsPath());
  // The backup has to go too, or loading would fall back to it and bring the control settings
  // back.
  RemoveFile(files.ControlsPath() + ".bak");
  auto launcher_only = files.Load().Settings;
  EXPECT_EQ(launcher_only.MusicVolume, 0.25f);
  EXPECT_EQ(launcher_only.MouseSensitivity, 1.0f);
  EXPECT_TRUE(launcher_only.Rebindings.Profiles.empty());
  // The raw text is searched because a load would not show a control member that had slipped into
  // the launcher file.
  EXPECT_EQ(ReadFileText(files.LauncherPath(), 1 << 20).find("mouseSensitivity"), std::string::npos);
}

TEST_F(SettingsFilesTest, AnUnusableFileGivesTheDefaultsAndAWarning) {
  struct Case {
    const char* name;
    std::string launcher;
    std::string controls;
  };
  // Each case spoils both files, hence the two warnings expected. In the second, the controls file
  // names its own schema correctly and only the nested rebindings name another. In the last, one
  // member name in each file is misspelled, and that alone makes the file unusable.
  const Case cases[] = {
      {"not JSON", "{", "[1"},
      {"another schema", R"({"schemaId":"OTHER","settings":{},"dataPath":""})",
       R"({"schemaId":"VULDO_CONTROL_SETTINGS_V01","rebindings":{"schemaId":"OTHER","profiles":{}}})"},
      {"out of range", R"({"schemaId":"VULDO_LAUNCHER_SETTINGS_V01","settings":{"musicVolume":1.5}})",
       R"({"schemaId":"VULDO_CONTROL_SETTINGS_V01","mouseSensitivity":0})"},
      {"a name broken", R"({"schemaId":"VULDO_LAUNCHER_SETTINGS_V01","settgs":{"musicVolume":0.5}})",
       R"({"schemaI":"VULDO_CONTROL_SETTINGS_V01","mouseSensitivity":2})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(files.LauncherPath(), c.launcher);
    WriteFile(files.ControlsPath(), c.controls);
    vuldo::testing::LogCapture log;
    const auto loaded = files.Load();
    // A bad file is dropped whole: the sensitivity of 2 in the last case is a valid value, yet it
    // does not come through.
    EXPECT_EQ(loaded.Settings, VuldoGameSettingsV01{});
    EXPECT_EQ(loaded.Warnings.size(), 2u);
  }
}

TEST_F(SettingsFilesTest, SpeedTiersAreClampedAndADamagedPrimaryFallsBackToItsBackup) {
  WriteFile(
      files.ControlsPath(),
      R"({"schemaId":"VULDO_CONTROL_SETTINGS_V01","selectedMovementSpeedTier":0,"defaultMovementSpeedTier":12})");
  auto loaded = files.Load();
  // A tier out of range is moved to the nearest end, 0 to 1 and 12 to 8, and does not make the
  // file unusable as a volume of 1.5 does.
  EXPECT_EQ(loaded.Settings.SelectedMovementSpeedTier, 1);
  EXPECT_EQ(loaded.Settings.DefaultMovementSpeedTier, 8);

  VuldoGameSettingsV01 settings;
  // This flag marks which write is read later: true in the first save and false in the second.
  // Only the primary is then damaged, so reading true proves that the backup was used.
  settings.InvertMovementSpeedWheel = true;
  files.SavePersistentControlSettings(settings);
  settings.InvertMovementSpeedWheel = false;
  settings.MouseSensitivity = 3.0f;
  files.SavePersistentControlSettings(settings);  // the first write is now the backup
  WriteFile(files.ControlsPath(), "damaged");
  vuldo::testing::LogCapture log;
  loaded = files.Load();
  EXPECT_TRUE(loaded.Settings.InvertMovementSpeedWheel);
  // A fallback that succeeds adds no warning to the result.
  EXPECT_TRUE(loaded.Warnings.empty());
}

TEST_F(SettingsFilesTest, AFailedSaveComesBackAsTheStatusLine) {
  // Its parent becomes a plain file on the next line, so the folder cannot be made. Constructing
  // the object works regardless; the failure shows only on saving.
  VuldoSettingsFilesV01 nowhere(folder / "missing" / "deeper");
  WriteFile(folder / "missing", "a file where the folder should be");
  vuldo::testing::LogCapture log;
  EXPECT_TRUE(nowhere.PersistLauncherSettings({}, "").starts_with("LAUNCHER SETTINGS SAVE FAILED: "));
  EXPECT_TRUE(nowhere.SavePersistentControlSettings({}).starts_with("CONTROL SETTINGS SAVE FAILED: "));

  // A change of a volume that cannot be kept still holds in the game.
  engine::Preferences unwritable(folder / "missing" / "preferences");
  VuldoNewGameStateV01 game;
  VuldoGameSettingsV01 settings;
  settings.MusicVolume = 0.4f;
  EXPECT_TRUE(ApplyAudioSettingsToRuntime(settings, unwritable, &game, files, "")
                  .starts_with("PREFERENCES SAVE FAILED: "));
  EXPECT_EQ(game.Settings.MusicVolume, 0.4f);
  // Here both the preferences and the launcher file fail, and the launcher file's message is the
  // one returned.
  EXPECT_TRUE(ApplyAudioSettingsToRuntime(settings, unwritable, &game, nowhere, "")
                  .starts_with("LAUNCHER SETTINGS SAVE FAILED: "));
}

TEST_F(SettingsFilesTest, ApplyingAudioSettingsStoresThemEverywhere) {
  engine::Preferences preferences(folder / "preferences");
  VuldoNewGameStateV01 game;
  VuldoGameSettingsV01 settings;
  settings.MasterVolume = 0.5f;
  settings.MusicVolume = 0.4f;
  settings.EffectsVolume = 0.3f;
  settings.FootstepsVolume = 0.2f;
  EXPECT_EQ(ApplyAudioSettingsToRuntime(settings, preferences, &game, files, "/data"), "");
  EXPECT_EQ(game.Settings, settings);
  // The channel's gain is the master volume times its own: 0.5 x 0.4 = 0.2.
  EXPECT_EQ(game.Universal.Audio.ChannelGain[VuldoAudioChannelV01::Music], 0.2f);
  EXPECT_EQ(files.Load().Settings.MusicVolume, 0.4f);

  // A changed volume survives a restart through the preferences, over what the file says.
  engine::Preferences reread(folder / "preferences");
  VuldoGameSettingsV01 restarted;
  // The settings start from the defaults and no settings file is read, so these volumes can come
  // only from the preferences.
  LoadPersistentAudioSettings(reread, restarted);
  EXPECT_EQ(restarted.MusicVolume, 0.4f);
  EXPECT_EQ(restarted.EffectsVolume, 0.3f);
  EXPECT_EQ(restarted.FootstepsVolume, 0.2f);

  settings.MusicVolume = 2.0f;
  EXPECT_VULDO_ERROR(ApplyAudioSettingsToRuntime(settings, preferences, nullptr, files, ""),
                     ErrorKind::InvalidOperation, "Audio volume is outside the supported range.");
  // The range is checked before anything is stored, so the preferences still hold 0.4 from the
  // earlier call.
  EXPECT_EQ(engine::Preferences(folder / "preferences").GetFloat(kMusicVolumePreference, 0.0f), 0.4f);
}

TEST_F(SettingsFilesTest, PreferencesAreClampedToTheVolumeRange) {
  engine::Preferences preferences(folder / "preferences");
  preferences.SetFloat(kMusicVolumePreference, 1.7f);
  preferences.SetFloat(kSoundVolumePreference, -0.5f);
  VuldoGameSettingsV01 settings;
  LoadPersistentAudioSettings(preferences, settings);
  EXPECT_EQ(settings.MusicVolume, 1.0f);
  EXPECT_EQ(settings.EffectsVolume, 0.0f);
  // No footsteps value is stored here, and the volume comes out at 0.5, untouched by the clamped
  // effects volume.
  EXPECT_EQ(settings.FootstepsVolume, 0.5f);
}

}  // namespace
}  // namespace vuldo
