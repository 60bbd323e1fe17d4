// Asking for a clip on behalf of the music and sound players: each failing resource is logged once and then
// not asked for again until the registry is bound anew.
//
// A clip that is still being made answers nothing with `materializing` set: the caller keeps its request for
// a later frame. A loader failure logs
// "ORIGINAL_AUDIO_MATERIALIZATION_FAILED_ONCE:<purpose>:<resource>:<kind>: <message>", and a resource without
// a clip "ORIGINAL_AUDIO_CLIP_MISSING:<purpose>:<resource>". Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "audio/runtime/clip_cache.h"

namespace vuldo {

class VuldoAudioClipRequestsV01 {
 public:
  explicit VuldoAudioClipRequestsV01(VuldoAudioClipCacheV01& cache) : cache_(cache) {}

  // `diagnostic` names the purpose ("SOUND_EVENT:PLAYER_HIT").
  std::shared_ptr<engine::AudioClip> LoadClip(std::string_view resource_name, std::string_view diagnostic,
                                              bool& materializing);
  // Makes a resource's file without decoding it; true once it exists, or when it failed (logged as by
  // `LoadClip`) and there is nothing to wait for.
  bool Prewarm(std::string_view resource_name, std::string_view diagnostic);
  // Marks a resource as failed, as `LoadClip` does; true when it was not marked yet.
  bool MarkMissing(const std::string& resource_name);
  bool IsMissing(const std::string& resource_name) const { return missing_.contains(resource_name); }
  void Clear() { missing_.clear(); }

  std::int32_t MissingSourceDiagnosticCount() const { return missing_count_; }

 private:
  VuldoAudioClipCacheV01& cache_;
  std::set<std::string> missing_;
  std::int32_t missing_count_ = 0;
};

}  // namespace vuldo
