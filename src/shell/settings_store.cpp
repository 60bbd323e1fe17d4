/*
 * Holds the settings in force and carries each change to the files, the preferences and the
 * running game. Load must come first, as it fills the settings and the data path that later writes
 * pass on. Failed writes come back as text, while invalid settings are thrown.
 */
#include "shell/settings_store.h"

#include <system_error>

#include "base/error.h"
#include "base/log/log.h"

namespace vuldo {

SettingsStore::SettingsStore(const std::filesystem::path& user_folder)
    : files_(user_folder), preferences_(user_folder / PreferencesFileName) {}

void SettingsStore::Load() {
  VuldoSettingsFilesV01::Loaded loaded = files_.Load();
  warnings_ = std::move(loaded.Warnings);
  data_path_ = std::move(loaded.DataPath);
  // Copied, not moved: the catch below needs the file's settings a second time, in case some
  // volumes were already taken over before the error.
  settings_ = loaded.Settings;
  try {
    LoadPersistentAudioSettings(preferences_, settings_);
  } catch (const Error& error) {
    // A volume in the preferences that is no number: the file's settings stand.
    warnings_.push_back(error.Message());
    LogWarning("SETTINGS_PREFERENCES_UNUSABLE: " + error.Message());
    settings_ = loaded.Settings;
  }
}

std::string SettingsStore::Apply(const VuldoGameSettingsV01& settings, VuldoNewGameStateV01* game) {
  // Throws before settings_ is touched.
  settings.Validate();
  settings_ = settings;
  return ApplyAudioSettingsToRuntime(settings_, preferences_, game, files_, data_path_);
}

std::string SettingsStore::KeepSpeedTier(std::int32_t tier, VuldoNewGameStateV01* game) {
  // Works on a copy, so a tier that fails validation leaves settings_ as it was.
  VuldoGameSettingsV01 settings = settings_;
  settings.SelectedMovementSpeedTier = tier;
  std::string failure = Apply(settings, game);
  // The controls file is written only after a clean Apply, so the first failure is the one
  // reported.
  if (failure.empty()) failure = SavePersistentControlSettings();
  return failure;
}

std::string SettingsStore::BeginAtStartingSpeed(VuldoNewGameStateV01* game) {
  if (settings_.SelectedMovementSpeedTier == settings_.DefaultMovementSpeedTier) return {};
  return KeepSpeedTier(settings_.DefaultMovementSpeedTier, game);
}

std::string SettingsStore::RememberDataPath(const std::filesystem::path& folder) {
  // Absolute, so that a start from another folder finds it too.
  std::error_code error;
  // The error_code form does not throw; on failure the folder is kept as given. Normalising turns
  // /games/old/../data into /games/data.
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  data_path_ = (error ? folder : absolute.lexically_normal()).string();
  return files_.PersistLauncherSettings(settings_, data_path_);
}

}  // namespace vuldo
