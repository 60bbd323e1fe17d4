/*
 * Loads and saves the settings through two JSON files, with three volumes kept in the preferences
 * as well. Load has the recovery layer check each file with its reader, then lays the control
 * members over whatever the launcher file gave. Saving turns the expected disk failures into a
 * status line, so a setting that could not be stored still holds for the run. Applying a change
 * validates first, then goes through the preferences, the running game and the launcher file in
 * that order.
 */
#include "frontend/launcher/settings_files.h"

#include <algorithm>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "content/runtime/file_recovery.h"
#include "engine/platform/preferences.h"
#include "newgame/game_state.h"

namespace vuldo {
namespace {

namespace Recovery = VuldoNativeFileRecoveryV01;

constexpr json::ReadOptions kReadOptions{.Names = json::KeyCase::Camel};

// With the range 1..8, a stored 0 becomes 1 and a 12 becomes 8. Tiers are pulled into range rather
// than refused, so a bad one does not cost the rest of the file.
std::int32_t ClampTier(std::int32_t tier) {
  return std::clamp(tier, VuldoGameSettingsV01::SlowestMovementSpeedTier,
                    VuldoGameSettingsV01::FastestMovementSpeedTier);
}

VuldoControlSettingsFileV01 ReadControls(std::string_view text) {
  auto file = json::Read<VuldoControlSettingsFileV01>(text, kReadOptions);
  // A file with another schema's name can still parse, so the name is compared here; throwing
  // makes the recovery treat this copy as unusable.
  RequireData(file.SchemaId == VuldoControlSettingsFileV01::Schema, "CONTROL_SETTINGS_SCHEMA_MISMATCH");
  RequireData(file.Rebindings.SchemaId == VuldoRebindingSchemaIdV01, "REBINDING_SCHEMA_MISMATCH");
  // A scratch object with default values, so that the sensitivity is judged by the same rule as
  // live settings. The tiers are left out because Load clamps them.
  VuldoGameSettingsV01 check;
  check.MouseSensitivity = file.MouseSensitivity;
  check.Validate();
  return file;
}

VuldoLauncherSettingsFileV01 ReadLauncher(std::string_view text) {
  auto file = json::Read<VuldoLauncherSettingsFileV01>(text, kReadOptions);
  RequireData(file.SchemaId == VuldoLauncherSettingsFileV01::Schema, "LAUNCHER_SETTINGS_SCHEMA_MISMATCH");
  file.Settings.Validate();
  return file;
}

// The file's record when one of its copies is usable; else none, with a warning unless it was missing.
template <typename Record, typename Reader>
std::optional<Record> LoadFile(const std::string& path, Reader read, std::vector<std::string>& warnings) {
  // The reader rejects a copy by throwing, so reaching the return means that the text was
  // accepted. The record parsed here is dropped, and the accepted content is parsed again below.
  const VuldoNativeFileReadV01 result = Recovery::TryReadValidated(path, [&](std::string_view text) {
    read(text);
    return true;
  });
  if (result.Loaded) {
    // Settings that came from another copy than the primary are still good, so this goes to the
    // log but not into `warnings`.
    if (result.Disposition != Recovery::PrimaryLoaded)
      LogWarning("SETTINGS_FILE_" + result.Disposition + ": " + path);
    return read(result.Content);
  }
  if (result.Disposition != Recovery::Missing) {
    warnings.push_back("SETTINGS_FILE_UNUSABLE: " + path + ": " + result.ValidationFailure);
    LogWarning(warnings.back());
  }
  return std::nullopt;
}

// Gives an empty text on success. Only the three error kinds tested below become a status line;
// any other error passes on to the caller.
std::string SaveFile(const std::string& path, const std::string& text, std::string_view failure_prefix) {
  try {
    Recovery::WriteAtomic(path, text);
    return {};
  } catch (const Error& error) {
    if (!error.IsInputOutput() && error.Kind() != ErrorKind::AccessDenied &&
        error.Kind() != ErrorKind::InvalidOperation)
      throw;
    std::string status = std::string(failure_prefix) + error.Message();
    LogError(status);
    return status;
  }
}

}  // namespace

VuldoSettingsFilesV01::VuldoSettingsFilesV01(std::filesystem::path user_folder)
    : folder_(std::move(user_folder)) {}

std::string VuldoSettingsFilesV01::ControlsPath() const { return (folder_ / ControlsFileName).string(); }
std::string VuldoSettingsFilesV01::LauncherPath() const { return (folder_ / LauncherFileName).string(); }

VuldoSettingsFilesV01::Loaded VuldoSettingsFilesV01::Load() const {
  Loaded loaded;
  // The launcher file must come first: it replaces the whole settings object and would wipe out
  // control values laid down before it.
  if (auto launcher = LoadFile<VuldoLauncherSettingsFileV01>(LauncherPath(), ReadLauncher, loaded.Warnings)) {
    loaded.Settings = launcher->Settings;
    loaded.DataPath = launcher->DataPath;
  }
  if (auto controls = LoadFile<VuldoControlSettingsFileV01>(ControlsPath(), ReadControls, loaded.Warnings)) {
    loaded.Settings.MouseSensitivity = controls->MouseSensitivity;
    loaded.Settings.InvertMouseY = controls->InvertMouseY;
    loaded.Settings.InvertMovementSpeedWheel = controls->InvertMovementSpeedWheel;
    loaded.Settings.SelectedMovementSpeedTier = ClampTier(controls->SelectedMovementSpeedTier);
    loaded.Settings.DefaultMovementSpeedTier = ClampTier(controls->DefaultMovementSpeedTier);
    loaded.Settings.Rebindings = std::move(controls->Rebindings);
  }
  return loaded;
}

std::string VuldoSettingsFilesV01::SavePersistentControlSettings(const VuldoGameSettingsV01& settings) const {
  VuldoControlSettingsFileV01 file;
  file.MouseSensitivity = settings.MouseSensitivity;
  file.InvertMouseY = settings.InvertMouseY;
  file.InvertMovementSpeedWheel = settings.InvertMovementSpeedWheel;
  // Only the written copy is clamped; the caller's settings keep the tier they had.
  file.SelectedMovementSpeedTier = ClampTier(settings.SelectedMovementSpeedTier);
  file.DefaultMovementSpeedTier = ClampTier(settings.DefaultMovementSpeedTier);
  file.Rebindings = settings.Rebindings;
  return SaveFile(ControlsPath(), json::Write(file, json::Save), "CONTROL SETTINGS SAVE FAILED: ");
}

std::string VuldoSettingsFilesV01::PersistLauncherSettings(const VuldoGameSettingsV01& settings,
                                                           std::string_view data_path) const {
  VuldoLauncherSettingsFileV01 file;
  file.Settings = settings;
  file.DataPath = std::string(data_path);
  return SaveFile(LauncherPath(), json::Write(file, json::Save), "LAUNCHER SETTINGS SAVE FAILED: ");
}

// A volume without a preference keeps its current value, so the files must be loaded before this
// runs. The clamp covers that fallback too: a 1.4 from either place ends as 1.0.
void LoadPersistentAudioSettings(const engine::Preferences& preferences, VuldoGameSettingsV01& settings) {
  const auto read = [&](std::string_view key, float current) {
    return std::clamp(preferences.GetFloat(key, current), 0.0f, 1.0f);
  };
  settings.MusicVolume = read(kMusicVolumePreference, settings.MusicVolume);
  settings.EffectsVolume = read(kSoundVolumePreference, settings.EffectsVolume);
  settings.FootstepsVolume = read(kFootstepsVolumePreference, settings.FootstepsVolume);
  settings.Validate();
}

std::string ApplyAudioSettingsToRuntime(const VuldoGameSettingsV01& settings,
                                        engine::Preferences& preferences, VuldoNewGameStateV01* game,
                                        const VuldoSettingsFilesV01& files, std::string_view data_path) {
  // Comes before any write, so settings that fail leave the preferences, the game and the launcher
  // file as they were.
  settings.Validate();
  preferences.SetFloat(kMusicVolumePreference, settings.MusicVolume);
  preferences.SetFloat(kSoundVolumePreference, settings.EffectsVolume);
  preferences.SetFloat(kFootstepsVolumePreference, settings.FootstepsVolume);
  std::string preferences_failed;
  try {
    preferences.Save();
  } catch (const Error& error) {
    // A full or read-only disk: the change holds for this run, and the status line tells.
    if (!error.IsInputOutput() && error.Kind() != ErrorKind::AccessDenied) throw;
    preferences_failed = "PREFERENCES SAVE FAILED: " + error.Message();
    LogError(preferences_failed);
  }
  // Reached even when the preferences could not be saved, so the running game still takes the
  // change.
  if (game != nullptr) {
    game->Settings = settings;
    game->Universal.Audio.Apply(settings);
  }
  // Tried whether or not the preferences were saved. When both fail, the launcher's status is
  // returned and the other failure is found only in the log.
  const std::string launcher_failed = files.PersistLauncherSettings(settings, data_path);
  return launcher_failed.empty() ? preferences_failed : launcher_failed;
}

}  // namespace vuldo
