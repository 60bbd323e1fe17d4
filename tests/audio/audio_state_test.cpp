/*
 * Checks that a channel's gain is its volume times the master volume, and zero before settings are
 * applied.
 */
#include <gtest/gtest.h>

#include "audio/audio_state.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(AudioStateTest, GainsAreVolumeTimesMasterAndIgnoreFootsteps) {
  VuldoAudioRuntimeStateV01 audio;
  EXPECT_EQ(audio.Gain(VuldoAudioChannelV01::Music), 0.0f);
  VuldoGameSettingsV01 settings;
  settings.MasterVolume = 0.5f;
  settings.MusicVolume = 0.5f;
  settings.EffectsVolume = 1.0f;
  // Footsteps at zero must leave the effects gain at 0.5.
  settings.FootstepsVolume = 0.0f;
  audio.Apply(settings);
  EXPECT_EQ(audio.Gain(VuldoAudioChannelV01::Music), 0.25f);
  for (const auto channel : {VuldoAudioChannelV01::SoundEffects, VuldoAudioChannelV01::VoiceCinematic,
                             VuldoAudioChannelV01::Ambience})
    EXPECT_EQ(audio.Gain(channel), 0.5f);

  // A volume above 1 is refused, and the copy proves that no gain changed.
  settings.MusicVolume = 1.5f;
  const auto before = audio;
  EXPECT_THROW(audio.Apply(settings), Error);
  EXPECT_EQ(audio, before);
}

}  // namespace
}  // namespace vuldo
