/*
 * Turns elapsed seconds into whole stereo frames, pulls them from the mixer in chunks through one
 * reused buffer, and can keep the result for writing as WAV.
 */
#include "engine/mixer/offline_mix.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/mixer/wav.h"

namespace vuldo::engine {
namespace {

constexpr std::int64_t kChunkFrames = 1024;

}  // namespace

OfflineMix::OfflineMix(Mixer& mixer, bool keep) : mixer_(mixer), keep_(keep), scratch_(kChunkFrames * 2) {}

void OfflineMix::Advance(double seconds) {
  RequireArgument(seconds >= 0.0, "seconds", "OFFLINE_MIX_STEP_NEGATIVE");
  // The target comes from the running sum, not from each step alone: two steps of half a sample
  // mix 0 frames, then 1.
  aim_ += seconds * kMixRate;
  // A hair of tolerance, so that 1/60 s steps land on whole samples however the sum rounds.
  const auto target = static_cast<std::int64_t>(std::floor(aim_ + 1e-6));
  while (mixed_ < target) {
    const std::int64_t frames = std::min(kChunkFrames, target - mixed_);
    const std::span<std::int16_t> chunk(scratch_.data(), static_cast<std::size_t>(frames * 2));
    mixer_.Mix(chunk);
    if (keep_) samples_.insert(samples_.end(), chunk.begin(), chunk.end());
    mixed_ += frames;
  }
}

void OfflineMix::WriteWav(const std::filesystem::path& path) const {
  engine::WriteWav(path, samples_, 2, kMixRate);
}

}  // namespace vuldo::engine
