// One speech clip decoded from the player's copy: its samples, the WAV file written for it in the on-demand
// cache, and the digests it was checked against. The narrative content provider makes it and the voice queue
// plays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vuldo {

struct VuldoNarrativeSpeechClipProductV01 {
  // Upper case, as "1400_00A".
  std::string ClipName;
  // The route of the speech section that owns the clip.
  std::string RouteSha256;
  std::string SourceSessionIdentity;
  std::int32_t SampleRate = 0;
  // Mono.
  std::vector<std::int16_t> Samples;
  std::string WavPath;
  // The classic VOC file's digest.
  std::string SourceSha256;
  // The decoded digest that the route index states, carried beside the one of the WAV bytes written; the two
  // are not compared.
  std::string AcceptedDecodedSha256;
  std::string MaterializedSha256;
};

}  // namespace vuldo
