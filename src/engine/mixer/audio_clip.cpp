/*
 * Checks a clip's format once at construction and keeps later writes inside the sample buffer,
 * whose size stays fixed.
 */
#include "engine/mixer/audio_clip.h"

#include <algorithm>

#include "base/error.h"

namespace vuldo::engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {
  RequireArgument(channels == 1 || channels == 2, "channels", "AUDIO_CLIP_CHANNELS_INVALID");
  RequireInRange(frequency >= kMinClipFrequency && frequency <= kMaxClipFrequency, "frequency",
                 "AUDIO_CLIP_FREQUENCY_OUT_OF_RANGE");
  // Reads the member, as the parameter has been moved from by now.
  RequireArgument(samples_.size() % static_cast<std::size_t>(channels) == 0, "samples",
                  "AUDIO_CLIP_PARTIAL_FRAME");
}

void AudioClip::SetSamples(std::size_t offset, std::span<const std::int16_t> samples) {
  const std::size_t start = offset * static_cast<std::size_t>(channels_);
  // The offset is tested first, since the subtraction would wrap for a start past the end. In a
  // stereo clip of 10 frames, offset 8 leaves room for 4 values.
  RequireInRange(offset <= SampleCount() && samples.size() <= samples_.size() - start, "offset",
                 "AUDIO_CLIP_WRITE_OUT_OF_RANGE");
  std::copy(samples.begin(), samples.end(), samples_.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace vuldo::engine
