// The settings in force and where they are kept: the two settings files and the device's preferences in the
// user folder, and the remembered path of the data.
//
// `Load` reads both files and the volume preferences over them; what could not be used is kept as warnings
// for the launcher to show. A change goes through `Apply`, which stores it into the running game too, since
// the game holds a copy that the HUD reads. A failed write becomes the status line to show and is not an
// error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/preferences.h"
#include "frontend/launcher/settings_files.h"
#include "settings/game_settings.h"

namespace vuldo {

class SettingsStore {
 public:
  static constexpr std::string_view PreferencesFileName = "vuldo-preferences-v01.json";

  explicit SettingsStore(const std::filesystem::path& user_folder);

  void Load();
  const VuldoGameSettingsV01& Settings() const { return settings_; }
  const std::string& DataPath() const { return data_path_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // Validates and takes the settings (an invalid one is an error and changes nothing), stores them into the
  // game when there is one and writes the files and preferences; the status line of a failed write, else
  // empty.
  std::string Apply(const VuldoGameSettingsV01& settings, VuldoNewGameStateV01* game);
  // Takes the speed tier that play walks at, into the game too, and writes the controls file at once, so
  // that a game loaded after a restart walks at it; the status line of a failed write, else empty.
  std::string KeepSpeedTier(std::int32_t tier, VuldoNewGameStateV01* game);
  // A new game walks at the starting speed of the controls; nothing is written when it walks at it already.
  std::string BeginAtStartingSpeed(VuldoNewGameStateV01* game);
  // Remembers the folder of a copy that activated, as an absolute path; the status line of a failed write,
  // else empty.
  std::string RememberDataPath(const std::filesystem::path& folder);
  // For the launcher, which edits and keeps the settings itself.
  VuldoGameSettingsV01& MutableSettings() { return settings_; }
  std::string& MutableDataPath() { return data_path_; }
  engine::Preferences& Preferences() { return preferences_; }
  const VuldoSettingsFilesV01& Files() const { return files_; }

  // Writes the controls file at once.
  std::string SavePersistentControlSettings() const {
    return files_.SavePersistentControlSettings(settings_);
  }

 private:
  VuldoSettingsFilesV01 files_;
  engine::Preferences preferences_;
  VuldoGameSettingsV01 settings_;
  std::string data_path_;
  std::vector<std::string> warnings_;
};

}  // namespace vuldo
