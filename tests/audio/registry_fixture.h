// Small registries for the audio tests: every sound that the event, creature and pregame rules name, three
// music pieces, one bound sound table holding every event selector, and the lazy form of the same assets.
#pragma once

#include <string>
#include <string_view>

#include "audio/registry/audio_registry.h"

namespace vuldo::testing {

inline std::string Hash(char digit) { return std::string(64, digit); }

inline VuldoOriginalAudioAssetV01 SoundAsset(std::string_view source) {
  VuldoOriginalAudioAssetV01 asset;
  asset.SourceName = source;
  asset.SourceSha256 = Hash('a');
  asset.DecodedSha256 = Hash('b');
  const std::string stem(source.substr(0, source.find('.')));
  asset.DecodedName = stem + ".wav";
  asset.DecodedLength = 1000;
  asset.DecodedDurationSeconds = 0.5;
  asset.SourceLoopPolicy = VuldoAudioLoopPolicyNone;
  asset.ResourceName = std::string(VuldoAudioResourcePrefix) + stem;
  asset.Channel = VuldoAudioChannelSoundEffects;
  asset.Disposition = VuldoAudioDispositionNonquest;
  asset.Decoder = "voc";
  return asset;
}

inline VuldoOriginalAudioAssetV01 MusicAsset(std::string_view source, std::string_view disposition) {
  VuldoOriginalAudioAssetV01 asset = SoundAsset(source);
  asset.Channel = VuldoAudioChannelMusic;
  asset.Disposition = disposition;
  asset.DecodedDurationSeconds = 30;
  asset.SourceLoopPolicy = VuldoAudioLoopPolicyMarked;
  asset.SourceLoopStartSeconds = 2;
  asset.SourceLoopEndSeconds = 30;
  asset.Decoder = "xmi";
  return asset;
}

// Recounts the header from the lists, as a builder would.
void CountRegistry(VuldoOriginalAudioRegistryV01& registry);

// Lazy metadata of every asset below, with the two pregame contexts and "COMBAT".
VuldoOriginalAudioRegistryV01 LazyMetadata();
// Its complete form: one table of "START.INF" bound to "STARTING_DUNGEON" "LEVEL_01", and one unbound table.
VuldoOriginalAudioRegistryV01 CompleteRegistry();

}  // namespace vuldo::testing
