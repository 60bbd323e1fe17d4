/*
 * Turns the validated volume settings into channel gains and reads them back, giving silence for a
 * channel without an entry.
 */
#include "audio/audio_state.h"

namespace vuldo {

void VuldoAudioRuntimeStateV01::Apply(const VuldoGameSettingsV01& settings) {
  settings.Validate();
  // Effects at 0.5 and master at 0.5 give 0.25 for three channels.
  const float effects = settings.EffectsVolume * settings.MasterVolume;
  ChannelGain[VuldoAudioChannelV01::Music] = settings.MusicVolume * settings.MasterVolume;
  ChannelGain[VuldoAudioChannelV01::SoundEffects] = effects;
  ChannelGain[VuldoAudioChannelV01::VoiceCinematic] = effects;
  ChannelGain[VuldoAudioChannelV01::Ambience] = effects;
}

float VuldoAudioRuntimeStateV01::Gain(VuldoAudioChannelV01 channel) const {
  const auto found = ChannelGain.find(channel);
  return found == ChannelGain.end() ? 0.0f : found->second;
}

}  // namespace vuldo
