// The saved audio state: the gain of each output channel, derived from the volume settings.
//
// It is the only audio that a save keeps; transient sounds are never persisted. The footsteps volume does
// not enter these gains: the outdoor footsteps apply it themselves.
#pragma once

#include <cstdint>
#include <map>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "settings/game_settings.h"

namespace vuldo {

enum class VuldoAudioChannelV01 : std::int32_t {
  Music = 0,
  SoundEffects = 1,
  VoiceCinematic = 2,
  Ambience = 3,
};
VULDO_ENUM(VuldoAudioChannelV01, Music, SoundEffects, VoiceCinematic, Ambience)

struct VuldoAudioRuntimeStateV01 {
  // Empty until the settings are applied.
  std::map<VuldoAudioChannelV01, float> ChannelGain;

  // Validates the settings (a failure leaves the gains as they were), then sets music to music × master
  // volume and the other three channels to effects × master volume.
  void Apply(const VuldoGameSettingsV01& settings);

  // The channel's stored gain, or 0 when it has none.
  float Gain(VuldoAudioChannelV01 channel) const;

  bool operator==(const VuldoAudioRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoAudioRuntimeStateV01, ChannelGain)

// The classic rules of transient sounds.
namespace VuldoOriginalTransientSoundAuthorityV01 {
inline constexpr std::int32_t DriverBusyStatus = 2;
inline constexpr bool TransientRuntimeEventPersists = false;
inline constexpr const char* PersistentOwner = "AUDIO_GAIN_SETTINGS_ONLY";

inline bool DriverStatusAllowsStart(std::int32_t driver_status) { return driver_status != DriverBusyStatus; }
}  // namespace VuldoOriginalTransientSoundAuthorityV01

}  // namespace vuldo
