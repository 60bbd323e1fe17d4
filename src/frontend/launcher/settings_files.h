// The two settings files of the user folder, both crash-safe with a backup beside them.
//
// "vuldo-controls-v01.json" holds what belongs to the device and never goes into a save: the mouse
// sensitivity, the mouse and wheel inversions, the movement-speed tiers and the rebindings. The
// "vuldo-launcher-v01.json" holds every other setting and the remembered data path. A file that cannot be
// used (damaged with no usable backup, of another schema, or out of range) gives the defaults of its members
// and a warning; a missing file gives the defaults silently. A file without its schema's name, or a launcher
// file without its settings, is a damaged one, so that a name broken by damage sends the read to the backup
// rather than to the defaults. The speed tiers are clamped to 1..8.
//
// The three volumes are also device preferences, read over the file's values at start-up and written
// whenever the audio settings are applied.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace engine {
class Preferences;
}

struct VuldoNewGameStateV01;

struct VuldoControlSettingsFileV01 {
  static constexpr std::string_view Schema = "VULDO_CONTROL_SETTINGS_V01";

  std::string SchemaId{Schema};
  float MouseSensitivity = 1.0f;
  bool InvertMouseY = false;
  bool InvertMovementSpeedWheel = false;
  std::int32_t SelectedMovementSpeedTier = VuldoGameSettingsV01::FastestMovementSpeedTier;
  std::int32_t DefaultMovementSpeedTier = VuldoGameSettingsV01::FastestMovementSpeedTier;
  VuldoRebindingSchemaV01 Rebindings;
};
VULDO_FIELDS(VuldoControlSettingsFileV01,
             VULDO_FIELD(SchemaId, json::Required("CONTROL_SETTINGS_SCHEMA_MISSING")), MouseSensitivity,
             InvertMouseY, InvertMovementSpeedWheel, SelectedMovementSpeedTier, DefaultMovementSpeedTier,
             Rebindings)

struct VuldoLauncherSettingsFileV01 {
  static constexpr std::string_view Schema = "VULDO_LAUNCHER_SETTINGS_V01";

  std::string SchemaId{Schema};
  VuldoGameSettingsV01 Settings;
  // The data that activated last; empty until one has.
  std::string DataPath;
};
VULDO_FIELDS(VuldoLauncherSettingsFileV01,
             VULDO_FIELD(SchemaId, json::Required("LAUNCHER_SETTINGS_SCHEMA_MISSING")),
             VULDO_FIELD(Settings, json::Required("LAUNCHER_SETTINGS_MISSING")), DataPath)

inline constexpr std::string_view kMusicVolumePreference = "QYRN_VULDO_MUSIC_VOLUME_V01";
inline constexpr std::string_view kSoundVolumePreference = "QYRN_VULDO_SOUND_VOLUME_V01";
inline constexpr std::string_view kFootstepsVolumePreference = "QYRN_VULDO_FOOTSTEPS_VOLUME_V01";

class VuldoSettingsFilesV01 {
 public:
  static constexpr std::string_view ControlsFileName = "vuldo-controls-v01.json";
  static constexpr std::string_view LauncherFileName = "vuldo-launcher-v01.json";

  explicit VuldoSettingsFilesV01(std::filesystem::path user_folder);

  std::string ControlsPath() const;
  std::string LauncherPath() const;

  struct Loaded {
    VuldoGameSettingsV01 Settings;
    std::string DataPath;
    // One line a file that could not be used; also logged as warnings.
    std::vector<std::string> Warnings;
  };
  Loaded Load() const;

  // Write the controls file, or the launcher file with the remembered data path. A failure is logged and
  // comes back as the status line "CONTROL SETTINGS SAVE FAILED: " or "LAUNCHER SETTINGS SAVE FAILED: " and
  // its message; success gives an empty text.
  std::string SavePersistentControlSettings(const VuldoGameSettingsV01& settings) const;
  std::string PersistLauncherSettings(const VuldoGameSettingsV01& settings, std::string_view data_path) const;

 private:
  std::filesystem::path folder_;
};

// Reads the three volume preferences over the settings' volumes (which serve as defaults), clamped to 0..1,
// then validates the settings.
void LoadPersistentAudioSettings(const engine::Preferences& preferences, VuldoGameSettingsV01& settings);

// What every change of a setting does, short of the audio runtime's own steps: validates the settings (a
// failure passes on), writes the three volumes to the preferences and saves them, stores the settings into
// the running game (when there is one) and lets its audio state apply them, and saves the launcher file.
// Returns the status line of a failed launcher or preferences save (the change holds for the run), else
// empty.
std::string ApplyAudioSettingsToRuntime(const VuldoGameSettingsV01& settings,
                                        engine::Preferences& preferences, VuldoNewGameStateV01* game,
                                        const VuldoSettingsFilesV01& files, std::string_view data_path);

}  // namespace vuldo
