// The clip cache: classic sounds, music and speech as mixer clips, by resource name.
//
// A resource name is "VuldoOriginalAudio/" or "VuldoClassicAudio/" and a name ("VuldoOriginalAudio/HALT").
// With a direct source session, an original sound or piece is made on demand by the runtime audio content
// provider: until its file exists the clip is "materializing" and the caller asks again on a later frame; it
// never waits. Otherwise the file comes from the hydrated store, and with no store at all from the clips
// shipped with the app. Each file is decoded into 16-bit samples. A clip of at most 1 MiB of samples (a
// sound) is kept for the life of the cache. Longer ones (music) are kept while they are among the last asked
// for, 8 MiB of them at most, and else only while someone holds them: a piece asked for again after that is
// decoded anew.
//
// Prewarming only makes the file: likely clips are ready on disk without holding their samples in memory.
// Main thread, but the decoded map takes a lock, so a worker may load too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/mixer/audio_clip.h"

namespace vuldo {

// A RIFF WAVE file of 16-bit PCM (format 1, one or two channels, a positive rate) as a clip. Anything else,
// and a data chunk that is empty or not a whole number of frames, is invalid data
// "PCM16_WAV_INVALID:<what>".
std::shared_ptr<engine::AudioClip> DecodePcm16Wav(std::span<const std::uint8_t> bytes, std::string name);

class VuldoAudioClipCacheV01 {
 public:
  // The clips shipped with the app, by resource name; null for one that is absent.
  using ShippedClips = std::function<std::shared_ptr<engine::AudioClip>(const std::string& resource_name)>;

  explicit VuldoAudioClipCacheV01(ShippedClips shipped = {}) : shipped_(std::move(shipped)) {}

  // The store key of a resource: "GameStart/ClassicOriginal/Resources/" and the name with ".wav". Invalid
  // data "HYDRATED_AUDIO_RESOURCE_UNSUPPORTED:<name>" for another prefix.
  static std::string AssetKey(std::string_view resource_name);

  // The clip; null for none. `materializing` is set while its file is still being made. Failures of the
  // provider and of the decoder reach the caller.
  std::shared_ptr<engine::AudioClip> LoadAudioClip(std::string_view resource_name, bool& materializing);
  // Asks for the file alone; true once it exists (or when nothing is made on demand).
  bool Prewarm(std::string_view resource_name);

  std::size_t DecodedCount() const;

 private:
  // The file of a key, or nothing; sets `materializing` while the provider makes it.
  std::optional<std::string> ResolveFile(const std::string& key, bool original, bool& materializing) const;

  struct Decoded {
    std::weak_ptr<engine::AudioClip> Clip;
    // Null for a long clip let go.
    std::shared_ptr<engine::AudioClip> Kept;
    std::uint64_t LastAsked = 0;
  };
  // Keeps the clip of a file asked for now, and lets go of the long clips over the limit, oldest first.
  // Under the lock.
  std::shared_ptr<engine::AudioClip> Keep(const std::string& path, std::shared_ptr<engine::AudioClip> clip);

  ShippedClips shipped_;
  mutable std::mutex lock_;
  std::map<std::string, Decoded> decoded_;
  std::uint64_t clock_ = 0;
};

}  // namespace vuldo
