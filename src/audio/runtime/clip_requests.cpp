/*
 * Stands between the players and the clip cache with a set of resource names that have failed. A
 * name in the set is answered without asking the cache, and an Error from the cache becomes one
 * log line and an entry in the set.
 */
#include "audio/runtime/clip_requests.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"

namespace vuldo {

// The count is a running total: Clear empties the set but not the count, so a resource that fails
// again afterwards is counted again.
bool VuldoAudioClipRequestsV01::MarkMissing(const std::string& resource_name) {
  if (!missing_.insert(resource_name).second) return false;
  ++missing_count_;
  return true;
}

bool VuldoAudioClipRequestsV01::Prewarm(std::string_view resource_name, std::string_view diagnostic) {
  const std::string resource(resource_name);
  if (missing_.contains(resource)) return true;
  try {
    return cache_.Prewarm(resource);
  } catch (const Error& failure) {
    if (MarkMissing(resource))
      LogError(fmt::format("ORIGINAL_AUDIO_MATERIALIZATION_FAILED_ONCE:{}:{}:{}:{}", diagnostic, resource,
                           ErrorKindName(failure.Kind()), failure.Message()));
    return true;
  }
}

std::shared_ptr<engine::AudioClip> VuldoAudioClipRequestsV01::LoadClip(std::string_view resource_name,
                                                                       std::string_view diagnostic,
                                                                       bool& materializing) {
  materializing = false;
  const std::string resource(resource_name);
  if (missing_.contains(resource)) return nullptr;
  std::shared_ptr<engine::AudioClip> clip;
  try {
    clip = cache_.LoadAudioClip(resource, materializing);
  } catch (const Error& failure) {
    // The flag may have been set before the throw; left set, it would keep the caller waiting for
    // a failed clip.
    materializing = false;
    if (MarkMissing(resource))
      LogError(fmt::format("ORIGINAL_AUDIO_MATERIALIZATION_FAILED_ONCE:{}:{}:{}:{}", diagnostic, resource,
                           ErrorKindName(failure.Kind()), failure.Message()));
    return nullptr;
  }
  if (materializing || clip) return clip;
  if (MarkMissing(resource)) LogError(fmt::format("ORIGINAL_AUDIO_CLIP_MISSING:{}:{}", diagnostic, resource));
  return nullptr;
}

}  // namespace vuldo
