// The game's settings: display, interface, controls and audio.
//
// A new record holds the defaults. Scales, sensitivities and volumes are 32-bit floats whose bounds are
// inclusive; NaN is out of range. The mouse sensitivity, the mouse and wheel inversions, the movement-speed
// tiers and the rebindings are the device's own: they are left out of the field list, so no save holds them.
// Saves write the enumerations by name, and a `null` device id reads as empty.
#pragma once

#include <cstdint>
#include <string>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "settings/rebinding_schema.h"

namespace vuldo {

enum class VuldoHudProfileV01 : std::int32_t { ModernMinimal = 0, ClassicVuldo = 1, ClassicEnhanced = 2 };
VULDO_ENUM(VuldoHudProfileV01, ModernMinimal, ClassicVuldo, ClassicEnhanced)

enum class VuldoControlProfileV01 : std::int32_t {
  ModernQeldmoorStyle = 0,
  ClassicVuldo = 1,
  Controller = 2
};
VULDO_ENUM(VuldoControlProfileV01, ModernQeldmoorStyle, ClassicVuldo, Controller)

enum class VuldoDamageNotificationModeV01 : std::int32_t { NormalRoll = 0, SevereRoll = 1, CrossHatch = 2 };
VULDO_ENUM(VuldoDamageNotificationModeV01, NormalRoll, SevereRoll, CrossHatch)

enum class VuldoMusicOutputModeV01 : std::int32_t { Pcm = 0, Midi = 1 };
VULDO_ENUM(VuldoMusicOutputModeV01, Pcm, Midi)

struct VuldoGameSettingsV01 {
  static constexpr std::int32_t MinimumWidth = 320;
  static constexpr std::int32_t MinimumHeight = 200;
  static constexpr float MinimumScale = 0.75f;
  static constexpr float MaximumScale = 2.5f;
  static constexpr float MinimumSensitivity = 0.1f;
  static constexpr float MaximumSensitivity = 10.0f;
  static constexpr std::int32_t SlowestMovementSpeedTier = 1;
  static constexpr std::int32_t FastestMovementSpeedTier = 8;

  VuldoHudProfileV01 HudProfile = VuldoHudProfileV01::ClassicVuldo;
  VuldoControlProfileV01 ControlProfile = VuldoControlProfileV01::ModernQeldmoorStyle;
  bool SkipIntro = false;
  // Borderless full screen.
  bool Fullscreen = false;
  std::int32_t Width = 1280;
  std::int32_t Height = 800;
  float UiScale = 1.0f;
  float ModernTextScale = 1.0f;
  bool ShowFrameRate = false;
  bool ShowCurrentPosition = false;
  VuldoDamageNotificationModeV01 DamageNotificationMode = VuldoDamageNotificationModeV01::NormalRoll;
  bool PixelationEnabled = true;
  bool CompassVisible = true;
  float MouseSensitivity = 1.0f;
  bool InvertMouseY = false;
  bool InvertMovementSpeedWheel = false;
  std::int32_t SelectedMovementSpeedTier = FastestMovementSpeedTier;
  std::int32_t DefaultMovementSpeedTier = FastestMovementSpeedTier;
  float ControllerSensitivity = 1.0f;
  float MasterVolume = 1.0f;
  float MusicVolume = 0.8f;
  float EffectsVolume = 1.0f;
  float FootstepsVolume = 0.5f;
  VuldoMusicOutputModeV01 MusicOutputMode = VuldoMusicOutputModeV01::Pcm;
  std::string MidiOutputDeviceId;
  VuldoRebindingSchemaV01 Rebindings;

  // Fails with an invalid-operation error whose message names the first fault, in this order: resolution, UI
  // scale, modern text scale, either sensitivity, damage notification mode, music output mode, any volume.
  // The speed tiers and the rebindings are not checked here.
  void Validate() const;

  bool operator==(const VuldoGameSettingsV01&) const = default;
};
VULDO_FIELDS(VuldoGameSettingsV01, HudProfile, ControlProfile, SkipIntro, Fullscreen, Width, Height, UiScale,
             ModernTextScale, ShowFrameRate, ShowCurrentPosition, DamageNotificationMode, PixelationEnabled,
             CompassVisible, ControllerSensitivity, MasterVolume, MusicVolume, EffectsVolume, FootstepsVolume,
             MusicOutputMode, VULDO_FIELD(MidiOutputDeviceId, json::NullKeepsDefault))

}  // namespace vuldo
